#include "UiFixture.h"

namespace {

using Log = std::vector<std::string>;

// Five windowed controls in a row; e2 disabled, e3 hidden, e5 without TabStop.
class FocusTest : public UiTest {
 protected:
  FocusTest() {
    form = MakeForm();
    for (int i = 0; i < 5; ++i) {
      auto* p = new Probe(form, form, "e" + std::to_string(i + 1), {10 + 40 * i, 10, 40 + 40 * i, 30}, &log);
      p->SetTabStop(true);
      e.push_back(p);
    }
    e[1]->SetEnabled(false);
    e[2]->Hide();
    e[4]->SetTabStop(false);
    form->Show();
    Pump();
    log.clear();
  }
  std::string Focused() const {
    TWinControl* c = form->ActiveControl();
    return c ? c->Name() : "form";
  }
  void Tab(bool shift = false) {
    if (shift) ws.PressKey(keysym::ShiftL);
    ws.TapKey(keysym::Tab);
    if (shift) ws.ReleaseKey(keysym::ShiftL);
  }
  TForm* form;
  std::vector<Probe*> e;
};

TEST_F(FocusTest, TabSkipsDisabledHiddenAndNonStopControlsAndWraps) {
  ASSERT_TRUE(form->Active());
  std::vector<std::string> forward, backward;
  for (int i = 0; i < 3; ++i) {
    Tab();
    forward.push_back(Focused());
  }
  EXPECT_EQ(forward, (std::vector<std::string>{"e1", "e4", "e1"}));
  for (int i = 0; i < 2; ++i) {
    Tab(true);
    backward.push_back(Focused());
  }
  EXPECT_EQ(backward, (std::vector<std::string>{"e4", "e1"}));
  EXPECT_TRUE(e[0]->Focused());
  // Tab order, not creation order, decides; a re-enabled control takes part again.
  e[3]->SetTabOrder(0);
  e[1]->SetEnabled(true);
  Tab();
  EXPECT_EQ(Focused(), "e2");
  Tab();
  EXPECT_EQ(Focused(), "e4");
  // No Tab character is typed into anything.
  for (auto& l : log) EXPECT_EQ(l.find(":char9"), std::string::npos) << l;
}

TEST_F(FocusTest, FocusChangeSendsExitThenEnterOnce) {
  e[0]->SetFocus();
  e[3]->SetFocus();
  e[3]->SetFocus();
  EXPECT_EQ(log, (Log{"e1:focus", "e1:blur", "e4:focus"}));
  EXPECT_THROW(e[1]->SetFocus(), EInvalidOperation);  // disabled
  // Hiding the focused control gives the focus back to the form.
  e[3]->Hide();
  EXPECT_EQ(Focused(), "form");
  EXPECT_EQ(log.back(), "e4:blur");
}

TEST_F(FocusTest, ControlThatWantsTabGetsItAndPostedTabNavigates) {
  e[0]->wantTab = true;
  e[0]->SetFocus();
  log.clear();
  Tab();
  EXPECT_EQ(Focused(), "e1");
  EXPECT_EQ(log, (Log{"e1:key9", "e1:char9"}));
  // A Tab posted to a control that does not want it moves on, as a typed one does.
  e[0]->wantTab = false;
  PostMessage(e[0]->Handle(), WM_KEYDOWN, VK_TAB, 0);
  Pump();
  EXPECT_EQ(Focused(), "e4");
  PostMessage(form->Handle(), WM_KEYDOWN, VK_TAB, 0);  // through the form to its focused control
  Pump();
  EXPECT_EQ(Focused(), "e1");
}

TEST_F(FocusTest, KeysGoToTheFocusedControlAfterKeyPreview) {
  e[3]->SetFocus();
  log.clear();
  Log formKeys;
  form->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) {
    formKeys.push_back("down" + std::to_string(key));
    if (key == 'X') key = 0;  // eaten by the form
  };
  form->OnKeyPress = [&](TObject*, char16_t& ch) { formKeys.push_back("char" + std::to_string(int(ch))); };
  ws.TapKey('a');
  EXPECT_EQ(formKeys, Log{});  // no preview yet
  EXPECT_EQ(log, (Log{"e4:key65", "e4:char97"}));
  form->SetKeyPreview(true);
  log.clear();
  ws.TapKey('a');
  ws.TapKey('x');
  EXPECT_EQ(formKeys, (Log{"down65", "char97", "down88", "char120"}));
  EXPECT_EQ(log, (Log{"e4:key65", "e4:char97", "e4:char120"}));
  // Without a focused control the form's own handlers get the keys once.
  form->FocusControl(nullptr);
  formKeys.clear();
  ws.TapKey('b');
  EXPECT_EQ(formKeys, (Log{"down66", "char98"}));
}

TEST_F(FocusTest, ArrowsMoveAmongSiblingsUnlessWanted) {
  e[0]->SetFocus();
  ws.TapKey(keysym::Right);
  EXPECT_EQ(Focused(), "e4");
  ws.TapKey(keysym::Right);
  EXPECT_EQ(Focused(), "e5");  // arrows ignore TabStop
  ws.TapKey(keysym::Left);
  EXPECT_EQ(Focused(), "e4");
}

}  // namespace
