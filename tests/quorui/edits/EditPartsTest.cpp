// The edit's parts: layout arithmetic of the box, check box and extra
// button, their clicks, hints, and the up-down's range and repeat.
#include <gtest/gtest.h>

#include "EditFixture.h"
#include "quorui/FakeFormComponent.h"
#include "quorui/controls/TestSkins.h"
#include "quorui/core/QuorSkinItem.h"

// Each row sets up a fresh edit and reads the insets and rects that come out. The parts add up
// inward from each side: in the check box row the box spans 2..14 after its margin of 2, and
// another 2 puts the text at 16. On the right, 4 pixels of margin and the 20-pixel button give 24,
// so the button starts at 200 - 24 = 176, where the text area ends. At 150 % the left shadow 3
// becomes 4.5 and then 4, so the text starts at 4 + 3 + 18 + 3 = 28.
TEST_F(EditTest, LayoutOfTheParts) {
  struct Case {
    const char* name;
    double factor;
    bool box, check, extra;
    int wantLeft, wantRight;
    TRect wantBtn, wantCheck;
  };
  // 200 x 30 edit; margins Txt, Check, Btn 2; BtnWidth 20; shadow L3 T2 R4 B2.
  const Case cases[] = {
      {"plain", 1, false, false, false, 2, 2, {-1, -1, -1, -1}, {-1, -1, -1, -1}},
      {"skinned box: shadow margins", 1, true, false, false, 5, 6, {-1, -1, -1, -1}, {-1, -1, -1, -1}},
      {"check box", 1, false, true, false, 16, 2, {-1, -1, -1, -1}, {2, 9, 14, 21}},
      {"extra button", 1, false, false, true, 2, 24, {176, 2, 196, 28}, {-1, -1, -1, -1}},
      {"all at 150 % (halves round to even)",
       1.5,
       true,
       true,
       true,
       28,
       42,
       {158, 3, 188, 27},
       {7, 6, 25, 24}},
  };
  // The host and the skins live for one pass only, while the form lives for the whole test. The
  // edit is therefore detached from the host and deleted before the pass ends.
  for (const Case& c : cases) {
    TestSkins skins;
    const int box = skins.AddStrip(10, 10, 1, 1);
    skins.Item(box)->Shadow = {3, 2, 4, 2};
    FakeFormComponent host(nullptr);
    host.SetSkinManager(skins.Manager());
    host.Dfactor = c.factor;
    auto* e = Add<TQuorEdit>(10, 10, 200, 30);
    e->SetDDForm(&host);
    if (c.box) e->SkinSet()->SetBox(box);
    e->SetShowCheckBox(c.check);
    e->ExtraSet()->SetShowExtra(c.extra);
    // Lays the parts out now instead of waiting for a paint, after the setters above have settled
    // what is shown and at which scale.
    e->PlaceParts();
    EXPECT_EQ(e->EditLeft(), c.wantLeft) << c.name;
    EXPECT_EQ(e->EditRight(), c.wantRight) << c.name;
    EXPECT_EQ(e->BtnExtraRect(), c.wantBtn) << c.name;
    EXPECT_EQ(e->CheckRect(), c.wantCheck) << c.name;
    e->SetDDForm(nullptr);
    delete e;
  }
}

// The button counts a click only if it is visible at the press and the pointer is still over it at
// the release.
TEST_F(EditTest, ExtraButtonClicksOnlyWhenShownAndReleasedOverIt) {
  auto* e = Add<TQuorEdit>(10, 10, 200, 30);
  int clicks = 0;
  e->OnBtnExtraClick = [&](TObject*) { ++clicks; };
  e->ExtraSet()->SetShowExtra(true);
  e->ExtraSet()->SetAutoHide(true);
  e->PlaceParts();
  // Read while AutoHide hides the button and reused once there is text, so a hidden button must
  // keep its place. The -1 rect of a part that is switched off would put mid at (-1, -1), outside
  // the edit, and the later click would miss.
  const TRect b = e->BtnExtraRect();
  const TPoint mid{(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2};
  ClickOn(e, mid.X, mid.Y);
  EXPECT_EQ(clicks, 0);  // hidden while the edit is empty
  e->SetText("secret");
  ClickOn(e, mid.X, mid.Y);
  EXPECT_EQ(clicks, 1);
  // Pressed on the button, released elsewhere: no click.
  ws.MoveMouse(e->ClientToScreen(mid));
  ws.PressButton(MouseButton::Left);
  // The move away has to come between press and release; that order alone separates this from the
  // click counted above.
  ws.MoveMouse(e->ClientToScreen({20, 15}));
  ws.ReleaseButton(MouseButton::Left);
  Pump();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(e->Text(), "secret");  // and the press never reached the text
}

// Hint() has one value at a time: ExtraHint stands in for it while the pointer is over the button.
// The edit has to keep its own hint aside meanwhile, or it would be lost after the first visit.
TEST_F(EditTest, ButtonHintGivesTheEditsOwnHintBack) {
  auto* e = Add<TQuorEdit>(10, 10, 200, 30);
  e->SetHint("designer's hint");
  e->ExtraSet()->SetShowExtra(true);
  e->ExtraSet()->ExtraHint = "Show the password";
  e->PlaceParts();
  const TRect b = e->BtnExtraRect();
  ws.MoveMouse(e->ClientToScreen({(b.Left + b.Right) / 2, 15}));
  Pump();
  EXPECT_TRUE(e->BtnExtraOver());
  EXPECT_EQ(e->Hint(), "Show the password");
  ws.MoveMouse(e->ClientToScreen({20, 15}));
  Pump();
  EXPECT_FALSE(e->BtnExtraOver());
  EXPECT_EQ(e->Hint(), "designer's hint");
}

// A whole click on the box flips Checked and raises OnCheckChange once. The pressed states of the
// box and of the edit must both be gone after a release, wherever the press fell.
TEST_F(EditTest, CheckBoxTogglesAndTheBoxDoesNotStayPressed) {
  auto* e = Add<TQuorEdit>(10, 10, 200, 30);
  int changes = 0;
  e->OnCheckChange = [&](TObject*) { ++changes; };
  e->SetShowCheckBox(true);
  e->PlaceParts();
  const TRect c = e->CheckRect();
  ClickOn(e, (c.Left + c.Right) / 2, (c.Top + c.Bottom) / 2);
  EXPECT_TRUE(e->Checked());
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(e->CheckDown());
  // Far to the right of the box, so the check must neither flip back nor change in any other way.
  ClickOn(e, 100, 15);  // a press on the text
  EXPECT_TRUE(e->Checked());
  EXPECT_FALSE(e->IsMouseDown());
}

// The text stays empty throughout, so whatever is drawn besides the caret is the hint. Focus moves
// between two edits, because e has to lose it for the hint to appear.
TEST_F(EditTest, TextHintShowsOnlyWhileUnfocusedAndEmpty) {
  auto* e = Add<TQuorEdit>(10, 10, 200, 30);
  auto* other = Add<TQuorEdit>(10, 60, 200, 30);
  e->TxtHint();
  e->SetTxtHint("Password");
  // Draws afresh on every call and counts the pixels that are no longer white. Columns before 20
  // are left out, so the caret at the left inset cannot pass for hint text.
  auto ink = [&] {
    TBitmap32 b(200, 30);
    b.Clear(0xFFFFFFFF);
    e->DrawContent(b, {0, 0, 200, 30}, 255);
    int n = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 20; x < 200; ++x) n += b.Pixel(x, y) != 0xFFFFFFFFu;
    return n;
  };
  other->SetFocus();
  EXPECT_GT(ink(), 50);
  e->SetFocus();
  EXPECT_EQ(ink(), 0);  // focused: only the caret, at the left
  // The handler decides through its reference argument: setting show to true keeps the hint while
  // the edit has the focus.
  e->OnShowFocusTxtHint = [](TObject*, bool& show) { show = true; };
  EXPECT_GT(ink(), 50);
}

// The box is checked after each character, not when typing ends. With Max 24, "4" is accepted as
// it is and "45" then turns into 24. Text that may still become a number, such as "-" or ".", is
// left alone and Position keeps its value. A MaxLength of 0 sets no limit.
TEST_F(EditTest, UpDownRangeTable) {
  struct Case {
    const char* name;
    int min, max, position, maxLength;
    std::u32string typed;
    std::string wantText;
    int wantPosition;
  };
  const Case cases[] = {
      {"45 with Max 24 becomes 24", 0, 24, 0, 2, U"45", "24", 24},
      {"a third digit is cut back", 0, 999, 0, 2, U"123", "12", 12},
      {"below Min", 5, 30, 10, 0, U"3", "5", 5},
      {"a lone minus stays", -10, 10, 0, 0, U"-", "-", 0},
      {"a lone point stays", 0, 10, 0, 0, U".", ".", 0},
      {"a typed number becomes the Position", 0, 100, 0, 0, U"42", "42", 42},
      {"a minus inside is no number: the last value comes back", 0, 100, 7, 0, U"5-", "5", 5},
  };
  for (const Case& c : cases) {
    // The range goes in before Position, since a Max below the Position lowers it.
    auto* u = Add<TQuorUpDown>(10, 10, 80, 25);
    u->SetCanEdit(true);
    u->SetMax(c.max);
    u->SetMin(c.min);
    u->SetPosition(c.position);
    u->SetMaxLength(c.maxLength);
    u->SetFocus();
    // The typed characters start from an empty box, so the row's starting Position contributes no
    // digits.
    u->Clear();
    Type(c.typed);
    EXPECT_EQ(u->Text(), c.wantText) << c.name;
    EXPECT_EQ(u->Position(), c.wantPosition) << c.name;
    delete u;
  }
}

// Lowering Max moves Position and the displayed text together. It works on a control nobody can
// type into, as CanEdit starts out false.
TEST_F(EditTest, UpDownMaxBelowPositionLowersIt) {
  auto* u = Add<TQuorUpDown>(10, 10, 80, 25);
  u->SetPosition(50);
  u->SetMax(24);
  EXPECT_EQ(u->Position(), 24);
  EXPECT_EQ(u->Text(), "24");
  EXPECT_FALSE(u->CanEdit());
  u->SetFocus();
  Type(U"7");
  EXPECT_EQ(u->Text(), "24");  // read-only until CanEdit
}

// The press itself is one step, and the repeats use the delay and period the fixture sets: 11 at
// once, 12 after 400 ms, 13 after 835 ms.
TEST_F(EditTest, UpDownRepeatsWhileHeldAndStopsOnReleaseOrAtMax) {
  auto* u = Add<TQuorUpDown>(10, 10, 80, 25);
  u->SetMin(1);
  u->SetMax(30);
  u->SetPosition(10);
  // The button rects are only read after this, as the mouse has to be aimed at one of them.
  u->PlaceButtons();
  const TRect up = u->BtnUpRect();
  ws.MoveMouse(u->ClientToScreen({(up.Left + up.Right) / 2, (up.Top + up.Bottom) / 2}));
  ws.PressButton(MouseButton::Left);
  Pump();
  EXPECT_EQ(u->Position(), 11);  // at once
  clock.Advance(399);
  EXPECT_EQ(u->Position(), 11);
  clock.Advance(1);
  EXPECT_EQ(u->Position(), 12);  // after the keyboard delay
  clock.Advance(434);
  EXPECT_EQ(u->Position(), 12);
  clock.Advance(1);
  EXPECT_EQ(u->Position(), 13);  // then every repeat period
  ws.ReleaseButton(MouseButton::Left);
  Pump();
  clock.Advance(5000);
  EXPECT_EQ(u->Position(), 13);
  EXPECT_EQ(u->Text(), "13");

  // Held all the way: it stops at Max.
  ws.PressButton(MouseButton::Left);
  Pump();
  // From 13 the press gives 14, and 16 repeats reach 30. The time allows 41, so the repeat must
  // have ended by itself while the button is still down.
  clock.Advance(400 + 435 * 40);
  EXPECT_EQ(u->Position(), 30);
  EXPECT_FALSE(u->Repeat()->Running());
  ws.ReleaseButton(MouseButton::Left);
  Pump();
}

// A step by mouse starts from the number just typed: 5 gives 6, not one more than the Position
// from before the typing.
TEST_F(EditTest, UpDownStepsFromTheTypedValue) {
  auto* u = Add<TQuorUpDown>(10, 10, 80, 25);
  u->SetCanEdit(true);
  u->SetFocus();
  u->Clear();
  Type(U"5");
  u->PlaceButtons();
  const TRect up = u->BtnUpRect();
  ClickOn(u, (up.Left + up.Right) / 2, (up.Top + up.Bottom) / 2);
  EXPECT_EQ(u->Text(), "6");
}

// The whole string has to be a number made of digits, an optional leading minus and a point. A
// leading space, a trailing minus, an exponent or a comma makes it fail instead of yielding the
// part that could be read.
TEST(UpDownNumbers, PointIsTheDecimalSeparatorWhateverTheLocale) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  const Case cases[] = {{"12", true, 12},  {"-3", true, -3}, {"1.5", true, 1.5}, {".5", true, 0.5},
                        {"1,5", false, 0}, {"", false, 0},   {"-", false, 0},    {"1e3", false, 0},
                        {"5-", false, 0},  {" 5", false, 0}};
  for (const Case& c : cases) {
    // No row expects -99, so a success that leaves v unwritten is caught. After a failure v is not
    // looked at.
    double v = -99;
    EXPECT_EQ(ParseUpDownNumber(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
}

// The steps run on one control, and each starts from the text, caret and Position the one before
// left behind, so a row cannot be moved or removed alone. An emptied box keeps its last Position:
// after "1" is erased, Up gives 2. Typing 9 after that makes 29, which becomes 24.
TEST_F(EditTest, UpDownTakesDigitsBackspaceAndTheArrowKeysWithinItsRange) {
  auto* u = Add<TQuorUpDown>(10, 10, 80, 25);
  u->SetCanEdit(true);
  u->SetMax(24);
  u->SetMaxLength(2);
  u->SetPosition(1);
  int changes = 0;
  u->OnChange = [&](TObject*) { ++changes; };
  u->SetFocus();  // entering selects the whole text: typing replaces it
  struct Step {
    const char* name;
    uint32_t key;  // 0: type the text
    std::u32string text;
    std::string wantText;
    int wantPosition;
  };
  const Step steps[] = {
      {"a digit replaces the selection", 0, U"0", "0", 0},
      {"Down at Min stays", keysym::Down, U"", "0", 0},
      {"Up steps", keysym::Up, U"", "1", 1},
      {"a digit after a step goes at the end", 0, U"2", "12", 12},
      {"Backspace", keysym::BackSpace, U"", "1", 1},
      {"Backspace empties the box", keysym::BackSpace, U"", "", 1},
      {"Up from the emptied box steps from the last value", keysym::Up, U"", "2", 2},
      {"more than Max becomes Max", 0, U"9", "24", 24},
      {"Up at Max stays", keysym::Up, U"", "24", 24},
      {"Down", keysym::Down, U"", "23", 23},
      {"letters are refused", 0, U"a", "23", 23},
  };
  for (const Step& s : steps) {
    if (s.key)
      Chord({}, s.key);
    else
      Type(s.text);
    EXPECT_EQ(u->Text(), s.wantText) << s.name;
    EXPECT_EQ(u->Position(), s.wantPosition) << s.name;
  }
  // Keys that change nothing raise nothing.
  const int before = changes;
  Chord({}, keysym::Up);
  EXPECT_EQ(changes, before + 1);
  Chord({}, keysym::Up);
  EXPECT_EQ(changes, before + 1);
  // Without CanEdit the arrows still step; the text cannot be typed.
  auto* fixed = Add<TQuorUpDown>(10, 50, 80, 25);
  // The range starts at 0 and CanEdit is left off, so Up gives 1 and the typed 4 is refused.
  fixed->SetMax(5);
  fixed->SetFocus();
  Chord({}, keysym::Up);
  Type(U"4");
  EXPECT_EQ(fixed->Text(), "1");
  EXPECT_EQ(fixed->Position(), 1);
}
