/*
 * Paints a child form through a buffer of its own: the buffer is cleared, gets a copy of what lies
 * beneath when the frame lets it through, then the frame's colour. The same buffer serves
 * PaintWindow, the children asking for their background, and the content snapshot. Where the
 * background comes from, and where the frame lies in the window bitmap, depends on the kind of
 * parent. DDForm links the frame to the window's bitmap and scale and may be null.
 */
#include "quorui/core/QuorUIBaseFrameControl.h"

#include <algorithm>

#include "platform/ui/Messages.h"
#include "quorui/core/QuorDDFrame.h"
#include "quorui/core/QuorFormComponent.h"
#include "quorui/core/QuorUIParentControl.h"
#include "quorui/draw/QuorUIShapes.h"

namespace {
void Blended(TBitmap32& b) {
  b.DrawMode = dmBlend;
  b.CombineMode = cmMerge;
}
}  // namespace

TQuorUIBaseFrameControl::TQuorUIBaseFrameControl(TQuorFormComponent* Aowner) : TForm(Aowner), DDForm(Aowner) {
  SetControlStyle(csAcceptsControls | csCaptureMouse | csClickEvents | csDoubleClicks | csReplicatable);
  SetBorderStyle(bsNone);
  SetPosition(poDesigned);
  Blended(FBuffer);
  DoubleBuffered = true;
  // Bind the frame's components and controls to the window.
  if (DDForm) DDForm->InitFrame(this);
}

TQuorUIBaseFrameControl::~TQuorUIBaseFrameControl() = default;

double TQuorUIBaseFrameControl::Dfactor() const {
  // Without a form component, 144 pixels per inch give 144 / 96 = 1.5.
  return DDForm ? DDForm->Dfactor : PixelsPerInch() / 96.0;
}

void TQuorUIBaseFrameControl::SetTopLayer(bool Value) {
  if (Value == FTopLayer) return;
  FTopLayer = Value;
  if (DDForm && DDForm->IsDirectUI) DDForm->UpdateTopLayer(this, Value);
}

void TQuorUIBaseFrameControl::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  Invalidate();
}

TRect TQuorUIBaseFrameControl::GetWorkRect() const {
  TWinControl* p = Parent();
  if (!p || (dynamic_cast<TCustomForm*>(p) && !p->Parent())) return BoundsRect();
  if (auto* frame = dynamic_cast<TQuorDDFrame*>(p)) return Shifted(BoundsRect(), frame->Left(), frame->Top());
  int dx = 0, dy = 0;
  // Adds up the offsets of the ancestors and stops at the first form that has no parent, whose
  // client area is the origin. A frame at (10, 5) in a panel at (20, 30), itself at (100, 0) in
  // the window, gets 10 + 20 + 100 = 130 and 5 + 30 + 0 = 35 as its top left corner.
  for (TWinControl* a = p; a && !(dynamic_cast<TCustomForm*>(a) && !a->Parent()); a = a->Parent()) {
    dx += a->Left();
    dy += a->Top();
  }
  return Shifted(BoundsRect(), dx, dy);
}

TRect TQuorUIBaseFrameControl::GetFrameRect() const {
  if (auto* frame = dynamic_cast<TQuorDDFrame*>(Parent()))
    return Shifted(BoundsRect(), frame->Left(), frame->Top());
  if (auto* p = dynamic_cast<TQuorUIParentControl*>(Parent())) {
    // Until the parent has been drawn its CurRect is unset (-1, -1): its place
    // in the window bitmap is then worked out from the tree.
    const TRect cur = p->CurRect();
    const TRect at = cur.IsEmpty() ? p->GetWorkRect() : cur;
    return Shifted(BoundsRect(), at.Left, at.Top);
  }
  return BoundsRect();
}

void TQuorUIBaseFrameControl::SavePrevContent() {
  if (!FBmpPrv) {
    FBmpPrv = std::make_unique<TBitmap32>();
    Blended(*FBmpPrv);
  }
  const TRect r = GetFrameRect();
  FBmpPrv->SetSize(r.Width(), r.Height());
  FBmpPrv->Clear(0);
  // Only what the window bitmap holds is copied; the rest stays clear.
  if (DDForm) CopyClipped(*FBmpPrv, 0, 0, *DDForm->GetBuffer(), r);
}

void TQuorUIBaseFrameControl::GetContentBmp() {
  if (!FBmpContent) {
    FBmpContent = std::make_unique<TBitmap32>();
    Blended(*FBmpContent);
  }
  FBmpContent->SetSize(Width(), Height());
  FBmpContent->Clear(0);
  // FBuffer is taken as the last paint left it; no PaintBuffer runs here, so the snapshot shows
  // the frame's own surface as last drawn.
  if (!FBuffer.Empty()) CopyClipped(*FBmpContent, 0, 0, FBuffer, FBuffer.BoundsRect());
  DrawScrollControlsTo(DDForm, this, *FBmpContent, GetClipRect());
}

// Picks the source by the kind of parent; under a parent of another kind nothing is copied and the
// buffer stays clear. forPaint matters just for a TQuorUIParentControl: the window's paint may
// redraw that parent first, while a plain request for the buffer uses what is already there.
void TQuorUIBaseFrameControl::CopyBackground(bool forPaint) {
  TWinControl* p = Parent();
  const TRect b = BoundsRect();
  if (dynamic_cast<TCustomForm*>(p)) {
    if (DDForm) CopyClipped(FBuffer, 0, 0, *DDForm->GetBuffer(), b);
  } else if (auto* frame = dynamic_cast<TQuorDDFrame*>(p)) {
    if (DDForm) CopyClipped(FBuffer, 0, 0, *DDForm->GetBuffer(), Shifted(b, frame->Left(), frame->Top()));
  } else if (auto* parent = dynamic_cast<TQuorUIParentControl*>(p)) {
    if (forPaint) {
      // The frame's own paint draws a fully covered parent anew first.
      if (ChildrenCoverClient(parent)) parent->RedrawIntoBuffer();
      CopyClipped(FBuffer, 0, 0, parent->Buffer(), b);
    } else if ((parent->Buffer().Empty() || parent->Alpha() == 0) && parent->DDForm()) {
      // A parent not painted yet: the window bitmap at the frame's own place.
      CopyClipped(FBuffer, 0, 0, *parent->DDForm()->GetBuffer(), GetWorkRect());
    } else {
      CopyClipped(FBuffer, 0, 0, parent->Buffer(), b);
    }
  }
}

void TQuorUIBaseFrameControl::FillColor() {
  if (Color() == clNone || FTransparent || FAlpha == 0) return;
  if (FAlpha == 255)
    FBuffer.FillRectS(ClientRect(), Color32(Color()));
  else
    DrawRect32(FBuffer, ClientRect(), Color(), true, FAlpha, 1);
}

void TQuorUIBaseFrameControl::PaintBuffer() {
  FBuffer.SetSize(Width(), Height());
  FBuffer.Clear(0);
  // An opaque frame skips the copy, as FillColor covers the client area afterwards unless the
  // colour is clNone.
  if (FTransparent || FAlpha != 255) CopyBackground(false);
  FillColor();
}

TBitmap32* TQuorUIBaseFrameControl::GetBuffer() {
  PaintBuffer();
  return &FBuffer;
}

void TQuorUIBaseFrameControl::RedrawChildren() {
  if (DDForm) DDForm->DrawChildControls(this);
}

void TQuorUIBaseFrameControl::SetParent(TWinControl* Value) {
  // The base goes first, so the frame already has its new parent when its scale is set.
  TForm::SetParent(Value);
  if (Value && DDForm) DDForm->SetFrameControlDpi(this);
}

void TQuorUIBaseFrameControl::SetVisible(bool Value) {
  // Inside a window the frame is a control: it has no window of its own.
  if (Parent())
    TWinControl::SetVisible(Value);
  else
    TForm::SetVisible(Value);
}

void TQuorUIBaseFrameControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TForm::MouseDown(Button, Shift, X, Y);
  // A click in the frame closes the window's open pop-up.
  if (DDForm) DDForm->CtrlMouseDown(this);
}

void TQuorUIBaseFrameControl::PaintWindow(TBitmap32& target, TPoint origin, const TRect& clip) {
  if (!Parent()) return TForm::PaintWindow(target, origin, clip);
  // These are the steps of PaintBuffer with the draw events added and the parent redrawn first
  // where its children cover it.
  FBuffer.SetSize(Width(), Height());
  FBuffer.Clear(0);
  if (OnBeforeDraw) OnBeforeDraw(this, &FBuffer);
  if (FTransparent || FAlpha != 255) CopyBackground(true);
  FillColor();
  if (OnAfterDraw) OnAfterDraw(this, &FBuffer);
  ClipRectGuard guard(target);
  TRect c;
  if (!IntersectRect(c, clip, target.ClipRect())) return;
  target.SetClipRect(c);
  CopyClipped(target, origin.X, origin.Y, FBuffer, FBuffer.BoundsRect());
}

void TQuorUIBaseFrameControl::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_NCHITTEST:
      TForm::WndProc(m);
      // The frame's own surface lets clicks through; its children are hit by themselves.
      m.Result = HTTRANSPARENT;
      return;
    case WM_ERASEBKGND:
      // Reports the background as erased, so that nothing is filled in ahead of the buffered
      // paint, which would flicker.
      m.Result = 1;
      return;
    case WM_SIZE:
      if (DDForm && !DDForm->IsDirectUI) Invalidate();
      break;
  }
  TForm::WndProc(m);
}
