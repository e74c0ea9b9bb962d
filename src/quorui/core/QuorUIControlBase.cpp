/*
 * Gives windowed and graphic controls a shared way of painting and of mouse handling.
 * DrawDirectControl draws a control straight into a bitmap it is given, while PaintBuffered
 * composes it in the control's own buffer and copies that to the canvas; both raise the draw
 * events around DrawControlRect. The clip and rectangle noted at drawing time later tell the mouse
 * methods which points are visible and which go to a scrolling parent. FDDForm supplies scale,
 * drawing mode and window bitmap; it, the hint and the pop-up menu are dropped in Notification
 * when they go away.
 */
#include "quorui/core/QuorUIControlBase.h"

#include <algorithm>
#include <new>
#include <random>

#include "platform/base/Rounding.h"
#include "platform/ui/CustomForm.h"
#include "platform/ui/Screen.h"
#include "quorui/core/QuorUIParentControl.h"
#include "quorui/draw/QuorUIShapes.h"

namespace {

// The generator is seeded once per process. Each channel runs from 0 to 254 and takes one byte:
// 16, 32 and 48, lowest byte first, give 0x302010.
TColor RandomDesignColor() {
  static std::minstd_rand rng{std::random_device{}()};
  std::uniform_int_distribution<int> channel(0, 254);
  return TColor(channel(rng) | (channel(rng) << 8) | (channel(rng) << 16));
}

}  // namespace

// Copies the part of srcRect that lies inside src and moves the destination by what was cut off,
// so the remaining pixels land where they would have without the cut. With srcRect.Left at -10 and
// dstX at 0, from.Left is 0 and the copy starts at 0 + 0 - (-10) = 10; the ten columns before it
// are left untouched.
void CopyClipped(TBitmap32& dst, int dstX, int dstY, const TBitmap32& src, const TRect& srcRect) {
  TRect from;
  if (!IntersectRect(from, srcRect, src.BoundsRect())) return;
  dst.CopyRect(dstX + from.Left - srcRect.Left, dstY + from.Top - srcRect.Top, src, from);
}

template <class Base>
QuorUIControlBase<Base>::QuorUIControlBase(TComponent* AOwner) : Base(AOwner) {
  FBuffer.DrawMode = dmBlend;
  FBuffer.CombineMode = cmMerge;
  FDfactor = Screen && Screen->PixelsPerInch() > 0 ? Screen->PixelsPerInch() / 96.0 : 1.0;
  FDesignColor = RandomDesignColor();
}

template <class Base>
QuorUIControlBase<Base>::~QuorUIControlBase() = default;

template <class Base>
bool QuorUIControlBase<Base>::HaveLoaded() const {
  return (this->ComponentState() & (csDesigning | csLoading | csReading)) == 0;
}

template <class Base>
void QuorUIControlBase<Base>::SetAlpha(uint8_t Value) {
  StoreAndRepaint(FAlpha, Value);
}

template <class Base>
void QuorUIControlBase<Base>::SetTransparent(bool Value) {
  StoreAndRepaint(FTransparent, Value);
}

template <class Base>
void QuorUIControlBase<Base>::SetRoundValue(int Value) {
  StoreAndRepaint(FRoundValue, Value);
}

template <class Base>
void QuorUIControlBase<Base>::SetIsMouseOver(bool Value) {
  if (Value == FMouseOver) return;
  // Set before the handlers run, so they read the new state; the repaint comes last and so shows
  // what they changed.
  FMouseOver = Value;
  if (FVirtualDraw && OnVirtualHover) OnVirtualHover(this, Value);
  if (OnMouseHover) OnMouseHover(this);
  if (RepaintsOnHover()) UpdateControlCanvas();
}

template <class Base>
void QuorUIControlBase<Base>::SetIsMouseDown(bool Value) {
  if (Value == FMouseDown) return;
  FMouseDown = Value;
  if (FMouseMoveChange) UpdateControlCanvas();
}

template <class Base>
void QuorUIControlBase<Base>::SetTopLayer(bool Value) {
  if (Value == FTopLayer) return;
  FTopLayer = Value;
  if (FDDForm && FDDForm->IsDirectUI) FDDForm->UpdateTopLayer(this, Value);
}

template <class Base>
void QuorUIControlBase<Base>::SetPopupMenu(TQuorPopupComponent* Value) {
  if (Value == FPopupMenu) return;
  // The notification is withdrawn from the old component before one is requested from the new. It
  // lets Notification null the pointer when the component is destroyed; without it the control
  // would keep a dangling pointer. The hint and form component setters work the same way.
  if (FPopupMenu) this->RemoveFreeNotification(FPopupMenu);
  FPopupMenu = Value;
  if (FPopupMenu) this->FreeNotification(FPopupMenu);
}

template <class Base>
void QuorUIControlBase<Base>::SetQuorHint(TQuorHintComponent* Value) {
  if (Value == FQuorHint) return;
  if (FQuorHint) this->RemoveFreeNotification(FQuorHint);
  FQuorHint = Value;
  if (FQuorHint) this->FreeNotification(FQuorHint);
}

template <class Base>
void QuorUIControlBase<Base>::SetDDForm(TQuorFormComponent* Value) {
  if (Value == FDDForm) return;
  if (FDDForm) this->RemoveFreeNotification(FDDForm);
  FDDForm = Value;
  if (FDDForm) this->FreeNotification(FDDForm);
}

// The first rule that applies decides: a control being designed is not drawn directly, a virtually
// drawn one is, and otherwise the form component's mode counts. OnGetDrawMode can override just
// that last answer.
template <class Base>
bool QuorUIControlBase<Base>::IsDirectDraw() {
  if (this->ComponentState() & csDesigning) return false;
  if (FVirtualDraw) return true;
  bool direct = FDDForm && FDDForm->IsDirectUI;
  if (OnGetDrawMode) OnGetDrawMode(this, direct);
  return direct;
}

template <class Base>
uint8_t QuorUIControlBase<Base>::GetCurAlpha() {
  return FVirtualDraw || (FDDForm && FDDForm->IsDirectUI) ? GetAlpha() : 255;
}

template <class Base>
uint8_t QuorUIControlBase<Base>::GetAlpha() {
  uint8_t a = FAlpha;
  if (OnGetAlpha) OnGetAlpha(this, a);
  return a;
}

template <class Base>
bool QuorUIControlBase<Base>::GetHaveBorder() {
  TColor b = GetBorderColor();
  if (OnBorderSelect) OnBorderSelect(this, b);
  return b != clNone;
}

template <class Base>
double QuorUIControlBase<Base>::GetDfactor() const {
  return FDDForm ? FDDForm->Dfactor : FDfactor;
}

template <class Base>
int QuorUIControlBase<Base>::GetRoundValue() const {
  const double f = GetDfactor();
  // The rounding is scaled up but not down: a value of 6 becomes 9 at a factor of 1.5 and stays 6
  // at 0.75.
  return f > 1 ? RoundScaled(FRoundValue, f) : FRoundValue;
}

template <class Base>
int QuorUIControlBase<Base>::GetValueByDPI(int Value) const {
  return RoundScaled(Value, FDfactor);
}

template <class Base>
int QuorUIControlBase<Base>::GetValueByDPI(double Value) const {
  return int(Round(Value * FDfactor));
}

template <class Base>
bool QuorUIControlBase<Base>::GetInNoActiveForm() const {
  return dynamic_cast<const NoActivateOwner*>(this->Owner()) != nullptr;
}

template <class Base>
void QuorUIControlBase<Base>::EndUpdate() {
  if (FLockCount > 0) --FLockCount;
  // Nested updates repaint once, when the outermost ends. A call without a matching begin leaves
  // the count at 0 and repaints as well.
  if (FLockCount == 0) UpdateControlCanvas();
}

// Gives the control's place in window coordinates. Directly on a top-level or docked form that is
// its own bounds; in a client frame one shift is enough; elsewhere the offsets of the ancestors
// are added up to the first form without a parent. A control at (4, 6) in a panel at (10, 20) on
// such a form starts at (14, 26).
template <class Base>
TRect QuorUIControlBase<Base>::GetWorkRect() const {
  const TRect bounds = this->BoundsRect();
  TWinControl* parent = this->Parent();
  if (auto* form = dynamic_cast<TCustomForm*>(parent)) {
    if (!form->Parent() || IsDockedParentControl(form->Parent())) return bounds;
  }
  if (auto* frame = dynamic_cast<QuorFrameHost*>(parent); frame && frame->IsClientFrame())
    return Shifted(bounds, parent->Left(), parent->Top());
  int dx = 0, dy = 0;
  for (TWinControl* a = parent; a && (!dynamic_cast<TCustomForm*>(a) || a->Parent()); a = a->Parent()) {
    dx += a->Left();
    dy += a->Top();
  }
  return Shifted(bounds, dx, dy);
}

template <class Base>
void QuorUIControlBase<Base>::DrawBodyOn(TBitmap32& Bmp, const TRect& R, uint8_t AAlpha, double RoundLine,
                                         double FrameLine) {
  TColor border = GetBorderColor();
  if (OnBorderSelect) OnBorderSelect(this, border);
  const TColor fill = this->Color();
  if (FRoundValue != 0) {
    DrawRoundRect32(Bmp, R, border, GetRoundValue(), fill, AAlpha, RoundLine);
    return;
  }
  // An axis-aligned box covers whole pixels: a blended fill gives what the
  // polygon fill would, without building a coverage mask.
  if (fill != clNone) Bmp.FillRectTS(R, ShapeColor32(fill, AAlpha));
  if (border != clNone) DrawRect32(Bmp, R, border, false, AAlpha, FrameLine);
}

template <class Base>
void QuorUIControlBase<Base>::DrawDirectControl(TBitmap32& DstBmp, const TRect& Arect,
                                                const TRect& cliprect) {
  if (DstBmp.Empty() || Arect.IsEmpty() || Arect.Width() > this->Width() || Arect.Height() > this->Height())
    return;
  const uint8_t a = GetCurAlpha();
  // Noted before the clip test below, so a control scrolled wholly out of view also has current
  // values. ScrollParentFor needs both to tell which points are visible.
  FCurClip = cliprect;
  FDrawRect = Arect;
  TRect clip;
  if (!IntersectRect(clip, cliprect, DstBmp.ClipRect())) return;
  ClipRectGuard keep(DstBmp);
  DstBmp.SetClipRect(clip);
  if (!DrawSkin(DstBmp, Arect, a) && !FTransparent) DrawBodyOn(DstBmp, Arect, a, 1, 0.5);
  if (OnBeforeDraw) OnBeforeDraw(this, &DstBmp, Arect);
  DrawControlRect(DstBmp, Arect, a);
  if (OnAfterDraw) OnAfterDraw(this, &DstBmp, Arect);
}

template <class Base>
void QuorUIControlBase<Base>::GetBackBmp(TBitmap32* BackBuffer, const TRect& R, bool CreateBmp) {
  if (!this->Visible() || !BackBuffer) return;
  FCurRect = FDDForm && FDDForm->IsDirectUI ? GetWorkRect() : this->BoundsRect();
  FCurClip = R;
  FDrawRect = FCurRect;
  if (FBackBmp && !CreateBmp) return;
  if (!FBackBmp) FBackBmp = std::make_unique<RowSharedBitmap>();
  FBackBmp->Take(*BackBuffer, R);
}

template <class Base>
void QuorUIControlBase<Base>::CopyBackground(bool PaintFrameFirst) {
  TWinControl* parent = this->Parent();
  if (!parent) return;
  const TRect bounds = this->BoundsRect();
  if (auto* frame = dynamic_cast<QuorFrameHost*>(parent); frame && !frame->IsClientFrame()) {
    TBitmap32* fb = frame->FrameBuffer(PaintFrameFirst);
    if (fb && !fb->Empty())
      CopyClipped(FBuffer, 0, 0, *fb, bounds);
    else if (TQuorFormComponent* f = frame->FrameDDForm())
      CopyClipped(FBuffer, 0, 0, *f->GetBuffer(), GetWorkRect());
    return;
  }
  if (dynamic_cast<TCustomForm*>(parent) && FDDForm) {
    CopyClipped(FBuffer, 0, 0, *FDDForm->GetBuffer(), bounds);
    return;
  }
  // Any other parent has already painted itself beneath: the buffer stays clear
  // and is blended over it.
  auto* p = dynamic_cast<TQuorUIParentControl*>(parent);
  if (!p) return;
  // The parent's buffer has to be ready before the copy: it is redrawn when the children cover the
  // whole client area, and otherwise painted just when it is still empty.
  if (ChildrenCoverClient(p))
    p->RedrawIntoBuffer();
  else if (p->Buffer().Empty())
    PaintBufferBack(p);
  if (!p->Buffer().Empty()) CopyClipped(FBuffer, 0, 0, p->Buffer(), bounds);
}

template <class Base>
void QuorUIControlBase<Base>::PaintBuffered(const std::function<void()>& Prepare) {
  TCanvas* canvas = this->Canvas();
  canvas->Lock();
  // Releases the canvas on each way out, including the early return and an exception from a
  // handler.
  struct Unlock {
    TCanvas* c;
    ~Unlock() { c->Unlock(); }
  } unlock{canvas};
  if (!SizeBuffer(FBuffer, this->Width(), this->Height())) return;
  ++FFullPaints;
  FBufferStale = false;
  Prepare();
  const TRect R = this->ClientRect();
  if (OnBeforeDraw) OnBeforeDraw(this, &FBuffer, R);
  DrawControlRect(FBuffer, R, GetAlpha());
  if (OnAfterDraw) OnAfterDraw(this, &FBuffer, R);
  canvas->Draw(0, 0, FBuffer);
}

template <class Base>
bool QuorUIControlBase<Base>::SizeBuffer(TBitmap32& Bmp, int Width, int Height) {
  auto size = [&Bmp](int w, int h) {
    try {
      return Bmp.SetSize(w, h);
    } catch (const std::bad_alloc&) {
      return false;
    }
  };
  // Each side is capped at kMaxBufferSide. If that size cannot be had, by a false result or by
  // bad_alloc, a square of kFallbackBufferSide is tried once; the method fails when both attempts
  // do, and then the bitmap is not cleared.
  if (!size(std::min(Width, kMaxBufferSide), std::min(Height, kMaxBufferSide)) &&
      !size(kFallbackBufferSide, kFallbackBufferSide))
    return false;
  Bmp.Clear(0);
  return true;
}

template <class Base>
void QuorUIControlBase<Base>::ShowStaleBuffer() {
  if (!FBuffer.Empty()) this->Canvas()->Draw(0, 0, FBuffer);
}

template <class Base>
TQuorUIParentControl* QuorUIControlBase<Base>::ScrollParentFor(int X, int Y) const {
  auto* p = dynamic_cast<TQuorUIParentControl*>(this->Parent());
  if (!p || !p->IsScrollParent() || FCurClip.IsEmpty() || FDrawRect.IsEmpty()) return nullptr;
  // The visible part in control coordinates: the clip seen from where the control was drawn.
  TRect visible;
  // No overlap means the control is wholly hidden, so the point goes to the parent. Otherwise the
  // visible part decides: for a control drawn from x = 50 to 150 under a clip starting at 80, it
  // runs from 30 to 100 in control coordinates, so a click at x = 10 goes to the parent and one at
  // x = 40 stays here.
  if (!IntersectRect(visible, FCurClip, FDrawRect)) return p;
  visible = Shifted(visible, -FDrawRect.Left, -FDrawRect.Top);
  return visible.Contains({X, Y}) ? nullptr : p;
}

template <class Base>
bool QuorUIControlBase<Base>::RelayedDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TQuorUIParentControl* sp = ScrollParentFor(X, Y);
  // Adding Left and Top turns the point into the parent's coordinates: (5, 5) in a control at (20,
  // 30) becomes (25, 35). The result tells the caller whether the parent took the click.
  if (sp) sp->RelayMouseDown(Button, Shift, X + this->Left(), Y + this->Top());
  return sp != nullptr;
}

template <class Base>
bool QuorUIControlBase<Base>::RelayedUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TQuorUIParentControl* sp = ScrollParentFor(X, Y);
  if (sp) sp->RelayMouseUp(Button, Shift, X + this->Left(), Y + this->Top());
  return sp != nullptr;
}

template <class Base>
void QuorUIControlBase<Base>::MouseMove(TShiftState Shift, int X, int Y) {
  if (TQuorUIParentControl* sp = ScrollParentFor(X, Y))
    sp->RelayMouseMove(Shift, X + this->Left(), Y + this->Top());
  else
    Base::MouseMove(Shift, X, Y);
}

template <class Base>
void QuorUIControlBase<Base>::RightButtonPopup(int X, int Y) {
  if (!FPopupMenu) return;
  const TPoint pt = this->ClientToScreen({X, Y});
  FPopupMenu->DoPopup(this, pt.X, pt.Y);
}

template <class Base>
void QuorUIControlBase<Base>::NotifyCtrlMouseDown() {
  if (FDDForm)
    FDDForm->CtrlMouseDown(this);
  else if (OnCtrlMouseDown)
    OnCtrlMouseDown(this);
}

template <class Base>
void QuorUIControlBase<Base>::ShowHintThrough(TMessage& Message) {
  if (FQuorHint && FQuorHint->Active) {
    // A nonzero result cancels the standard hint, since the hint component shows its own. Without
    // a THintInfo the control's Hint text is used.
    Message.Result = 1;
    auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
    FQuorHint->ShowControlHint(this, info ? info->HintStr : this->Hint());
    return;
  }
  Base::WndProc(Message);
}

template <class Base>
void QuorUIControlBase<Base>::Notification(TComponent* AComponent, TOperation Operation) {
  Base::Notification(AComponent, Operation);
  if (Operation != opRemove || !AComponent) return;
  if (AComponent == FDDForm) {
    // The window's repaint hooks belong to the component that is going.
    FDDForm = nullptr;
    OnNeedPaint = nullptr;
    // Runs after the pointer and the hook are cleared, as does the repaint, so neither reaches the
    // departing component through them.
    FormComponentGone();
    UpdateControlCanvas();
  }
  if (AComponent == FQuorHint) FQuorHint = nullptr;
  if (AComponent == FPopupMenu) FPopupMenu = nullptr;
}

template <class Base>
void QuorUIControlBase<Base>::SetParent(TWinControl* Value) {
  Base::SetParent(Value);
  // A form component already set is kept when the control moves to another parent. Otherwise the
  // new parent supplies it, a frame host being asked before a TQuorUIParentControl.
  if (FDDForm || !Value) return;
  if (auto* frame = dynamic_cast<QuorFrameHost*>(Value)) SetDDForm(frame->FrameDDForm());
  if (auto* p = dynamic_cast<TQuorUIParentControl*>(Value); p && !FDDForm) SetDDForm(p->DDForm());
}

template <class Base>
void QuorUIControlBase<Base>::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      Message.Result = 1;
      return;
    case CM_MOUSEENTER:
      Base::WndProc(Message);
      if (!FMouseOver) SetIsMouseOver(true);
      return;
    case CM_MOUSELEAVE:
      Base::WndProc(Message);
      if (FQuorHint) FQuorHint->HideControlHint(this);
      if (FMouseOver) SetIsMouseOver(false);
      return;
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
    case CM_COLORCHANGED:
      // The base handles the change first, so the repaint follows whatever it does with it.
      Base::WndProc(Message);
      UpdateControlCanvas();
      return;
    case CM_VISIBLECHANGED:
      Base::WndProc(Message);
      // A hidden control asks its window to paint its place again without it.
      if (this->Visible())
        UpdateControlCanvas();
      else if (OnNeedPaint)
        OnNeedPaint(this);
      return;
    case CM_CURSORCHANGED:
      Base::WndProc(Message);
      if (FVirtualDraw && OnVirtualCursorChange) OnVirtualCursorChange(this);
      return;
    case CM_HINTSHOW:
      ShowHintThrough(Message);
      return;
  }
  Base::WndProc(Message);
}

// The member definitions are in this source file, so the template is instantiated here for the
// bases in use; a further base needs its own line.
template class QuorUIControlBase<TCustomControl>;
template class QuorUIControlBase<TGraphicControl>;
