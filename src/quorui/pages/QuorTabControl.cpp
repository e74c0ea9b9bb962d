/*
 * Lays out and paints the tab strip of a page control and handles its mouse input. One walk over
 * the pages computes the rectangles and, when given a bitmap, draws each tab as it is placed, so a
 * paint also renews the rectangles that hit tests read. These are indexed by page, not by visible
 * tab. Moves turn a point into hover state, a press copies hover into press state, and a release
 * acts only while the pointer is still on the pressed part. Selecting and closing go back to the
 * page control; scrolling changes the start index and lays out again.
 */
#include "quorui/pages/QuorTabControl.h"

#include <algorithm>

#include "platform/base/Rounding.h"
#include "platform/ui/Application.h"
#include "quorui/controls/QuorSkinLookup.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorSkinManager.h"
#include "quorui/core/QuorUIImgList.h"
#include "quorui/core/QuorUISvgRes.h"
#include "quorui/draw/QuorUIBlit.h"
#include "quorui/draw/QuorUIShapes.h"
#include "quorui/draw/QuorUIText.h"
#include "quorui/pages/QuorContentPage.h"
#include "quorui/pages/QuorPageControl.h"

namespace {

const TRect kNoRect{-1, -1, -1, -1};

// Side tabs wider than the strip start left of it: only the marker means none.
bool HasRect(const TRect& R) {
  // An empty rectangle counts as none too, so a tab that a draw handler shrank to nothing takes no
  // hits.
  return !(R == kNoRect) && !R.IsEmpty();
}

// The frame of a skin strip for a part of the strip: 3 disabled (at least 4
// frames), 2 pressed (more than 2), 1 hovered (more than 1), else 0.
int PartFrame(bool Disabled, bool Pressed, bool Hovered, int States) {
  // A strip with too few frames falls through to the next look: a disabled part with 3 frames
  // shows as pressed, hovered or normal, and a pressed one with 2 frames can only show frame 1 or
  // 0.
  if (Disabled && States >= 4) return 3;
  if (Pressed && States > 2) return 2;
  if (Hovered && States > 1) return 1;
  return 0;
}

// Skin parts are enlarged but not shrunk: a 16 by 16 item becomes 24 by 24 at factor 1.5 and stays
// 16 by 16 at 0.8.
TSize ScaledSkinSize(const TQuorSkinItem& Item, double F) {
  if (F <= 1) return {int(Item.DefWidth), int(Item.DefHeight)};
  return {int(Round(Item.DefWidth * F)), int(Round(Item.DefHeight * F))};
}

}  // namespace

TQuorTabControl::TQuorTabControl(TQuorPageControl* APageControl)
    : TQuorUIParentControl(APageControl), FPageControl(APageControl) {
  SetMouseMoveChange(false);
  SetColor(clWhite);
  SetTransparent(true);
  SetName("QuorTabControl");
}

TQuorTabControl::~TQuorTabControl() {
  // ShowTabHint gives the text to OnVirtualHint when that is set, so the application's hint is
  // cancelled only without such a handler.
  if (FHintShown && !OnVirtualHint && Application) Application->CancelHint();
}

// An index outside the last layout gives the marker, so callers need no range check and a page
// added since then simply has no tab yet.
TRect TQuorTabControl::TabRect(int PageIndex) const {
  return PageIndex >= 0 && PageIndex < int(FTabRects.size()) ? FTabRects[size_t(PageIndex)] : kNoRect;
}

TRect TQuorTabControl::CloseRect(int PageIndex) const {
  return PageIndex >= 0 && PageIndex < int(FCloseRects.size()) ? FCloseRects[size_t(PageIndex)] : kNoRect;
}

void TQuorTabControl::SetStartIndex(int Value) {
  // Only the lower end is clamped. A start past the last page places no tab, but the arrows still
  // show because the start is above 0.
  Value = std::max(0, Value);
  if (Value == FStartIndex) return;
  FStartIndex = Value;
  // Hit tests follow the new start at once, not only after the next paint.
  LayoutTabs();
  UpdateControlCanvas();
}

int TQuorTabControl::ShowableCount() const {
  int n = 0;
  for (int i = 0; FPageControl && i < FPageControl->PageCount(); ++i)
    if (FPageControl->Pages(i)->CanShow()) ++n;
  return n;
}

// Searches the rectangles of the last layout in page order, so the lower page index wins where
// tabs overlap.
TQuorContentPage* TQuorTabControl::TabAtPos(int X, int Y) const {
  for (int i = 0; i < int(FTabRects.size()); ++i)
    if (HasRect(FTabRects[size_t(i)]) && FTabRects[size_t(i)].Contains({X, Y})) return FPageControl->Pages(i);
  return nullptr;
}

bool TQuorTabControl::TabActive(const TQuorContentPage* Page) const {
  // During an animated change the look follows the page being changed to, so its tab is marked
  // before the effect ends.
  if (FPageControl->Switching()) return Page == FPageControl->WantToPage();
  return Page == FPageControl->ActivePage();
}

void TQuorTabControl::ForgetTracking() {
  // Hover and press are page indexes: once page 1 is removed, a stored 2 would mean the page after
  // the one the pointer touched.
  FBtnOver = FBtnDown = FCloseOver = FCloseDown = -1;
  FBackOver = FForwardOver = FBackDown = FForwardDown = false;
  HideTabHint();
}

// --- Layout -------------------------------------------------------------------------

void TQuorTabControl::LayoutTabs() {
  // Without a bitmap OnTabBeforeDraw does not run, so tabs get their plain size here; a size set
  // by a handler returns with the next paint.
  PlaceTabs(nullptr, ClientRect(), 255);
}

void TQuorTabControl::PlaceTabs(TBitmap32* Dst, const TRect& Arect, uint8_t A) {
  TQuorPageControl* pc = FPageControl;
  const int n = pc ? pc->PageCount() : 0;
  // Sized to the pages there are now: pages may join at any time.
  FTabRects.assign(size_t(n), kNoRect);
  // Everything is reset before the early return below, so no stale rectangle survives. Pages
  // before the start, pages that cannot show and those after the first without room keep the
  // marker.
  FCloseRects.assign(size_t(n), kNoRect);
  FVisCount = 0;
  FNotFit = false;
  FBackRect = FForwardRect = kNoRect;
  // Set even when no tab is placed; mouse handling then meets only marker rectangles and finds
  // nothing.
  FHasLayout = true;
  if (!pc || !pc->ShowTab() || n == 0) return;
  const TQuorTabSetting& s = pc->TabSetting();
  const TQuorTabPosition side = pc->TabPosition();
  const bool horz = side == TpTop || side == TpBottom;
  // The room at the end is kept free whether or not the arrows show, so their appearance does not
  // change which tabs fit. At factor 1 with default settings, a top strip 300 wide has a limit of
  // 240: tabs lie at 10 to 90 and 94 to 174, and a third would end at 258, so it is left out.
  const int limit = (horz ? Width() : Height()) - s.MinSpace();
  int at = s.TabOffset();
  for (int i = FStartIndex; i < n; ++i) {
    TQuorContentPage* page = pc->Pages(i);
    if (!page->CanShow()) continue;
    // A page's own size of 0 means the size from the strip's settings.
    const int w = page->TabBtnWidth() != 0 ? page->TabBtnWidth() : s.TabBtnWidth();
    const int h = page->TabBtnHeight() != 0 ? page->TabBtnHeight() : s.TabBtnHeight();
    if ((horz ? at + w : at + h) > limit) {
      FNotFit = true;
      // Stops at the first tab without room, even if a narrower one follows, so the visible tabs
      // stay a run in page order without a gap.
      break;
    }
    TRect r;
    // Tabs lie against the edge that faces the pages: in a top strip 30 high, tabs 25 high leave 5
    // pixels free above them.
    switch (side) {
      case TpTop:
        r = {at, Height() - h, at + w, Height()};
        break;
      case TpBottom:
        r = {at, 0, at + w, h};
        break;
      case TpLeft:
        r = {Width() - w, at, Width(), at + h};
        break;
      default:
        r = {0, at, w, at + h};
        break;
    }
    if (Dst) {
      // The handler sees and may change the tab in the bitmap's coordinates; shifting back gives
      // the strip coordinates that hit tests use.
      TRect btn = Shifted(r, Arect.Left, Arect.Top);
      if (pc->OnTabBeforeDraw) pc->OnTabBeforeDraw(pc, Dst, Arect, i, btn);
      r = Shifted(btn, -Arect.Left, -Arect.Top);
      // A tab the handler made longer must still leave the room at the strip's end.
      if ((horz ? r.Right : r.Bottom) > limit) {
        FNotFit = true;
        break;
      }
    }
    // Tab and close rectangles must be stored before DrawTab, which reads both back to place the
    // close button.
    FTabRects[size_t(i)] = r;
    ++FVisCount;
    PlaceCloseButton(i, r);
    if (Dst) {
      DrawTab(*Dst, Shifted(r, Arect.Left, Arect.Top), i, A);
      // The handler gets a fresh copy that is not read back, so changing it here moves nothing.
      TRect btn = Shifted(r, Arect.Left, Arect.Top);
      if (pc->OnTabAfterDraw) pc->OnTabAfterDraw(pc, Dst, Arect, i, btn);
    }
    // Steps on by the final size: a tab that the handler widened from 80 to 100 pushes the
    // following ones 20 further.
    at += (horz ? r.Width() : r.Height()) + s.MarginTab();
  }
  // Must follow the loop, which settles FNotFit. A start above 0 also brings the arrows, so the
  // user can scroll back when all the remaining tabs fit.
  if (ArrowsShown()) PlaceScrollButtons();
}

void TQuorTabControl::PlaceCloseButton(int Index, const TRect& Tab) {
  TQuorContentPage* page = FPageControl->Pages(Index);
  if (!page->ShowCloseBtn()) return;
  TSize size;
  if (TQuorSkinItem* item = UsableSkinItemOf(GetSkinManager(), FPageControl->SkinSet().Close()))
    size = ScaledSkinSize(*item, GetDfactor());
  else
    size = {FPageControl->TabSetting().TabBtnHeight() / 2, FPageControl->TabSetting().TabBtnHeight() / 2};
  // The button ends 2 pixels before the tab's right edge, centred in height. A 15 by 15 button on
  // a tab from (10, 5) to (90, 30) lies from (73, 10) to (88, 25).
  const int right = Tab.Right - 2;
  const int top = Tab.Top + int(Round((Tab.Height() - size.cy) / 2.0));
  FCloseRects[size_t(Index)] = {right - size.cx, top, right, top + size.cy};
}

// Forward takes the far end of the strip and back lies one margin before it. With 14 pixel buttons
// and a margin of 4, a top strip 300 wide has forward at 282 to 296 and back at 264 to 278.
void TQuorTabControl::PlaceScrollButtons() {
  TQuorSkinItem* item = UsableSkinItemOf(GetSkinManager(), FPageControl->SkinSet().Btn());
  const double f = GetDfactor();
  TSize size;
  if (item)
    size = ScaledSkinSize(*item, f);
  else {
    const int side = RoundScaled(UseSvgRes ? 14 : 20, f);
    size = {side, side};
  }
  const int mb = FPageControl->TabSetting().MarginBtn();
  const int W = Width(), H = Height(), bw = size.cx, bh = size.cy;
  switch (FPageControl->TabPosition()) {
    case TpTop:
    case TpBottom: {
      const int top = FPageControl->TabPosition() == TpTop ? H - mb - bh : mb;
      FForwardRect = {W - mb - bw, top, W - mb, top + bh};
      FBackRect = {FForwardRect.Left - mb - bw, top, FForwardRect.Left - mb, top + bh};
      break;
    }
    default: {
      int left = W - mb - bw;
      // A right strip meets the pages at its left edge, so the arrows move there; the plain
      // triangles go without the margin.
      if (FPageControl->TabPosition() == TpRight) left = item || UseSvgRes ? mb : 0;
      FForwardRect = {left, H - mb - bh, left + bw, H - mb};
      FBackRect = {left, FForwardRect.Top - mb - bh, left + bw, FForwardRect.Top - mb};
      break;
    }
  }
}

// --- Drawing ------------------------------------------------------------------------

void TQuorTabControl::DrawControlRect(TBitmap32& DstBmp, const TRect& Arect, uint8_t AlphaValue) {
  TQuorPageControl* pc = FPageControl;
  if (!pc) return;
  // This event and the one after drawing are raised even when no tabs show, so handlers can paint
  // an empty strip.
  if (pc->OnTabControlBeforeDraw) pc->OnTabControlBeforeDraw(this, &DstBmp, Arect);
  if (pc->ShowTab() && pc->PageCount() > 0) {
    PlaceTabs(&DstBmp, Arect, AlphaValue);
    if (ArrowsShown()) DrawScrollButtons(DstBmp, {Arect.Left, Arect.Top}, AlphaValue);
    // The page's outline opens where its tab now lies.
    if (!IsDirectDraw() && pc->ActivePage()) pc->ActivePage()->Invalidate();
  }
  if (pc->OnTabControlAfterDraw) pc->OnTabControlAfterDraw(this, &DstBmp, Arect);
}

// Paints the background by skin or by colours, then image, close button and caption; the caption
// comes last because it takes the width the other two leave.
void TQuorTabControl::DrawTab(TBitmap32& Dst, const TRect& T, int Index, uint8_t A) {
  TQuorPageControl* pc = FPageControl;
  TQuorContentPage* page = pc->Pages(Index);
  const bool active = TabActive(page);
  const bool pressed = FBtnDown == Index, hovered = FBtnOver == Index;
  // A running page change counts as enabled, so the tabs keep their normal look even if the
  // control is disabled meanwhile.
  const bool enabled = pc->Enabled() || pc->Switching();
  const TQuorTabPosition side = pc->TabPosition();
  if (TQuorSkinItem* item = UsableSkinItemOf(GetSkinManager(), pc->SkinSet().Tab())) {
    item->SetAlpha(A);
    const int states = std::max<int>(1, item->StateCount);
    // Frame 3 stays for a disabled control with at least 4 frames, even on the active tab when
    // there are exactly 4. From 5 frames on the active tab has frame 4 of its own; with fewer it
    // shares the pressed frame 2, if there is one.
    int frame = 3;
    if (active && states > 4)
      frame = 4;
    else if (enabled || states < 4)
      frame = (active || pressed) && states > 2 ? 2 : hovered && states >= 2 ? 1 : 0;
    const TRect src = item->GetDPIRect();
    const TQuorUIRect split = item->DPISplit();
    if (split.Top < split.Bottom)
      DrawStateNineSplitRect32(Dst, *item->GetBmp(), split.GetRect(), T, src, states, frame);
    else
      DrawStateHSplitRect32(Dst, *item->GetBmp(), std::max(1, src.Width() / states), split.GetRect(), T, src,
                            frame);
  } else {
    // Active wins over disabled, pressed and hovered, in that order; OnTabColorSelect receives
    // this number. With a colour manager the active tab takes its page's own colour, so the two
    // look like one surface.
    const int status = active ? 4 : !enabled ? 3 : pressed ? 2 : hovered ? 1 : 0;
    TColor c;
    if (TQuorColorManager* cm = GetColorManager())
      c = status == 4 ? page->Color() : StateColor(*cm->Item(), status == 3, status == 2, status == 1);
    else
      c = active ? clHighlight : clBtnFace;
    if (pc->OnTabColorSelect) pc->OnTabColorSelect(pc, Index, status, c);
    if (c != clNone) {
      TRect fill = T;
      // An active side tab reaches a little further out, away from the pages.
      const int grow = int(Round(2 * GetDfactor()));
      if (status == 4 && side == TpLeft) fill.Left -= grow;
      if (status == 4 && side == TpRight) fill.Right += grow;
      DrawRect32(Dst, fill, c, true, A);
    }
    const TColor b = page->BorderColor();
    // The side facing the pages gets no line, so the active tab opens into its page: a top strip
    // leaves out the bottom line.
    if (status == 4 && b != clNone) {
      const int l = T.Left, t = T.Top, r = T.Right - 1, bt = T.Bottom - 1;
      if (side != TpRight) DrawVLine32(Dst, l, t, bt + 1, b, A);
      if (side != TpLeft) DrawVLine32(Dst, r, t, bt + 1, b, A);
      if (side != TpBottom) DrawHLine32(Dst, l, t, r + 1, b, A);
      if (side != TpTop) DrawHLine32(Dst, l, bt, r + 1, b, A);
    }
  }

  // Image, close button, caption.
  int imgRight = -1;
  TQuorUIImgList* list = pc->ImageList();
  if (list && page->ImgIndex() != -1 && page->ImgIndex() >= 0 && page->ImgIndex() < list->Count()) {
    list->SetAlpha(A);
    list->SetDfactor(pc->GetDfactor());
    const int x = T.Left + pc->TabSetting().MarginImg();
    list->DrawTo(Dst, x, T.Top + (T.Height() - list->Height()) / 2, page->ImgIndex(), true);
    imgRight = x + list->Width();
  }
  // The stored rectangle is in strip coordinates and T in the bitmap's. With the tab stored at 10
  // and drawn at 110, the button moves by 100 as well.
  const TRect close = CloseRect(Index);
  if (HasRect(close))
    DrawCloseButton(Dst, Shifted(close, T.Left - TabRect(Index).Left, T.Top - TabRect(Index).Top), Index, A);
  if (page->Caption().empty()) return;
  TFont font = pc->Font();
  if (pc->OnTabFontSelect) pc->OnTabFontSelect(this, Index, font);
  TRect text = T;
  text.Left = (imgRight >= 0 ? imgRight : T.Left) + pc->TabSetting().MarginTxt();
  if (HasRect(close)) text.Right = close.Left + (T.Left - TabRect(Index).Left) - 2;
  unsigned flags = DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER;
  if (imgRight < 0) flags |= DT_CENTER;
  // On a tab too narrow for image, margins and close button no room is left, and the caption is
  // skipped.
  if (text.Right > text.Left) DrawText32(Dst, &font, text, page->Caption(), flags);
}

void TQuorTabControl::DrawCloseButton(TBitmap32& Dst, const TRect& B, int Index, uint8_t A) {
  TQuorContentPage* page = FPageControl->Pages(Index);
  const bool pressed = FCloseDown == Index, hovered = FCloseOver == Index;
  if (TQuorSkinItem* item = UsableSkinItemOf(GetSkinManager(), FPageControl->SkinSet().Close())) {
    item->SetAlpha(A);
    const int states = std::max<int>(1, item->StateCount);
    const TRect src = item->GetDPIRect();
    DrawStateFrameRect32(Dst, *item->GetBmp(), std::max(1, src.Width() / states), B, src,
                         PartFrame(!FPageControl->Enabled(), pressed, hovered, states));
    return;
  }
  // Without a skin the disc appears only under the pointer or a press. A handler can drop it with
  // clNone, but the cross still turns white.
  const bool lit = pressed || hovered;
  if (lit) {
    TColor c = 255;
    if (page->OnBtnCloseColorSelect) page->OnBtnCloseColorSelect(page, c);
    if (c != clNone) DrawCircle32(Dst, B, c, true, A);
  }
  // The cross keeps a quarter of the button free on each side: 3 pixels for a button of 12,
  // leaving 6 for the cross.
  const int qx = B.Width() / 4, qy = B.Height() / 4;
  DrawCross32(Dst, {B.Left + qx, B.Top + qy, B.Right - qx, B.Bottom - qy}, lit ? clWhite : clBlack, A, 1.0);
}

// Draws the arrows from the first source available: the skin item, then the SVG strips, then plain
// triangles. The rectangles are those PlaceScrollButtons stored, moved by At into the bitmap.
void TQuorTabControl::DrawScrollButtons(TBitmap32& Dst, const TPoint& At, uint8_t A) {
  const bool horz = FPageControl->TabPosition() == TpTop || FPageControl->TabPosition() == TpBottom;
  const bool disabled = !Enabled();
  struct Arrow {
    TRect r;
    bool pressed, hovered;
    int image;
  };
  const Arrow arrows[2] = {{Shifted(FBackRect, At), FBackDown, FBackOver, 0},
                           {Shifted(FForwardRect, At), FForwardDown, FForwardOver, 1}};
  if (TQuorSkinItem* item = UsableSkinItemOf(GetSkinManager(), FPageControl->SkinSet().Btn())) {
    item->SetAlpha(A);
    const int states = std::max<int>(1, item->StateCount);
    for (const Arrow& a : arrows) {
      // An item with at least 2 images has one for each arrow; otherwise both arrows share the
      // same picture.
      const TRect src = item->ImgCount >= 2 ? item->GetCountDPIRect(a.image) : item->GetDPIRect();
      DrawStateFrameRect32(Dst, *item->GetBmp(), std::max(1, src.Width() / states), a.r, src,
                           PartFrame(disabled, a.pressed, a.hovered, states));
    }
    return;
  }
  if (UseSvgRes) {
    TQuorSvgResManager& cache = SvgResManager();
    cache.SetDfactor(GetDfactor());
    for (const Arrow& a : arrows) {
      const TBitmap32& strip = a.image == 0 ? (horz ? cache.ArrowLeft() : cache.ArrowUp())
                                            : (horz ? cache.ArrowRight() : cache.ArrowDown());
      if (strip.Empty()) continue;
      // Works on a copy because blend mode and alpha are set on it, which must not change the
      // cached strip.
      TBitmap32 s(strip);
      s.DrawMode = dmBlend;
      s.CombineMode = cmMerge;
      s.MasterAlpha = A;
      DrawStateFrame32(Dst, s, std::max(1, s.Width() / 4), a.r,
                       disabled    ? 3
                       : a.pressed ? 2
                       : a.hovered ? 1
                                   : 0);
    }
    return;
  }
  TQuorColorManager* cm = GetColorManager();
  for (const Arrow& a : arrows) {
    const TColor c = cm ? StateColor(*cm->Triangle(), disabled, a.pressed, a.hovered) : TColor(0);
    if (c == clNone) continue;
    const int dir = a.image == 0 ? (horz ? 0 : 1) : (horz ? 2 : 3);
    DrawArrowTriangle32(Dst, dir, a.r, a.r.Height() / 2.0, c, true, A, 1);
  }
}

// --- Hints --------------------------------------------------------------------------

void TQuorTabControl::ShowTabHint(const std::string& Text, int X, int Y) {
  // Noted for both kinds of hint, since HideTabHint does nothing without it.
  FHintShown = true;
  if (OnVirtualHint) {
    OnVirtualHint(this, Text);
    return;
  }
  SetHint(Text);
  SetShowHint(true);
  if (Application) Application->ActivateHint(ClientToScreen({X, Y}));
}

void TQuorTabControl::HideTabHint() {
  if (!FHintShown) return;
  // Cleared before the handler runs, so a nested call returns at once.
  FHintShown = false;
  if (OnVirtualHint) {
    OnVirtualHint(this, "");
    return;
  }
  SetHint("");
  SetShowHint(false);
  if (Application) Application->CancelHint();
}

// --- Mouse --------------------------------------------------------------------------

bool TQuorTabControl::TrackHover(int X, int Y) {
  // Before the first layout there are no rectangles to test.
  if (!FHasLayout || !FPageControl) return false;
  const TPoint p{X, Y};
  const TQuorTabSetting& s = FPageControl->TabSetting();
  bool changed = false;
  int hit = -1;
  for (int i = 0; i < int(FTabRects.size()) && hit < 0; ++i)
    if (HasRect(FTabRects[size_t(i)]) && FTabRects[size_t(i)].Contains(p)) hit = i;
  if (hit != FBtnOver) {
    FBtnOver = hit;
    // The close hover belonged to the tab just left. Clearing it lets the test below report the
    // new tab's button as newly entered.
    FCloseOver = -1;
    changed = true;
    HideTabHint();
    if (hit >= 0 && !FPageControl->Pages(hit)->TabHint().empty())
      ShowTabHint(FPageControl->Pages(hit)->TabHint(), X, Y);
  }
  if (hit >= 0) {
    const bool inClose = FPageControl->Pages(hit)->ShowCloseBtn() && CloseRect(hit).Contains(p);
    // True only on entering or leaving the button: while the pointer rests on it both sides are
    // true, and the hint is not raised again.
    if (inClose != (FCloseOver == hit)) {
      FCloseOver = inClose ? hit : -1;
      changed = true;
      if (inClose)
        ShowTabHint(s.BtnCloseHint(), X, Y);
      else
        HideTabHint();
    }
  }
  // The arrows come after the tabs, so the hint of a tab being left is hidden before an arrow
  // shows its own.
  if (ArrowsShown()) {
    auto arrow = [&](const TRect& r, bool& over, const std::string& hint) {
      const bool in = r.Contains(p);
      if (in == over) return;
      over = in;
      changed = true;
      if (in)
        ShowTabHint(hint, X, Y);
      else
        HideTabHint();
    };
    arrow(FBackRect, FBackOver, s.BtnLeftHint());
    arrow(FForwardRect, FForwardOver, s.BtnRightHint());
  }
  return changed;
}

void TQuorTabControl::MouseMove(TShiftState Shift, int X, int Y) {
  // Moves within one part change no hover and cost no repaint.
  if (TrackHover(X, Y)) UpdateControlCanvas();
  TQuorUIParentControl::MouseMove(Shift, X, Y);
  if (FPageControl && FPageControl->OnMouseMove) FPageControl->OnMouseMove(FPageControl, Shift, X, Y);
}

void TQuorTabControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && FHasLayout) {
    // A press lands where the pointer is, also without a move before it.
    TrackHover(X, Y);
    // The close button comes first because it lies on its tab, so both hovers are set there. Only
    // one part becomes pressed.
    if (FCloseOver >= 0)
      FCloseDown = FCloseOver;
    else if (FBtnOver >= 0)
      FBtnDown = FBtnOver;
    else if (FBackOver)
      FBackDown = true;
    else if (FForwardOver)
      FForwardDown = true;
    UpdateControlCanvas();
  }
  TQuorUIParentControl::MouseDown(Button, Shift, X, Y);
  if (FPageControl && FPageControl->OnMouseDown) FPageControl->OnMouseDown(FPageControl, Button, Shift, X, Y);
}

void TQuorTabControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TQuorPageControl* pc = FPageControl;
  if (Button == mbLeft && pc) {
    const TPoint p{X, Y};
    if (FCloseDown >= 0) {
      // The index is copied and the press cleared before ClosePage, whose events may run code that
      // changes the page list.
      const int i = FCloseDown;
      const bool over = CloseRect(i).Contains(p);
      FCloseDown = FCloseOver = -1;
      if (over) pc->ClosePage(i);
    } else if (FBtnDown >= 0) {
      const int i = FBtnDown;
      FBtnDown = -1;
      if (TabRect(i).Contains(p)) {
        bool handle = false;
        // A handler that sets handle to true has dealt with the click itself, and the active page
        // stays as it is.
        if (pc->OnTabSelect) pc->OnTabSelect(this, i, handle);
        if (!handle) pc->SetActivePage(pc->Pages(i));
      }
    } else if (FBackDown) {
      FBackDown = false;
      if (FBackRect.Contains(p)) ScrollBackward();
    } else if (FForwardDown) {
      FForwardDown = false;
      if (FForwardRect.Contains(p)) ScrollForward();
    }
    UpdateControlCanvas();
  }
  TQuorUIParentControl::MouseUp(Button, Shift, X, Y);
  if (pc && pc->OnMouseUp) pc->OnMouseUp(pc, Button, Shift, X, Y);
}

void TQuorTabControl::ScrollBackward() {
  if (FStartIndex <= 0) return;
  // Back to the showable page before the first tab; hidden pages take no step.
  int to = 0;
  // With page 3 hidden, a start of 4 goes back to 2. Pages is tested for null because the start
  // may lie past the end of the list.
  for (int i = FStartIndex - 1; i >= 0; --i)
    if (FPageControl->Pages(i) && FPageControl->Pages(i)->CanShow()) {
      to = i;
      break;
    }
  SetStartIndex(to);
}

void TQuorTabControl::ScrollForward() {
  // Only while a showable page still has no room: counting pages against
  // tabs would stop early or run on when some pages cannot show.
  if (!FNotFit) return;
  // The start may rest on a hidden page, so the first visible tab is looked up. With start 1, page
  // 1 hidden and pages 2 and 3 showable, the start becomes 3 and exactly one tab leaves the strip.
  int first = -1;
  for (int i = FStartIndex; i < FPageControl->PageCount() && first < 0; ++i)
    if (FPageControl->Pages(i)->CanShow()) first = i;
  for (int i = first + 1; first >= 0 && i < FPageControl->PageCount(); ++i)
    if (FPageControl->Pages(i)->CanShow()) {
      SetStartIndex(i);
      return;
    }
}

void TQuorTabControl::WndProc(TMessage& Message) {
  // No move arrives once the pointer is outside, so hover ends here. The press indexes stay, and a
  // press can still complete if the pointer returns before the release.
  if (Message.Msg == CM_MOUSELEAVE) {
    bool any = false;
    if (FBtnOver >= 0 || FCloseOver >= 0) {
      FBtnOver = FCloseOver = -1;
      any = true;
    } else if (FBackOver || FForwardOver) {
      FBackOver = FForwardOver = false;
      any = true;
    }
    HideTabHint();
    if (any) UpdateControlCanvas();
  }
  TQuorUIParentControl::WndProc(Message);
}
