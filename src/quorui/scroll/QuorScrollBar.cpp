/*
 * Turns mouse, key, wheel and auto-repeat input into a clamped position and paints the parts that
 * show it. Position changes from input end in SetPosition, which stores the value and raises
 * OnScroll but requests no repaint, so the input handlers ask for one. Layout derives the part
 * rectangles from range, page and position, both for painting and before hit tests. Those
 * rectangles use the coordinates of the last drawing, so mouse points pass through PartPoint
 * first. MouseDown records the pressed part, which decides whether later moves drag the slider or
 * the auto-repeat steps.
 */
#include "quorui/scroll/QuorScrollBar.h"

#include <algorithm>

#include "platform/base/Rounding.h"
#include "platform/ui/Messages.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorSkinManager.h"
#include "quorui/draw/QuorUIBlit.h"
#include "quorui/draw/QuorUIShapes.h"
#include "quorui/motion/QuorAutoRepeat.h"
#include "quorui/scroll/QuorScrollGeometry.h"

TQuorScrollBar::TQuorScrollBar(TComponent* AOwner) : TQuorUIParentControl(AOwner) {
  SetBounds(Left(), Top(), 15, 200);
  // With clNone an enabled bar that has no track skin leaves its track unpainted.
  SetColor(clNone);
}

// Defaulted here because the header only forward-declares QuorAutoRepeat, and unique_ptr needs the
// complete type to delete it.
TQuorScrollBar::~TQuorScrollBar() = default;

// --- Values -----------------------------------------------------------------------

int TQuorScrollBar::MaxPos() const {
  return ScrollMaxPos(FMin, FMax, FPageSize);
}

// The setters keep FMin at or below FMax and MaxPos is never below FMin, so std::clamp gets
// ordered bounds.
void TQuorScrollBar::Clamp(int& v) const {
  v = std::clamp(v, FMin, MaxPos());
}

void TQuorScrollBar::SetMin(int Value) {
  if (Value == FMin) return;
  // A minimum above the maximum is cut to it: with Max at 100, SetMin(150) gives the range
  // 100..100 and a page of at most 1.
  FMin = std::min(Value, FMax);
  if (FPosition < FMin) SetPosition(FMin);
  FPageSize = std::min(FPageSize, FMax - FMin + 1);
  UpdateControlCanvas();
}

void TQuorScrollBar::SetMax(int Value) {
  if (Value == FMax) return;
  FMax = std::max(Value, FMin);
  // The page is cut before the position is checked because MaxPos depends on it. With 0..100, page
  // 30 and position 71, SetMax(50) keeps the page, lowers MaxPos to 21 and moves the position
  // there through SetPosition.
  FPageSize = std::min(FPageSize, FMax - FMin + 1);
  if (FPosition > MaxPos()) SetPosition(MaxPos());
  UpdateControlCanvas();
}

void TQuorScrollBar::SetPageSize(int Value) {
  if (Value == FPageSize || Value < 0) return;
  FPageSize = std::min(Value, FMax - FMin + 1);
  // This writes the field directly, so a position pushed down by a larger page changes without
  // OnScroll. In 0..100 at position 95, a page of 20 moves it to 81.
  Clamp(FPosition);
  if (OnPageMaxChange) OnPageMaxChange(this);
  UpdateControlCanvas();
}

void TQuorScrollBar::SetPosition(int Value) {
  Clamp(Value);
  if (Value == FPosition) return;
  FPosition = Value;
  // The handler may move the bar elsewhere, but never out of its range.
  if (OnScroll) OnScroll(this, FPosition);
  Clamp(FPosition);
}

void TQuorScrollBar::ScrollTo(int Value) {
  Clamp(Value);
  // The handler gets the local value while FPosition still holds the old one. SetPosition then
  // clamps what the handler left and raises OnScroll again if it differs from the stored position.
  if (OnScroll) OnScroll(this, Value);
  SetPosition(Value);
}

void TQuorScrollBar::SetKind(TQuorUIScrollkind Value) {
  if (Value == FKind) return;
  FKind = Value;
  UpdateControlCanvas();
}

void TQuorScrollBar::MouseWheel(int WheelDelta) {
  // A positive delta moves towards Min. From position 10 with SmallChange 3, a delta of 120 gives
  // 7; with SmallChange 0 it gives -110, which is clamped to Min.
  int step = FSmallChange == 0 ? WheelDelta : (WheelDelta < 0 ? -FSmallChange : FSmallChange);
  int v = FPosition - step;
  Clamp(v);
  if (v == FPosition) return;
  SetPosition(v);
  // SetPosition has already reported the change, so this is a further call, and what the handler
  // writes to v is dropped.
  if (OnScroll) OnScroll(this, v);
  UpdateControlCanvas();
}

void TQuorScrollBar::Step(uint16_t Key) {
  int v;
  // The key's result may lie outside the range until ScrollTo clamps it: in 0..100 with page 20,
  // VK_END yields 100 and the bar lands on 81.
  if (ScrollKeyStep(Key, FPosition, FMin, FMax, FPageSize, FLargeChange, v)) {
    ScrollTo(v);
    UpdateControlCanvas();
  }
}

void TQuorScrollBar::KeyDown(uint16_t& Key, TShiftState Shift) {
  Step(Key);
  TQuorUIParentControl::KeyDown(Key, Shift);
}

// --- Layout -----------------------------------------------------------------------

namespace {

// The size of a skin item at the control's scale, 0 x 0 without a usable item.
TSize SkinSize(TQuorSkinManager* sm, TQuorSkinOrder index, double f) {
  if (!sm || !sm->ValidSkinIndex(index)) return {0, 0};
  TQuorSkinItem* item = sm->Skins()->GetItem(index);
  // At a scale of 1 or below the item keeps its default size, so skins are enlarged but not
  // shrunk.
  if (f <= 1) return {int(item->DefWidth), int(item->DefHeight)};
  return {int(Round(item->DefWidth * f)), int(Round(item->DefHeight * f))};
}

TQuorSkinItem* SkinItem(TQuorSkinManager* sm, TQuorSkinOrder index) {
  return sm && sm->ValidSkinIndex(index) ? sm->Skins()->GetItem(index) : nullptr;
}

}  // namespace

// Works along one axis for both kinds: a0..a1 is the full length, t0..t1 the track, and t the
// thickness, taken from the control's size and not from R. For a 15 by 200 vertical bar drawn at 0
// with no offset, separate buttons leave the track 15..185; joined ones leave 0..170, with the
// buttons at 170..185 and 185..200.
void TQuorScrollBar::Layout(const TRect& R) {
  FLayoutRect = R;
  const bool ver = FKind == skVer;
  const int t = ver ? Width() : Height();
  const int a0 = ver ? R.Top : R.Left, a1 = ver ? R.Bottom : R.Right;
  auto along = [&](int from, int to) {
    return ver ? TRect{R.Left, from, R.Right, to} : TRect{from, R.Top, to, R.Bottom};
  };
  int t0 = a0, t1 = a1;
  // A positive offset runs the track that many pixels under the neighbouring button; MouseDown
  // settles the overlap by testing the buttons first.
  const int o = FSetting.BtnOffset();
  if (FSetting.ShowButton()) {
    if (FSetting.Buttonjoin()) {
      t1 = a1 - (2 * t - o);
    } else {
      t0 = a0 + t - o;
      t1 = a1 - (t - o);
    }
  }
  FBackRect = along(t0, t1);
  // The button rectangles are set even when the buttons are hidden, so users of them must check
  // ShowButton, as UpdateHover and DrawControlRect do.
  const int lt = FSetting.Buttonjoin() ? a1 - 2 * t : a0;
  FBtnLTRect = along(lt, lt + t);
  FBtnRBRect = along(a1 - t, a1);

  const double f = GetDfactor();
  const int thumb = GetValueByDPI(TQuorVirtualScroll::SystemThumbHeight);
  // A length of 0 means the thumb does not fit: the slider has no extent along the track and the
  // two paging areas meet at its start.
  const int len = ScrollThumbLength(std::max(0, t1 - t0), FMin, FMax, FPageSize, thumb);
  const int start = ScrollThumbStart(t0, t1, len, FMin, FMax, FPageSize, FPosition);
  FSliderRect = along(start, start + len);
  const TSize slider = SkinSize(GetSkinManager(), FSkinSet.Slider(), f);
  if (slider.cx > 0) {
    // A skinned slider keeps its own thickness, centred across the bar.
    if (ver) {
      FSliderRect.Left = FBackRect.Left + (Width() - slider.cx) / 2;
      FSliderRect.Right = FSliderRect.Left + slider.cx;
    } else {
      FSliderRect.Top = FBackRect.Top + (Height() - slider.cy) / 2;
      FSliderRect.Bottom = FSliderRect.Top + slider.cy;
    }
  }
  FLTArea = along(t0, start);
  FRBArea = along(start + len, t1);
}

TPoint TQuorScrollBar::PartPoint(int X, int Y) const {
  // The parts lie where the bar was last drawn; before that, in its own coordinates.
  const bool placed = FLayoutRect.Right > FLayoutRect.Left;
  // For a bar drawn at 300, 40 in its parent's picture, the control point 5, 10 becomes 305, 50.
  return placed ? TPoint{X + FLayoutRect.Left, Y + FLayoutRect.Top} : TPoint{X, Y};
}

TRect TQuorScrollBar::PartRect(Part p) const {
  switch (p) {
    case pBtnLT:
      return FBtnLTRect;
    case pBtnRB:
      return FBtnRBRect;
    case pSlider:
      return FSliderRect;
    case pLTArea:
      return FLTArea;
    default:
      return FRBArea;
  }
}

bool TQuorScrollBar::UpdateHover(TPoint p) {
  // The position or page may have changed since the last drawing, so the parts are placed again in
  // the same rectangle before the test.
  Layout(FLayoutRect.Right > FLayoutRect.Left ? FLayoutRect : ClientRect());
  bool changed = false;
  for (int i = 0; i < pCount; ++i) {
    bool on = PartRect(Part(i)).Contains(p);
    if ((i == pBtnLT || i == pBtnRB) && !FSetting.ShowButton()) on = false;
    changed = changed || on != FHover[i];
    FHover[i] = on;
  }
  return changed;
}

// --- Mouse ------------------------------------------------------------------------

void TQuorScrollBar::MouseMove(TShiftState Shift, int X, int Y) {
  TQuorUIParentControl::MouseMove(Shift, X, Y);
  const TPoint p = PartPoint(X, Y);
  FLastMouseX = p.X, FLastMouseY = p.Y;
  // Hover is refreshed here only while the left button is up; during a hold, RepeatTick updates
  // the two track areas itself.
  if (!(Shift & ssLeft)) {
    if (UpdateHover(p)) UpdateControlCanvas();
    return;
  }
  // Any grab drags, also one on the slider's very first pixel at the track's start.
  if (!FPressed[pSlider]) return;
  const bool ver = FKind == skVer;
  const int t0 = ver ? FBackRect.Top : FBackRect.Left, t1 = ver ? FBackRect.Bottom : FBackRect.Right;
  const int len = ver ? FSliderRect.Height() : FSliderRect.Width();
  // Undoes the sum stored by MouseDown, so the slider keeps its place under the pointer: with a
  // catch of 23 on a track from 15, a move to 68 puts the start at 68 + 15 - 23 = 60. The inner
  // max keeps the clamp's bounds ordered.
  const int start = std::clamp((ver ? p.Y : p.X) + t0 - FSliderCatchCoord, t0, std::max(t0, t1 - len));
  const int pos = ScrollPosAt(start, t0, t1, len, FMin, FMax, FPageSize);
  // The handler hears the new value first; what it makes of it is not used here.
  int told = pos;
  if (OnScroll) OnScroll(this, told);
  SetPosition(pos);
  UpdateControlCanvas();
}

void TQuorScrollBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The inherited press does not run: it would tell the window's open pop-up
  // (the combo box's list this bar scrolls) to close.
  (void)Shift;
  if (Button != mbLeft) return;
  if (TabStop() && !Focused() && CanFocus()) SetFocus();
  const TPoint p = PartPoint(X, Y);
  FLastMouseX = p.X, FLastMouseY = p.Y;
  UpdateHover(p);
  // The first hit in the order of Part wins, so a button beats the slider, and the slider beats
  // the track areas.
  int hit = -1;
  for (int i = 0; i < pCount && hit < 0; ++i)
    if (FHover[i]) hit = i;
  if (hit < 0) return;
  FPressed[hit] = true;
  if (hit == pSlider) {
    const bool ver = FKind == skVer;
    // Holds the offset within the slider plus the track's start: a grab at 58 on a slider starting
    // at 50, on a track from 15, stores 23.
    FSliderCatchCoord =
        (ver ? p.Y + FBackRect.Top - FSliderRect.Top : p.X + FBackRect.Left - FSliderRect.Left);
    UpdateControlCanvas();
    return;
  }
  UpdateControlCanvas();
  if (!FRepeat)
    FRepeat = std::make_unique<QuorAutoRepeat>([this] {
      RepeatTick();
      return true;
    });
  // The first step is taken at once; the repeat starts afterwards and supplies the following ones.
  FRepeat->Stop();
  RepeatTick();
  FRepeat->Start();
}

void TQuorScrollBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TQuorUIParentControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  bool any = false;
  for (bool& p : FPressed) {
    any = any || p;
    p = false;
  }
  if (FRepeat) FRepeat->Stop();
  int v = FPosition;
  // A left release raises OnScroll even when nothing moved. SetPosition takes over what the
  // handler leaves and reports it again if it differs.
  if (OnScroll) OnScroll(this, v);
  SetPosition(v);
  FSliderCatchCoord = -1;
  if (any) UpdateControlCanvas();
}

bool TQuorScrollBar::RepeatRunning() const {
  return FRepeat && FRepeat->Running();
}

void TQuorScrollBar::RepeatTick() {
  // The horizontal arrow keys serve vertical bars too, since ScrollKeyStep treats left as up and
  // right as down. Both step by FLargeChange; FSmallChange belongs to the wheel.
  if (FPressed[pBtnLT] && FHover[pBtnLT]) return Step(VK_LEFT);
  if (FPressed[pBtnRB] && FHover[pBtnRB]) return Step(VK_RIGHT);
  // Paging stops once the slider has moved past the pointer.
  const TPoint p{FLastMouseX, FLastMouseY};
  // An earlier tick may have moved the slider, so the areas are placed anew before the resting
  // pointer is tested against them.
  Layout(FLayoutRect.Right > FLayoutRect.Left ? FLayoutRect : ClientRect());
  const bool lt = FLTArea.Contains(p), rb = FRBArea.Contains(p);
  const bool changed = lt != FHover[pLTArea] || rb != FHover[pRBArea];
  FHover[pLTArea] = lt, FHover[pRBArea] = rb;
  // The pointer must still be on the side that was pressed. If a page carries the slider beyond
  // it, the pointer lies in the other area and the repeat does not page back.
  if (FPressed[pLTArea] && lt)
    Step(VK_PRIOR);
  else if (FPressed[pRBArea] && rb)
    Step(VK_NEXT);
  else if (changed)
    UpdateControlCanvas();
}

void TQuorScrollBar::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_GETDLGCODE:
      // Asks the dialog keyboard handling to deliver arrow keys here instead of using them to move
      // the focus.
      m.Result = DLGC_WANTARROWS;
      return;
    case WM_KILLFOCUS:
      TQuorUIParentControl::WndProc(m);
      if (!Focused() && OnLostFocus) OnLostFocus(this);
      return;
    case CM_MOUSELEAVE: {
      bool any = false;
      // The pressed flags stay: a slider drag can go on, while a held button stops stepping
      // because RepeatTick also needs its hover flag.
      for (bool& h : FHover) {
        any = any || h;
        h = false;
      }
      if (any) UpdateControlCanvas();
      break;
    }
    case CM_MOUSEWHEEL:
      if (Focused()) MouseWheel(GetWheelDelta(m.WParam));
      break;
  }
  TQuorUIParentControl::WndProc(m);
}

// --- Drawing ----------------------------------------------------------------------

void TQuorScrollBar::DirectDrawCanvas(TBitmap32& Dstbmp) {
  if (Width() <= 0 || Height() <= 0 || !Visible()) return;
  DrawControlRect(Dstbmp, BoundsRect(), 255);
  // Must follow the drawing, because DrawControlRect resets the flag.
  FDirectDrawn = true;
}

void TQuorScrollBar::DrawControlRect(TBitmap32& Dst, const TRect& R, uint8_t A) {
  FDirectDrawn = false;
  // Returning before Layout keeps the previous placement for hit tests.
  if (Dst.Empty()) return;
  Layout(R);
  const bool enabled = Enabled();
  TQuorSkinManager* sm = GetSkinManager();
  const double f = GetDfactor();
  if (TQuorSkinItem* back = SkinItem(sm, FSkinSet.Back())) {
    back->SetAlpha(A);
    // A two-frame track skin shows its second frame when disabled; with another frame count the
    // first is used.
    const int frame = !enabled && back->StateCount == 2 ? 1 : 0;
    DrawStateFrameRect32(Dst, *back->GetBmp(), back->DPIWidth(), FBackRect, back->GetDPIRect(), frame);
  } else if (!Transparent()) {
    const TColor c = enabled ? Color() : TColor(0x808080);
    if (c != clNone) DrawRect32(Dst, FBackRect, c, true, A);
  }
  if (FSetting.ShowButton()) DrawButtons(Dst, A, enabled);
  DrawSlider(Dst, A, enabled);
  if (!FSetting.ShowCenter() || FSliderRect.IsEmpty()) return;
  if (TQuorSkinItem* c = SkinItem(sm, FSkinSet.Center())) {
    const TSize s = SkinSize(sm, FSkinSet.Center(), f);
    const int x = (FSliderRect.Left + FSliderRect.Right - s.cx) / 2;
    const int y = (FSliderRect.Top + FSliderRect.Bottom - s.cy) / 2;
    c->SetAlpha(A);
    DrawStateFrameRect32(Dst, *c->GetBmp(), c->DPIWidth(), {x, y, x + s.cx, y + s.cy}, c->GetDPIRect(),
                         StateFrameIndex(!enabled, FPressed[pSlider], FHover[pSlider], c->StateCount));
    return;
  }
  TColor grip = 0x808080;
  // The handler can replace the grey, or set clNone to leave the grip out.
  if (OnCenterColorSelect) OnCenterColorSelect(this, grip);
  if (grip == clNone) return;
  const int d1 = GetValueByDPI(1), d2 = GetValueByDPI(2), d3 = GetValueByDPI(3);
  const TRect& s = FSliderRect;
  // Three lines across the slider, the middle one longest. At scale 1, a slider 0..15 wide and
  // 40..80 high gets a line at 60 from 1 to 14, and lines at 58 and 62 from 3 to 12.
  if (FKind == skVer) {
    const int m = (s.Top + s.Bottom) / 2;
    DrawHLine32(Dst, s.Left + d1, m, s.Right - d1, grip, A);
    DrawHLine32(Dst, s.Left + d3, m - d2, s.Right - d3, grip, A);
    DrawHLine32(Dst, s.Left + d3, m + d2, s.Right - d3, grip, A);
  } else {
    const int m = (s.Left + s.Right) / 2;
    DrawVLine32(Dst, m, s.Top + d1, s.Bottom - d1, grip, A);
    DrawVLine32(Dst, m - d2, s.Top + d3, s.Bottom - d3, grip, A);
    DrawVLine32(Dst, m + d2, s.Top + d3, s.Bottom - d3, grip, A);
  }
}

void TQuorScrollBar::DrawButtons(TBitmap32& Dst, uint8_t A, bool enabled) {
  TQuorSkinManager* sm = GetSkinManager();
  const double f = GetDfactor();
  TQuorSkinItem* lt = SkinItem(sm, FSkinSet.BtnLT());
  TQuorSkinItem* rb = SkinItem(sm, FSkinSet.BtnRB());
  // Skins are used only when both buttons have a usable one, so a skinned button is not paired
  // with a drawn one.
  const bool skinned =
      lt && rb && SkinSize(sm, FSkinSet.BtnLT(), f).cx > 0 && SkinSize(sm, FSkinSet.BtnRB(), f).cx > 0;
  TQuorColorManager* cm = GetColorManager();
  const bool ver = FKind == skVer;
  for (Part p : {pBtnLT, pBtnRB}) {
    const TRect r = PartRect(p);
    if (skinned) {
      TQuorSkinItem* it = p == pBtnLT ? lt : rb;
      it->SetAlpha(A);
      DrawStateFrameRect32(Dst, *it->GetBmp(), it->DPIWidth(), r, it->GetDPIRect(),
                           StateFrameIndex(!enabled, FPressed[p], FHover[p], it->StateCount));
      continue;
    }
    const TColor fill = cm ? StateColor(*cm->Btn(), !enabled, FPressed[p], FHover[p]) : clBlack;
    if (fill != clNone) DrawRect32(Dst, r, fill, true, A);
    const TColor tri = cm ? cm->Triangle()->GetNormal() : clBlack;
    if (tri == clNone) continue;
    // Up or left at the start, down or right at the end.
    const int dir = p == pBtnLT ? (ver ? 1 : 0) : (ver ? 3 : 2);
    DrawArrowTriangle32(Dst, dir, r, r.Height() / 2.0, tri, true, A, 1);
  }
}

void TQuorScrollBar::DrawSlider(TBitmap32& Dst, uint8_t A, bool enabled) {
  if (FSliderRect.IsEmpty()) return;
  const bool dragged = FPressed[pSlider], hovered = FHover[pSlider];
  if (TQuorSkinItem* it = SkinItem(GetSkinManager(), FSkinSet.Slider())) {
    it->SetAlpha(A);
    const int frame = StateFrameIndex(!enabled, dragged, hovered, it->StateCount);
    if (FKind == skVer)
      DrawStateVSplit32(Dst, *it->GetBmp(), it->DPIWidth(), it->DPISplit(), FSliderRect, it->GetDPIRect(),
                        frame);
    else
      DrawStateHSplitRect32(Dst, *it->GetBmp(), it->DPIWidth(), it->DPISplit().GetRect(), FSliderRect,
                            it->GetDPIRect(), frame);
    return;
  }
  TQuorColorManager* cm = GetColorManager();
  const TColor c = cm ? StateColor(*cm->Slider(), !enabled, dragged, hovered) : clBtnFace;
  if (c == clNone) return;
  const double round = FSetting.SliderRound();
  if (round > 0)
    DrawRoundRect32(Dst, FSliderRect, clNone, round, c, A);
  else
    DrawRect32(Dst, FSliderRect, c, true, A);
}
