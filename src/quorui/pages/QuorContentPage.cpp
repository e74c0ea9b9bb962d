/*
 * Implements a page that stores the properties of its tab and draws its own background and border.
 * Page and page control point at each other: SetPageControl makes and breaks the link, and the
 * destructor takes the page out of the control's list. A changed tab property makes the strip
 * repaint, and drawing asks the strip where the tab lies so that the border can open towards it.
 */
#include "quorui/pages/QuorContentPage.h"

#include <algorithm>

#include "quorui/draw/QuorUIShapes.h"
#include "quorui/pages/QuorPageControl.h"
#include "quorui/pages/QuorTabControl.h"

TQuorContentPage::TQuorContentPage(TComponent* AOwner) : TQuorUIParentControl(AOwner) {
  SetAlign(alClient);
  SetColor(clBtnFace);
  SetMouseMoveChange(false);
  DoubleBuffered = false;
}

TQuorContentPage::~TQuorContentPage() {
  if (FPageControl) FPageControl->RemovePage(this);
  FPageControl = nullptr;
}

void TQuorContentPage::Loaded() {
  TQuorUIParentControl::Loaded();
  // A page read with a page control as its parent joins that control, in reading order.
  if (!FPageControl)
    if (auto* pc = dynamic_cast<TQuorPageControl*>(Parent())) SetPageControl(pc);
}

void TQuorContentPage::SetPageControl(TQuorPageControl* Value) {
  if (Value == FPageControl) return;
  if (FPageControl) FPageControl->RemovePage(this);
  // The pointer is set before AddPage and SetParent, so code they call already sees the new
  // control, and a repeated call with the same Value returns at once.
  FPageControl = Value;
  if (!Value) return;
  Value->AddPage(this);
  if (Parent() != Value) SetParent(Value);
}

int TQuorContentPage::PageIndex() const {
  return FPageControl ? FPageControl->IndexOfPage(this) : -1;
}

void TQuorContentPage::RepaintStrip() {
  if (FPageControl && FPageControl->ShowTab()) FPageControl->RepaintStrip();
}

void TQuorContentPage::SetCaption(const std::string& Value) {
  if (Value == Caption()) return;
  TControl::SetCaption(Value);
  RepaintStrip();
}

void TQuorContentPage::SetImgIndex(int Value) {
  StoreForStrip(FImgIndex, Value);
}

void TQuorContentPage::SetShowCloseBtn(bool Value) {
  StoreForStrip(FShowCloseBtn, Value);
}

void TQuorContentPage::SetTabBtnWidth(int Value) {
  StoreForStrip(FTabBtnWidth, Value);
}

void TQuorContentPage::SetTabBtnHeight(int Value) {
  StoreForStrip(FTabBtnHeight, Value);
}

int TQuorContentPage::TabBtnWidth() const {
  // Sizes are only ever scaled up: 80 at factor 1.5 gives 120, at 0.75 it stays 80.
  const double f = GetDfactor();
  return f > 1 ? RoundScaled(FTabBtnWidth, f) : FTabBtnWidth;
}

int TQuorContentPage::TabBtnHeight() const {
  const double f = GetDfactor();
  return f > 1 ? RoundScaled(FTabBtnHeight, f) : FTabBtnHeight;
}

void TQuorContentPage::SetBorderColor(TColor Value) {
  StoreAndRepaint(FBorderColor, Value);
}

void TQuorContentPage::SetCanShow(bool Value) {
  if (Value == FCanShow) return;
  FCanShow = Value;
  if (!FPageControl) return;
  // FCanShow is already false here, so ActivateFirstPage skips this page.
  if (!Value && FPageControl->ActivePage() == this) FPageControl->ActivateFirstPage();
  FPageControl->RepaintStrip();
}

bool TQuorContentPage::DrawSkin(TBitmap32& Bmp, const TRect& R, uint8_t AAlpha) {
  TQuorTabControl* strip = FPageControl ? FPageControl->TabControl() : nullptr;
  const bool withTab = strip && FPageControl->ShowTab();
  // TabRect is read below, so the strip needs its layout first.
  if (withTab && !strip->HasLayout()) strip->LayoutTabs();
  if (!Transparent() && Color() != clNone) DrawRect32(Bmp, R, Color(), true, AAlpha);
  if (FBorderColor == clNone) return true;

  // The side facing the strip stays open where this page's tab meets it.
  const TQuorTabPosition side = FPageControl ? FPageControl->TabPosition() : TpTop;
  int gapFrom = 0, gapTo = 0;
  if (withTab) {
    const TRect tab = strip->TabRect(PageIndex());
    if (tab.Right > tab.Left && !(tab == TRect{-1, -1, -1, -1})) {
      const bool horz = side == TpTop || side == TpBottom;
      // Turns strip coordinates into those of Bmp. With page, strip and R all at left 0, a tab
      // from 10 to 90 gives a gap from 11 to 89: columns 10 and 89 are still drawn.
      const int offset = horz ? R.Left + strip->Left() - Left() : R.Top + strip->Top() - Top();
      // The tab's own outline columns stay closed, so the two outlines join.
      gapFrom = (horz ? tab.Left : tab.Top) + offset + 1;
      gapTo = (horz ? tab.Right : tab.Bottom) + offset - 1;
    }
  }
  const TColor c = FBorderColor;
  const int l = R.Left, t = R.Top, r = R.Right - 1, b = R.Bottom - 1;
  auto hline = [&](int y, bool open) {
    if (!open || gapTo <= gapFrom) return DrawHLine32(Bmp, l, y, r + 1, c, AAlpha);
    // The clamps keep both pieces inside the page when the tab reaches past its edge.
    if (gapFrom > l) DrawHLine32(Bmp, l, y, std::min(gapFrom, r + 1), c, AAlpha);
    if (gapTo <= r) DrawHLine32(Bmp, std::max(gapTo, l), y, r + 1, c, AAlpha);
  };
  auto vline = [&](int x, bool open) {
    if (!open || gapTo <= gapFrom) return DrawVLine32(Bmp, x, t, b + 1, c, AAlpha);
    if (gapFrom > t) DrawVLine32(Bmp, x, t, std::min(gapFrom, b + 1), c, AAlpha);
    if (gapTo <= b) DrawVLine32(Bmp, x, std::max(gapTo, t), b + 1, c, AAlpha);
  };
  hline(t, side == TpTop);
  hline(b, side == TpBottom);
  vline(l, side == TpLeft);
  vline(r, side == TpRight);
  return true;
}
