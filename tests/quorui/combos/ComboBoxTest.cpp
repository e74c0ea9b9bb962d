#include <gtest/gtest.h>

#include "ComboFixture.h"

namespace {

TEST_F(ComboTest, TheCheckRule) {
  struct Case {
    const char* name;
    bool radio, allow;
    std::vector<int> checkedBefore;
    int item;
    bool value;
    std::vector<int> checkedAfter;
    std::vector<std::string> events;
  } cases[] = {
      {"check", false, true, {}, 1, true, {1}, {"on Item 1"}},
      {"uncheck", false, true, {0, 1}, 1, false, {0}, {"off Item 1"}},
      {"no change", false, true, {1}, 1, true, {1}, {}},
      {"refused", false, false, {}, 1, true, {}, {}},
      {"radio moves", true, true, {0}, 2, true, {2}, {"off Item 0", "on Item 2"}},
      {"radio unchecks all others",
       true,
       true,
       {0, 1},
       2,
       true,
       {2},
       {"off Item 0", "off Item 1", "on Item 2"}},
      // Unchecking the only checked item of a radio list keeps it checked and tells nobody.
      {"radio keeps its one", true, true, {1}, 1, false, {1}, {}},
      {"radio refused", true, false, {0}, 2, true, {0}, {}},
  };
  for (const Case& c : cases) {
    combo->Items().Clear();
    AddItems(4);
    combo->Setting().RadioCheck = c.radio;
    for (int i : c.checkedBefore) combo->Items().GetItem(i)->SetCheckedField(true);
    int asked = 0;
    combo->OnItemAllowCheck = [&](TObject*, TQuorCboxItem*, bool& allow) {
      ++asked;
      allow = c.allow;
    };
    events.clear();
    combo->Items().GetItem(c.item)->SetChecked(c.value);
    std::vector<int> checked;
    for (int i = 0; i < combo->Count(); ++i)
      if (combo->Items().GetItem(i)->Checked()) checked.push_back(i);
    EXPECT_EQ(checked, c.checkedAfter) << c.name;
    EXPECT_EQ(events, c.events) << c.name;
    EXPECT_EQ(combo->CheckCount(), int(c.checkedAfter.size())) << c.name;
  }
}

TEST_F(ComboTest, ARefusedCheckStillReportsTheClickOnItsBox) {
  AddItems(3);
  combo->Setting().SetShowCheckBox(true);
  combo->OnItemAllowCheck = [](TObject*, TQuorCboxItem*, bool& allow) { allow = false; };
  ShowForm();
  Click(OnCombo(40, 12));
  Click(OnCheck(combo->Items().GetItem(1)));
  EXPECT_FALSE(combo->Items().GetItem(1)->Checked());
  EXPECT_EQ(events, (std::vector<std::string>{"check Item 1"}));
}

TEST_F(ComboTest, ItemIndex) {
  AddItems(3);
  std::vector<std::string> changes;
  combo->OnChange = [&](TObject*) { changes.push_back(combo->Text()); };
  struct Case {
    int set, index;
    const char* text;
  } cases[] = {
      {1, 1, "Item 1"},   {1, 1, "Item 1"}, {-1, -1, "Item 1"},  // -1 keeps the text
      {2, 2, "Item 2"},   {3, 2, "Item 2"},                      // past the last: nothing
      {-5, -1, "Item 2"},                                        // below -1: as -1, no error
  };
  for (const Case& c : cases) {
    EXPECT_NO_THROW(combo->SetItemIndex(c.set));
    EXPECT_EQ(combo->ItemIndex(), c.index) << c.set;
    EXPECT_EQ(combo->Text(), c.text) << c.set;
  }
  EXPECT_EQ(changes, (std::vector<std::string>{"Item 1", "Item 2"}));
  combo->Clear();
  EXPECT_EQ(combo->Count(), 0);
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(combo->Text(), "");
}

TEST_F(ComboTest, TheKeysOfTheListStyle) {
  AddItems(5);
  combo->Items().GetItem(2)->Enabled = false;
  combo->Items().GetItem(3)->Visible = false;
  ShowForm();
  combo->SetFocus();
  struct Case {
    uint32_t key;
    int index;
    bool open;
  } cases[] = {
      {keysym::Down, 0, false},   {keysym::Down, 1, false},
      {keysym::Down, 4, false},  // 2 and 3 passed over
      {keysym::Down, 4, false},   {keysym::Up, 1, false},
      {keysym::Home, 0, false},   {keysym::Up, 0, false},
      {keysym::End, 4, false},    {keysym::F1 + 3, 4, true},   // F4 opens
      {keysym::Up, 1, true},      {keysym::Escape, 1, false},  // Escape closes
      {keysym::F1 + 3, 1, true},  {keysym::Down, 4, true},
      {keysym::Return, 4, false},  // Return keeps the choice
  };
  for (const Case& c : cases) {
    Key(c.key);
    EXPECT_EQ(combo->ItemIndex(), c.index) << std::hex << c.key;
    EXPECT_EQ(combo->FormShowing(), c.open) << std::hex << c.key;
  }
  EXPECT_EQ(combo->Text(), "Item 4");
  // Alt+Down opens and closes as well.
  ws.PressKey(keysym::AltL);
  Key(keysym::Down);
  EXPECT_TRUE(combo->FormShowing());
  Key(keysym::Down);
  EXPECT_FALSE(combo->FormShowing());
  ws.ReleaseKey(keysym::AltL);
  // The keyboard user never left the form.
  EXPECT_EQ(ws.ActiveWindow(), Win(form));
  EXPECT_EQ(form->ActiveControl(), combo);
}

TEST_F(ComboTest, TheListStyleIgnoresTyping) {
  AddItems(3);
  int presses = 0;
  combo->OnKeyPress = [&](TObject*, char16_t&) { ++presses; };
  ShowForm();
  combo->SetFocus();
  ws.Type(U"It");
  Pump();
  EXPECT_EQ(presses, 0);
  EXPECT_EQ(combo->Text(), "");
  // The other styles step with Up and Down only while they have items.
  combo->SetStyle(CbsDropDown);
  combo->SetItemIndex(1);
  Key(keysym::Up);
  EXPECT_EQ(combo->ItemIndex(), 0);
  Key(keysym::Up);
  EXPECT_EQ(combo->ItemIndex(), 0);
  combo->SetItemIndex(2);
  Key(keysym::Down);
  EXPECT_EQ(combo->ItemIndex(), 2);
}

TEST_F(ComboTest, ALeftClickOnTheBoxOpensAndTheNextClosesTheList) {
  AddItems(3);
  ShowForm();
  for (bool open : {true, false, true, false}) {
    Click(OnCombo(30, 12));
    EXPECT_EQ(combo->FormShowing(), open);
  }
  // The drop button too, and its click is reported.
  int buttonClicks = 0;
  combo->OnBtnClick = [&](TObject*) { ++buttonClicks; };
  const TRect b = combo->BtnRect();
  ws.MoveMouse(OnCombo((b.Left + b.Right) / 2, 12));
  Pump();
  Click(OnCombo((b.Left + b.Right) / 2, 12));
  EXPECT_TRUE(combo->FormShowing());
  EXPECT_EQ(buttonClicks, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"closed", "closed"}));
}

TEST_F(ComboTest, AutoCompleteProposesTheRestOfACaptionThatBeginsWithTheText) {
  for (const char* c : {"Paint", "Notepad", "Pastel"}) combo->Items().Add(c);
  struct Case {
    const char* typed;
    const char* tail;
  } cases[] = {{"p", "aint"}, {"No", "tepad"}, {"PAS", "tel"}, {"xyz", ""}, {"ote", ""}, {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(combo->CompletionTail(c.typed), c.tail) << c.typed;
  // An item that only holds the text further in proposes nothing, and a hidden one nothing at all.
  combo->Items().GetItem(0)->Visible = false;
  EXPECT_EQ(combo->CompletionTail("p"), "astel");
  EXPECT_EQ(combo->FindItemContaining("p"), combo->Items().GetItem(1));
}

TEST_F(ComboTest, ItemDataIsReportedOnceWhenTheLastItemHoldingItGoes) {
  int a = 1, b = 2;
  std::vector<void*> deleted;
  combo->OnItemDataDelete = [&](TObject*, TQuorCboxItem* i) { deleted.push_back(i->Data); };
  AddItems(4);
  combo->Items().GetItem(0)->Data = &a;
  combo->Items().GetItem(1)->Assign(combo->Items().GetItem(0));  // both hold a now
  combo->Items().GetItem(2)->Data = &b;
  combo->SetItemIndex(2);
  combo->Items().Delete(2);
  EXPECT_EQ(deleted, (std::vector<void*>{&b}));
  EXPECT_EQ(combo->ItemIndex(), -1);  // the selection went with its item
  combo->Items().Delete(0);
  EXPECT_EQ(deleted.size(), 1u);  // item 1 still holds a
  combo->Clear();
  EXPECT_EQ(deleted, (std::vector<void*>{&b, &a}));
  // The combo's end reports what its items still hold.
  combo->Items().Add("last")->Data = &b;
  delete combo;
  combo = nullptr;
  EXPECT_EQ(deleted, (std::vector<void*>{&b, &a, &b}));
}

}  // namespace

namespace {

TEST_F(ComboTest, TypingOpensTheListOnTheFirstMatchAndProposesTheRest) {
  for (const char* c : {"Notepad", "Paint", "Pastel", "Player"}) combo->Items().Add(c);
  combo->SetStyle(CbsDropDown);
  ShowForm();
  struct Case {
    bool dropDown, complete;
    const char* text;
    const char* selected;  // "" for none
    const char* tail;
  } cases[] = {
      {true, false, "pa", "Notepad", ""},  // the first item holding the text anywhere
      {true, false, "ai", "Paint", ""},     {true, false, "xyz", "", ""},  // none: no selection
      {false, true, "pas", "", "tel"},                                     // completion without the list
      {false, true, "ad", "", ""},                                         // "Notepad" only holds it: no tail
      {true, true, "pl", "Player", "ayer"},                                // both
  };
  for (const Case& c : cases) {
    combo->CloseUp();
    Pump();
    combo->AutoDropDown = c.dropDown;
    combo->AutoComplete = c.complete;
    combo->SetText(c.text);
    combo->AfterTyping();
    EXPECT_EQ(combo->FormShowing(), c.dropDown) << c.text;
    EXPECT_EQ(combo->SelItem() ? combo->SelItem()->Caption() : "", c.selected) << c.text;
    EXPECT_EQ(combo->FitContent(), c.tail) << c.text;
  }
  // A new text from outside drops the proposal.
  combo->SetText("P");
  EXPECT_EQ(combo->FitContent(), "");
}

TEST_F(ComboTest, AUserButtonsHintShowsOnlyWhileHovered) {
  AddItems(2);
  TBitmap32 strip(2 * 2 * 12, 12);  // two buttons of two states
  strip.Clear(0xFF808080);
  combo->OnInitUserBtn = [&](TObject*, int& count, TBitmap32*& bmp, int& states) {
    count = 2;
    bmp = &strip;
    states = 2;
  };
  combo->OnUserBtnHint = [](TObject*, int i, std::string& hint) { hint = "Button " + std::to_string(i); };
  std::vector<int> clicks;
  combo->OnUserBtnClick = [&](TObject*, int i) { clicks.push_back(i); };
  combo->SetHint("Days");
  combo->SetShowHint(false);
  ShowForm();
  ASSERT_EQ(combo->UserBtnCount(), 2);
  const TRect b0 = combo->UserBtnRects()[0], b1 = combo->UserBtnRects()[1];
  EXPECT_LT(b1.Right, b0.Left);  // right to left, the first one nearest the drop button
  EXPECT_LT(b0.Right, combo->BtnRect().Left);
  auto centre = [&](const TRect& r) { return OnCombo((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2); };
  ws.MoveMouse(centre(b0));
  Pump();
  EXPECT_EQ(combo->Hint(), "Button 0");
  EXPECT_TRUE(combo->ShowHint());
  ws.MoveMouse(centre(b1));  // straight onto the other one
  Pump();
  EXPECT_EQ(combo->Hint(), "Button 1");
  Click(centre(b1));
  EXPECT_EQ(clicks, std::vector<int>{1});
  EXPECT_FALSE(combo->FormShowing());  // a user button does not open the list
  ws.MoveMouse(OnCombo(10, 12));
  Pump();
  EXPECT_EQ(combo->Hint(), "Days");
  EXPECT_FALSE(combo->ShowHint());
  ws.MoveMouse(centre(b0));
  Pump();
  ws.MoveMouse({5, 5});  // off the combo and the form
  Pump();
  EXPECT_EQ(combo->Hint(), "Days");
}

TEST_F(ComboTest, TheBoxsOwnCheckBoxTogglesOnAReleaseOverIt) {
  AddItems(2);
  combo->SetShowCheckBox(true);
  int changes = 0;
  combo->OnCheckChange = [&](TObject*) { ++changes; };
  ShowForm();
  const TRect c = combo->CheckRect();
  const TPoint on = OnCombo((c.Left + c.Right) / 2, (c.Top + c.Bottom) / 2);
  Click(on);
  EXPECT_TRUE(combo->Checked());
  EXPECT_FALSE(combo->FormShowing());
  // Pressed on it, released elsewhere: nothing.
  ws.MoveMouse(on);
  ws.PressButton(MouseButton::Left);
  ws.MoveMouse(OnCombo(100, 12));
  ws.ReleaseButton(MouseButton::Left);
  Pump();
  EXPECT_TRUE(combo->Checked());
  EXPECT_EQ(changes, 1);
  EXPECT_GT(combo->EditLeft(), c.Right);  // the text starts after the box
}

}  // namespace

namespace {

TEST_F(ComboTest, TypingInTheEditableStyleCompletesAndDropsDown) {
  for (const char* c : {"Paint", "Notepad"}) combo->Items().Add(c);
  combo->SetStyle(CbsDropDown);
  combo->AutoComplete = true;
  std::vector<std::string> changes;
  combo->OnChange = [&](TObject*) { changes.push_back(combo->Text()); };
  ShowForm();
  combo->SetFocus();
  struct Case {
    std::u32string typed;
    const char* text;
    const char* tail;
  } cases[] = {{U"p", "p", "aint"}, {U"No", "No", "tepad"}, {U"xyz", "xyz", ""}};
  for (const Case& c : cases) {
    combo->SetText("");
    combo->SelectAll();
    ws.Type(c.typed);
    Pump();
    EXPECT_EQ(combo->Text(), c.text);
    EXPECT_EQ(combo->FitContent(), c.tail) << c.text;
  }
  // No key takes the proposal.
  combo->SetText("");
  ws.Type(U"p");
  Pump();
  ASSERT_EQ(combo->FitContent(), "aint");
  Key(keysym::Return);
  EXPECT_EQ(combo->Text(), "p");
  EXPECT_FALSE(changes.empty());

  // With AutoDropDown the list opens on the first item holding the text.
  combo->AutoDropDown = true;
  combo->SetText("");
  ws.Type(U"tep");
  Pump();
  EXPECT_TRUE(combo->FormShowing());
  EXPECT_EQ(combo->SelItem(), combo->Items().GetItem(1));
  EXPECT_EQ(combo->Text(), "tep");
  // The keys still edit while the list shows; Escape closes it and keeps the text.
  Key(keysym::Escape);
  EXPECT_FALSE(combo->FormShowing());
  EXPECT_EQ(combo->Text(), "tep");
}

TEST_F(ComboTest, AChoiceInTheEditableStyleSelectsTheWholeText) {
  AddItems(3);
  combo->SetStyle(CbsDropDown);
  ShowForm();
  combo->SetFocus();
  Key(keysym::Down);
  EXPECT_EQ(combo->Text(), "Item 0");
  EXPECT_EQ(combo->SelLength(), 6);
  const TRect b = combo->BtnRect();
  const TPoint btn = OnCombo((b.Left + b.Right) / 2, 12);
  ws.MoveMouse(btn);
  Pump();
  Click(btn);
  ASSERT_TRUE(combo->FormShowing());
  Click(OnRow(combo->Items().GetItem(2)));
  EXPECT_EQ(combo->Text(), "Item 2");
  EXPECT_EQ(combo->SelLength(), 6);
  EXPECT_FALSE(combo->FormShowing());
  // A click on the text places the caret and opens nothing.
  Click(OnCombo(combo->EditLeft() + 2, 12));
  EXPECT_FALSE(combo->FormShowing());
  EXPECT_EQ(combo->SelLength(), 0);
}

}  // namespace
