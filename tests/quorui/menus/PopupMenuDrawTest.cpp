#include <gtest/gtest.h>

#include <string>

#include "PopupMenuFixture.h"
#include "quorui/draw/QuorUIText.h"

namespace {

TColor32 Px(const TQuorPopupMenu* m, int level, int x, int y) {
  return m->Level(level).Draw.Pixel(x, y);
}

TEST_F(PopupMenuTest, ThreeItemsMeasureToTheirHeightsMarginsAndShadow) {
  AddItems(nullptr, {"One", "Two", "Three"});
  menu->DrawLevel(0, nullptr);
  EXPECT_EQ(menu->Level(0).Height, 6 + 70 + 6 + 4);
  EXPECT_GE(menu->Level(0).Width, 160);
  EXPECT_FALSE(menu->Level(0).CanScroll);
  EXPECT_EQ(menu->Level(0).UpRect, (TRect{-1, -1, -1, -1}));
  // Laid out one under the other from the shadow and the padding on.
  EXPECT_EQ(Item("One")->ItemRect, (TRect{8, 8, menu->Level(0).Width - 8, 30}));
  EXPECT_EQ(Item("Two")->ItemRect.Top, 32);
  EXPECT_EQ(menu->Level(0).ShowCount, 3);
}

TEST_F(PopupMenuTest, SeparatorsAndHiddenItemsCountAsTheyShow) {
  AddItems(nullptr, {"A", "-", "B", "C"});
  Item("C")->Visible = false;
  menu->DrawLevel(0, nullptr);
  // 22 + 2, 1 + 2, 22 + 2 (B is not the last of the collection), C nothing.
  EXPECT_EQ(menu->Level(0).Height, 6 + 51 + 6 + 4);
  EXPECT_EQ(Item("C")->ItemRect, (TRect{-1, -1, -1, -1}));
}

TEST_F(PopupMenuTest, OnlyTheTopLevelIsCappedAndOnlyWhenAMinimumIsSet) {
  std::string wide(80, 'W');
  AddItems(nullptr, {wide.c_str(), "Sub"});
  AddItems(Item("Sub"), {wide.c_str()});
  menu->DrawLevel(0, nullptr);
  EXPECT_EQ(menu->Level(0).Width, 240);
  TQuorMenuItem* top = menu->Get(0);
  EXPECT_LE(top->CaptionRect.Right, top->ItemRect.Right);  // cut with an ellipsis
  menu->DrawLevel(1, Item("Sub"));
  EXPECT_GT(menu->Level(1).Width, 240);

  // No minimum: the level keeps its natural width instead of vanishing.
  menu->MenuSetting()->SetMenuMinWidth(0);
  menu->DrawLevel(0, nullptr);
  EXPECT_EQ(menu->Level(0).Width, 6 + top->ts.cx + 30 + 6 + 2);
  EXPECT_GT(menu->Level(0).Width, 240);
}

TEST_F(PopupMenuTest, ALevelTallerThanTheWorkAreaScrollsWithButtons) {
  for (int i = 0; i < 60; ++i) menu->AddItem()->SetCaption("Item " + std::to_string(i));
  menu->SetWorkArea({0, 0, 1920, 400});
  menu->DrawLevel(0, nullptr);
  const auto& l = menu->Level(0);
  ASSERT_TRUE(l.CanScroll);
  EXPECT_EQ(l.Height, 400 + 12);
  EXPECT_EQ(l.UpRect.Top, 8);
  EXPECT_EQ(l.DownRect.Bottom, l.Height - 6);
  EXPECT_EQ(l.UpRect.Left, (l.Width - 14) / 2);
  EXPECT_EQ(l.DownRect.Width(), 14);
  EXPECT_GT(l.ShowCount, 10);
  EXPECT_LT(l.ShowCount, 60);
  // The first item starts below the up button.
  EXPECT_EQ(menu->Get(0)->ItemRect.Top, 6 + 2 + 2 + 14);
}

// Whatever the level's height, only whole items show above the down button:
// nothing of a hovered item is left as a sliver above it.
TEST_F(PopupMenuTest, AScrollingLevelShowsWholeItemsOnly) {
  for (int i = 0; i < 60; ++i) menu->AddItem()->SetCaption("Item " + std::to_string(i));
  for (int height = 400; height < 424; ++height) {
    SCOPED_TRACE(height);
    menu->SetWorkArea({0, 0, 1920, height});
    menu->DrawLevel(0, nullptr);
    const auto& l = menu->Level(0);
    ASSERT_TRUE(l.CanScroll);
    const int line = l.DownRect.Top - menu->MenuSetting()->MarginBtn();
    TQuorMenuItem* last = nullptr;
    int shown = 0, lastIndex = 0;
    for (int i = 0; i < menu->Count(); ++i) {
      TQuorMenuItem* it = menu->Get(i);
      if (it->ItemRect.Top < 0) continue;
      ++shown;
      EXPECT_LE(it->ItemRect.Bottom, line) << it->Caption();
      last = it;
      lastIndex = i;
    }
    EXPECT_EQ(shown, l.ShowCount);
    ASSERT_NE(last, nullptr);
    // The row after the last one shown cannot be hovered, and shows no highlight.
    TQuorMenuItem* next = menu->Get(lastIndex + 1);
    EXPECT_EQ(menu->ItemAt(0, {last->ItemRect.Left + 4, last->ItemRect.Bottom + 4}), nullptr);
    menu->FormMouseMove(0, 0, last->ItemRect.Left + 4, last->ItemRect.Top + 4);
    menu->DrawLevel(0, nullptr);
    for (int y = last->ItemRect.Bottom + 1; y < l.DownRect.Top; ++y)
      EXPECT_EQ(Px(menu, 0, last->ItemRect.Right - 2, y), 0xFFFFFFFFu) << next->Caption() << " at " << y;
  }
}

TEST_F(PopupMenuTest, TheBoxIsFilledFramedInShadowAndItemsShowTheirState) {
  AddItems(nullptr, {"Normal", "-", "Hot", "Off", "Tick"});
  Item("Off")->Enabled = false;
  Item("Tick")->SetChecked(true);
  menu->DrawLevel(0, nullptr);
  const auto& l = menu->Level(0);
  int W = l.Width, H = l.Height;
  EXPECT_EQ(Px(menu, 0, W / 2, H - 7), 0xFFFFFFFFu);  // the fill below the items
  TColor32 shadow = Px(menu, 0, 2, H / 2);
  EXPECT_GT(shadow >> 24, 0u);
  EXPECT_LT(shadow >> 24, 255u);
  EXPECT_LT(Px(menu, 0, W / 2, 0) >> 24, 16u);  // the shadow fades out at the edge

  TQuorMenuItem* sep = menu->Get(1);
  EXPECT_EQ(Px(menu, 0, sep->ItemRect.Left + 3, sep->ItemRect.Top), 0xFF808080u);

  TQuorMenuItem* hot = Item("Hot");
  menu->FormMouseMove(0, 0, hot->ItemRect.Left + 4, hot->ItemRect.Top + 4);
  EXPECT_EQ(menu->ItemMouseOver(), hot);
  menu->DrawLevel(0, nullptr);
  EXPECT_EQ(Px(menu, 0, hot->ItemRect.Right - 2, hot->ItemRect.Top + 1), 0xFFA6CAF0u);
  EXPECT_EQ(Px(menu, 0, Item("Normal")->ItemRect.Right - 2, Item("Normal")->ItemRect.Top + 1), 0xFFFFFFFFu);

  // The disabled caption is grey, nothing but grey.
  TQuorMenuItem* off = Item("Off");
  int ink = 0, coloured = 0;
  for (int y = off->CaptionRect.Top; y < off->CaptionRect.Bottom; ++y)
    for (int x = off->CaptionRect.Left; x < off->CaptionRect.Right; ++x) {
      TColor32 c = Px(menu, 0, x, y);
      if (c == 0xFFFFFFFFu) continue;
      ++ink;
      uint8_t r = c >> 16, g = c >> 8, b = c;
      if (r != g || g != b) ++coloured;
    }
  EXPECT_GT(ink, 5);
  EXPECT_EQ(coloured, 0);

  // The tick is drawn inside its rectangle.
  TQuorMenuItem* tick = Item("Tick");
  ASSERT_FALSE(tick->CheckRect.IsEmpty());
  int dark = 0;
  for (int y = tick->CheckRect.Top; y < tick->CheckRect.Bottom; ++y)
    for (int x = tick->CheckRect.Left; x < tick->CheckRect.Right; ++x)
      if ((Px(menu, 0, x, y) & 0xFF) < 0x80) ++dark;
  EXPECT_GT(dark, 5);
}

TEST_F(PopupMenuTest, OwnerDrawnItemsKeepTheirPlaceWithoutBuiltInDrawing) {
  AddItems(nullptr, {"Mine", "Theirs"});
  int after = 0;
  menu->OnMenuItemOwnerDraw = [](TObject*, TBitmap32&, TQuorMenuItem* it, bool& def) {
    def = it->Caption() != "Mine";
  };
  menu->OnMenuItemAfterDraw = [&](TObject*, TBitmap32&, TQuorMenuItem*) { ++after; };
  menu->DrawLevel(0, nullptr);
  menu->FormMouseMove(0, 0, Item("Mine")->ItemRect.Left + 3, Item("Mine")->ItemRect.Top + 3);
  after = 0;
  menu->DrawLevel(0, nullptr);
  EXPECT_EQ(after, 2);
  TRect r = Item("Mine")->ItemRect;
  EXPECT_FALSE(r.IsEmpty());
  EXPECT_EQ(Px(menu, 0, r.Right - 2, r.Top + 1), 0xFFFFFFFFu);  // hovered, yet not filled
}

TEST_F(PopupMenuTest, MeasuringPlacesEverythingHitTestsReadAndDrawingOnlyReadsIt) {
  AddItems(nullptr, {"One", "Tick", "Three"});
  Item("Tick")->SetChecked(true);
  int ownerDraws = 0;
  menu->OnMenuItemOwnerDraw = [&](TObject*, TBitmap32&, TQuorMenuItem*, bool& def) {
    ++ownerDraws;
    def = false;  // no built-in drawing at all
  };
  menu->MeasureLevel(0, nullptr);
  EXPECT_EQ(ownerDraws, 0);
  EXPECT_TRUE(menu->Level(0).Draw.Empty());
  TQuorMenuItem* tick = Item("Tick");
  int W = menu->Level(0).Width;
  EXPECT_EQ(tick->ItemRect, (TRect{8, 32, W - 8, 54}));
  // The check mark sits in the item, the caption after it.
  EXPECT_EQ(tick->CheckRect, (TRect{10, 35, 26, 51}));
  EXPECT_EQ(tick->CaptionRect.Left, 8 + 2 + 16 + 2);
  EXPECT_FALSE(tick->CaptionRect.IsEmpty());
  EXPECT_EQ(Item("One")->CheckRect, (TRect{0, 0, 0, 0}));

  // A hit test needs no drawing.
  EXPECT_EQ(menu->ItemAt(0, {20, 40}), tick);
  EXPECT_EQ(menu->ItemAt(0, {20, 31}), nullptr);  // the margin between items
  menu->FormMouseMove(0, 0, 20, 60);
  EXPECT_EQ(menu->ItemMouseOver(), Item("Three"));

  // Drawing leaves the places as measured, owner-drawn or not.
  TRect caption = tick->CaptionRect, check = tick->CheckRect;
  menu->DrawLevel(0, nullptr);
  EXPECT_EQ(ownerDraws, 3);
  EXPECT_EQ(tick->CaptionRect, caption);
  EXPECT_EQ(tick->CheckRect, check);
}

TEST_F(PopupMenuTest, TheShadowTemplateIsBlurredOncePerLook) {
  AddItems(nullptr, {"A", "B"});
  for (int i = 0; i < 5; ++i) {
    menu->FormMouseMove(0, 0, 20, i % 2 ? Item("A")->ItemRect.Top + 3 : 34);
    menu->DrawLevel(0, nullptr);
  }
  EXPECT_EQ(menu->ShadowBuildCount(), 1);
  menu->MenuSetting()->SetShadowWidth(4);
  menu->DrawLevel(0, nullptr);
  EXPECT_EQ(menu->ShadowBuildCount(), 2);
  host->Dfactor = 1.5;  // the width reads 6 then: a new template
  menu->DrawLevel(0, nullptr);
  EXPECT_EQ(menu->ShadowBuildCount(), 3);
}

TEST_F(PopupMenuTest, ASideBarWidensTheTopLevelAndPaintsItsColour) {
  AddItems(nullptr, {"A"});
  menu->DrawLevel(0, nullptr);
  int plain = menu->Level(0).Width;
  menu->MenuSetting()->SetMenuMinWidth(0);
  menu->DrawLevel(0, nullptr);
  int natural = menu->Level(0).Width;
  menu->BarSetting()->SetShowBar(true);
  menu->BarSetting()->SetColor(0x0000FF);  // red
  menu->DrawLevel(0, nullptr);
  EXPECT_EQ(menu->Level(0).Width, natural + 32);
  EXPECT_EQ(Px(menu, 0, 8, 8), 0xFFFF0000u);
  EXPECT_GT(Item("A")->ItemRect.Left, 6 + 32);
  EXPECT_GE(plain, 160);
}

TEST_F(PopupMenuTest, TheSideBarCaptionIsTextTurnedToReadUpwards) {
  AddItems(nullptr, {"A", "B", "C", "D", "E", "F"});
  menu->BarSetting()->SetShowBar(true);
  menu->BarSetting()->SetCaption("");
  menu->DrawLevel(0, nullptr);
  // The bar without a caption, then the caption turned onto it from the point
  // the bar gives: bottom of the bar, the line centred across it.
  TBitmap32 expected = *menu->Level(0).Back;
  const TRect box = menu->OutAlphaBox();
  const TFont& font = menu->MenuSetting()->MenuFont;
  const int x = box.Left + (31 - TextHeight32(&font, "Slumbra")) / 2;
  DrawAngleText32(expected, &font, x, expected.Height() - box.Bottom - 2, "Slumbra", 90);
  menu->BarSetting()->SetCaption("Slumbra");
  menu->DrawLevel(0, nullptr);
  const TBitmap32& bmp = *menu->Level(0).Back;
  ASSERT_EQ(bmp.Width(), expected.Width());
  ASSERT_EQ(bmp.Height(), expected.Height());
  int differ = 0, inked = 0;
  for (int y = 0; y < bmp.Height(); ++y)
    for (int px = 0; px < bmp.Width(); ++px) {
      differ += bmp.Pixel(px, y) != expected.Pixel(px, y);
      inked += px < box.Left + 32 && bmp.Pixel(px, y) != 0xFFFFFFFFu && y > box.Top + 2;
    }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(inked, 30);
}

}  // namespace

#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorSkinManager.h"

namespace {

// A strip of solid frames, each w x h, in the given colours.
TBitmap32 Strip(int w, int h, std::initializer_list<TColor32> colours) {
  TBitmap32 b(w * int(colours.size()), h);
  int x = 0;
  for (TColor32 c : colours) {
    b.FillRect(x, 0, x + w, h, c);
    x += w;
  }
  return b;
}

TEST_F(PopupMenuTest, SkinItemsDrawTheWindowAndTheItemStates) {
  TQuorSkinManager skins;
  TQuorSkinItem* form = skins.Skins()->Add();  // 0: a plain picture, no split, no shadow
  form->SetBmp(Strip(20, 20, {0xFFFFFF00}));
  TQuorSkinItem* item = skins.Skins()->Add();  // 1: over, down, disabled
  item->SetBmp(Strip(10, 22, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF}));
  item->StateCount = 3;
  item->DefWidth = 10;
  item->DefHeight = 22;
  host->SetSkinManager(&skins);
  menu->SkinSet()->Form = 0;
  menu->SkinSet()->Item = 1;
  AddItems(nullptr, {"Plain", "Hot", "Off"});
  Item("Off")->Enabled = false;
  menu->DrawLevel(0, nullptr);
  EXPECT_EQ(menu->OutAlphaBox(), (TRect{0, 0, 0, 0}));
  EXPECT_EQ(Px(menu, 0, 0, 0), 0xFFFFFF00u);  // the picture stretched over the whole window
  TQuorMenuItem* hot = Item("Hot");
  menu->FormMouseMove(0, 0, hot->ItemRect.Left + 3, hot->ItemRect.Top + 3);
  menu->DrawLevel(0, nullptr);
  auto right = [&](TQuorMenuItem* it) { return Px(menu, 0, it->ItemRect.Right - 2, it->ItemRect.Top + 1); };
  EXPECT_EQ(right(hot), 0xFFFF0000u);
  EXPECT_EQ(right(Item("Off")), 0xFF0000FFu);
  EXPECT_EQ(right(Item("Plain")), 0xFFFFFF00u);  // no frame: the window shows through
  host->SetSkinManager(nullptr);
}

}  // namespace
