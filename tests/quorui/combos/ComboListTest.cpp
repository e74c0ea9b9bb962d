#include <gtest/gtest.h>

#include "ComboFixture.h"
#include "platform/window/KeySyms.h"
#include "quorui/core/QuorColorManager.h"

namespace {

TEST_F(ComboTest, TenItemsShowEightRowsAndScrollThroughThreePositions) {
  AddItems(10);
  TQuorColorManager colours(nullptr);
  struct Case {
    bool border;
    int height;
  } cases[] = {{false, (22 + 2) * 8 + 2 + 12}, {true, (22 + 2) * 8 + 2 + 12 + 2}};
  for (const Case& c : cases) {
    window->SetColorManaer(c.border ? &colours : nullptr);
    EXPECT_EQ(combo->ListBorder(), c.border ? 1 : 0);
    EXPECT_EQ(combo->ListSize(), (TSize{6 + 150 + 6, c.height})) << c.border;
  }
  window->SetColorManaer(nullptr);
  ShowForm();
  Click(OnCombo(40, 12));
  ASSERT_TRUE(combo->FormShowing());
  TQuorScrollBar* bar = combo->ListScroll();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->Visible());
  EXPECT_EQ(bar->Max(), 9);
  EXPECT_EQ(bar->PageSize(), 8);
  EXPECT_EQ(combo->ListForm()->Height(), 206);
  EXPECT_EQ(DrawnRows().front(), "Item 0");
  EXPECT_EQ(DrawnRows().size(), 8u);
  // The wheel over the list: one row a notch, never past the third position.
  const int presents = combo->ListForm()->Presents();
  ws.MoveMouse(OnRow(combo->Items().GetItem(3)));
  for (int want : {1, 2, 2}) {
    ws.Wheel(-1);
    Pump();
    EXPECT_EQ(bar->Position(), want);
  }
  EXPECT_GT(combo->ListForm()->Presents(), presents);
  EXPECT_EQ(DrawnRows().front(), "Item 2");
  EXPECT_EQ(DrawnRows().back(), "Item 9");
  EXPECT_TRUE(combo->FormShowing());
}

// The wheel slides rows under a pointer that does not move: the highlight
// and the hover follow the row now under it, with no move needed.
TEST_F(ComboTest, AfterAWheelTurnTheHoverIsTheRowUnderThePointer) {
  AddItems(12);
  combo->Items().GetItem(5)->SetCaption("Item 5, a caption far too long to fit in the row");
  ShowForm();
  Click(OnCombo(40, 12));
  ASSERT_TRUE(combo->FormShowing());
  TQuorComboListForm* list = combo->ListForm();
  const TPoint pointer = OnRow(combo->Items().GetItem(3));
  ws.MoveMouse(pointer);
  Pump();
  ASSERT_EQ(combo->ItemMouseOver(), combo->Items().GetItem(3));
  // Left of the caption, where only the row's background is drawn.
  const TPoint inList{combo->Items().GetItem(3)->ItemRect.Left + 1, pointer.Y - list->Top()};
  const uint32_t hovered = combo->ListBuffer().Pixel(inList.X, inList.Y);
  struct Step {
    int notches;
    int over;  // the item under the pointer afterwards
  } steps[] = {{-1, 4}, {-1, 5}, {-1, 6}, {1, 5}, {1, 4}};
  for (const Step& s : steps) {
    ws.Wheel(s.notches);
    Pump();
    EXPECT_EQ(combo->ItemMouseOver(), combo->Items().GetItem(s.over)) << s.notches << " to " << s.over;
    EXPECT_EQ(combo->ListBuffer().Pixel(inList.X, inList.Y), hovered) << "to " << s.over;
    // The row that slid away is drawn as any other.
    const TQuorCboxItem* above = combo->Items().GetItem(s.over - 1);
    EXPECT_NE(combo->ListBuffer().Pixel(above->ItemRect.Left + 1,
                                        (above->ItemRect.Top + above->ItemRect.Bottom) / 2),
              hovered);
  }
  // Item 5's caption is cut: its full text became the hint when it slid under the pointer.
  ws.Wheel(-1);
  Pump();
  ASSERT_EQ(combo->ItemMouseOver(), combo->Items().GetItem(5));
  EXPECT_EQ(list->Hint(), combo->Items().GetItem(5)->Caption());
}

TEST(ComboPlace, BelowAboveOrWhereThereIsMoreRoom) {
  const TRect shadow{6, 6, 6, 6};
  const TRect work{0, 0, 1280, 984};
  struct Case {
    TRect box;
    int height;
    bool above;
    int top;
  } cases[] = {
      {{100, 100, 250, 125}, 206, false, 125},  // room below
      {{100, 900, 250, 925}, 206, true, 694},   // near the bottom: above
      {{100, 778, 250, 803}, 181, false, 803},  // exactly fits below
      {{100, 150, 250, 175}, 900, false, 175},  // fits nowhere, more room below
      {{100, 800, 250, 825}, 900, true, 0},     // fits nowhere, more room above: from the top
  };
  for (const Case& c : cases) {
    const ComboListPlace p = PlaceComboList(c.box, {162, c.height}, shadow, work);
    EXPECT_EQ(p.Above, c.above) << c.box.Top << " " << c.height;
    EXPECT_EQ(p.Bounds.Top, c.top) << c.box.Top << " " << c.height;
    EXPECT_EQ(p.Bounds.Left, c.box.Left - 6);
    EXPECT_EQ(p.Bounds.Height(), c.height);
  }
}

TEST_F(ComboTest, TheListOpensOnTheBoxsOwnMonitor) {
  // A second monitor right of the primary, shorter than it.
  ws.SetMonitors(
      {{{0, 0, 1280, 1024}, {0, 0, 1280, 984}, true}, {{1280, 0, 2560, 768}, {1280, 0, 2560, 740}, false}});
  AddItems(10);
  struct Case {
    TPoint form;
    bool above;
  } cases[] = {
      {{1400, 650}, true},   // near the bottom of the second monitor (the primary has room there)
      {{1400, 100}, false},  // high on the second monitor
      {{100, 900}, true},    // near the bottom of the primary
  };
  ShowForm();
  for (const Case& c : cases) {
    form->SetBounds(c.form.X, c.form.Y, 300, 60);
    Pump();
    Click(OnCombo(40, 12));
    ASSERT_TRUE(combo->FormShowing());
    EXPECT_EQ(combo->NeedChangeDisFormStyle(), c.above) << c.form.X << "," << c.form.Y;
    const TRect list = combo->ListForm()->BoundsRect();
    const TPoint box = OnCombo(0, 0);
    if (c.above)
      EXPECT_EQ(list.Bottom, box.Y);
    else
      EXPECT_EQ(list.Top, box.Y + 25);
    Click(OnCombo(40, 12));
    ASSERT_FALSE(combo->FormShowing());
  }
}

TEST_F(ComboTest, HiddenItemsTakeNoRow) {
  AddItems(10);
  for (int i : {1, 4, 5}) combo->Items().GetItem(i)->Visible = false;
  // Seven left: all of them in view, no scroll bar, no blank row.
  EXPECT_EQ(combo->ListSize().cy, (22 + 2) * 7 + 2 + 12);
  ShowForm();
  Click(OnCombo(40, 12));
  ASSERT_TRUE(combo->FormShowing());
  EXPECT_TRUE(!combo->ListScroll() || !combo->ListScroll()->Visible());
  EXPECT_EQ(DrawnRows(),
            (std::vector<std::string>{"Item 0", "Item 2", "Item 3", "Item 6", "Item 7", "Item 8", "Item 9"}));
  // Rows follow each other with the item margin only.
  TQuorCboxItem* two = combo->Items().GetItem(2);
  TQuorCboxItem* zero = combo->Items().GetItem(0);
  EXPECT_EQ(two->ItemRect.Top, zero->ItemRect.Bottom + 2);
  EXPECT_EQ(combo->Items().GetItem(4)->ItemRect.Top, -1);
  // Eleven items with two hidden scroll over the nine visible ones.
  Click(OnCombo(40, 12));
  combo->Items().GetItem(4)->Visible = true;
  combo->Items().Add("Item 10");
  combo->Items().Add("Item 11");
  Click(OnCombo(40, 12));
  ASSERT_TRUE(combo->ListScroll() && combo->ListScroll()->Visible());
  EXPECT_EQ(combo->ListScroll()->Max(), 9);  // ten visible rows
  combo->ListScroll()->Step(VK_END);
  EXPECT_EQ(DrawnRows().back(), "Item 11");
  EXPECT_EQ(DrawnRows().size(), 8u);
}

TEST_F(ComboTest, AClickOnARowChoosesItAndClosesTheList) {
  AddItems(4);
  ShowForm();
  Click(OnCombo(40, 12));
  ASSERT_TRUE(combo->FormShowing());
  Click(OnRow(combo->Items().GetItem(2)));
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(combo->Text(), "Item 2");
  EXPECT_FALSE(combo->FormShowing());
  EXPECT_EQ(events, (std::vector<std::string>{"click Item 2", "closed"}));
  EXPECT_EQ(window->PopupHandle(), 0u);
  // Opened again, the chosen row shows selected; the form kept the focus throughout.
  Click(OnCombo(40, 12));
  EXPECT_TRUE(combo->FormShowing());
  EXPECT_EQ(ws.ActiveWindow(), Win(form));
}

TEST_F(ComboTest, WithoutAutoCloseUpAChoiceLeavesTheListOpen) {
  AddItems(4);
  combo->AutoCloseUp = false;
  ShowForm();
  Click(OnCombo(40, 12));
  Click(OnRow(combo->Items().GetItem(1)));
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_TRUE(combo->FormShowing());
  Click(OnRow(combo->Items().GetItem(3)));
  EXPECT_EQ(combo->ItemIndex(), 3);
  EXPECT_TRUE(combo->FormShowing());
  EXPECT_EQ(events, (std::vector<std::string>{"click Item 1", "click Item 3"}));
}

TEST_F(ComboTest, ACheckBoxPressReleasedOutsideChangesNothing) {
  AddItems(4);
  combo->Setting().SetShowCheckBox(true);
  ShowForm();
  Click(OnCombo(40, 12));
  TQuorCboxItem* one = combo->Items().GetItem(1);
  ws.MoveMouse(OnCheck(one));
  ws.PressButton(MouseButton::Left);
  Pump();
  ws.MoveMouse(OnRow(combo->Items().GetItem(3)));
  ws.ReleaseButton(MouseButton::Left);
  Pump();
  EXPECT_FALSE(one->Checked());
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_TRUE(combo->FormShowing());
  // The next click on a row's caption selects that row.
  TQuorCboxItem* two = combo->Items().GetItem(2);
  Click({combo->ListForm()->Left() + two->CaptionRect.Left + 3, OnRow(two).Y});
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_FALSE(two->Checked());
  // A click on a check box checks that item and leaves the list open.
  Click(OnCombo(40, 12));
  Click(OnCheck(one));
  EXPECT_TRUE(one->Checked());
  EXPECT_TRUE(combo->FormShowing());
  EXPECT_EQ(combo->CheckCount(), 1);
}

// In an open check list Space ticks the row the keys are on, as its square
// does: the same events, the list stays open. Closed, or on a list without
// squares, Space ticks nothing.
TEST_F(ComboTest, SpaceTicksTheKeysRowOfAnOpenCheckList) {
  AddItems(4);
  combo->Setting().SetShowCheckBox(true);
  combo->AutoCloseUp = false;
  ShowForm();
  Click(OnCombo(40, 12));
  ASSERT_TRUE(combo->FormShowing());
  Key(' ');  // no row yet
  EXPECT_EQ(combo->CheckCount(), 0);
  Key(keysym::Down);
  Key(keysym::Down);
  ASSERT_EQ(combo->ItemIndex(), 1);
  events.clear();
  Key(' ');
  TQuorCboxItem* one = combo->Items().GetItem(1);
  EXPECT_TRUE(one->Checked());
  EXPECT_EQ(events, (std::vector<std::string>{"on Item 1", "check Item 1"}));
  EXPECT_TRUE(combo->FormShowing());
  Key(' ');
  EXPECT_FALSE(one->Checked());
  // A refusal holds for the key as for the square.
  combo->OnItemAllowCheck = [](TObject*, TQuorCboxItem*, bool& Allow) { Allow = false; };
  Key(' ');
  EXPECT_FALSE(one->Checked());
  combo->OnItemAllowCheck = nullptr;

  Key(keysym::Escape);
  ASSERT_FALSE(combo->FormShowing());
  Key(' ');
  EXPECT_FALSE(one->Checked());

  combo->Setting().SetShowCheckBox(false);
  Click(OnCombo(40, 12));
  ASSERT_TRUE(combo->FormShowing());
  Key(' ');
  EXPECT_EQ(combo->CheckCount(), 0);
}

TEST_F(ComboTest, APressOutsideTheProgramClosesTheList) {
  AddItems(4);
  ShowForm();
  Click(OnCombo(40, 12));
  ASSERT_TRUE(combo->FormShowing());
  EXPECT_TRUE(combo->ListForm()->PlatformWindow()->HasPointerGrab());
  Click({900, 700});  // the desktop
  EXPECT_FALSE(combo->FormShowing());
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(events, (std::vector<std::string>{"closed"}));
  // Another pop-up of the window opening closes it as well.
  Click(OnCombo(40, 12));
  ASSERT_TRUE(combo->FormShowing());
  MessageRecorder other;
  window->MenuShow(other.Handle());
  Pump();
  EXPECT_FALSE(combo->FormShowing());
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(ComboTest, TheWidthHandlerWorksInPixelsAtTheWindowsScale) {
  window->Dfactor = 2;
  AddItems(3);
  combo->OnGetDropFormWidth = [](TObject*, int& w) { w += 10; };
  // Shadow 6 at 200 %: 12 each side; the handler's 10 pixels are not doubled.
  EXPECT_EQ(combo->ListSize().cx, 12 + 150 + 12 + 10);
}

TEST_F(ComboTest, TheListsShadowIsTranslucentAndItsBodyOpaque) {
  AddItems(3);
  combo->Setting().SetFormAlpha(200);
  ShowForm();
  Click(OnCombo(40, 12));
  const TBitmap32& b = combo->ListBuffer();
  const int midY = b.Height() / 2;
  const uint8_t edge = AlphaComponent(b.Pixel(2, midY));
  EXPECT_GT(edge, 0);
  EXPECT_LT(edge, 200);
  // The body faded to the list's opacity, the shadow keeps its own.
  EXPECT_EQ(AlphaComponent(b.Pixel(b.Width() / 2, midY)), 200);
}

TEST_F(ComboTest, ACutCaptionIsDrawnWithAnEllipsisAndKeptAsTheHint) {
  combo->Items().Add("Short");
  combo->Items().Add("A caption far too long to fit the width of this little list");
  ShowForm();
  Click(OnCombo(40, 12));
  EXPECT_EQ(combo->Items().GetItem(0)->TrackHint, "");
  EXPECT_EQ(combo->Items().GetItem(1)->TrackHint, combo->Items().GetItem(1)->Caption());
  EXPECT_LE(combo->Items().GetItem(1)->CaptionRect.Right, combo->Items().GetItem(1)->ItemRect.Right);
  ws.MoveMouse(OnRow(combo->Items().GetItem(1)));
  Pump();
  EXPECT_EQ(combo->ListForm()->Hint(), combo->Items().GetItem(1)->Caption());
  ws.MoveMouse(OnRow(combo->Items().GetItem(0)));
  Pump();
  EXPECT_EQ(combo->ListForm()->Hint(), "");
}

}  // namespace

namespace {

TEST_F(ComboTest, DropAnimateSlidesTheListInFromTheBox) {
  AddItems(3);
  combo->Setting().DropAnimate = true;
  ShowForm();
  Click(OnCombo(40, 12));
  ASSERT_TRUE(combo->FormShowing());
  auto* w = static_cast<HeadlessWindow*>(combo->ListForm()->PlatformWindow());
  const TBitmap32& full = combo->ListBuffer();
  const int h = full.Height(), x = full.Width() / 2;
  EXPECT_TRUE(combo->Sliding());
  EXPECT_EQ(AlphaComponent(w->Pixels().Pixel(x, h / 2)), 0);  // nothing has come in yet
  clock.Advance(50);
  // Half way: the list's lower part has come in at the window's top, the rest is empty.
  ASSERT_TRUE(combo->Sliding());
  EXPECT_GT(AlphaComponent(w->Pixels().Pixel(x, 8)), 0);
  EXPECT_EQ(AlphaComponent(w->Pixels().Pixel(x, h - 2)), 0);
  clock.Advance(200);
  EXPECT_FALSE(combo->Sliding());
  EXPECT_EQ(w->Pixels().Pixel(x, h / 2), full.Pixel(x, h / 2));
  EXPECT_EQ(w->Pixels().Pixel(x, h - 10), full.Pixel(x, h - 10));
  // Closed while sliding: the slide stops with the list.
  Click(OnCombo(40, 12));
  Click(OnCombo(40, 12));
  EXPECT_TRUE(combo->Sliding());
  Click(OnCombo(40, 12));
  EXPECT_FALSE(combo->FormShowing());
  EXPECT_FALSE(combo->Sliding());
}

}  // namespace

namespace {

TEST_F(ComboTest, AComboFreedWithItsListOpenLeavesNothingRegistered) {
  AddItems(3);
  ShowForm();
  Click(OnCombo(40, 12));
  ASSERT_TRUE(combo->FormShowing());
  ASSERT_NE(window->PopupHandle(), 0u);
  HeadlessWindow* list = static_cast<HeadlessWindow*>(combo->ListForm()->PlatformWindow());
  EXPECT_TRUE(list->IsVisible());
  delete combo;
  combo = nullptr;
  EXPECT_EQ(window->PopupHandle(), 0u);
  Pump();
  // A press where the list was reaches the form's desktop, not a freed list.
  Click({150, 160});
}

}  // namespace
