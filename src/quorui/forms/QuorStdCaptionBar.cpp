/*
 * Lets controls without a visible window of their own live in a form's caption. DrawContent paints
 * the children into the caller's bitmap and hooks their repaint requests, which then come back
 * through ChildNeedsPaint and end in a caption update. The mouse methods find a child by its
 * bounds and send it ordinary window messages in its own coordinates. FPressed links a press to
 * the moves and the release that follow.
 */
#include "quorui/forms/QuorStdCaptionBar.h"

#include "platform/ui/Messages.h"
#include "quorui/core/QuorUIGraphicControl.h"

TQuorStdCaptionBar::TQuorStdCaptionBar(TComponent* AOwner) : TQuorUIParentControl(AOwner) {
  SetBounds(0, 0, 200, 30);
}

// Stops at the first child for which f returns true and reports that; callbacks that must reach
// all visible framework children return false.
template <class F>
bool TQuorStdCaptionBar::EachChild(F f) {
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    auto* q = dynamic_cast<QuorUIControl*>(c);
    if (q && c->Visible() && f(c, q)) return true;
  }
  return false;
}

void TQuorStdCaptionBar::DrawContent(TBitmap32& DstBmp, const TRect& Arect) {
  EachChild([&](TControl* c, QuorUIControl* q) {
    const TRect at{Arect.Left + c->Left(), Arect.Top + c->Top(), Arect.Left + c->Left() + c->Width(),
                   Arect.Top + c->Top() + c->Height()};
    q->SetVirtualDraw(true);
    q->SetDDForm(GetDDForm());
    // Taken before the child is drawn, so the snapshot holds the bare caption that ChildNeedsPaint
    // later puts back under it.
    q->GetBackBmp(&DstBmp, at, true);
    if (auto* ui = dynamic_cast<TQuorUIParentControl*>(c))
      ui->VirtualRect = Arect;
    else if (auto* g = dynamic_cast<TQuorUIGraphicControl*>(c))
      g->VirtualRect = Arect;
    q->DrawDirectControl(DstBmp, at, DstBmp.ClipRect());
    // A child in the caption has no window of its own to repaint: its
    // requests go through the bar, and its hints through the caption hint.
    q->NeedPaintEvent() = [this, q](TObject*) { ChildNeedsPaint(q); };
    q->VirtualHintEvent() = [](TObject*, const std::string&) {};
    return false;
  });
}

void TQuorStdCaptionBar::ChildNeedsPaint(QuorUIControl* Child) {
  if (Locked() || !Child) return;
  TControl* c = Child->AsControl();
  if (c->Parent() != this) return;
  const bool sized = Buffer().Width() == Width() && Buffer().Height() == Height();
  // The buffer is resized only when its size differs from the bar's; if that fails, drawing is
  // skipped but the caption is still updated.
  if (sized || SizeBuffer(Buffer(), Width(), Height())) {
    TRect clip = ClientRect();
    const TPadding& pad = Padding();
    clip = {clip.Left + pad.Left, clip.Top + pad.Top, clip.Right - pad.Right, clip.Bottom - pad.Bottom};
    const TRect at = c->BoundsRect();
    TRect visible;
    // Keeps the child out of the padding: in a bar 200 wide with right padding 4, a child from 190
    // to 210 is drawn from 190 to 196.
    if (IntersectRect(visible, clip, at)) {
      // Restores the buffer's clip rectangle when the block ends, so the next child is not cut to
      // this one's area.
      ClipRectGuard keep(Buffer());
      Buffer().SetClipRect(visible);
      if (const RowSharedBitmap* back = Child->GetBackBmpPtr(); back && !back->Empty())
        back->CopyTo(Buffer(), at.Left, at.Top, back->BoundsRect());
      Child->DrawDirectControl(Buffer(), at, visible);
    }
  }
  if (GetDDForm()) GetDDForm()->UpdateFormCaption();
}

bool TQuorStdCaptionBar::DoMouseMove(TShiftState Shift, int X, int Y) {
  bool changed = false;
  EachChild([&](TControl* c, QuorUIControl*) {
    const TRect b = c->BoundsRect();
    const bool inside = b.Contains({X, Y});
    auto* p = dynamic_cast<TQuorUIParentControl*>(c);
    const bool over = p ? p->IsMouseOver() : false;
    // Acts on a change of hover alone, so the hint is requested once on entry and not again with
    // each move.
    if (inside != over && p) {
      p->SetIsMouseOver(inside);
      changed = true;
      if (inside && p->ShowHint() && !p->Hint().empty() && GetDDForm())
        GetDDForm()->ActiveCaptionHint({Left() + c->Left() + c->Width() / 2, c->Height()}, p->Hint());
      else if (!inside && GetDDForm())
        GetDDForm()->HideCaptionHint();
    }
    // The pressed child keeps getting moves outside its bounds, so coordinates can be negative: X
    // 5 over a child at 20 becomes -15.
    if (inside || c == FPressed) c->Perform(WM_MOUSEMOVE, 0, MakeLParam(X - c->Left(), Y - c->Top()));
    (void)Shift;
    return false;
  });
  // True means that some child's hover state flipped, not that a child received the move.
  return changed;
}

void TQuorStdCaptionBar::DoMouseLeave() {
  EachChild([&](TControl* c, QuorUIControl*) {
    if (auto* p = dynamic_cast<TQuorUIParentControl*>(c); p && p->IsMouseOver()) {
      if (GetDDForm()) GetDDForm()->HideCaptionHint();
      p->SetIsMouseOver(false);
    }
    return false;
  });
}

bool TQuorStdCaptionBar::DoMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  (void)Shift;
  return EachChild([&](TControl* c, QuorUIControl*) {
    if (!c->BoundsRect().Contains({X, Y})) return false;
    FPressed = c;
    c->Perform(Button == mbRight ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, 0,
               MakeLParam(X - c->Left(), Y - c->Top()));
    return true;
  });
}

bool TQuorStdCaptionBar::DoMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  (void)Shift;
  return EachChild([&](TControl* c, QuorUIControl*) {
    // The pressed child qualifies even when the button is released outside it, so it can end its
    // pressed state.
    if (c != FPressed && !c->BoundsRect().Contains({X, Y})) return false;
    // Cleared before the message is sent, so a move arriving while the child handles it no longer
    // counts as a drag.
    FPressed = nullptr;
    c->Perform(Button == mbRight ? WM_RBUTTONUP : WM_LBUTTONUP, 0, MakeLParam(X - c->Left(), Y - c->Top()));
    return true;
  });
}

bool TQuorStdCaptionBar::DoDoubleClickMsg(TPoint Pt) {
  return EachChild([&](TControl* c, QuorUIControl*) {
    if (c != FPressed && !c->BoundsRect().Contains(Pt)) return false;
    c->Perform(WM_LBUTTONDBLCLK, 0, MakeLParam(Pt.X - c->Left(), Pt.Y - c->Top()));
    return true;
  });
}
