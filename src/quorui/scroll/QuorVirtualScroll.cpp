/*
 * Lays out, hit-tests, scrolls and paints one self-drawn scroll bar, together with the skin
 * indexes and settings that shape it. Mouse, wheel and key input ends in a clamped position
 * change, which the owner hears of through BarScrolled. Layout turns the bounds, the measured skin
 * sizes and the position into part rectangles; hit testing, dragging and drawing read those, so it
 * has to run again after a value or size changes. A press sets the pressed and scrolling flags
 * that dragging and auto-repeat depend on, and releasing the button or hiding the bar clears them.
 */
#include "quorui/scroll/QuorVirtualScroll.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Rounding.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/ui/Messages.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorSkinManager.h"
#include "quorui/draw/QuorUIBlit.h"
#include "quorui/draw/QuorUIShapes.h"
#include "quorui/motion/QuorAutoRepeat.h"
#include "quorui/scroll/QuorScrollGeometry.h"

// --- Skin set and setting ---------------------------------------------------------

void TQuorScrollSkinSet::Store(TQuorSkinOrder& field, TQuorSkinOrder v) {
  // An unchanged index returns early, so setting the same skin again costs no repaint.
  if (field == v) return;
  field = v;
  if (FOwner) FOwner->RepaintBars();
}

void TQuorScrollSkinSet::Assign(const TPersistent* source) {
  // The cast gives null for a null source as well as for another type; both go to the base class.
  // The fields are copied directly, so the target keeps its own owner and no repaint is asked for
  // here.
  auto* s = dynamic_cast<const TQuorScrollSkinSet*>(source);
  if (!s) return TPersistent::Assign(source);
  FBack = s->FBack, FSlider = s->FSlider, FBtnLT = s->FBtnLT, FBtnRB = s->FBtnRB;
  FBtnFLLT = s->FBtnFLLT, FBtnFLRB = s->FBtnFLRB, FCenter = s->FCenter;
}

double TQuorScrollSetting::SliderRound() const {
  const double f = FOwner ? FOwner->BarsDfactor() : 1.0;
  // Only factors above 1 scale: a stored 4 becomes 6 at 1.5 and stays 4 at 1 or below.
  return f > 1 ? FSliderRound * f : FSliderRound;
}

void TQuorScrollSetting::Assign(const TPersistent* source) {
  auto* s = dynamic_cast<const TQuorScrollSetting*>(source);
  if (!s) return TPersistent::Assign(source);
  FShowButton = s->FShowButton, FShowFLButton = s->FShowFLButton, FShowCenter = s->FShowCenter;
  FButtonjoin = s->FButtonjoin, FBtnOffset = s->FBtnOffset;
  // The stored value: taking the scaled one would scale it a second time.
  FSliderRound = s->FSliderRound;
}

// --- Values -----------------------------------------------------------------------

TQuorVirtualScroll::TQuorVirtualScroll(ScrollBarHost* AOwner)
    : FOwner(AOwner), FSkinSet(AOwner), FSetting(AOwner) {}

// Defaulted here and not in the header, because unique_ptr needs the complete QuorAutoRepeat type
// to delete it and the header only declares it.
TQuorVirtualScroll::~TQuorVirtualScroll() = default;

int TQuorVirtualScroll::MaxPos() const {
  return ScrollMaxPos(FMin, FMax, FPageSize);
}

void TQuorVirtualScroll::Clamp(int& v) const {
  v = std::clamp(v, FMin, MaxPos());
}

void TQuorVirtualScroll::SetPosition(int v) {
  Clamp(v);
  if (v == FPosition) return;
  // Stored before the owner is told, so a handler that reads the position sees the new one, and
  // one that sets the same value again stops at the test above instead of looping.
  FPosition = v;
  if (FOwner) FOwner->BarScrolled(*this, v);
}

void TQuorVirtualScroll::MoveTo(int v) {
  Clamp(v);
  if (v != FPosition) SetPosition(v);
}

// A minimum above Max is cut to Max. The page is then limited to the number of values left: with
// Max 100, a minimum of 60 allows a page of at most 41. The position is adjusted in place, without
// a BarScrolled call.
void TQuorVirtualScroll::SetMin(int v) {
  FMin = std::min(v, FMax);
  if (FPageSize > FMax - FMin + 1) FPageSize = FMax - FMin + 1;
  if (FPosition < FMin) FPosition = FMin;
}

void TQuorVirtualScroll::SetMax(int v) {
  FMax = std::max(v, FMin);
  if (FPageSize > FMax - FMin + 1) FPageSize = FMax - FMin + 1;
  // Checked after the page size is settled, since MaxPos depends on both. The owner is not told of
  // this correction.
  if (FPosition > MaxPos()) FPosition = MaxPos();
}

void TQuorVirtualScroll::SetPageSize(int v) {
  // A negative size is ignored; 0 is accepted and makes Max itself the last position.
  if (v < 0) return;
  FPageSize = std::min(v, FMax - FMin + 1);
  // A larger page lowers MaxPos, so the position may have to follow: over 0 to 100, a page of 11
  // ends at 90 and a position of 95 becomes 90, without a BarScrolled call.
  Clamp(FPosition);
}

void TQuorVirtualScroll::SetSmallChange(int v) {
  FSmallChange = v;
  // The field itself is passed by reference, so whatever the owner writes into it becomes the
  // stored step.
  if (FOwner) FOwner->BarStepChanged(*this, false, FSmallChange);
}

void TQuorVirtualScroll::SetLargeChange(int v) {
  FLargeChange = v;
  if (FOwner) FOwner->BarStepChanged(*this, true, FLargeChange);
}

int TQuorVirtualScroll::Width() const {
  const double f = FOwner ? FOwner->BarsDfactor() : 1.0;
  // Only the thickness scales, which is the width of a vertical bar; its length is used as set. A
  // width of 15 becomes 30 at factor 2.
  return FKind == skVer && f > 1 ? int(Round(FWidth * f)) : FWidth;
}

int TQuorVirtualScroll::Height() const {
  const double f = FOwner ? FOwner->BarsDfactor() : 1.0;
  return FKind == skHor && f > 1 ? int(Round(FHeight * f)) : FHeight;
}

void TQuorVirtualScroll::Repaint() {
  if (FOwner) FOwner->RepaintBars();
}

void TQuorVirtualScroll::SetVisible(bool v) {
  FVisible = v;
  if (!v) {
    // A hidden bar takes no more input: a press held on it ends here.
    FIsFocused = FMouseCapture = FIsScrollIng = false;
    std::fill(std::begin(FPressed), std::end(FPressed), false);
    FSliderCatchCoord = -1;
    StopRepeat();
  }
  Repaint();
}

void TQuorVirtualScroll::SetColor(TColor c) {
  FColor = c;
  Repaint();
}

void TQuorVirtualScroll::SetTransparent(bool v) {
  FTransparent = v;
  Repaint();
}

void TQuorVirtualScroll::SetAutoHide(bool v) {
  FAutoHide = v;
  // Hiding and showing follow the mouse, so the owner must start reacting to hover. Switching
  // AutoHide off does not undo that request.
  if (v && FOwner) FOwner->BarsNeedHover();
  Repaint();
}

// --- Layout -----------------------------------------------------------------------

void TQuorVirtualScroll::MeasureParts() {
  TQuorSkinManager* sm = FOwner ? FOwner->BarsSkinManager() : nullptr;
  const double f = FOwner ? FOwner->BarsDfactor() : 1.0;
  auto measure = [&](TQuorSkinOrder index, TSize& size) {
    // Cleared first, so a part without a valid skin measures 0 and Layout falls back to the bar's
    // thickness for its length.
    size = {};
    if (!sm || !sm->ValidSkinIndex(index)) return;
    TQuorSkinItem* item = sm->Skins()->GetItem(index);
    size = {int(item->DefWidth), int(item->DefHeight)};
    if (f > 1) size = {int(Round(size.cx * f)), int(Round(size.cy * f))};
  };
  // A part that is switched off keeps the size it was last measured with.
  if (FSetting.ShowButton()) {
    measure(FSkinSet.BtnLT(), FLTSize);
    measure(FSkinSet.BtnRB(), FRBSize);
  }
  if (FSetting.ShowFLButton()) {
    measure(FSkinSet.BtnFLLT(), FFLLTSize);
    measure(FSkinSet.BtnFLRB(), FFLRBSize);
  }
  if (FSetting.ShowCenter()) measure(FSkinSet.Center(), FCenterSize);
  measure(FSkinSet.Back(), FBackSize);
  measure(FSkinSet.Slider(), FSliderSize);
}

// Cuts the buttons' space off the bar's ends to get the track, places the buttons, then puts the
// thumb inside the track. One set of sums serves both directions through the along and across
// coordinates.
void TQuorVirtualScroll::Layout() {
  MeasureParts();
  const bool ver = FKind == skVer;
  const TRect bar = BoundRect();
  // Work along the bar: a0..a1 along it, c0..c1 across it.
  const int a0 = ver ? bar.Top : bar.Left, a1 = ver ? bar.Bottom : bar.Right;
  const int c0 = ver ? bar.Left : bar.Top, c1 = ver ? bar.Right : bar.Bottom;
  const int thick = c1 - c0;
  auto along = [&](const TSize& s) { return ver ? s.cy : s.cx; };
  // A button without a skin is square: as long as the bar is thick.
  auto lengthOf = [&](const TSize& s) { return along(s) > 0 ? along(s) : thick; };
  auto make = [&](int from, int to) { return ver ? TRect{c0, from, c1, to} : TRect{from, c0, to, c1}; };
  const TRect off{-1, -1, -1, -1};
  const bool btn = FSetting.ShowButton(), fl = FSetting.ShowFLButton(), join = FSetting.Buttonjoin();
  const int o = FSetting.BtnOffset();
  const int s = btn ? lengthOf(FLTSize) : 0;
  const int f = fl ? lengthOf(FFLLTSize) : 0;

  int t0 = a0, t1 = a1;
  if (fl) {
    // Vertical bars keep the first/last buttons at the bottom, horizontal ones at the left.
    if (ver)
      t1 -= 2 * f - (btn ? 0 : o);
    else
      t0 += 2 * f - (btn ? 0 : o);
  }
  // The offset lets the track reach under the buttons. For a bar from 0 to 200 with buttons of 15
  // and an offset of 2, the track is 13 to 187 with separate arrows, or 0 to 172 when both are
  // joined at the far end.
  if (btn) {
    if (join) {
      t1 += o - 2 * s;
    } else {
      t0 += s - o;
      t1 += o - s;
    }
  }
  FBackRect = make(t0, t1);

  // Buttons that are switched off keep this placeholder, so no rectangle from an earlier layout
  // lingers.
  FBtnLTRect = FBtnRBRect = FBtnFLLTRect = FBtnFLRBRect = off;
  if (ver) {
    // Taking the offset back gives the button's true edge: in the separate case above, 187 - 2 =
    // 185, and the button fills 185 to 200.
    int next = t1 - (btn || fl ? o : 0);
    if (btn) {
      if (join) {
        FBtnLTRect = make(next, next + lengthOf(FLTSize));
        next = FBtnLTRect.Bottom;
      } else {
        FBtnLTRect = make(a0, a0 + lengthOf(FLTSize));
      }
      FBtnRBRect = make(next, next + lengthOf(FRBSize));
      next = FBtnRBRect.Bottom;
    }
    if (fl) {
      FBtnFLLTRect = make(next, next + lengthOf(FFLLTSize));
      FBtnFLRBRect = make(FBtnFLLTRect.Bottom, FBtnFLLTRect.Bottom + lengthOf(FFLRBSize));
    }
  } else {
    // The horizontal order is first, last, then the left arrow unless joined, the track and the
    // right arrow; a joined left arrow sits just before the right one.
    int next = a0;
    if (fl) {
      FBtnFLLTRect = make(next, next + lengthOf(FFLLTSize));
      FBtnFLRBRect = make(FBtnFLLTRect.Right, FBtnFLLTRect.Right + lengthOf(FFLRBSize));
      next = FBtnFLRBRect.Right;
    }
    if (btn) {
      int rb = t1 - o;
      if (join) {
        FBtnLTRect = make(rb, rb + lengthOf(FLTSize));
        rb = FBtnLTRect.Right;
      } else {
        FBtnLTRect = make(next, next + lengthOf(FLTSize));
      }
      FBtnRBRect = make(rb, rb + lengthOf(FRBSize));
    }
  }

  // The thumb.
  const int len = ScrollThumbLength(std::max(0, t1 - t0), FMin, FMax, FPageSize, SystemThumbHeight);
  const int start = ScrollThumbStart(t0, t1, len, FMin, FMax, FPageSize, FPosition);
  int s0 = c0, s1 = c1;
  const int skinAcross = ver ? FSliderSize.cx : FSliderSize.cy;
  // A skinned thumb keeps its own width and is centred: 9 across a bar of 15 leaves 3 on each
  // side. Without a skin it fills the thickness.
  if (skinAcross > 0) {
    s0 = c0 + (thick - skinAcross) / 2;
    s1 = s0 + skinAcross;
  }
  FSliderRect = ver ? TRect{s0, start, s1, start + len} : TRect{start, s0, start + len, s1};
  // The two areas are what the thumb leaves of the track on either side, so they move with each
  // change of position.
  FLTArea = make(t0, start);
  FRBArea = make(start + len, t1);
}

TRect TQuorVirtualScroll::PartRect(Part p) const {
  switch (p) {
    case pBtnLT:
      return FBtnLTRect;
    case pBtnRB:
      return FBtnRBRect;
    case pBtnFLLT:
      return FBtnFLLTRect;
    case pBtnFLRB:
      return FBtnFLRBRect;
    case pSlider:
      return FSliderRect;
    case pLTArea:
      return FLTArea;
    case pRBArea:
      return FRBArea;
    default:
      return {};
  }
}

// --- Mouse ------------------------------------------------------------------------

bool TQuorVirtualScroll::UpdateHover(int x, int y) {
  const TPoint p{x, y};
  bool changed = false;
  // Starts after pNone, whose flag therefore stays false. Each part is tested on its own, so a
  // button and the track under it can both be hovered.
  for (int i = pBtnLT; i < pCount; ++i) {
    const Part part = Part(i);
    bool on = PartRect(part).Contains(p);
    if ((part == pBtnLT || part == pBtnRB) && !FSetting.ShowButton()) on = false;
    if ((part == pBtnFLLT || part == pBtnFLRB) && !FSetting.ShowFLButton()) on = false;
    if (FHover[part] != on) changed = true;
    FHover[part] = on;
  }
  return changed;
}

bool TQuorVirtualScroll::MouseMove(bool leftDown, int x, int y) {
  FLastMouseX = x, FLastMouseY = y;
  if (!leftDown) {
    Layout();
    const bool changed = UpdateHover(x, y);
    // With no button held, capture means that the pointer is over some part.
    FMouseCapture = std::any_of(std::begin(FHover) + 1, std::end(FHover), [](bool b) { return b; });
    if (changed) Repaint();
    return BoundRect().Contains({x, y});
  }
  // Set only by a press that hit a part of this bar. A button pressed elsewhere and dragged in
  // changes no hover flag here, while a press begun here keeps taking moves outside the bounds.
  const bool held = FIsScrollIng;
  FMouseCapture = true;
  // A held arrow repeats only while the pointer stays on it.
  if (held && UpdateHover(x, y)) Repaint();
  if (FSliderCatchCoord >= 0 && FPressed[pSlider]) {
    Layout();
    const bool ver = FKind == skVer;
    const int t0 = ver ? FBackRect.Top : FBackRect.Left, t1 = ver ? FBackRect.Bottom : FBackRect.Right;
    const int len = ver ? FSliderRect.Height() : FSliderRect.Width();
    // The thumb follows the pointer, held where it was grabbed.
    const int start = std::clamp((ver ? y : x) - FSliderCatchCoord, t0, std::max(t0, t1 - len));
    MoveTo(ScrollPosAt(start, t0, t1, len, FMin, FMax, FPageSize));
    Repaint();
  }
  return held || BoundRect().Contains({x, y});
}

bool TQuorVirtualScroll::MouseDown(int x, int y) {
  FLastMouseX = x, FLastMouseY = y;
  Layout();
  UpdateHover(x, y);
  Part hit = pNone;
  // The first hit wins, and buttons come before the track areas, so an overlapped spot counts as
  // the button.
  for (int i = pBtnLT; i < pCount && hit == pNone; ++i)
    if (FHover[i]) hit = Part(i);
  // Beside a skinned thumb narrower than the bar no part is hit: the bar loses its focus but still
  // takes the click.
  if (hit == pNone) {
    FIsFocused = false;
    return BoundRect().Contains({x, y});
  }
  FPressed[hit] = true;
  if (hit == pSlider) FSliderCatchCoord = (FKind == skVer ? y - FSliderRect.Top : x - FSliderRect.Left);
  FIsFocused = true;
  FOldPos = FPosition;
  // Must be set before StartRepeat, which starts the timer only while it holds.
  FIsScrollIng = true;
  if (FOwner) FOwner->BarPressed(*this);
  Repaint();
  // The thumb moves by dragging and the first/last buttons act on release, so none of these
  // repeat.
  if (hit == pBtnLT || hit == pBtnRB || hit == pLTArea || hit == pRBArea) StartRepeat();
  return true;
}

bool TQuorVirtualScroll::MouseUp(int x, int y) {
  FMouseCapture = false;
  bool any = false;
  // Gathered before the flags are cleared: a release that ends a press here is taken even outside
  // the bounds.
  for (bool p : FPressed) any = any || p;
  Layout();
  UpdateHover(x, y);
  // The first/last buttons act on release, only while the pointer is still on them.
  if (FPressed[pBtnFLLT] && FHover[pBtnFLLT]) MoveTo(FMin);
  if (FPressed[pBtnFLRB] && FHover[pBtnFLRB]) MoveTo(MaxPos());
  std::fill(std::begin(FPressed), std::end(FPressed), false);
  StopRepeat();
  FIsScrollIng = false;
  FSliderCatchCoord = -1;
  if (any) Repaint();
  return any || BoundRect().Contains({x, y});
}

// Leaves the pressed flags alone, so a held press survives, and leaves repainting to the caller.
bool TQuorVirtualScroll::MouseLeave() {
  bool any = false;
  for (bool& h : FHover) {
    any = any || h;
    h = false;
  }
  return any;
}

void TQuorVirtualScroll::Wheel(int delta) {
  int v = FPosition;
  // With a LargeChange of 10 a positive turn takes 50 to 40, whatever its size. With 0, a delta of
  // 120 takes 50 to -70, which MoveTo clamps to Min.
  if (FLargeChange == 0)
    v -= delta;
  else
    v += delta > 0 ? -FLargeChange : FLargeChange;
  MoveTo(v);
}

void TQuorVirtualScroll::DoKey(WPARAM key) {
  int v;
  // The new position is used only when the helper reports a step, since v is not set beforehand.
  if (ScrollKeyStep(key, FPosition, FMin, FMax, FPageSize, FLargeChange, v)) MoveTo(v);
}

// --- Auto-repeat ------------------------------------------------------------------

bool TQuorVirtualScroll::RepeatRunning() const {
  return FRepeat && FRepeat->Running();
}

uint32_t TQuorVirtualScroll::RepeatInterval() const {
  return FRepeat ? FRepeat->Interval() : 0;
}

void TQuorVirtualScroll::StartRepeat() {
  if (!FRepeat)
    FRepeat = std::make_unique<QuorAutoRepeat>([this] {
      RepeatTick();
      return true;
    });
  FRepeat->Stop();
  // The first step happens at once, not after the timer's delay. It can reach the owner's scroll
  // handler, and if that hides the bar, FIsScrollIng is cleared and the timer stays off.
  RepeatTick();
  if (FIsScrollIng) FRepeat->Start();
}

void TQuorVirtualScroll::StopRepeat() {
  if (FRepeat) FRepeat->Stop();
}

void TQuorVirtualScroll::RepeatTick() {
  // The arrows act as the left and right keys for both kinds of bar, and pause while the pointer
  // is off them.
  if (FPressed[pBtnLT] && FHover[pBtnLT]) return DoKey(VK_LEFT);
  if (FPressed[pBtnRB] && FHover[pBtnRB]) return DoKey(VK_RIGHT);
  // The thumb moves toward the pointer: paging stops once it lies under it.
  Layout();
  const TPoint p{FLastMouseX, FLastMouseY};
  // Tested against the fresh layout, because the previous step moved the thumb. If the thumb jumps
  // past the pointer, the pointer lies in the other area, which was not the one pressed, so paging
  // does not turn back.
  const bool lt = FLTArea.Contains(p), rb = FRBArea.Contains(p);
  const bool changed = lt != FHover[pLTArea] || rb != FHover[pRBArea];
  FHover[pLTArea] = lt, FHover[pRBArea] = rb;
  if (FPressed[pLTArea] && lt)
    DoKey(VK_PRIOR);
  else if (FPressed[pRBArea] && rb)
    DoKey(VK_NEXT);
  if (changed) Repaint();
}

// --- Drawing ----------------------------------------------------------------------

void TQuorVirtualScroll::Draw(TBitmap32& DstBmp, const TRect& Arect, uint8_t AlphaValue) {
  if (FAutoHide && FOwner && !FOwner->BarsOwnerMouseOver()) return;
  Layout();
  // The rectangles are in the owner's coordinates; Arect's origin shifts them to their place on
  // the bitmap.
  const int dx = Arect.Left, dy = Arect.Top;
  const bool ver = FKind == skVer;
  const bool enabled = !FOwner || FOwner->BarsOwnerEnabled();
  TQuorSkinManager* sm = FOwner ? FOwner->BarsSkinManager() : nullptr;
  TQuorColorManager* cm = FOwner ? FOwner->BarsColorManager() : nullptr;
  const Part buttons[] = {pBtnLT, pBtnRB, pBtnFLLT, pBtnFLRB};
  auto shown = [&](Part p) {
    return (p == pBtnLT || p == pBtnRB) ? FSetting.ShowButton() : FSetting.ShowFLButton();
  };
  auto skinOf = [&](Part p) {
    switch (p) {
      case pBtnLT:
        return FSkinSet.BtnLT();
      case pBtnRB:
        return FSkinSet.BtnRB();
      case pBtnFLLT:
        return FSkinSet.BtnFLLT();
      default:
        return FSkinSet.BtnFLRB();
    }
  };

  // A valid thumb skin selects skinned drawing for the whole bar. Other parts without a valid skin
  // are then left out, not drawn in colours.
  if (sm && sm->ValidSkinIndex(FSkinSet.Slider())) {
    auto item = [&](TQuorSkinOrder i) { return sm->ValidSkinIndex(i) ? sm->Skins()->GetItem(i) : nullptr; };
    if (TQuorSkinItem* back = item(FSkinSet.Back())) {
      // The item comes from the skin manager and holds its alpha itself, so it is set again before
      // each draw.
      back->SetAlpha(AlphaValue);
      const int frame = !enabled && back->StateCount == 2 ? 1 : 0;
      DrawStateFrameRect32(DstBmp, *back->GetBmp(), back->DPIWidth(), Shifted(FBackRect, dx, dy),
                           back->GetDPIRect(), frame);
    }
    for (Part p : buttons) {
      TQuorSkinItem* it = shown(p) ? item(skinOf(p)) : nullptr;
      if (!it) continue;
      it->SetAlpha(AlphaValue);
      DrawStateFrameRect32(DstBmp, *it->GetBmp(), it->DPIWidth(), Shifted(PartRect(p), dx, dy),
                           it->GetDPIRect(),
                           StateFrameIndex(!enabled, FPressed[p], FHover[p], it->StateCount));
    }
    if (FSliderRect.Width() > 0 && FSliderRect.Height() > 0) {
      TQuorSkinItem* it = item(FSkinSet.Slider());
      it->SetAlpha(AlphaValue);
      const int frame = StateFrameIndex(!enabled, FPressed[pSlider], FHover[pSlider], it->StateCount);
      const TRect dst = Shifted(FSliderRect, dx, dy);
      if (ver)
        DrawStateVSplit32(DstBmp, *it->GetBmp(), it->DPIWidth(), it->DPISplit(), dst, it->GetDPIRect(),
                          frame);
      else
        DrawStateHSplitRect32(DstBmp, *it->GetBmp(), it->DPIWidth(), it->DPISplit(), dst, it->GetDPIRect(),
                              frame);
      // The centre mark uses the thumb's pressed and hover flags, so both change state together.
      if (FSetting.ShowCenter())
        if (TQuorSkinItem* c = item(FSkinSet.Center())) {
          c->SetAlpha(AlphaValue);
          const int w = FCenterSize.cx, h = FCenterSize.cy;
          const int cx = (dst.Left + dst.Right - w) / 2, cy = (dst.Top + dst.Bottom - h) / 2;
          DrawStateFrameRect32(DstBmp, *c->GetBmp(), c->DPIWidth(), {cx, cy, cx + w, cy + h}, c->GetDPIRect(),
                               StateFrameIndex(!enabled, FPressed[pSlider], FHover[pSlider], c->StateCount));
        }
    }
    return;
  }

  // Colours.
  const TColor track = enabled ? FColor : TColor(0xF2F2F2);
  // A disabled bar uses the fixed colour even if its own is clNone; only Transparent then leaves
  // the track unfilled.
  if (track != clNone && !FTransparent)
    DrawRect32(DstBmp, Shifted(FBackRect, dx, dy), track, true, AlphaValue);
  TColor border = cm ? cm->Border()->GetNormal() : clNone;
  // The colour the owner leaves here outlines the buttons as well as the thumb; clNone drops the
  // plain outlines.
  if (FOwner) FOwner->BarSliderBorderColor(border);
  for (Part p : buttons) {
    if (!shown(p)) continue;
    const TRect r = Shifted(PartRect(p), dx, dy);
    // Without a colour manager the buttons get no fill, only a black triangle and any outline the
    // owner supplied.
    if (cm) DrawRect32(DstBmp, r, StateColor(*cm->Btn(), !enabled, FPressed[p], FHover[p]), true, AlphaValue);
    if (border != clNone) DrawRect32(DstBmp, r, border, false, AlphaValue);
    const TColor tri = cm ? cm->Triangle()->GetNormal() : clBlack;
    const bool toStart = p == pBtnLT || p == pBtnFLLT;
    const int dir = ver ? (toStart ? 1 : 3) : (toStart ? 0 : 2);
    const int size = r.Height() / 2;
    DrawArrowTriangle32(DstBmp, dir, r, size, tri, true, AlphaValue);
    if (p == pBtnFLLT || p == pBtnFLRB) {
      // The first/last buttons carry a bar at the end they jump to.
      const int q = size / 2;
      if (ver) {
        // For a button 15 high at 0, size is 7 and q is 3, so the bar lies at 4 for the first
        // button and at 10 for the last, running 3 to each side of the middle.
        const int y = p == pBtnFLLT ? (r.Top + r.Bottom) / 2 - q : (r.Top + r.Bottom) / 2 + q;
        DrawHLine32(DstBmp, (r.Left + r.Right) / 2 - q, y, (r.Left + r.Right) / 2 + q, tri, AlphaValue);
      } else {
        const int x = p == pBtnFLLT ? (r.Left + r.Right) / 2 - q : (r.Left + r.Right) / 2 + q;
        DrawVLine32(DstBmp, x, (r.Top + r.Bottom) / 2 - q, (r.Top + r.Bottom) / 2 + q, tri, AlphaValue);
      }
    }
  }
  if (FSliderRect.Width() <= 0 || FSliderRect.Height() <= 0) return;
  const bool active = FPressed[pSlider] || FHover[pSlider];
  TColor thumb;
  // Without a colour manager, pressed and hovered share one colour, and the disabled state does
  // not change the thumb.
  if (cm) {
    thumb = StateColor(*cm->Slider(), !enabled, FPressed[pSlider], FHover[pSlider]);
  } else {
    thumb = active ? TColor(0xF0CAA6) : clBtnFace;
  }
  const TRect sr = Shifted(FSliderRect, dx, dy);
  const double round = FSetting.SliderRound();
  if (round != 0) {
    DrawRoundRect32(DstBmp, sr, border, round, thumb, AlphaValue);
  } else {
    DrawRect32(DstBmp, sr, thumb, true, AlphaValue);
    if (border != clNone) DrawRect32(DstBmp, sr, border, false, AlphaValue);
  }
  if (FSetting.ShowCenter()) {
    const TColor line = cm ? cm->Line()->GetScrollCenter() : clWhite;
    const double f = FOwner ? FOwner->BarsDfactor() : 1.0;
    auto scaled = [&](int v) { return f > 1 ? int(Round(v * f)) : v; };
    const int mx = (sr.Left + sr.Right) / 2, my = (sr.Top + sr.Bottom) / 2;
    const int half = (ver ? sr.Width() : sr.Height()) / 4;
    // Three short lines across the thumb, at -3, -1 and 1 from its middle, or -6, -2 and 2 at
    // factor 2. Each reaches a quarter of the thickness to both sides: 3 for a thumb 15 wide.
    for (int d : {-scaled(3), -scaled(1), scaled(1)}) {
      if (ver)
        DrawHLine32(DstBmp, mx - half, my + d, mx + half, line, AlphaValue);
      else
        DrawVLine32(DstBmp, mx + d, my - half, my + half, line, AlphaValue);
    }
  }
}
