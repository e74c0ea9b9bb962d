/*
 * Paints controls without a window of their own through a buffer and tracks how they are pressed.
 * UpdateControlCanvas marks the buffer stale, then hands over to OnNeedPaint or invalidates; Paint
 * fills the buffer with background and body. With direct drawing Paint does nothing. The left
 * button and the space key share one pressed state.
 */
#include "quorui/core/QuorUIGraphicControl.h"

#include "quorui/core/QuorUIParentControl.h"
#include "quorui/draw/QuorUIShapes.h"

TQuorUIGraphicControl::TQuorUIGraphicControl(TComponent* AOwner)
    : QuorUIControlBase<TGraphicControl>(AOwner) {
  SetControlStyle(csCaptureMouse | csClickEvents | csSetCaption | csOpaque | csDoubleClicks);
  SetColor(clBtnFace);
}

TQuorUIGraphicControl::~TQuorUIGraphicControl() {
  Destroying();
}

void TQuorUIGraphicControl::SetAutoFit(bool Value) {
  StoreAndRepaint(FAutoFit, Value);
}

bool TQuorUIGraphicControl::RepaintsOnHover() {
  return FMouseMoveChange || IsDirectDraw() || OnMouseEnter;
}

void TQuorUIGraphicControl::DrawBody() {
  const uint8_t a = GetAlpha();
  if (DrawSkin(FBuffer, ClientRect(), a) || FTransparent) return;
  // Buffered windowless bodies draw their outline thicker than direct drawing does.
  DrawBodyOn(FBuffer, ClientRect(), a, 2, 1);
}

void TQuorUIGraphicControl::UpdateControlCanvas() {
  if (ComponentState() & csDesigning) {
    Invalidate();
    return;
  }
  // Set before the returns below, so a change made while the control is locked or hidden stays on
  // record for a later paint.
  FBufferStale = true;
  if (Locked() || !Visible()) return;
  if (OnNeedPaint) {
    OnNeedPaint(this);
    return;
  }
  if (FDDForm && !FDDForm->IsLock()) Invalidate();
}

void TQuorUIGraphicControl::Paint() {
  if (IsDirectDraw() || Width() < 1 || Height() < 1) return;
  if (Locked()) {
    ShowStaleBuffer();
    return;
  }
  PaintBuffered([this] {
    // The background is needed where the body leaves it visible: no plain body when transparent, a
    // blended one below alpha 255, open corners when rounded.
    if (FTransparent || GetAlpha() < 255 || FRoundValue != 0) CopyBackground(false);
    DrawBody();
  });
}

void TQuorUIGraphicControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A relayed event belongs to the scrolling parent; going on would show this control as pressed
  // as well.
  if (RelayedDown(Button, Shift, X, Y)) return;
  QuorUIControlBase::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  SetIsMouseDown(true);
  if (!GetInNoActiveForm()) NotifyCtrlMouseDown();
}

void TQuorUIGraphicControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (RelayedUp(Button, Shift, X, Y)) return;
  QuorUIControlBase::MouseUp(Button, Shift, X, Y);
  if (Button == mbLeft) SetIsMouseDown(false);
  if (Button == mbRight) RightButtonPopup(X, Y);
}

void TQuorUIGraphicControl::SpacePressed(uint16_t& Key) {
  Key = 0;
  if (FSpaceDown || !Enabled()) return;  // the key's own repeat
  FSpaceDown = true;
  SetIsMouseDown(true);
  UpdateControlCanvas();
}

bool TQuorUIGraphicControl::SpaceReleased(uint16_t& Key) {
  if (Key != VK_SPACE || !FSpaceDown) return false;
  FSpaceDown = false;
  SetIsMouseDown(false);
  UpdateControlCanvas();
  Key = 0;
  return true;
}

void TQuorUIGraphicControl::WndProc(TMessage& Message) {
  if (Message.Msg == CM_CHANGED && Parent()) {
    Parent()->WindowProc(Message);
    return;
  }
  // Once FSpaceDown is cleared here, a later release of the key makes SpaceReleased answer false,
  // so leaving the control cancels the click.
  if (Message.Msg == WM_KILLFOCUS && FSpaceDown) {
    FSpaceDown = false;
    SetIsMouseDown(false);
  }
  QuorUIControlBase::WndProc(Message);
  // A control that takes the keyboard shows where the focus is.
  if ((Message.Msg == WM_SETFOCUS || Message.Msg == WM_KILLFOCUS) && TakesFocus()) UpdateControlCanvas();
}
