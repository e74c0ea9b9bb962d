// Measuring a level of the menu and drawing it into its bitmap.
#include <algorithm>

#include "platform/base/Rounding.h"
#include "platform/gfx/Blur.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorUIImgList.h"
#include "quorui/core/QuorUISvgRes.h"
#include "quorui/draw/QuorDropWindow.h"
#include "quorui/draw/QuorUIBlit.h"
#include "quorui/draw/QuorUIBlitPixels.h"
#include "quorui/draw/QuorUIShapes.h"
#include "quorui/draw/QuorUIText.h"
#include "quorui/menus/QuorPopupMenu.h"
#include "quorui/menus/QuorPopupMenuSkin.h"

namespace {

// Sizes, lays out and paints one level of a popup menu into that level's Draw bitmap. DrawLevel
// drives the work: MeasureLevel takes the size from MeasureSize and gives each item it can show a
// rectangle through LayoutItem, then the cached background is copied and DrawItem paints over it.
// FLevels holds the per-level state, and the rectangles stored on the items also serve ItemAt, so
// hit testing needs a level to have been measured first. Each element is drawn from the skin if it
// has a part for it, and otherwise from SVG glyphs or plain shapes.
std::optional<MenuSkinPart> SkinItemOf(const TQuorPopupMenu* menu, TQuorSkinOrder index) {
  return MenuSkinPartOf(menu->GetSkinManager(), index);
}

// Rounds when scaling up but truncates a plain value: 14 at 1.25 gives 18 (17.5 rounded), while at
// a factor of 1 or less v is only cut to an int and never shrunk.
int ScaleBy(double f, double v) {
  return f > 1 ? int(Round(f * v)) : int(v);
}

// Draws a glyph bitmap blended, stretched into the rectangle.
void DrawGlyph(TBitmap32& dst, const TBitmap32& glyph, const TRect& dstRect, const TRect& srcRect) {
  if (glyph.Empty() || dstRect.IsEmpty()) return;
  // The draw mode is set on a local copy because the glyph is const and belongs to the caller.
  TBitmap32 g = glyph;
  g.DrawMode = dmBlend;
  dst.Draw(dstRect, srcRect, g);
}

// Image and state are clamped to the last ones the skin has, so a strip with a single image serves
// both scroll buttons. The skin must have at least one image and one state, since the frame width
// is a division by states.
void DrawStrip(TBitmap32& dst, const MenuSkinPart& item, const TRect& dstRect, int image, int state) {
  if (!item.bmp || item.bmp->Empty()) return;
  TRect src = item.imageRects[std::min(image, item.images - 1)];
  int fw = src.Width() / item.states;
  TBitmap32 b = *item.bmp;
  b.DrawMode = dmBlend;
  DrawStateFrameRect32(dst, b, fw, dstRect, src, std::min(state, item.states - 1));
}

}  // namespace

// The result holds four margin widths, not a rectangle: how far the body lies inside the bitmap on
// each side. Measuring, layout and painting all take it from here, so they agree on where the body
// starts. Without a shadow all four are zero.
TRect TQuorPopupMenu::OutAlphaBox() const {
  if (!DropShadowShows()) return {};
  if (auto item = SkinItemOf(this, FSkinSet->Form)) {
    TQuorUIRect s = item->shadow;
    double f = GetDFactor();
    // Margins of a multiDPI skin are taken as they are; others are scaled here, so a margin of 4
    // at 1.5 becomes 6.
    if (f > 1 && !item->multiDPI)
      return {int(Round(f * s.Left)), int(Round(f * s.Top)), int(Round(f * s.Right)),
              int(Round(f * s.Bottom))};
    return {s.Left, s.Top, s.Right, s.Bottom};
  }
  int w = FMenuSetting->ShadowWidth();
  return {w, w, w, w};
}

int TQuorPopupMenu::ScaledSmall(int v) const {
  return ScaleBy(GetDFactor(), v);
}

// Both the width measured for an item with children and the place of its shortcut text use this
// value, so a change here moves the two together.
int TQuorPopupMenu::ArrowWidth() const {
  auto item = SkinItemOf(this, FSkinSet->ArrowSub);
  return ScaledSmall(item ? item->defWidth : 14);
}

// A skinned line uses dpiWidth unscaled as its height; only the one-pixel fallback goes through
// the scale factor.
int TQuorPopupMenu::LineHeight() const {
  auto item = SkinItemOf(this, FSkinSet->Line);
  return item ? item->dpiWidth : ScaledSmall(1);
}

TSize TQuorPopupMenu::BtnSize() const {
  auto item = SkinItemOf(this, FSkinSet->BtnUPDown);
  return {ScaledSmall(item ? item->defWidth : 14), ScaledSmall(item ? item->defHeight : 14)};
}

// A background picture sets the bar width by its own pixels, and the configured width counts only
// without one.
int TQuorPopupMenu::BarWidthPx() const {
  const TBitmap32& back = FBarSetting->Back();
  return back.Empty() ? FMenuSetting->BarWidth() : back.Width();
}

TRect TQuorPopupMenu::CheckRectOf(const TRect& r) const {
  double f = GetDFactor();
  int x = r.Left + FMenuSetting->MarginCheck();
  if (auto item = SkinItemOf(this, FSkinSet->CheckRadio)) {
    int w = ScaleBy(f, item->defWidth), h = ScaleBy(f, item->defHeight);
    int y = r.Top + (r.Height() - h) / 2;
    return {x, y, x + w, y + h};
  }
  int ih = FImageList ? FImageList->GetImgHeight() : 16;
  int iw = FImageList ? FImageList->GetImgWidth() : 16;
  int h = f > 1 ? int(Trunc(f * ih)) : ih;
  int w = f > 1 ? int(Trunc(f * iw)) : iw;
  // Without a skin the mark is a square with the side of the image height, centred over the image
  // column. With 24 by 16 images at factor 1, x moves right by 4 and the square is 16 by 16.
  x += (w - h) / 2;
  int y = r.Top + (r.Height() - h) / 2;
  return {x, y, x + h, y + h};
}

TRect TQuorPopupMenu::ArrowRectOf(const TRect& r) const {
  double f = GetDFactor();
  int w, h;
  if (auto item = SkinItemOf(this, FSkinSet->ArrowSub)) {
    w = ScaleBy(f, item->defWidth);
    h = ScaleBy(f, item->defHeight);
  } else {
    w = h = ScaleBy(f, UseSvgRes() ? 14 : 8);
  }
  int right = r.Right - FMenuSetting->Space();
  int y = r.Top + (r.Height() - h) / 2;
  return {right - w, y, right, y + h};
}

// Level 0 ignores Root. Level 1 accepts only a root without a Parent and level 2 only one with a
// Parent; MeasureLevel writes Parent on the items of levels above 0. Null means the level has
// nothing to show, and callers must test for it.
TQuorMenuItems* TQuorPopupMenu::LevelItems(int Level, TQuorMenuItem* Root) const {
  if (Level == 0) return FMenuItems.get();
  if (!Root || Root->Count() == 0) return nullptr;
  if (Level == 1 && Root->Parent) return nullptr;
  if (Level == 2 && !Root->Parent) return nullptr;
  return Root->MenuChilds();
}

// A disabled item, or one without children, opens no level. Level 0 passes even with an empty
// list, which MeasureSize then turns into a zero size.
bool TQuorPopupMenu::LevelRootValid(int Level, TQuorMenuItem* Root) const {
  return Level == 0 || (Root && Root->Enabled && Root->Count() > 0);
}

// Measuring asks for the rounded height and layout for the truncated one: 25 at 1.5 counts as 38
// in the total but takes 37 when placed, so rounding does not push items past the measured height.
// The handler works on the unscaled height and runs in both passes, so it should answer the same
// each time.
int TQuorPopupMenu::ItemPixelHeight(int Level, TQuorMenuItem* Item, bool Truncate) {
  double f = GetDFactor();
  if (Item->IsLine()) return LineHeight();
  int h = FMenuSetting->ItemHeight();
  if (OnMenuItemMeasure) OnMenuItemMeasure(this, Level, Item, h);
  if (Truncate) return f > 1 ? int(Trunc(f * h)) : h;
  return int(Round(f * h));
}

// Finds the level's bitmap size from its widest visible item and the sum of the item heights. On
// the way it stores the text extents on the items, which LayoutItem and DrawItem read later. The
// size stays zero for a missing or empty list or an invalid root.
void TQuorPopupMenu::MeasureSize(int Level, TQuorMenuItem* Root) {
  LevelState& l = FLevels[Level];
  l.Width = l.Height = 0;
  l.CanScroll = false;
  l.UpRect = l.DownRect = {-1, -1, -1, -1};
  TQuorMenuItems* items = LevelItems(Level, Root);
  if (!items || items->Count() == 0 || !LevelRootValid(Level, Root)) return;
  double f = GetDFactor();
  const TFont& font = FMenuSetting->MenuFont;
  int W = 0, H = 0;
  for (int i = 0; i < items->Count(); ++i) {
    TQuorMenuItem* it = items->Items(i);
    if (!it->Visible) continue;
    if (it->IsLine()) {
      H += LineHeight();
    } else {
      H += ItemPixelHeight(Level, it, false);
      // An extent of -1 marks an absent text, which is why the sum below tests for positive
      // widths.
      it->ts = {-1, -1};
      if (!it->Caption().empty()) TextExtent32(&font, it->Caption(), it->ts);
      std::string sc = ShortCutToText(it->ShortCut());
      it->ShortTs = {-1, -1};
      if (!sc.empty()) TextExtent32(&font, sc, it->ShortTs);
      // The allowance beside the caption is 50 with a shortcut and 30 without, both scaled. At
      // factor 1 a caption of 100 with a shortcut of 40 needs 190, and the same caption alone
      // needs 130.
      int w = std::max(it->ts.cx, 0) +
              (it->ShortTs.cx > 0 ? it->ShortTs.cx + int(Round(f * 50)) : int(Round(f * 30))) +
              (it->Count() > 0 ? ArrowWidth() : 0);
      W = std::max(W, w);
    }
    if (i < items->Count() - 1) H += FMenuSetting->MarginItem();
  }
  TRect box = OutAlphaBox();
  W = box.Left + W + box.Right + FMenuSetting->MarginTxt() + (FImageList ? FImageList->Width() : 0) +
      (Level == 0 && FBarSetting->ShowBar() ? BarWidthPx() : 0);
  // With a minimum of 200, a width of 150 becomes 200 on any level, while 420 becomes 300 on level
  // 0 and stays 420 on the others.
  int minW = FMenuSetting->MenuMinWidth();
  if (minW != 0 && W < minW) W = minW;
  // Level 0 is capped at one and a half times the minimum; with no minimum, no cap.
  if (Level == 0 && minW > 0 && W > 1.5 * minW) W = int(Round(1.5 * minW));
  H = box.Top + H + box.Bottom + 2 * FMenuSetting->Space();
  // A level too tall for the work area gets a body of exactly that height, with the shadow margins
  // added outside it: a work area of 1000 with margins of 8 gives 1016. An empty work area means
  // no limit and no scrolling.
  if (!FWorkArea.IsEmpty() && FWorkArea.Height() < H) {
    H = box.Top + FWorkArea.Height() + box.Bottom;
    l.CanScroll = true;
  }
  l.Width = W;
  l.Height = H;
  // The buttons are centred on the whole bitmap width. On a level that does not scroll their
  // rectangles keep the -1 values set above.
  if (l.CanScroll) {
    TSize b = BtnSize();
    int x = (W - b.cx) / 2;
    int mb = FMenuSetting->MarginBtn();
    l.UpRect = {x, box.Top + mb, x + b.cx, box.Top + mb + b.cy};
    l.DownRect = {x, H - box.Bottom - b.cy, x + b.cx, H - box.Bottom};
  }
}

// DrawLevel calls this for level 0 only; the deeper levels draw their backgrounds from the same
// template.
void TQuorPopupMenu::BuildShadow() {
  ShadowKey key{FMenuSetting->ShadowWidth(), FMenuSetting->ShadowColor, FMenuSetting->FormRound()};
  // The template depends on these three only; hovering must not blur it again.
  if (key == FShadowKey && !FShadowBmp.Empty()) return;
  FShadowKey = key;
  ++FShadowBuilds;
  BuildDropShadow(FShadowBmp, key.width, key.color, key.round);
}

void TQuorPopupMenu::DrawFormBack(int /*Level*/, TBitmap32& Bmp) {
  Bmp.Clear(0);
  double f = GetDFactor();
  TRect box = OutAlphaBox();
  int p = 0;
  if (auto item = SkinItemOf(this, FSkinSet->Form)) {
    if (item->bmp) {
      if (DropShadowShows())
        DrawDropSkin(Bmp, *item->bmp, item->dpiRect, item->split, item->shadow, f);
      else
        DrawDropSkinBody(Bmp, *item->bmp, item->dpiRect, item->split, item->shadow, f);
    }
  } else {
    TRect inner{box.Left, box.Top, Bmp.Width() - box.Right, Bmp.Height() - box.Bottom};
    int sw = DropShadowShows() ? FMenuSetting->ShadowWidth() : 0;
    // The inset keeps the fade below off the edge of the drawn box; a skinned form leaves it at
    // zero.
    p = DropBoxInset(sw, FMenuSetting->FormRound());
    TQuorColorManager* cm = ColorManager();
    TColor fill = cm ? cm->Form()->GetMenu() : clWhite;
    TColor border = cm ? cm->Border()->GetNormal() : clNone;
    if (OnBorderSelect) OnBorderSelect(this, fill);
    DrawDropBox(Bmp, inner, FShadowBmp, sw, FMenuSetting->FormRound(), fill, border);
  }
  // The handler must run before the premultiplication, so that what it paints is converted along
  // with the rest.
  if (OnMenuFormAfterDraw) OnMenuFormAfterDraw(this, Bmp);
  PremultiplyBitmap32(Bmp);
  uint8_t a = FMenuSetting->Alpha;
  // Only the body inside the shadow margins is faded; the shadow keeps its own strength.
  if (a < 255) FadeBitmapRect(Bmp, Inset(Inset(Bmp.BoundsRect(), box), p, p), a);
}

// Painted into the cached background after DrawFormBack, so the bar is redone only when that
// background is. The bar starts one pixel inside the body, which leaves the form's border visible.
void TQuorPopupMenu::DrawSideBar(TBitmap32& Bmp) {
  double f = GetDFactor();
  TRect box = OutAlphaBox();
  int H = Bmp.Height();
  TRect bar{box.Left + 1, box.Top + 1, 0, H - box.Bottom - 1};
  bar.Right = bar.Left + BarWidthPx() - 1;
  const TBitmap32& back = FBarSetting->Back();
  if (back.Empty()) {
    TColor c = FBarSetting->Color();
    if (c != clNone) {
      double rv = FMenuSetting->RoundValue();
      // Or-ing in the top byte makes the plain fill opaque whatever alpha Color32 gives.
      if (rv != 0)
        DrawRoundRect32(Bmp, bar, clNone, rv, c);
      else
        Bmp.FillRectS(bar, Color32(c) | 0xFF000000);
    }
  } else {
    TBitmap32 b = back;
    b.DrawMode = dmBlend;
    DrawVSplit32(Bmp, b, FBarSetting->Split(), bar);
  }
  // The caption starts from the bottom of the bar, or two pixels above the logo if there is one.
  // With a height of 300, a bottom margin of 8 and a logo 32 high at factor 1, the logo spans 258
  // to 290 and the text starts at 256.
  int textBottom = H - box.Bottom - 2;
  const TBitmap32& logo = FBarSetting->Logo();
  if (!logo.Empty()) {
    int lw = f > 1 ? int(Trunc(f * logo.Width())) : logo.Width();
    int lh = f > 1 ? int(Trunc(f * logo.Height())) : logo.Height();
    int lx = bar.Left + (bar.Width() - lw) / 2;
    TRect dst{lx, H - box.Bottom - 2 - lh, lx + lw, H - box.Bottom - 2};
    DrawGlyph(Bmp, logo, dst, logo.BoundsRect());
    textBottom = dst.Top - 2;
  }
  if (FBarSetting->Caption().empty()) return;
  // The handler gets a copy, so what it changes for the bar does not reach the font of the items.
  TFont font = FMenuSetting->MenuFont;
  if (OnMenuBarFontSelect) OnMenuBarFontSelect(this, font);
  // Turned a quarter left, the caption reads upwards from the bottom of the
  // bar, its line centred across the bar.
  int x = box.Left + (bar.Width() - TextHeight32(&font, FBarSetting->Caption())) / 2;
  DrawAngleText32(Bmp, &font, x, textBottom, FBarSetting->Caption(), 90);
}

void TQuorPopupMenu::DrawScrollButton(int Level, TBitmap32& Bmp, bool Up) {
  LevelState& l = FLevels[Level];
  TRect r = Up ? l.UpRect : l.DownRect;
  // Pressed wins over hovered, and the number doubles as the frame index in the skin and SVG
  // strips.
  int state = (Up ? l.UpDown : l.DownDown) ? 2 : (Up ? l.UpOver : l.DownOver) ? 1 : 0;
  double f = GetDFactor();
  if (auto item = SkinItemOf(this, FSkinSet->BtnUPDown)) {
    DrawStrip(Bmp, *item, r, Up ? 0 : 1, state);
  } else if (UseSvgRes()) {
    // The factor has to be set before the strip is fetched, so that its frames match the width
    // computed here: at 1.5 a frame is 21 wide, and state 2 covers 42 to 63.
    SvgResManager().SetDfactor(f);
    const TBitmap32& strip = Up ? SvgResManager().ArrowUp() : SvgResManager().ArrowDown();
    int fw = int(Round(f * 14));
    DrawGlyph(Bmp, strip, r, {fw * state, 0, fw * (state + 1), strip.Height()});
  } else {
    TQuorColorManager* cm = ColorManager();
    TColor c = cm ? StateColor(*cm->Triangle(), false, state == 2, state == 1) : clBlack;
    if (c != clNone) DrawArrowTriangle32(Bmp, Up ? 1 : 3, r, r.Width(), c, true, 255, 1);
  }
}

// Where the check mark, the icon and the caption of an item go, from its
// rectangle: everything a hit test or the drawing needs of it.
void TQuorPopupMenu::LayoutItem(int /*Level*/, TQuorMenuItem* Item) {
  if (Item->IsLine()) return;
  double f = GetDFactor();
  const TRect& ir = Item->ItemRect;
  // From here on r is the running left edge of the caption, moved past whichever column the item
  // has.
  int r = ir.Left;
  if (OnMenuItemOffSet) {
    OnMenuItemOffSet(this, Item, r);
    if (f > 1) r = int(Round(r * f));
  }
  Item->CheckRect = Item->IconRect = {0, 0, 0, 0};
  // A check mark takes the place of the icon: a checked item leaves IconRect empty, and DrawItem
  // then draws no image.
  if (Item->Checked()) {
    TRect cr = CheckRectOf(ir);
    Item->CheckRect = cr;
    if (FImageList) FImageList->SetDfactor(f);
    r += FMenuSetting->MarginCheck() + (FImageList ? FImageList->Width() : cr.Width());
  } else if (FImageList) {
    FImageList->SetDfactor(f);
    // An index outside the list only leaves out the icon. The column is still added to r, so
    // captions with and without icons line up.
    if (Item->ImgIndex != -1 && Item->ImgIndex < FImageList->Count()) {
      int iy = ir.Top + (ir.Height() - FImageList->Height()) / 2;
      Item->IconRect = {ir.Left, iy, ir.Left + FImageList->Width(), iy + FImageList->Height()};
    }
    r += FImageList->Width() + FMenuSetting->MarginImgList();
  } else {
    auto checkSkin = SkinItemOf(this, FSkinSet->CheckRadio);
    // Unchecked items reserve the check column too, so that a caption does not shift when its item
    // becomes checked.
    r += FMenuSetting->MarginCheck() + (checkSkin ? int(Round(checkSkin->defWidth * f)) : int(Round(f * 16)));
  }
  if (Item->Caption().empty()) return;
  int top = ir.Top + (ir.Height() - Item->ts.cy) / 2;
  int mt = FMenuSetting->MarginTxt();
  // A left-aligned caption gets a rectangle as wide as its text, cut at the item's right edge. The
  // other alignments get all the remaining width, and the text flags in DrawItem place the caption
  // within it.
  if (FMenuSetting->Alignment == taLeftJustify)
    Item->CaptionRect = {r + mt, top, std::min(ir.Right, r + mt + Item->ts.cx), top + Item->ts.cy};
  else
    Item->CaptionRect = {r, top, ir.Right, top + Item->ts.cy};
}

void TQuorPopupMenu::DrawItem(int Level, TBitmap32& Bmp, TQuorMenuItem* Item) {
  bool def = true;
  // A handler that clears def has taken over the whole item, and nothing more is drawn here, not
  // even a check mark or arrow.
  if (OnMenuItemOwnerDraw) OnMenuItemOwnerDraw(this, Bmp, Item, def);
  if (!def) return;
  double f = GetDFactor();
  TQuorColorManager* cm = ColorManager();
  int space = FMenuSetting->Space();
  const TRect& ir = Item->ItemRect;
  if (Item->IsLine()) {
    TRect r = Inset(ir, space, 0);
    if (auto line = SkinItemOf(this, FSkinSet->Line)) {
      TBitmap32* pic = line->bmp;
      if (pic && !pic->Empty()) DrawGlyph(Bmp, *pic, r, pic->BoundsRect());
    } else {
      TColor c = cm ? cm->Line()->GetMenuSplit() : TColor(0x808080);
      if (c != clNone) DrawHLine32(Bmp, r.Left, r.Top, r.Right, c, 255, 0.5);
    }
    return;
  }
  bool pressed = Item == FItemMouseDown, hovered = Item == FItemMouseOver;
  // The item whose submenu is open keeps the selected font colour after the mouse has moved on
  // into that submenu.
  bool openRoot = (Level == 0 && Item == FMainItemRoot) || (Level == 1 && Item == FSubItemRoot);
  if (auto skin = SkinItemOf(this, FSkinSet->Item)) {
    // The first matching case wins, and -1 paints no highlight. The disabled frame is used only
    // with exactly three states, and a one-state skin can show just frame 0.
    int n = skin->states, frame = -1;
    if (!Item->Enabled && n == 3)
      frame = 2;
    else if (pressed && n >= 2)
      frame = 1;
    else if (hovered)
      frame = 0;
    else if (Item->Selected && n >= 2)
      frame = 1;
    else if (Item == FMainItemRoot)
      frame = 0;
    if (frame >= 0) {
      TBitmap32* pic = skin->bmp;
      if (pic && !pic->Empty()) {
        TBitmap32 b = *pic;
        b.DrawMode = dmBlend;
        TRect src = skin->dpiRect;
        DrawStateHSplitRect32(Bmp, b, src.Width() / n, skin->split, ir, src, frame);
      }
    }
  } else {
    TColor c = clNone;
    if (cm) {
      c = pressed                 ? cm->MenuBar()->GetDown()
          : hovered               ? cm->MenuBar()->GetOver()
          : Item->Selected        ? cm->MenuBar()->GetSelect()
          : Item == FMainItemRoot ? cm->MenuBar()->GetOver()
                                  : clNone;
    } else {
      c = (pressed || hovered || Item == FMainItemRoot) ? TColor(0xF0CAA6)
          : Item->Selected                              ? clHighlight
                                                        : clNone;
    }
    // The handler is asked even when the colour is clNone, so it can give a highlight to an item
    // that would have none.
    if (OnMenuItemColorSelect) OnMenuItemColorSelect(this, Level, Item, c);
    if (c != clNone) {
      double rv = FMenuSetting->RoundValue();
      if (rv != 0)
        DrawRoundRect32(Bmp, ir, clNone, rv, c);
      else
        Bmp.FillRectS(ir, Color32(c) | 0xFF000000);
    }
  }

  auto checkSkin = SkinItemOf(this, FSkinSet->CheckRadio);
  if (Item->Checked()) {
    const TRect& cr = Item->CheckRect;
    if (checkSkin) {
      int n = checkSkin->states;
      int image = Item->RadioItem && checkSkin->images > 1 ? 1 : 0;
      // Hover comes first if the skin has more than two states, then the disabled state if it has
      // at least two.
      int state = hovered && n > 2 ? 2 : (n > 1 && !Item->Enabled) ? 1 : 0;
      DrawStrip(Bmp, *checkSkin, cr, image, state);
    } else if (UseSvgRes()) {
      SvgResManager().SetDfactor(f);
      if (Item->RadioItem) {
        const TBitmap32& g = SvgResManager().Radio();
        // A quarter is taken off each side, so a 16 by 16 check square leaves an 8 by 8 dot in its
        // middle.
        TRect s = Inset(cr, cr.Width() / 4, cr.Height() / 4);
        DrawGlyph(Bmp, g, s, g.BoundsRect());
      } else {
        const TBitmap32& g = SvgResManager().Check();
        DrawGlyph(Bmp, g, cr, g.BoundsRect());
      }
    } else {
      TColor c = cm ? StateColor(*cm->Check(), !Item->Enabled, pressed, hovered) : clBlack;
      if (OnMenuItemCheckColorSelect) OnMenuItemCheckColorSelect(this, Level, Item, c);
      if (c != clNone) {
        if (Item->RadioItem)
          DrawCircle32(Bmp, Inset(cr, cr.Width() / 4, cr.Height() / 4), c, true, 255, 1);
        else
          DrawCheckMark32(Bmp, cr, c, f, 255);
      }
    }
  } else if (FImageList && !Item->IconRect.IsEmpty()) {
    FImageList->SetDfactor(f);
    FImageList->DrawTo(Bmp, Item->IconRect.Left, Item->IconRect.Top, Item->ImgIndex, Item->Enabled);
  }

  bool hasChildren = Item->Count() > 0;
  if (!Item->Caption().empty()) {
    TFont font = FMenuSetting->MenuFont;
    if (cm) {
      TQuorBaseMenuColor* mc = cm->Font()->Menu();
      font.Color = StateColor(*mc, !Item->Enabled, pressed, hovered, Item->Selected || openRoot);
    } else if (!Item->Enabled) {
      font.Color = clGray;
    }
    // The handler has the last word on the font, which then serves both caption and shortcut. The
    // rectangles were measured with MenuFont, so a wider font ends in an ellipsis.
    if (OnMenuItemFontSelect) OnMenuItemFontSelect(this, Level, Item, font);
    unsigned flags = DT_SINGLELINE | DT_END_ELLIPSIS;
    if (FMenuSetting->Alignment != taLeftJustify)
      flags |= FMenuSetting->Alignment == taRightJustify ? DT_RIGHT : DT_CENTER;
    TRect drawRect = Item->CaptionRect;
    DrawText32(Bmp, &font, drawRect, Item->Caption(), flags);
    if (Item->ShortTs.cx > 0) {
      // The shortcut stops short of the arrow column. With the item ending at 200, a space of 4
      // and an arrow of 14, a text 40 wide runs from 138 to 178.
      int right = ir.Right - space - (hasChildren ? ArrowWidth() + space : 0);
      int sy = ir.Top + (ir.Height() - Item->ShortTs.cy) / 2;
      TRect sr{right - Item->ShortTs.cx, sy, right, sy + Item->ShortTs.cy};
      DrawText32(Bmp, &font, sr, ShortCutToText(Item->ShortCut()),
                 DT_SINGLELINE | DT_RIGHT | DT_END_ELLIPSIS);
    }
  }

  if (!hasChildren) return;
  TRect ar = ArrowRectOf(ir);
  // The roots of open submenus count as hot, so their arrows stay lit while the mouse is in the
  // submenu.
  bool hot = hovered || Item == FMainItemRoot || Item == FSubItemRoot;
  if (auto arrow = SkinItemOf(this, FSkinSet->ArrowSub)) {
    int n = arrow->states;
    DrawStrip(Bmp, *arrow, ar, 0, !Item->Enabled && n == 3 ? 2 : (hot && n >= 2) ? 1 : 0);
  } else if (UseSvgRes()) {
    SvgResManager().SetDfactor(f);
    const TBitmap32& strip = SvgResManager().ArrowRight();
    int fw = int(Round(f * 14));
    int frame = !Item->Enabled ? 3 : hot ? 1 : 0;
    DrawGlyph(Bmp, strip, ar, {fw * frame, 0, fw * (frame + 1), strip.Height()});
  } else {
    TColor c = hovered ? TColor(0xFFFFFF) : clBlack;
    if (OnMenuItemArrowColorSelect) OnMenuItemArrowColorSelect(this, Level, Item, c);
    if (c != clNone) DrawOpenArrow32(Bmp, 2, ar.Width(), ar, c, 255, 1.5 * f);
  }
}

// The first item's top-left and the line below which items are not shown.
void TQuorPopupMenu::LevelContent(int Level, int& X, int& Y, int& Limit) const {
  // Reads Height and CanScroll, so MeasureSize must have run for the level before.
  const LevelState& l = FLevels[Level];
  TRect box = OutAlphaBox();
  int space = FMenuSetting->Space();
  X = box.Left + space + (Level == 0 && FBarSetting->ShowBar() ? BarWidthPx() : 0);
  Y = box.Top + space;
  Limit = l.Height - box.Bottom;
  if (!l.CanScroll) return;
  int mb = FMenuSetting->MarginBtn(), bh = BtnSize().cy;
  Y += mb + bh;
  // Levels 0 and 1 hold back one button height more than deeper ones. With a height of 400, a
  // bottom margin of 8, a button margin of 2 and buttons of 14, Limit is 362 there and 376 on
  // level 2. It is compared with an item's top, while ScrollClipBottom is compared with its
  // bottom.
  Limit -= Level < 2 ? mb + 2 * bh : mb + bh;
}

// The line above a scrolling level's down button, below which nothing but the button is drawn.
int TQuorPopupMenu::ScrollClipBottom(int Level) const {
  return FLevels[Level].Height - OutAlphaBox().Bottom - FMenuSetting->MarginBtn() - BtnSize().cy;
}

// Sizes the level, then places items from FirstIndex downwards until the bitmap is full. An
// invalid root ends with a zero size, which DrawLevel takes as nothing to draw.
void TQuorPopupMenu::MeasureLevel(int Level, TQuorMenuItem* Root) {
  LevelState& l = FLevels[Level];
  l.ShowCount = 0;
  l.EndIndex = 0;
  if (!LevelRootValid(Level, Root)) {
    l.Width = l.Height = 0;
    return;
  }
  MeasureSize(Level, Root);
  TQuorMenuItems* items = LevelItems(Level, Root);
  if (!items) return;
  // Items outside the shown range have no place to be hit at.
  for (int i = 0; i < items->Count(); ++i) items->Items(i)->ItemRect = {-1, -1, -1, -1};
  if (l.Width == 0 || l.Height == 0) return;
  int x, y, limit;
  LevelContent(Level, x, y, limit);
  int right = l.Width - OutAlphaBox().Right - FMenuSetting->Space();
  int i = std::max(l.FirstIndex, 0);
  // Items before FirstIndex are scrolled out and keep their -1 rectangles. The loop ends once y
  // has passed the bitmap's height.
  for (; i < items->Count() && l.Height >= y; ++i) {
    TQuorMenuItem* it = items->Items(i);
    // Counted before the visibility test, so hidden items within the range are part of ShowCount;
    // only visible ones that find no room are taken off again.
    ++l.ShowCount;
    if (Level > 0) {
      it->Parent = Root;
      it->Level = Level;
    }
    if (!it->Visible) continue;
    int h = ItemPixelHeight(Level, it, true);
    it->ItemRect = {x, y, right, y + h};
    y = it->ItemRect.Bottom + FMenuSetting->MarginItem();
    // A scrolling level shows whole items only: the part of one cut by the
    // line above the down button would show as a sliver of its highlight.
    if (it->ItemRect.Top < limit && (!l.CanScroll || it->ItemRect.Bottom <= ScrollClipBottom(Level))) {
      LayoutItem(Level, it);
    } else {
      --l.ShowCount;
      it->ItemRect = {-1, -1, -1, -1};
    }
  }
  // One past the last item looked at, not the last one placed. Items in the range can still have a
  // -1 rectangle, so ItemAt and DrawLevel check the rectangles as well.
  l.EndIndex = i;
}

// Searches only the range and rectangles left by the last MeasureLevel. Separators, hidden and
// disabled items are passed over, so a point on one of them gives null.
TQuorMenuItem* TQuorPopupMenu::ItemAt(int Level, TPoint p) const {
  const LevelState& l = FLevels[Level];
  TQuorMenuItems* items = LevelItems(Level, LevelRoot(Level));
  if (!items) return nullptr;
  for (int i = std::max(l.FirstIndex, 0); i < std::min(l.EndIndex, items->Count()); ++i) {
    TQuorMenuItem* it = items->Items(i);
    if (it->IsLine() || !it->Visible || !it->Enabled) continue;
    if (it->ItemRect.Contains(p)) return it;
  }
  return nullptr;
}

void TQuorPopupMenu::DrawLevel(int Level, TQuorMenuItem* Root) {
  LevelState& l = FLevels[Level];
  if (Level == 0) BuildShadow();
  MeasureLevel(Level, Root);
  if (l.Width == 0 || l.Height == 0) {
    // With a valid root an empty level drops its cached background; with an invalid root the
    // background is kept and reused if the level reopens at the same size.
    if (LevelRootValid(Level, Root)) l.Back.reset();
    l.Draw.Delete();
    return;
  }
  // Size is the only thing compared, so hovering costs no new background. A change of skin,
  // colours or alpha at the same size shows only after Back has been reset, and the form and bar
  // handlers run only on a rebuild.
  if (!l.Back || l.Back->Width() != l.Width || l.Back->Height() != l.Height) {
    l.Back = std::make_unique<TBitmap32>(l.Width, l.Height);
    DrawFormBack(Level, *l.Back);
    if (Level == 0 && FBarSetting->ShowBar()) DrawSideBar(*l.Back);
  }
  // Items are painted on a copy, so the highlights of one pass do not remain in the background for
  // the next.
  l.Draw = *l.Back;
  l.Draw.DrawMode = dmOpaque;
  TBitmap32& bmp = l.Draw;
  int x, y, limit;
  LevelContent(Level, x, y, limit);
  // The up button is drawn before the clip is set. The clip then keeps items and their handlers
  // out of the down button's area, and it must be lifted again before that button is drawn, since
  // the button lies wholly below it.
  if (l.CanScroll) {
    DrawScrollButton(Level, bmp, true);
    bmp.SetClipRect({0, 0, l.Width, ScrollClipBottom(Level)});
  }
  // Only what the layout placed is drawn.
  TQuorMenuItems* items = LevelItems(Level, Root);
  for (int i = std::max(l.FirstIndex, 0); items && i < std::min(l.EndIndex, items->Count()); ++i) {
    TQuorMenuItem* it = items->Items(i);
    if (!it->Visible) continue;
    if (it->ItemRect.Top >= 0 && it->ItemRect.Top < limit) DrawItem(Level, bmp, it);
    // This handler also runs for visible items in the range that were not placed, so it must be
    // ready for an ItemRect of -1.
    if (OnMenuItemAfterDraw) OnMenuItemAfterDraw(this, bmp, it);
  }
  if (l.CanScroll) {
    bmp.ResetClipRect();
    DrawScrollButton(Level, bmp, false);
  }
}
