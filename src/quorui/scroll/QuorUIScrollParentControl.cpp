/*
 * Gives a control two virtual scroll bars and acts as their host. Input is offered to the visible
 * bars first, and the inherited handling runs when no bar takes it, except for keys, which reach
 * both. A bar reports back through the Bar callbacks, which store the negated position as the
 * content offset and raise OnScroll. UpdateVertBar sets page sizes, visibility and places from the
 * control's size and the bars' ranges, so it has to run again, usually through DoUpdateScroll,
 * after those change.
 */
#include "quorui/scroll/QuorUIScrollParentControl.h"

#include <algorithm>

#include "platform/ui/Messages.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorFormComponent.h"

TQuorUIScrollParentControl::TQuorUIScrollParentControl(TComponent* AOwner)
    : TQuorUIParentControl(AOwner),
      FHorzScrollBar(std::make_unique<TQuorVirtualScroll>(this)),
      FVertScrollBar(std::make_unique<TQuorVirtualScroll>(this)) {
  FHorzScrollBar->SetKind(skHor);
  FHorzScrollBar->SetWidth(Width());
  FHorzScrollBar->SetHeight(10);
  FVertScrollBar->SetKind(skVer);
  FVertScrollBar->SetWidth(10);
  FVertScrollBar->SetHeight(Height());
}

TQuorUIScrollParentControl::~TQuorUIScrollParentControl() = default;

void TQuorUIScrollParentControl::DoUpdateScroll() {
  UpdateVertBar();
  UpdateControlCanvas();
}

void TQuorUIScrollParentControl::ScrollToX(int Pos) {
  // The offset is the negated position: position 30 is stored as -30. An unchanged position ends
  // here without an event.
  if (Pos == -FScrollX) return;
  FScrollX = -Pos;
  int p = Pos;
  // The handler gets a copy, and what it writes there is not read back.
  if (OnScroll) OnScroll(FHorzScrollBar.get(), p);
}

void TQuorUIScrollParentControl::ScrollToY(int Pos) {
  if (Pos == -FScrollY) return;
  FScrollY = -Pos;
  int p = Pos;
  if (OnScroll) OnScroll(FVertScrollBar.get(), p);
}

int TQuorUIScrollParentControl::GetVertPageSize() {
  return Height() - BorderInset(Padding().Top) - BorderInset(Padding().Bottom);
}

int TQuorUIScrollParentControl::GetHorzPageSize() {
  int size = Width() - BorderInset(Padding().Left) - BorderInset(Padding().Right);
  // The result depends on whether the vertical bar is showing, so that bar's visibility must be
  // settled before this is used.
  if (FVertScrollBar->Visible()) size -= FVertScrollBar->Width();
  return size;
}

int TQuorUIScrollParentControl::GetTopInset() {
  return BorderInset(Padding().Top);
}

int TQuorUIScrollParentControl::GetLeftInset() {
  return BorderInset(Padding().Left);
}

int TQuorUIScrollParentControl::GetHorzBarTop() {
  return Height() - FHorzScrollBar->Height() - BorderInset(Padding().Bottom);
}

bool TQuorUIScrollParentControl::GetHasHortScrollBar() {
  return (FScrollBars == FSsBoth || FScrollBars == FSsHorz) &&
         FHorzScrollBar->PageSize() < FHorzScrollBar->Max();
}

// The vertical bar is settled first because its width reduces the horizontal page. With a width of
// 400, no insets and a 10 wide vertical bar, the horizontal page is 390, so a horizontal range of
// 395 needs its bar only while the vertical one shows.
void TQuorUIScrollParentControl::UpdateVertBar() {
  TQuorVirtualScroll& v = *FVertScrollBar;
  v.SetPageSize(GetVertPageSize());
  const bool vert = v.Max() - v.Min() > v.PageSize() && (FScrollBars == FSsBoth || FScrollBars == FSsVert);
  // SetVisible is called only on a real change of state.
  if (vert != v.Visible()) v.SetVisible(vert);
  if (vert) {
    v.SetHeight(GetVertPageSize());
    v.SetLeft(Width() - v.Width() - BorderInset(Padding().Right));
    v.SetTop(GetTopInset());
  }
  TQuorVirtualScroll& h = *FHorzScrollBar;
  const bool horz =
      h.Max() - h.Min() > GetHorzPageSize() && (FScrollBars == FSsBoth || FScrollBars == FSsHorz);
  if (horz != h.Visible()) h.SetVisible(horz);
  h.SetPageSize(GetHorzPageSize());
  if (horz) {
    h.SetWidth(GetHorzPageSize());
    h.SetLeft(GetLeftInset());
    h.SetTop(GetHorzBarTop());
  }
}

// Takes the plain padding, while the page sizes and bar places pass theirs through BorderInset.
TRect TQuorUIScrollParentControl::GetNcClip() const {
  TRect r{Padding().Left, Padding().Top, Width() - Padding().Right, Height() - Padding().Bottom};
  if (FVertScrollBar->Visible()) r.Right -= FVertScrollBar->Width();
  if (FHorzScrollBar->Visible()) r.Bottom -= FHorzScrollBar->Height();
  return r;
}

TRect TQuorUIScrollParentControl::GetScrollCurClip() {
  TRect clip = CurClip();
  // An empty current clip is replaced by the whole work rectangle before the bars are taken off.
  if (clip.IsEmpty()) clip = GetWorkRect();
  const TRect cur = CurRect();
  // A bar partly cut away by a clipping parent still takes its visible part.
  if (FVertScrollBar->Visible()) {
    // The cut is the width the clip has already lost. For a control 200 wide, a clip of 196 and a
    // bar of 10, the cut is 4, so the right edge moves in by the remaining 6. A cut wider than the
    // bar leaves the clip alone.
    const int cut = cur.Width() - clip.Width(), w = FVertScrollBar->Width();
    if (w >= cut) clip.Right -= w - cut;
  }
  if (FHorzScrollBar->Visible()) {
    const int cut = cur.Height() - clip.Height(), h = FHorzScrollBar->Height();
    if (h >= cut) clip.Bottom -= h - cut;
  }
  return clip;
}

TColor TQuorUIScrollParentControl::GetBorderColor() {
  TQuorColorManager* cm = GetColorManager();
  if (!cm) return clBlack;
  // Disabled is tested before focus, so it decides the colour even if the control still has the
  // focus.
  if (!Enabled()) return cm->Border()->GetDisable();
  return Focused() ? cm->Border()->GetActive() : cm->Border()->GetNormal();
}

void TQuorUIScrollParentControl::DrawControlRect(TBitmap32& DstBmp, const TRect& Arect, uint8_t alphavalue) {
  // The inherited drawing comes first so that the bars lie on top of it.
  TQuorUIParentControl::DrawControlRect(DstBmp, Arect, alphavalue);
  if ((FScrollBars == FSsBoth || FScrollBars == FSsVert) && FVertScrollBar->Visible()) {
    // Each bar starts from its own copy of the alpha, so a handler that changes one bar's value
    // does not affect the other.
    uint8_t a = alphavalue;
    if (OnVertScrollGetAlpha) OnVertScrollGetAlpha(this, a);
    FVertScrollBar->Draw(DstBmp, Arect, a);
  }
  if ((FScrollBars == FSsBoth || FScrollBars == FSsHorz) && FHorzScrollBar->Visible()) {
    uint8_t a = alphavalue;
    if (OnHorzScrollGetAlpha) OnHorzScrollGetAlpha(this, a);
    FHorzScrollBar->Draw(DstBmp, Arect, a);
  }
}

// Picks the bar that keys and the wheel act on: the vertical one by default, the horizontal one
// when it was pressed last or the vertical one is hidden. The result is null when neither case
// finds a visible bar.
TQuorVirtualScroll* TQuorUIScrollParentControl::KeyBar() {
  if (FVertScrollBar->Visible() && !FHorzClickedLast) return FVertScrollBar.get();
  if (FHorzScrollBar->Visible()) return FHorzScrollBar.get();
  return nullptr;
}

void TQuorUIScrollParentControl::KeyDown(uint16_t& Key, TShiftState Shift) {
  // The inherited handler sees the key even after a bar has acted on it.
  if (TQuorVirtualScroll* bar = KeyBar()) bar->DoKey(Key);
  TQuorUIParentControl::KeyDown(Key, Shift);
}

void TQuorUIScrollParentControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The first bar to take the press ends the handling, so the inherited press does not run for it.
  if (Button == mbLeft)
    for (TQuorVirtualScroll* bar : {FVertScrollBar.get(), FHorzScrollBar.get()})
      if (bar->Visible() && bar->MouseDown(X, Y)) return;
  TQuorUIParentControl::MouseDown(Button, Shift, X, Y);
}

void TQuorUIScrollParentControl::MouseMove(TShiftState Shift, int X, int Y) {
  bool taken = false;
  // Unlike a press, a move goes to both visible bars even after one has taken it; the inherited
  // handler runs only if neither did.
  for (TQuorVirtualScroll* bar : {FVertScrollBar.get(), FHorzScrollBar.get()})
    if (bar->Visible() && bar->MouseMove(Shift & ssLeft, X, Y)) taken = true;
  if (!taken) TQuorUIParentControl::MouseMove(Shift, X, Y);
}

void TQuorUIScrollParentControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  bool taken = false;
  // Both visible bars get the release too, so the loop must not stop at the first that takes it.
  if (Button == mbLeft)
    for (TQuorVirtualScroll* bar : {FVertScrollBar.get(), FHorzScrollBar.get()})
      if (bar->Visible() && bar->MouseUp(X, Y)) taken = true;
  if (!taken) TQuorUIParentControl::MouseUp(Button, Shift, X, Y);
}

void TQuorUIScrollParentControl::WndProc(TMessage& m) {
  switch (m.Msg) {
    case CM_MOUSELEAVE: {
      // Both bars are told before the single repaint, and the message still goes on to the
      // inherited handler.
      bool any = false;
      for (TQuorVirtualScroll* bar : {FVertScrollBar.get(), FHorzScrollBar.get()})
        if (bar->Visible() && bar->MouseLeave()) any = true;
      if (any) UpdateControlCanvas();
      break;
    }
    case CM_MOUSEWHEEL:
      // With a bar to scroll, the message is marked as handled and goes no further; without one it
      // falls through to the inherited handler.
      if (TQuorVirtualScroll* bar = KeyBar()) {
        bar->Wheel(GetWheelDelta(m.WParam));
        m.Result = 1;
        // The wheel closes the window's open pop-up.
        if (DDForm() && DDForm()->IsMenuShow()) DDForm()->CtrlMouseDown(this);
        return;
      }
      break;
  }
  TQuorUIParentControl::WndProc(m);
}

double TQuorUIScrollParentControl::BarsDfactor() const {
  return GetDfactor();
}

TQuorSkinManager* TQuorUIScrollParentControl::BarsSkinManager() const {
  return GetSkinManager();
}

TQuorColorManager* TQuorUIScrollParentControl::BarsColorManager() const {
  return GetColorManager();
}

bool TQuorUIScrollParentControl::BarsOwnerMouseOver() const {
  return IsMouseOver();
}

// The bars are told apart by address: whatever is not the horizontal bar counts as the vertical
// one.
void TQuorUIScrollParentControl::BarScrolled(TQuorVirtualScroll& bar, int pos) {
  if (&bar == FHorzScrollBar.get())
    ScrollToX(pos);
  else
    ScrollToY(pos);
}

void TQuorUIScrollParentControl::BarPressed(TQuorVirtualScroll& bar) {
  // KeyBar reads this flag, so keys and the wheel follow the bar pressed last; the other bar gives
  // up its focused state.
  FHorzClickedLast = &bar == FHorzScrollBar.get();
  TQuorVirtualScroll& other = FHorzClickedLast ? *FVertScrollBar : *FHorzScrollBar;
  other.SetIsFocused(false);
}

void TQuorUIScrollParentControl::BarStepChanged(TQuorVirtualScroll& bar, bool large, int& value) {
  const bool horz = &bar == FHorzScrollBar.get();
  // One of four events is picked by step size and direction. Without a handler the value stays as
  // the bar passed it in.
  const TQuorIntEvent& e = large ? (horz ? OnHorzScrollGetLargeChange : OnVertScrollGetLargeChange)
                                 : (horz ? OnHorzScrollGetSmallChange : OnVertScrollGetSmallChange);
  if (e) e(&bar, value);
}

void TQuorUIScrollParentControl::BarSliderBorderColor(TColor& color) {
  // Without a handler the bar's own colour stands.
  if (OnScrollSiderBorderColorSelect) OnScrollSiderBorderColorSelect(this, color);
}
