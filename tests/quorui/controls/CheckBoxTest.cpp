/*
 * Exercises a check box both alone and as a radio item in a group. State is changed by mouse
 * helpers or from code, and the tests compare the resulting events, since a click, a change from
 * code and a silent change of a sibling notify differently. The painting tests draw into a bitmap
 * and sample it; the cut-caption state and the hint derived from it are checked after such a draw.
 */
#include <gtest/gtest.h>

#include "ControlTestUtil.h"
#include "quorui/controls/QuorCaptionEffect.h"
#include "quorui/controls/QuorCheckBox.h"

namespace {

// Two radio items in group 1, with a checked, and a third checked item in group 2. The parent is
// declared first, so it is destroyed after the boxes that live on it.
struct RadioGroup : ::testing::Test {
  TestParent p;
  std::unique_ptr<TQuorCheckBox> a = p.Add<TQuorCheckBox>(0, 0);
  std::unique_ptr<TQuorCheckBox> b = p.Add<TQuorCheckBox>(0, 20);
  std::unique_ptr<TQuorCheckBox> other = p.Add<TQuorCheckBox>(0, 40);
  int changesA = 0, changesB = 0, radioA = 0, radioB = 0;
  void SetUp() override {
    for (TQuorCheckBox* c : {a.get(), b.get(), other.get()}) {
      c->SetRadioItem(true);
      c->SetGroupIndex(1);
    }
    other->SetGroupIndex(2);
    // Checked only after it moved to group 2; in group 1, checking a would have unchecked it.
    other->SetChecked(true);
    a->SetChecked(true);
    // Handlers are attached once the starting state is set, so the counters start from zero and
    // show only what a test does.
    a->OnChange = [&](TObject*) { ++changesA; };
    b->OnChange = [&](TObject*) { ++changesB; };
    a->OnRadioChange = [&](TObject*, bool&) { ++radioA; };
    b->OnRadioChange = [&](TObject*, bool&) { ++radioB; };
  }
};

}  // namespace

// A radio item cannot be clicked off. OnRadioChange is still asked, because it comes before the
// decision, but with no change of state OnChange stays quiet.
TEST_F(RadioGroup, ClickingTheCheckedItemChangesNothing) {
  ClickAt(*a, 5, 5);
  EXPECT_TRUE(a->Checked());
  EXPECT_EQ(radioA, 1);
  EXPECT_EQ(changesA, 0);
  EXPECT_EQ(changesB, 0);
}

// The sibling loses its check without an OnChange of its own, so a handler hears one event per
// selection, from the item that was clicked.
TEST_F(RadioGroup, ClickingAnUncheckedItemUnchecksItsSiblingSilently) {
  ClickAt(*b, 5, 5);
  EXPECT_TRUE(b->Checked());
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(other->Checked()) << "another group is left alone";
  EXPECT_EQ(changesB, 1);
  EXPECT_EQ(changesA, 0);
  EXPECT_EQ(radioB, 1);
}

TEST(CheckBox, ParentHearsOfEachChange) {
  struct Recorder : TWinControl {
    using TWinControl::TWinControl;
    std::vector<LPARAM> changed;
    void WndProc(TMessage& m) override {
      // Records the sender carried in LParam, then passes the message on so that the normal
      // handling still runs.
      if (m.Msg == CM_CHANGED) changed.push_back(m.LParam);
      TWinControl::WndProc(m);
    }
  } parent(nullptr);
  TQuorCheckBox c(nullptr);
  c.SetParent(&parent);
  c.SetChecked(true);
  c.SetChecked(true);
  c.SetChecked(false);
  // Three calls but two messages: setting true a second time changes nothing and is not reported.
  EXPECT_EQ(parent.changed, (std::vector<LPARAM>{LPARAM(&c), LPARAM(&c)}));
  c.SetParent(nullptr);
}

TEST_F(RadioGroup, VetoStopsEverything) {
  b->OnRadioChange = [&](TObject*, bool& dochange) { dochange = false; };
  // A check box acts on the press, not on the release, so the veto is checked before the button
  // comes up.
  Press(*b, 5, 5);
  EXPECT_FALSE(b->Checked());
  EXPECT_FALSE(b->IsMouseDown()) << "not even the press is taken";
  Release(*b, 5, 5);
  EXPECT_TRUE(a->Checked());
}

TEST(CheckBox, LeftPressTogglesOtherButtonsDoNot) {
  TQuorCheckBox c(nullptr);
  // Puts the control in its loading phase. Changes made now fire OnChange but do not mark the
  // control as changed; that starts after Loaded.
  c.BeginLoading();
  int changes = 0;
  c.OnChange = [&](TObject*) { ++changes; };
  ClickAt(c, 5, 5);
  EXPECT_TRUE(c.Checked());
  ClickAt(c, 5, 5, mbRight);
  ClickAt(c, 5, 5, mbMiddle);
  EXPECT_TRUE(c.Checked());
  c.SetEnabled(false);
  ClickAt(c, 5, 5);
  EXPECT_TRUE(c.Checked());
  EXPECT_EQ(changes, 1);
  c.SetChecked(true);
  EXPECT_EQ(changes, 1) << "setting the same state fires nothing";
  EXPECT_FALSE(c.GetHasChanged()) << "changed flag only once loaded";
  c.Loaded();
  // The box is still disabled here. That blocks the mouse, but not a change from code.
  c.SetChecked(false);
  EXPECT_TRUE(c.GetHasChanged());
}

// 4 states x 2 images: the cell for each state, checked or not.
TEST(CheckBox, SkinCells) {
  // Unlike the push button, the two images of one state lie side by side: cell = state x 2 +
  // checked, with normal 0, hovered 1, pressed 2 and disabled 3. Pressed and checked is 2 x 2 + 1
  // = 5.
  struct Case {
    bool enabled, pressed, hovered, checked;
    int cell;
  } cases[] = {{true, false, false, false, 0}, {true, false, false, true, 1}, {true, false, true, false, 2},
               {true, false, true, true, 3},   {true, true, false, true, 5},  {false, false, false, true, 7},
               {false, false, false, false, 6}};
  TestSkins skins;
  const int idx = skins.AddStrip(14, 14, 4, 2);
  for (const Case& k : cases) {
    EXPECT_EQ(CheckBoxSkinCell(k.enabled, k.pressed, k.hovered, k.checked, 4, 2), k.cell);
    TQuorCheckBox c(nullptr);
    TestWindow win_c(skins.Manager());
  c.SetDDForm(&win_c.form);
    c.SkinSet()->SetCheck(idx);
    c.SetChecked(k.checked);
    if (k.hovered) Enter(c);
    // Sets the flag directly, because a real press would also toggle the check state the row asks
    // for.
    if (k.pressed) c.SetIsMouseDown(true);
    c.SetEnabled(k.enabled);
    TBitmap32 b = Canvas(100, 20);
    c.DrawControlRect(b, b.BoundsRect(), 255);
    // The box starts at the margin of 2 and is 14 wide, so this samples its middle.
    EXPECT_EQ(CellAt(b, 2 + 7, 10), k.cell);
  }
  // A strip with fewer states shows cell 0 for a state it lacks.
  EXPECT_EQ(CheckBoxSkinCell(false, false, false, true, 2, 2), 0);
}

TEST(CheckBox, MarkWithoutSkinAndCaptionHint) {
  TQuorCheckBox c(nullptr);
  // Turns off the SVG resource so that the plain drawn frame and tick are tested.
  c.UseSvgRes = false;
  c.SetCaption("Close applications before the action runs");
  c.SetHint("Designer");
  c.SetBounds(0, 0, 400, 20);
  TBitmap32 b = Canvas(400, 20);
  c.DrawControlRect(b, b.BoundsRect(), 255);
  EXPECT_FALSE(c.CaptionCut());
  EXPECT_EQ(c.Hint(), "Designer");
  // The box is 12 x 12 and centred in height, (20 - 12) / 2 = 4. The next check looks 3 pixels
  // further in, where only a tick leaves ink.
  EXPECT_TRUE(AnyInk(b, TRect{2, 4, 14, 16}, kBg)) << "the black frame of the box";
  EXPECT_FALSE(AnyInk(b, TRect{5, 7, 11, 13}, kBg)) << "no tick yet";
  c.SetChecked(true);
  b.Clear(kBg);
  c.DrawControlRect(b, b.BoundsRect(), 255);
  EXPECT_TRUE(AnyInk(b, TRect{5, 7, 11, 13}, kBg));

  c.SetBounds(0, 0, 80, 20);
  TBitmap32 narrow = Canvas(80, 20);
  c.DrawControlRect(narrow, narrow.BoundsRect(), 255);
  EXPECT_TRUE(c.CaptionCut());
  EXPECT_EQ(c.Hint(), c.Caption());
  c.SetBounds(0, 0, 400, 20);
  c.DrawControlRect(b, b.BoundsRect(), 255);
  EXPECT_EQ(c.Hint(), "Designer");
}

TEST(CheckBox, AutoFit) {
  TQuorCheckBox c(nullptr);
  c.SetCaption("Log off");
  c.SetAutoFit(true);
  c.Loaded();
  const TSize ext = CaptionExtent(c.Font(), "Log off");
  // Box 12, margin 2, spacing 2, text, margin 2. A text of 40 x 13 gives 58 wide and max(12, 17) =
  // 17 high.
  EXPECT_EQ(c.Width(), 12 + 2 + 2 + ext.cx + 2);
  EXPECT_EQ(c.Height(), std::max(12, 4 + ext.cy));
}

TEST(CheckBox, WordBreakWrapsALongCaption) {
  TQuorCheckBox c(nullptr);
  c.SetCaption("Close every application before the computer shuts down");
  c.SetBounds(0, 0, 120, 60);
  TBitmap32 b = Canvas(120, 60);
  c.DrawControlRect(b, b.BoundsRect(), 255);
  EXPECT_TRUE(c.CaptionCut());
  // The first draw cut the caption and made it the hint. Wrapping makes it fit, so the next draw
  // has to bring back the empty hint.
  c.SetWordBreak(true);
  c.DrawControlRect(b, b.BoundsRect(), 255);
  EXPECT_FALSE(c.CaptionCut());
  EXPECT_EQ(c.Hint(), "") << "the saved hint is back";
  EXPECT_GT(c.TextRect().Height(), 20);
}
