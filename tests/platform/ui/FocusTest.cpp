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
    TControl* c = form->ActiveControl();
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

// A windowless control that acts on keys: it takes the focus from Tab like a
// windowed one, and answers Return or Escape offered to the window.
class KeyPad : public TGraphicControl {
 public:
  KeyPad(TWinControl* parent, const std::string& name, TRect bounds, std::vector<std::string>* log)
      : TGraphicControl(parent), log_(log) {
    SetName(name);
    SetParent(parent);
    SetBoundsRect(bounds);
    SetTabStop(true);
    OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
      log_->push_back(Name() + ":key" + std::to_string(key));
    };
    OnKeyPress = [this](TObject*, char16_t& ch) {
      log_->push_back(Name() + ":char" + std::to_string(int(ch)));
    };
  }
  bool takesFocus = true;
  uint16_t answers = 0;  // the dialog key it takes
  LRESULT code = 0;      // what it answers to WM_GETDLGCODE
  bool TakesFocus() const override { return takesFocus; }
  void WndProc(TMessage& m) override {
    if (m.Msg == WM_GETDLGCODE) {
      m.Result = code;
      return;
    }
    if (m.Msg == CM_DIALOGKEY) {
      if (m.WParam == answers) {
        log_->push_back(Name() + ":dialog" + std::to_string(m.WParam));
        m.Result = 1;
      }
      return;
    }
    if (m.Msg == WM_SETFOCUS) log_->push_back(Name() + ":setfocus");
    if (m.Msg == WM_KILLFOCUS) log_->push_back(Name() + ":killfocus");
    TGraphicControl::WndProc(m);
  }

 private:
  std::vector<std::string>* log_;
};

TEST_F(FocusTest, WindowlessControlsThatTakeKeysAreTabStopsInTabOrder) {
  auto* pad = new KeyPad(form, "pad", {10, 50, 40, 70}, &log);
  auto* label = new KeyPad(form, "label", {50, 50, 90, 70}, &log);
  label->takesFocus = false;  // a label: never, whatever its TabStop
  pad->SetTabOrder(1);        // between e1 and e4
  std::vector<std::string> forward;
  for (int i = 0; i < 4; ++i) {
    Tab();
    forward.push_back(Focused());
  }
  EXPECT_EQ(forward, (std::vector<std::string>{"e1", "pad", "e4", "e1"}));
  Tab(true);
  Tab(true);
  EXPECT_EQ(Focused(), "pad");
  EXPECT_TRUE(pad->Focused());
  EXPECT_FALSE(label->CanFocus());
  // Keys go to it, and it hears of gaining and losing the focus.
  log.clear();
  ws.TapKey('a');
  EXPECT_EQ(log, (Log{"pad:key65", "pad:char97"}));
  log.clear();
  Tab();
  EXPECT_EQ(log, (Log{"pad:killfocus", "e4:focus"}));
  // Hidden, it is passed over, and a focused one that hides gives the focus back.
  pad->SetFocus();
  pad->Hide();
  EXPECT_EQ(Focused(), "form");
  Tab();
  EXPECT_EQ(Focused(), "e1");
  Tab();
  EXPECT_EQ(Focused(), "e4");
}

TEST_F(FocusTest, ReturnAndEscapeGoToTheControlThatAnswersThemOnce) {
  auto* ok = new KeyPad(form, "ok", {10, 50, 40, 70}, &log);
  auto* cancel = new KeyPad(form, "cancel", {50, 50, 90, 70}, &log);
  ok->answers = VK_RETURN;
  cancel->answers = VK_ESCAPE;
  struct Case {
    const char* name;
    std::function<void()> focus;
    uint32_t key;
    Log want;
  };
  const Case cases[] = {
      {"Return in a control that does not want it",
       [&] { e[0]->SetFocus(); },
       keysym::Return,
       {"ok:dialog13"}},
      {"Escape in it", [&] { e[0]->SetFocus(); }, keysym::Escape, {"cancel:dialog27"}},
      {"Return with nothing focused", [&] { form->FocusControl(nullptr); }, keysym::Return, {"ok:dialog13"}},
      {"Return in a control that wants all keys",
       [&] {
         ok->code = DLGC_WANTALLKEYS;
         ok->SetFocus();
       },
       keysym::Return,
       {"ok:key13", "ok:char13"}},
      {"Return in a focused push button presses it, not the default one",
       [&] {
         cancel->code = DLGC_UNDEFPUSHBUTTON;
         cancel->SetFocus();
       },
       keysym::Return,
       {"cancel:key13", "cancel:char13"}},
      {"Escape in that button still goes to the window",
       [&] { cancel->SetFocus(); },
       keysym::Escape,
       {"cancel:dialog27"}},
  };
  for (const Case& c : cases) {
    c.focus();
    log.clear();
    ws.TapKey(c.key);
    Pump();
    EXPECT_EQ(log, c.want) << c.name;
  }
  // A disabled control is not asked.
  ok->code = 0;
  ok->SetEnabled(false);
  e[0]->SetFocus();
  log.clear();
  ws.TapKey(keysym::Return);
  EXPECT_EQ(log, (Log{"e1:key13", "e1:char13"}));
}

TEST_F(FocusTest, AFocusedControlFreedByTheOtherOnesHandlerIsNotToldAgain) {
  auto* a = new KeyPad(form, "a", {10, 50, 40, 70}, &log);
  e[0]->SetFocus();
  // Losing the focus frees the control about to get it.
  e[0]->OnExit = [&](TObject*) {};
  e[0]->WindowProc = [&, old = e[0]->WindowProc](TMessage& m) {
    if (m.Msg == WM_KILLFOCUS && a) {
      delete a;
      a = nullptr;
    }
    old(m);
  };
  form->FocusControl(a);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(Focused(), "form");
}

}  // namespace
