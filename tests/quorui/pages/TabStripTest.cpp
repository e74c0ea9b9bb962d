/*
 * Checks where the tab strip puts its tabs, arrows and close buttons, how it answers the mouse,
 * and which colours and skin cells it draws. A test needs a layout before it reads a rectangle,
 * which comes from LayoutTabs, from showing the form or from drawing into a bitmap with
 * DrawDirectControl. The rectangles read back then serve as mouse targets or as places to sample
 * pixels. The expected numbers rest on the default settings at scale 1: strip 30 thick, tabs 80 x
 * 25, offset 10, margin 4 and MinSpace 60.
 */
#include <gtest/gtest.h>

#include "PagesFixture.h"
#include "quorui/core/QuorColorManager.h"

namespace {

using Events = std::vector<std::string>;
// The rectangle reported for a tab, arrow or close button that has no place in the layout.
const TRect kNone{-1, -1, -1, -1};

TEST_F(PagesTest, A300By30StripPlacesTwoTabsAndBothArrows) {
  AddPages(4);
  Strip()->LayoutTabs();
  // The tab starts at the offset of 10 and stands on the strip's lower edge, so its top is 30 - 25
  // = 5. The next one follows after the margin: 90 + 4 = 94.
  EXPECT_EQ(Strip()->TabRect(0), (TRect{10, 5, 90, 30}));
  EXPECT_EQ(Strip()->TabRect(1), (TRect{94, 5, 174, 30}));
  // A third tab would span 178 to 258 and leave 42 of the 300 pixels, less than the MinSpace of
  // 60.
  EXPECT_EQ(Strip()->TabRect(2), kNone);
  EXPECT_EQ(Strip()->VisCount(), 2);
  EXPECT_TRUE(Strip()->TabNotFit());
  // Each arrow is 14 x 14, with 4 pixels to the strip's right and bottom edges and 4 between the
  // two.
  EXPECT_EQ(Strip()->ForwardRect(), (TRect{282, 12, 296, 26}));
  EXPECT_EQ(Strip()->BackwardRect(), (TRect{264, 12, 278, 26}));
  EXPECT_EQ(Strip()->TabAtPos(50, 20), pc->Pages(0));
  // x = 92 lies in the gap between 90 and 94. The next check shows that a tab's left and top edges
  // belong to it, and the last one hits the 5 free rows above the tabs.
  EXPECT_EQ(Strip()->TabAtPos(92, 20), nullptr);
  EXPECT_EQ(Strip()->TabAtPos(94, 5), pc->Pages(1));
  EXPECT_EQ(Strip()->TabAtPos(50, 2), nullptr);
}

TEST_F(PagesTest, TabsLieAlongEachSideTowardsThePages) {
  AddPages(2);
  pc->SetBounds(0, 0, 300, 300);
  struct Case {
    TQuorTabPosition pos;
    TRect first, second;
  };
  // Tabs touch the side where the pages are and keep their full width even on a strip only 30
  // wide. On the left they end at x = 30 and so begin at 30 - 80 = -50; on the right they run from
  // 0 to 80. Down the side the step is 25 + 4, from 10 to 39.
  for (const Case& c :
       {Case{TpBottom, {10, 0, 90, 25}, {94, 0, 174, 25}}, Case{TpLeft, {-50, 10, 30, 35}, {-50, 39, 30, 64}},
        Case{TpRight, {0, 10, 80, 35}, {0, 39, 80, 64}}}) {
    pc->SetTabPosition(c.pos);
    Strip()->LayoutTabs();
    EXPECT_EQ(Strip()->TabRect(0), c.first) << c.pos;
    EXPECT_EQ(Strip()->TabRect(1), c.second) << c.pos;
    EXPECT_FALSE(Strip()->TabNotFit());
  }
}

TEST_F(PagesTest, PagesThatCannotShowTakeNoRoomAndOwnSizesCount) {
  AddPages(3);
  pc->Pages(0)->SetCanShow(false);
  pc->Pages(1)->SetTabBtnWidth(50);
  Strip()->LayoutTabs();
  EXPECT_EQ(Strip()->TabRect(0), kNone);
  // With page 0 out, page 1 takes the first place at 10 and its own width of 50 ends it at 60, so
  // page 2 starts at 64.
  EXPECT_EQ(Strip()->TabRect(1), (TRect{10, 5, 60, 30}));
  EXPECT_EQ(Strip()->TabRect(2), (TRect{64, 5, 144, 30}));
  EXPECT_EQ(Strip()->VisCount(), 2);
  EXPECT_FALSE(Strip()->TabNotFit());
  EXPECT_EQ(Strip()->ForwardRect(), kNone);
}

TEST_F(PagesTest, PagesAddedAfterALayoutGetTheirPlaceInIt) {
  AddPages(1);
  ShowForm();
  Strip()->LayoutTabs();
  for (int i = 1; i < 5; ++i) AddPage("late" + std::to_string(i))->SetShowCloseBtn(true);
  Pump();
  std::vector<int> drawn;
  // Set only after Pump, so the list holds just the tabs drawn by the explicit call below.
  pc->OnTabAfterDraw = [&](TObject*, TBitmap32*, const TRect&, int i, TRect&) { drawn.push_back(i); };
  TBitmap32 b(300, 30);
  Strip()->DrawDirectControl(b, b.BoundsRect(), b.BoundsRect());
  EXPECT_EQ(drawn, (std::vector<int>{0, 1}));
  EXPECT_EQ(Strip()->TabRect(4), kNone);
  // The button is 12 pixels wide and ends 2 pixels before the tab's right edge at 174.
  EXPECT_EQ(Strip()->CloseRect(1), (TRect{160, 11, 172, 23}));
}

TEST_F(PagesTest, ATabAHandlerWidenedIsCheckedAgainstTheRoomLeft) {
  AddPages(3);
  pc->OnTabBeforeDraw = [](TObject*, TBitmap32*, const TRect&, int i, TRect& r) {
    // The handler changes the rectangle through its reference. The tab now ends at 94 + 150 = 244,
    // leaving 56 pixels, less than MinSpace, so it loses its place.
    if (i == 1) r.Right = r.Left + 150;
  };
  TBitmap32 b(300, 30);
  Strip()->DrawDirectControl(b, b.BoundsRect(), b.BoundsRect());
  EXPECT_EQ(Strip()->TabRect(1), kNone);
  EXPECT_EQ(Strip()->VisCount(), 1);
  EXPECT_TRUE(Strip()->TabNotFit());
  EXPECT_EQ(Strip()->ForwardRect(), (TRect{282, 12, 296, 26}));
  // A narrower tab moves the next one up.
  pc->OnTabBeforeDraw = [](TObject*, TBitmap32*, const TRect&, int i, TRect& r) {
    // Tab 0 now ends at 50, which puts tab 1 at 54 and tab 2 at 138. Tab 2 ends at 218 and leaves
    // 82 pixels, so all three fit.
    if (i == 0) r.Right = r.Left + 40;
  };
  Strip()->DrawDirectControl(b, b.BoundsRect(), b.BoundsRect());
  EXPECT_EQ(Strip()->TabRect(1), (TRect{54, 5, 134, 30}));
  EXPECT_EQ(Strip()->TabRect(2), (TRect{138, 5, 218, 30}));
}

TEST_F(PagesTest, AClickOnATabActivatesItsPageUnlessTheHandlerTakesIt) {
  AddPages(3);
  ShowForm();
  // The click below aims at TabRect(1), which means nothing until showing the form has produced a
  // layout.
  ASSERT_TRUE(Strip()->HasLayout());
  std::vector<int> selected;
  bool take = false;
  pc->OnTabSelect = [&](TObject* Sender, int i, bool& Handle) {
    EXPECT_EQ(Sender, Strip());
    selected.push_back(i);
    // Setting Handle to true keeps the strip from activating the page, though the handler is still
    // told of the click.
    Handle = take;
  };
  ClickStrip(Strip()->TabRect(1));
  EXPECT_EQ(selected, (std::vector<int>{1}));
  EXPECT_EQ(pc->ActivePage(), pc->Pages(1));
  EXPECT_EQ(events, (Events{"change p1", "changed p1"}));
  take = true;
  ClickStrip(Strip()->TabRect(0));
  EXPECT_EQ(pc->ActivePage(), pc->Pages(1));
  // Pressed on a tab and released elsewhere: nothing is selected.
  take = false;
  selected.clear();
  ws.MoveMouse(OnStrip(20, 20));
  Pump();
  ws.PressButton(MouseButton::Left);
  Pump();
  // x = 250 is empty strip, between the last tab's end at 174 and the backward arrow at 264.
  ws.MoveMouse(OnStrip(250, 20));
  Pump();
  ws.ReleaseButton(MouseButton::Left);
  Pump();
  EXPECT_TRUE(selected.empty());
  EXPECT_EQ(pc->ActivePage(), pc->Pages(1));
}

TEST_F(PagesTest, TheCloseButtonClosesOnlyWhenReleasedOverIt) {
  AddPages(2);
  pc->Pages(1)->SetShowCloseBtn(true);
  std::vector<std::string> asked;
  // The handler leaves the allow flag untouched, and the close further down still goes through: a
  // handler that says nothing agrees.
  pc->OnPageClose = [&](TObject*, TQuorContentPage* p, bool&) { asked.push_back(Name(p)); };
  ShowForm();
  const TRect close = Strip()->CloseRect(1);
  ASSERT_EQ(close, (TRect{160, 11, 172, 23}));
  EXPECT_EQ(Strip()->CloseRect(0), kNone);
  ws.MoveMouse(OnStrip(Centre(close).X, Centre(close).Y));
  Pump();
  EXPECT_EQ(Strip()->CloseOver(), 1);
  ws.PressButton(MouseButton::Left);
  Pump();
  // Still on tab 1 but left of its close button, so the release must not ask to close.
  ws.MoveMouse(OnStrip(120, 20));
  Pump();
  ws.ReleaseButton(MouseButton::Left);
  Pump();
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(pc->Pages(1)->CanShow());

  ClickStrip(close);
  EXPECT_EQ(asked, (std::vector<std::string>{"p1"}));
  EXPECT_FALSE(pc->Pages(1)->CanShow());
  EXPECT_EQ(pc->ActivePage(), pc->Pages(0));
}

TEST_F(PagesTest, TheArrowsScrollOnePageAtATimeToTheLastTabAndBackToZero) {
  // Page 0 cannot show and page 3 neither: the arrows step over them.
  AddPages(7);
  pc->Pages(0)->SetCanShow(false);
  pc->Pages(3)->SetCanShow(false);
  ShowForm();
  std::vector<int> firstTabs;
  // Finds the first tab with a place by its Left, as a missing one has -1. This holds for a top
  // strip only; on a left strip placed tabs start at -50.
  auto firstTab = [&] {
    for (int i = 0; i < pc->PageCount(); ++i)
      if (Strip()->TabRect(i).Left >= 0) return i;
    return -1;
  };
  firstTabs.push_back(firstTab());
  for (int click = 0; click < 8; ++click) {
    ClickStrip(Strip()->ForwardRect());
    firstTabs.push_back(firstTab());
  }
  // 1 2 | 2 4 | 4 5 | 5 6, then the last page shows and forward stops.
  EXPECT_EQ(firstTabs, (std::vector<int>{1, 2, 4, 5, 5, 5, 5, 5, 5}));
  EXPECT_NE(Strip()->TabRect(6), kNone);
  // Both arrows stay while StartIndex is above 0.
  EXPECT_NE(Strip()->BackwardRect(), kNone);
  std::vector<int> back;
  // Four clicks bring the index from 5 to 0, stepping over page 3; the last two show that it stays
  // there.
  for (int click = 0; click < 6; ++click) {
    ClickStrip(Strip()->BackwardRect());
    back.push_back(Strip()->StartIndex());
  }
  EXPECT_EQ(back, (std::vector<int>{4, 2, 1, 0, 0, 0}));

  // Activating a page before the first tab scrolls back to it.
  Strip()->SetStartIndex(4);
  pc->SetActivePage(pc->Pages(2));
  EXPECT_EQ(Strip()->StartIndex(), 2);
}

TEST_F(PagesTest, HintsNameTheArrowsTheCloseButtonAndTheTab) {
  AddPages(4);
  pc->Pages(1)->SetShowCloseBtn(true);
  pc->Pages(0)->SetTabHint("Idle trigger");
  std::vector<std::string> hints;
  ShowForm();
  Strip()->OnVirtualHint = [&](TObject*, const std::string& text) { hints.push_back(text); };
  // The list is built before the first move, from the layout made by ShowForm. The second entry is
  // empty strip.
  for (TRect r : {Strip()->TabRect(0), TRect{200, 0, 210, 10}, Strip()->BackwardRect(),
                  Strip()->ForwardRect(), Strip()->TabRect(1), Strip()->CloseRect(1)}) {
    ws.MoveMouse(OnStrip(Centre(r).X, Centre(r).Y));
    Pump();
  }
  // Seven texts come from six stops, because going straight from one arrow to the other reports an
  // empty hint in between. Tab 1 has no hint of its own and gives an empty text.
  EXPECT_EQ(hints, (std::vector<std::string>{"Idle trigger", "", "Forward", "", "Next", "", "Close"}));
}

TEST_F(PagesTest, TheActiveTabJoinsItsPageWhoseOutlineOpensUnderIt) {
  TQuorColorManager colours(nullptr);
  window->SetColorManaer(&colours);
  auto* a = AddPage("Idle", TColor(0xF0F0F0));
  AddPage("Close apps", TColor(0xF0F0F0));
  for (int i = 0; i < 2; ++i) pc->Pages(i)->SetBorderColor(TColor(0x808080));
  pc->SetActivePage(a);
  ShowForm();
  TBitmap32 shot = Win(form)->Pixels();
  ASSERT_GE(shot.Height(), 200);
  // The picture covers the whole form, so the control's origin is added to each point. The active
  // tab covers x = 10 to 89, as its right bound of 90 is exclusive.
  const TPoint o = pc->OriginInForm();
  const TColor32 line = 0xFF808080, fill = 0xFFF0F0F0;
  // The page's top row at y = 30: closed left of the tab and right of it, open under it.
  EXPECT_EQ(shot.Pixel(o.X + 5, o.Y + 30), line);
  EXPECT_EQ(shot.Pixel(o.X + 10, o.Y + 30), line);
  EXPECT_EQ(shot.Pixel(o.X + 50, o.Y + 30), fill);
  EXPECT_EQ(shot.Pixel(o.X + 88, o.Y + 30), fill);
  EXPECT_EQ(shot.Pixel(o.X + 89, o.Y + 30), line);
  EXPECT_EQ(shot.Pixel(o.X + 150, o.Y + 30), line);
  // The active tab: the page's colour inside a three-sided outline.
  EXPECT_EQ(shot.Pixel(o.X + 10, o.Y + 20), line);
  EXPECT_EQ(shot.Pixel(o.X + 89, o.Y + 20), line);
  EXPECT_EQ(shot.Pixel(o.X + 50, o.Y + 5), line);
  EXPECT_EQ(shot.Pixel(o.X + 12, o.Y + 28), fill);
  // The other tab has no outline.
  EXPECT_NE(shot.Pixel(o.X + 94, o.Y + 20), line);
  EXPECT_NE(shot.Pixel(o.X + 120, o.Y + 5), line);
}

}  // namespace

#include "quorui/controls/TestSkins.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorSkinManager.h"

namespace {

// The statuses OnTabColorSelect hears for the three tabs, drawn once.
std::vector<int> Statuses(TQuorPageControl* pc) {
  // -1 stays for a tab whose status the handler is not asked about.
  std::vector<int> out(size_t(pc->PageCount()), -1);
  pc->OnTabColorSelect = [&](TObject*, int i, int status, TColor&) { out[size_t(i)] = status; };
  TBitmap32 b(300, 30);
  pc->TabControl()->DrawDirectControl(b, b.BoundsRect(), b.BoundsRect());
  // The handler holds a reference to the local vector and must be gone before this returns, or a
  // later repaint would write to a dead object.
  pc->OnTabColorSelect = nullptr;
  return out;
}

TEST_F(PagesTest, PlainTabsReportActiveHoveredPressedAndDisabled) {
  // At 400 wide the third tab, ending at 258, leaves 142 pixels, so all three have a place.
  pc->SetBounds(0, 0, 400, 200);
  AddPages(3);
  ShowForm();
  // The codes are 0 plain, 1 hovered, 2 pressed, 3 disabled and 4 active. The active tab keeps 4
  // even when the control is disabled.
  EXPECT_EQ(Statuses(pc), (std::vector<int>{4, 0, 0}));
  ws.MoveMouse(OnStrip(130, 20));
  Pump();
  EXPECT_EQ(Statuses(pc), (std::vector<int>{4, 1, 0}));
  ws.MoveMouse(OnStrip(210, 20));
  Pump();
  ws.PressButton(MouseButton::Left);
  Pump();
  EXPECT_EQ(Statuses(pc), (std::vector<int>{4, 0, 2}));
  // Over tab 2 sideways but above its top at 5, so the release selects nothing.
  ws.MoveMouse(OnStrip(250, 2));
  Pump();
  ws.ReleaseButton(MouseButton::Left);
  Pump();
  EXPECT_EQ(pc->ActivePage(), pc->Pages(0));
  pc->SetEnabled(false);
  EXPECT_EQ(Statuses(pc), (std::vector<int>{4, 3, 3}));
}

// Skin strips whose cells each have a colour of their own: the colour in the
// middle of a part tells the frame drawn there.
TEST_F(PagesTest, SkinnedTabsButtonsAndArrowsShowTheFrameOfTheirState) {
  struct Case {
    int tabStates;
    bool enabled;
    int active, hovered, plain;
  };
  // The cell used depends on how many the strip has. The active tab takes cell 4 of five, 2 of
  // three and falls back to 0 with only two; disabled tabs take cell 3 of four, or 0 with two.
  for (const Case& c : {Case{5, true, 4, 1, 0}, Case{3, true, 2, 1, 0}, Case{4, false, 3, 3, 3},
                        Case{2, true, 0, 1, 0}, Case{2, false, 0, 0, 0}}) {
    SCOPED_TRACE(std::to_string(c.tabStates) + (c.enabled ? " enabled" : " disabled"));
    TestSkins skins;
    window->SetSkinManager(skins.Manager());
    pc->SkinSet().SetTab(skins.AddStrip(8, 8, c.tabStates, 1));
    pc->SkinSet().SetClose(skins.AddStrip(10, 10, 4, 1));
    pc->SkinSet().SetBtn(skins.AddStrip(12, 12, 4, 2));
    while (pc->PageCount() > 0) delete pc->Pages(0);
    AddPages(4);
    pc->Pages(1)->SetShowCloseBtn(true);
    ShowForm();
    // From the second case on the pointer already rests at (120, 20), so it goes to another point
    // of tab 1 first to make a real move.
    ws.MoveMouse(OnStrip(100, 20));
    Pump();
    ws.MoveMouse(OnStrip(120, 20));
    Pump();
    ASSERT_EQ(Strip()->BtnOver(), 1);
    // A disabled control loses its hover.
    pc->SetEnabled(c.enabled);
    TBitmap32 b(300, 30);
    Strip()->DrawDirectControl(b, b.BoundsRect(), b.BoundsRect());
    auto at = [&](const TRect& r) { return b.Pixel(Centre(r).X, Centre(r).Y); };
    EXPECT_EQ(at({10, 5, 30, 30}), CellColor(c.active));
    EXPECT_EQ(at({100, 5, 120, 30}), CellColor(c.hovered));
    // The close button keeps its skin's size, 2 pixels in from the tab's right edge.
    EXPECT_EQ(Strip()->CloseRect(1), (TRect{162, 13, 172, 23}));
    // The pointer is on the tab but not on its close button, which therefore shows its plain cell,
    // or cell 3 when disabled. The arrows below keep their plain cell in both cases.
    EXPECT_EQ(at(Strip()->CloseRect(1)), CellColor(c.enabled ? 0 : 3));
    // Backward arrow: image 0; forward: image 1, whose cells follow image 0's four.
    EXPECT_EQ(Strip()->ForwardRect(), (TRect{284, 14, 296, 26}));
    EXPECT_EQ(at(Strip()->BackwardRect()), CellColor(0));
    EXPECT_EQ(at(Strip()->ForwardRect()), CellColor(4));
    pc->SetEnabled(true);
    // The skins end with this pass of the loop while the window lives on, so it must let go of
    // their manager first.
    window->SetSkinManager(nullptr);
  }
}

}  // namespace
