#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlTestUtil.h"
#include "platform/ui/UiFixture.h"
#include "quorui/controls/QuorMenuButton.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/draw/QuorUIShapes.h"
#include "quorui/menus/QuorPopupMenu.h"

namespace {

TBitmap32 Drawn(TQuorMenuButton& b) {
  TBitmap32 c = Canvas(b.Width(), b.Height());
  b.DrawControlRect(c, c.BoundsRect(), 255);
  return c;
}

// The width of the right part for the skins and the factor.
TEST(MenuButtonLayout, RightPartWidthBySkinsAndFactor) {
  TestSkins skins;
  const int left = skins.AddStrip(40, 25, 4, 1);
  const int right = skins.AddStrip(18, 25, 4, 1);
  const int whole = skins.AddStrip(60, 25, 4, 1);
  struct Case {
    int width;
    double factor;
    bool parts, whole;
    int split;
    int rightWidth;
  } cases[] = {
      {100, 1, false, false, 0, 20},   {101, 1, false, false, 0, 21},  {24, 1, false, false, 0, 8},
      {100, 1, true, false, 0, 18},    {100, 1.5, true, false, 0, 27}, {100, 1, false, true, 44, 16},
      {100, 1.5, false, true, 44, 24}, {100, 1, false, true, 0, 20},   {100, 1, true, true, 44, 16},
  };
  for (const Case& c : cases) {
    TestWindow w(skins.Manager(), nullptr, c.factor);
    TQuorMenuButton b(nullptr);
    b.SetDDForm(&w.form);
    b.SetDfactor(c.factor);
    b.SetWidth(c.width);
    if (c.parts) {
      b.SkinSet()->SetBtnLeft(left);
      b.SkinSet()->SetBtnRight(right);
    }
    if (c.whole) b.SkinSet()->SetBtnWhole(whole);
    b.SetWholeBtnSplit(c.split);
    EXPECT_EQ(b.LeftBtnRect(), (TRect{-1, -1, -1, -1})) << "before the first paint";
    Drawn(b);
    EXPECT_EQ(b.RightBtnRect(), (TRect{c.width - c.rightWidth, 0, c.width, 25}))
        << c.width << " @" << c.factor;
    EXPECT_EQ(b.LeftBtnRect(), (TRect{0, 0, c.width - c.rightWidth, 25}));
  }
}

// Clicks: a part clicks when pressed and released over it; one handler on
// OnClick and both parts' events runs once a click; OnClick alone serves both.
TEST(MenuButtonClick, EachClickRunsOneHandlerOnce) {
  TQuorMenuButton b(nullptr);
  std::vector<std::string> log;
  auto one = [&](TObject*) { log.push_back("handler"); };
  b.OnClick = one;
  b.OnLeftBtnClick = one;
  b.OnRightBtnClick = one;
  ClickAt(b, 10, 10);
  EXPECT_EQ(log.size(), 1u) << "left part";
  ClickAt(b, 90, 10);
  EXPECT_EQ(log.size(), 2u) << "right part";

  log.clear();
  b.OnLeftBtnClick = [&](TObject*) { log.push_back("left"); };
  b.OnRightBtnClick = [&](TObject*) { log.push_back("right"); };
  b.OnClick = [&](TObject*) { log.push_back("click"); };
  ClickAt(b, 10, 10);
  ClickAt(b, 90, 10);
  Press(b, 10, 10);
  Release(b, 90, 10);  // pressed on the left, released on the right
  Press(b, 90, 10);
  Release(b, 150, 10);  // released off the button
  ClickAt(b, 10, 10, mbRight);
  EXPECT_EQ(log, (std::vector<std::string>{"left", "right"}));

  log.clear();
  b.OnLeftBtnClick = nullptr;
  b.OnRightBtnClick = nullptr;
  ClickAt(b, 10, 10);
  ClickAt(b, 90, 10);
  EXPECT_EQ(log, (std::vector<std::string>{"click", "click"}));
}

TEST(MenuButtonClick, ADisabledPartNeitherHoversNorClicks) {
  TQuorMenuButton b(nullptr);
  int left = 0, right = 0;
  b.OnLeftBtnClick = [&](TObject*) { ++left; };
  b.OnRightBtnClick = [&](TObject*) { ++right; };
  b.SetBtnRightEnabled(false);
  Enter(b);
  MoveTo(b, 90, 10);
  EXPECT_FALSE(b.RightBtnOver());
  ClickAt(b, 90, 10);
  EXPECT_FALSE(b.RightBtnDown());
  MoveTo(b, 10, 10);
  EXPECT_TRUE(b.LeftBtnOver());
  ClickAt(b, 10, 10);
  EXPECT_EQ(left, 1);
  EXPECT_EQ(right, 0);
  b.SetBtnLeftEnabled(false);
  EXPECT_FALSE(b.LeftBtnOver()) << "disabling a hovered part ends its hover";
  ClickAt(b, 10, 10);
  EXPECT_EQ(left, 1);
  Leave(b);
}

// The parts' looks from a colour manager: each part takes its own state's
// Btn colour, the right part looks hot while its menu shows, a split line
// separates them and a frame surrounds both.
TEST(MenuButtonDraw, PlainPartsSplitLineAndBorder) {
  TQuorColorManager colours(nullptr);
  TestWindow w(nullptr, &colours);
  TQuorMenuButton b(nullptr);
  b.SetDDForm(&w.form);
  b.UseSvgRes = false;
  auto px = [](TColor c) { return ShapeColor32(c, 255); };
  auto* btn = colours.Btn();
  TBitmap32 c = Drawn(b);
  EXPECT_EQ(c.Pixel(40, 12), px(btn->GetNormal()));
  EXPECT_EQ(c.Pixel(88, 4), px(btn->GetNormal()));
  EXPECT_EQ(c.Pixel(80, 12), px(colours.Line()->GetSplit()));
  EXPECT_EQ(c.Pixel(80, 1), px(btn->GetNormal())) << "the split line stops 2 pixels short of the edges";
  EXPECT_EQ(c.Pixel(0, 12), px(colours.Border()->GetNormal()));
  EXPECT_EQ(c.Pixel(99, 12), px(colours.Border()->GetNormal()));

  Enter(b);
  MoveTo(b, 10, 10);
  c = Drawn(b);
  EXPECT_EQ(c.Pixel(40, 12), px(btn->GetOver()));
  EXPECT_EQ(c.Pixel(88, 4), px(btn->GetNormal()));
  Press(b, 10, 10);
  EXPECT_EQ(Drawn(b).Pixel(40, 12), px(btn->GetDown()));
  Release(b, 10, 10);
  Leave(b);

  // The colour hooks decide, starting from clNone; clNone paints nothing.
  std::vector<TColor> seen;
  b.OnLeftBtnColorSelect = [&](TObject*, TColor& k) {
    seen.push_back(k);
    k = clNone;
  };
  b.OnRightBtnColorSelect = [&](TObject*, TColor& k) { k = 0x0000FF; };
  b.OnSplitLineColorSelect = [&](TObject*, TColor& k) { k = clNone; };
  c = Drawn(b);
  EXPECT_EQ(seen, std::vector<TColor>{clNone});
  EXPECT_EQ(c.Pixel(40, 12), kBg);
  EXPECT_EQ(c.Pixel(88, 4), px(0x0000FF));
  EXPECT_EQ(c.Pixel(80, 12), px(0x0000FF)) << "no split line";
}

// Part skins: the frame of each part by its own state; disabled parts take
// frame 3 of a four-frame strip.
TEST(MenuButtonDraw, PartSkinFrames) {
  TestSkins skins;
  TestWindow w(skins.Manager());
  TQuorMenuButton b(nullptr);
  b.SetDDForm(&w.form);
  b.SkinSet()->SetBtnLeft(skins.AddStrip(40, 25, 4, 1));
  b.SkinSet()->SetBtnRight(skins.AddStrip(18, 25, 4, 1));
  auto frames = [&] {
    const TBitmap32 c = Drawn(b);
    return std::vector<int>{CellAt(c, 30, 12), CellAt(c, 84, 3)};
  };
  EXPECT_EQ(frames(), (std::vector<int>{0, 0}));
  Enter(b);
  MoveTo(b, 90, 10);
  EXPECT_EQ(frames(), (std::vector<int>{0, 1}));
  Press(b, 90, 10);
  EXPECT_EQ(frames(), (std::vector<int>{0, 2}));
  Release(b, 90, 10);
  MoveTo(b, 10, 10);
  EXPECT_EQ(frames(), (std::vector<int>{1, 0}));
  b.SetBtnRightEnabled(false);
  EXPECT_EQ(frames(), (std::vector<int>{1, 3}));
  b.SetEnabled(false);
  EXPECT_EQ(frames(), (std::vector<int>{3, 3}));
}

// A cut caption becomes the hint and gives the old hint back when it fits
// again; a part's own hint takes the hint's place only while that part is hovered.
TEST(MenuButtonHint, CutCaptionAndPartHints) {
  TQuorMenuButton b(nullptr);
  b.SetHint("designer");
  b.SetCaption("A caption much too long for eighty pixels");
  Drawn(b);
  EXPECT_EQ(b.Hint(), b.Caption());
  EXPECT_TRUE(b.ShowHint());
  b.SetCaption("Delay");
  Drawn(b);
  EXPECT_EQ(b.Hint(), "designer");
  EXPECT_FALSE(b.ShowHint());

  b.SetHintRight("More delays");
  Enter(b);
  MoveTo(b, 90, 10);
  EXPECT_EQ(b.Hint(), "More delays");
  EXPECT_TRUE(b.ShowHint());
  MoveTo(b, 10, 10);
  EXPECT_EQ(b.Hint(), "designer");
  EXPECT_FALSE(b.ShowHint());
  b.SetHintLeft("Delay by 10 minutes");
  MoveTo(b, 11, 10);
  MoveTo(b, 10, 10);
  EXPECT_EQ(b.Hint(), "designer") << "a move inside the part hovered already changes nothing";
  MoveTo(b, 90, 10);
  MoveTo(b, 10, 10);
  EXPECT_EQ(b.Hint(), "Delay by 10 minutes");
  Leave(b);
  EXPECT_EQ(b.Hint(), "designer");
  EXPECT_FALSE(b.LeftBtnOver());
}

// The button on a form with its menu, clicked through the headless desktop.
class MenuButtonMenu : public UiTest {
 protected:
  void SetUp() override {
    form = MakeForm();
    form->SetBorderStyle(bsNone);
    window = new FakeFormComponent(form);
    button = new TQuorMenuButton(form);
    button->SetParent(form);
    button->SetDDForm(window);
    button->SetBounds(20, 30, 100, 25);
    button->SetCaption("Delay");
    menu = new TQuorPopupMenu(form);
    menu->SetDDForm(window);
    for (const char* c : {"10 minutes", "30 minutes", "1 hour"}) menu->AddItem()->SetCaption(c);
    menu->OnPopup = [this](TObject*) { ++popups; };
    button->SetBtnMenu(menu);
    button->OnRightBtnClick = [this](TObject*) { ++rightClicks; };
    form->Show();
    form->SetFocus();
    Pump();
  }
  void TearDown() override {
    if (menu) menu->CloseMenu(false);
  }
  TPoint OnRight() { return button->ClientToScreen({90, 12}); }
  void Click(TPoint p) {
    ws.ClickAt(p);
    Pump();
  }

  TForm* form = nullptr;
  FakeFormComponent* window = nullptr;
  TQuorMenuButton* button = nullptr;
  TQuorPopupMenu* menu = nullptr;
  int popups = 0, rightClicks = 0;
};

TEST_F(MenuButtonMenu, TheRightPartOpensTheMenuBelowAndASecondClickClosesIt) {
  Click(OnRight());
  ASSERT_TRUE(menu->MenuShowing());
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(menu->BindCtrl, button);
  // The menu's visible box starts at the button's bottom-left corner.
  const TRect box = menu->OutAlphaBox();
  const TPoint corner = button->ClientToScreen({0, button->Height()});
  EXPECT_EQ(menu->LevelForm(0)->Left() + box.Left, corner.X);
  EXPECT_EQ(menu->LevelForm(0)->Top() + box.Top, corner.Y);

  Click(OnRight());
  EXPECT_FALSE(menu->MenuShowing());
  EXPECT_EQ(popups, 1) << "the click that closed the menu opened it again";
  EXPECT_EQ(rightClicks, 2);
  Click(OnRight());
  EXPECT_TRUE(menu->MenuShowing());
  EXPECT_EQ(popups, 2);
  // A click on the left part closes it through the window's notice.
  Click(button->ClientToScreen({10, 12}));
  EXPECT_FALSE(menu->MenuShowing());
  EXPECT_EQ(popups, 2);
}

// The window closes the menu on its own mouse-down before the button sees
// the release (a press in the form or the control's notice, handled first):
// that press still only closes the menu.
TEST_F(MenuButtonMenu, AMenuClosedByThePressItselfIsNotOpenedAgainOnRelease) {
  for (uint32_t notice : {WM_POPUP_FORM_MOUSEDOWN, WM_POPUP_CTRL_MOUSEDOWN}) {
    Click(OnRight());
    ASSERT_TRUE(menu->MenuShowing());
    const int before = popups;
    ws.MoveMouse(OnRight());
    ws.PressButton(MouseButton::Left);
    Pump();
    ASSERT_TRUE(menu->MenuShowing()) << "the press alone leaves the decision to the release";
    PostMessage(menu->MenuHandle(), notice, 0, 0);
    Pump();
    ASSERT_FALSE(menu->MenuShowing());
    ws.ReleaseButton(MouseButton::Left);
    Pump();
    EXPECT_FALSE(menu->MenuShowing()) << notice;
    EXPECT_EQ(popups, before) << notice;
    EXPECT_FALSE(button->RightBtnDown());
  }
}

TEST_F(MenuButtonMenu, AMenuGoneLeavesAPlainSplitButton) {
  delete menu;
  menu = nullptr;
  EXPECT_EQ(button->BtnMenu(), nullptr);
  Click(OnRight());
  EXPECT_EQ(rightClicks, 1) << "the right part still clicks";
  EXPECT_EQ(popups, 0);
}

TEST_F(MenuButtonMenu, AButtonGoneBeforeItsMenuLeavesNoHandlerBehind) {
  Click(OnRight());
  ASSERT_TRUE(menu->MenuShowing());
  delete button;
  EXPECT_EQ(menu->BindCtrl, nullptr);
  menu->CloseMenu(true);  // would call into the deleted button
  EXPECT_FALSE(menu->MenuShowing());
}

}  // namespace

namespace {

// The whole-button skin follows the control's state; the arrow skin, centred
// in the right part, follows the right part's.
TEST(MenuButtonDraw, WholeSkinAndArrowSkinFrames) {
  TestSkins skins;
  TestWindow w(skins.Manager());
  TQuorMenuButton b(nullptr);
  b.SetDDForm(&w.form);
  b.SkinSet()->SetBtnWhole(skins.AddStrip(60, 25, 4, 1));
  b.SetWholeBtnSplit(44);
  const int arrow = skins.AddStrip(8, 6, 4, 1);
  b.SkinSet()->SetArrow(arrow);
  auto frames = [&] {
    const TBitmap32 c = Drawn(b);
    return std::vector<int>{CellAt(c, 30, 12), CellAt(c, 92, 12)};
  };
  EXPECT_EQ(frames(), (std::vector<int>{0, 0}));
  EXPECT_EQ(b.RightBtnRect(), (TRect{84, 0, 100, 25}));
  Enter(b);
  MoveTo(b, 92, 10);
  EXPECT_EQ(frames(), (std::vector<int>{1, 1}));
  Press(b, 92, 10);
  EXPECT_EQ(frames(), (std::vector<int>{2, 2}));
  Release(b, 92, 10);
  // The left part hovered: the whole skin is hot, the arrow is not, and shows
  // where it lies: its own 8 x 6 centred in the 16 x 25 right part.
  MoveTo(b, 10, 10);
  const TBitmap32 c = Drawn(b);
  EXPECT_EQ(CellAt(c, 30, 12), 1);
  EXPECT_EQ(CellAt(c, 88, 9), 0);
  EXPECT_EQ(CellAt(c, 95, 14), 0);
  EXPECT_EQ(CellAt(c, 87, 12), 1);
  EXPECT_EQ(CellAt(c, 96, 12), 1);
  EXPECT_EQ(CellAt(c, 92, 8), 1);
  EXPECT_EQ(CellAt(c, 92, 15), 1);
  b.SetEnabled(false);
  EXPECT_EQ(frames(), (std::vector<int>{3, 3}));
}

// Where the picture goes for each alignment, with and without a caption; a
// pressed left part moves it by one pixel.
TEST(MenuButtonDraw, PicturePlacement) {
  TestSkins skins;
  TestWindow w(skins.Manager());
  const int graph = skins.AddStrip(10, 10, 1, 1);
  struct Case {
    TAlignment align;
    bool caption;
    int left;  // of the picture, unpressed
  } cases[] = {
      {taLeftJustify, false, 2},
      {taLeftJustify, true, 2},
      {taRightJustify, false, 100 - 2 - 10 - 20},
      {taCenter, false, (100 - 20 - 6 - 10) / 2},
  };
  for (const Case& c : cases) {
    TQuorMenuButton b(nullptr);
    b.SetDDForm(&w.form);
    b.SkinSet()->SetGraph(graph);
    b.SetAlignment(c.align);
    if (c.caption) b.SetCaption("Go");
    TBitmap32 d = Drawn(b);
    EXPECT_EQ(CellAt(d, c.left, 8), 0) << c.align << " " << c.caption;
    EXPECT_EQ(CellAt(d, c.left + 9, 16), 0);
    EXPECT_NE(CellAt(d, c.left - 1, 12), 0);
    EXPECT_NE(CellAt(d, c.left + 10, 12), 0);
    Enter(b);
    MoveTo(b, 5, 5);
    Press(b, 5, 5);
    d = Drawn(b);
    EXPECT_EQ(CellAt(d, c.left + 5, 17), 0) << "pressed: one pixel down";
    EXPECT_NE(CellAt(d, c.left + 5, 7), 0);
    Release(b, 5, 5);
  }
  // Right-aligned with a caption: the caption's width and a margin further left, never past the margin.
  TQuorMenuButton b(nullptr);
  b.SetDDForm(&w.form);
  b.SkinSet()->SetGraph(graph);
  b.SetAlignment(taRightJustify);
  b.SetCaption("A caption far too long");
  EXPECT_EQ(CellAt(Drawn(b), 2, 12), 0);
}

}  // namespace
