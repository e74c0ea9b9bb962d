/*
 * Checks a colour manager: its starting colours, when and with what sender it reports a change,
 * what an assignment copies, which colour a control state gets, and which instance serves as the
 * default. One table pairs getters with expected colours and feeds two tests; the construction
 * test compares against the expected values, while the assignment test uses only the getters to
 * compare two managers. The tests build their own managers as locals, so none outlives its test,
 * and the last one depends on that because it starts by requiring that no default exists.
 */
#include "quorui/core/QuorColorManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using Getter = std::function<TColor(const TQuorColorManager&)>;
struct DefaultCase {
  const char* name;
  // Reads one colour from whichever manager it is given, so the same row can be run against
  // several managers.
  Getter get;
  TColor expected;
};

// The path is written without its final parentheses: the macro adds the call inside the lambda and
// also turns the path into the text shown on failure. The value lands in a braced initializer,
// where a constant that does not fit TColor would be a narrowing error; hence the explicit cast on
// the Slider normal row.
#define COLOR_CASE(path, value)                                       \
  DefaultCase {                                                       \
#path, [](const TQuorColorManager& m) { return m.path(); }, value \
  }

const std::vector<DefaultCase>& Defaults() {
  // Built on the first call and shared afterwards. A row added here is checked by both the
  // construction test and the assignment test.
  static const std::vector<DefaultCase> cases = {
      COLOR_CASE(Font()->Common()->GetNormal, clBlack),
      COLOR_CASE(Font()->Common()->GetOver, clBlack),
      COLOR_CASE(Font()->Common()->GetDown, clBlack),
      COLOR_CASE(Font()->Common()->GetDisable, clGrayText),
      COLOR_CASE(Font()->Menu()->GetNormal, clBlack),
      COLOR_CASE(Font()->Menu()->GetOver, clBlack),
      COLOR_CASE(Font()->Menu()->GetDown, clBlack),
      COLOR_CASE(Font()->Menu()->GetDisable, clBlack),
      COLOR_CASE(Font()->Menu()->GetSelect, clHighlight),
      COLOR_CASE(Font()->Btn()->GetNormal, clBlack),
      COLOR_CASE(Font()->Btn()->GetOver, clBlack),
      COLOR_CASE(Font()->Btn()->GetDown, clBlack),
      COLOR_CASE(Font()->Btn()->GetDisable, clGrayText),
      COLOR_CASE(Font()->Btn()->GetSelect, clBlack),
      COLOR_CASE(Font()->Btn()->GetFocus, clBlack),
      COLOR_CASE(Btn()->GetNormal, 0xF8F8F8),
      COLOR_CASE(Btn()->GetOver, 0xFDF0E6),
      COLOR_CASE(Btn()->GetDown, 0xFDF0E6),
      COLOR_CASE(Btn()->GetDisable, 0xF3F3F3),
      COLOR_CASE(Btn()->GetSelect, clHighlight),
      COLOR_CASE(Btn()->GetFocus, 0xF8F8F8),
      COLOR_CASE(Font()->Item()->GetNormal, clBlack),
      COLOR_CASE(Font()->Item()->GetOver, clWhite),
      COLOR_CASE(Font()->Item()->GetDown, clWhite),
      COLOR_CASE(Font()->Item()->GetDisable, clGrayText),
      COLOR_CASE(Font()->Item()->GetSelect, clWhite),
      COLOR_CASE(Font()->Item()->GetFocus, clWhite),
      COLOR_CASE(Item()->GetNormal, clNone),
      COLOR_CASE(Item()->GetOver, 0xF0CAA6),
      COLOR_CASE(Item()->GetDown, 0xF0CAA6),
      COLOR_CASE(Item()->GetDisable, clSilver),
      COLOR_CASE(Item()->GetSelect, clHighlight),
      COLOR_CASE(Item()->GetFocus, clHotLight),
      COLOR_CASE(Bar()->GetNormal, 0xF0CAA6),
      COLOR_CASE(Bar()->GetOver, clHighlight),
      COLOR_CASE(Bar()->GetDown, clHighlight),
      COLOR_CASE(Bar()->GetDisable, clGray),
      COLOR_CASE(Bar()->GetSelect, clHotLight),
      COLOR_CASE(Bar()->GetFocus, clBlue),
      COLOR_CASE(Border()->GetNormal, 0xADADAD),
      COLOR_CASE(Border()->GetActive, 0xE8B383),
      COLOR_CASE(Border()->GetDisable, 0xBFBFBF),
      COLOR_CASE(Caption()->GetNormal, clWhite),
      COLOR_CASE(Caption()->GetActive, clWhite),
      COLOR_CASE(Font()->Caption()->GetNormal, clBlack),
      COLOR_CASE(Font()->Caption()->GetActive, clBlack),
      COLOR_CASE(Star()->GetBack, clSilver),
      COLOR_CASE(Star()->GetFront, 0x00BAFE),
      COLOR_CASE(Triangle()->GetNormal, 0x7E7E7E),
      COLOR_CASE(Triangle()->GetOver, 0xAEAEAE),
      COLOR_CASE(Triangle()->GetDown, 0x737373),
      COLOR_CASE(Triangle()->GetDisable, 0xC6C6C6),
      COLOR_CASE(Check()->GetNormal, clBlack),
      COLOR_CASE(Check()->GetOver, clBlack),
      COLOR_CASE(Check()->GetDown, clBlack),
      COLOR_CASE(Check()->GetDisable, clGray),
      COLOR_CASE(Check()->GetSelect, clHighlight),
      COLOR_CASE(Head()->GetNormal, clWhite),
      COLOR_CASE(Head()->GetOver, 0xF9EBD9),
      COLOR_CASE(Head()->GetDown, 0xF4DCBC),
      COLOR_CASE(Head()->GetDisable, 0xF3F3F3),
      COLOR_CASE(Head()->GetSelect, 0xFFE8CC),
      COLOR_CASE(Line()->GetSplit, clSilver),
      COLOR_CASE(Line()->GetInput, clBlack),
      COLOR_CASE(Line()->GetInputSelect, clFuchsia),
      COLOR_CASE(Line()->GetMenuSplit, clSilver),
      COLOR_CASE(Line()->GetHeadSplit, clSilver),
      COLOR_CASE(Line()->GetExpand, clBlack),
      COLOR_CASE(Line()->GetScrollCenter, clWhite),
      COLOR_CASE(Font()->Edit()->GetPass, clBlack),
      COLOR_CASE(Font()->Edit()->GetSelect, clWhite),
      COLOR_CASE(Font()->Edit()->GetOver, 0xF0CAA6),
      COLOR_CASE(Font()->Edit()->GetDown, 0xF0CAA6),
      COLOR_CASE(Font()->Edit()->GetDisable, clGrayText),
      COLOR_CASE(Font()->Edit()->GetLink, 0xF0CAA6),
      COLOR_CASE(MenuBar()->GetSelect, clHotLight),
      COLOR_CASE(MenuBar()->GetOver, 0xF0CAA6),
      COLOR_CASE(MenuBar()->GetDown, clHighlight),
      COLOR_CASE(Select()->GetEdit, clHighlight),
      COLOR_CASE(Select()->GetListBox, 0xF0CAA6),
      COLOR_CASE(Form()->GetMsg, clWhite),
      COLOR_CASE(Form()->GetMain, clBtnFace),
      COLOR_CASE(Form()->GetDrop, clWhite),
      COLOR_CASE(Form()->GetMenu, clWhite),
      COLOR_CASE(Form()->GetHint, clWhite),
      COLOR_CASE(Progress()->GetBack, clSilver),
      COLOR_CASE(Progress()->GetLoad, 0xF0CAA6),
      COLOR_CASE(Progress()->GetFront, clHighlight),
      COLOR_CASE(Switch()->GetSwitchOff, clGray),
      COLOR_CASE(Switch()->GetSwitchOn, clHotLight),
      COLOR_CASE(Switch()->GetBtn, 0xF8F8F8),
      COLOR_CASE(Switch()->GetBtnOver, 0xFDF0E6),
      COLOR_CASE(Switch()->GetBtnDown, 0xFDF0E6),
      COLOR_CASE(Switch()->GetBoard, clSilver),
      COLOR_CASE(Slider()->GetNormal, static_cast<TColor>(0xFF000000)),
      COLOR_CASE(Slider()->GetOver, clBtnShadow),
      COLOR_CASE(Slider()->GetDown, clBtnShadow),
      COLOR_CASE(Slider()->GetSelect, clHighlight),
      COLOR_CASE(Slider()->GetDisable, clNone),
  };
  return cases;
}

}  // namespace

TEST(QuorColorManager, DefaultsAfterConstruction) {
  TQuorColorManager m;
  // EXPECT rather than ASSERT lets the loop go on, so one run lists every wrong default by its
  // path.
  for (const DefaultCase& c : Defaults()) EXPECT_EQ(c.get(m), c.expected) << c.name;
}

TEST(QuorColorManager, ChangeEventsOnlyOnRealChangesWithTheSetAsSender) {
  TQuorColorManager m;
  std::vector<TQuorColorSet*> senders;
  m.OnColorChange = [&](TQuorColorSet* s) { senders.push_back(s); };

  // Depends on the Btn normal row of the defaults table; if that default changes, this call
  // becomes a real change and the next check fails.
  m.Btn()->SetNormal(0xF8F8F8);  // its current value
  EXPECT_TRUE(senders.empty());
  m.Btn()->SetNormal(clRed);
  m.Btn()->SetNormal(clRed);
  // Two calls with clRed give one event, as the second finds the colour already stored. ASSERT
  // stops the test here on a wrong count, before senders[0] is read.
  ASSERT_EQ(senders.size(), 1u);
  EXPECT_EQ(senders[0], m.Btn());
  EXPECT_EQ(m.Btn()->GetNormal(), clRed);

  // Font sets report themselves too, through the same manager.
  m.Font()->Edit()->SetLink(clBlue);
  m.Switch()->SetSwitchOn(clLime);
  m.Switch()->SetBtnOver(clLime);
  m.Switch()->SetBtnDown(clLime);
  m.Switch()->SetBtnDown(clLime);
  // One event from Btn, one from Edit and three from Switch make five; the repeated SetBtnDown
  // adds none. Index 1 is therefore Edit, and 2 to 4 are Switch.
  ASSERT_EQ(senders.size(), 5u);
  EXPECT_EQ(senders[1], m.Font()->Edit());
  EXPECT_EQ(senders[2], m.Switch());
  EXPECT_EQ(senders[4], m.Switch());
}

TEST(QuorColorManager, AssignCopiesEverythingWithoutEvents) {
  TQuorColorManager a, b;
  // Six sets each get one colour that differs from its default, so a set left out of the copy
  // shows up as a mismatch below. The handlers are attached only afterwards, so these edits are
  // not counted.
  b.Btn()->SetFocus(clRed);
  b.Font()->Menu()->SetSelect(clGreen);
  b.Switch()->SetBoard(clNavy);
  b.Progress()->SetLoad(clTeal);
  b.Slider()->SetDisable(clOlive);
  b.Line()->SetScrollCenter(clPurple);
  int events = 0;
  a.OnColorChange = [&](TQuorColorSet*) { ++events; };
  int eventsOfB = 0;
  b.OnColorChange = [&](TQuorColorSet*) { ++eventsOfB; };
  a.Assign(b);
  EXPECT_EQ(events, 0);
  // Compares with b, not with c.expected, since six rows of b no longer hold their defaults.
  for (const DefaultCase& c : Defaults()) EXPECT_EQ(c.get(a), c.get(b)) << c.name;
  // Pins one copied value to a constant, because the loop alone would also pass if both managers
  // still held their defaults.
  EXPECT_EQ(a.Slider()->GetDisable(), clOlive);
  // The copied sets still belong to their own manager.
  a.Btn()->SetFocus(clLime);
  a.Font()->Menu()->SetSelect(clLime);
  EXPECT_EQ(events, 2);
  EXPECT_EQ(eventsOfB, 0);
  // The owner is not among the things copied: after the assignment the set still points to a,
  // which is why the two edits above counted for a and not for b.
  EXPECT_EQ(a.Btn()->Owner(), &a);
  // The hidden Select of the check sets travels with an assignment.
  TQuorCheckColor check(nullptr);
  check.Assign(*b.Head());
  // This is the default Select of Head, which none of the edits to b touched.
  EXPECT_EQ(check.GetSelect(), 0xFFE8CC);
  // A set without a manager still stores its values.
  check.SetNormal(clRed);
  EXPECT_EQ(check.GetNormal(), clRed);
}

// Disabled wins, then selected (only where the set has a Select colour), then
// pressed, then hovered.
TEST(QuorColorManager, StateColorByPrecedence) {
  TQuorColorManager m;
  TQuorBaseMenuColor& menu = *m.Font()->Menu();
  // Distinct numbers stand in for colours, so the result tells which state was chosen.
  menu.SetNormal(1), menu.SetOver(2), menu.SetDown(3), menu.SetDisable(4), menu.SetSelect(5);
  TQuorBaseColor& common = *m.Font()->Common();
  common.SetNormal(1), common.SetOver(2), common.SetDown(3), common.SetDisable(4);
  struct Case {
    bool disabled, pressed, hovered, selected;
    TColor menu, common;
  } cases[] = {{false, false, false, false, 1, 1},
               {false, false, true, false, 2, 2},
               {false, true, true, false, 3, 3},
               {true, true, true, true, 4, 4},
               {false, true, true, true, 5, 3}};
  for (const Case& k : cases) {
    // The flags go in as disabled, pressed, hovered, selected. In the last row the item is
    // pressed, hovered and selected: menu gives its Select colour 5, while common has none and
    // falls through to Down, 3.
    EXPECT_EQ(StateColor(menu, k.disabled, k.pressed, k.hovered, k.selected), k.menu);
    EXPECT_EQ(StateColor(common, k.disabled, k.pressed, k.hovered, k.selected), k.common);
  }
  // This overload takes a single state and needs no precedence.
  EXPECT_EQ(StateColor(menu, bsSelect), 5);
  EXPECT_EQ(StateColor(menu, bsDisable), 4);
}

TEST(QuorColorManager, FirstManagerIsTheDefaultUntilItIsDestroyed) {
  // Fails if a manager is still alive as the default from elsewhere in the process, such as a
  // static one.
  ASSERT_EQ(TQuorColorManager::Default(), nullptr);
  auto first = std::make_unique<TQuorColorManager>();
  {
    // Created and destroyed while first is the default; neither step may disturb it.
    TQuorColorManager second;
    EXPECT_EQ(TQuorColorManager::Default(), first.get());
  }
  EXPECT_EQ(TQuorColorManager::Default(), first.get());
  // Stays alive past first, to show that an existing manager is not promoted when the default
  // goes.
  auto third = std::make_unique<TQuorColorManager>();
  first.reset();
  EXPECT_EQ(TQuorColorManager::Default(), nullptr);
  // A manager created while there is no default becomes it.
  TQuorColorManager fourth;
  // The empty place goes to the next manager constructed, even though third is older and still
  // alive.
  EXPECT_EQ(TQuorColorManager::Default(), &fourth);
}
