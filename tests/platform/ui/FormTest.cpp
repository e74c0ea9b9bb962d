#include "UiFixture.h"

#include "platform/runtime/Timer.h"

namespace {

using FormTest = UiTest;

TEST_F(FormTest, EachFormRemembersOnlyItsOwnKeysModifiers) {
  TForm* a = MakeForm("A");
  TForm* b = MakeForm("B");
  std::vector<std::string> seen;  // "form:char:ctrl" as the key press handlers find the keyboard
  for (TForm* f : {a, b})
    f->OnKeyPress = [&seen, f](TObject*, char16_t& ch) {
      seen.push_back(f->Name() + ":" + char(ch) + ((KeyboardShiftState() & ssCtrl) ? ":ctrl" : ""));
    };
  KeyEvent ctrlX;
  ctrlX.keysym = 'x';
  ctrlX.mods.flags = Modifiers::LeftCtrl;
  a->HandleWindowEvent(ctrlX);  // Ctrl is up again on the keyboard by now
  // B has had no key: its characters see the keyboard, not A's Ctrl.
  b->HandleWindowEvent(CharEvent{U'y'});
  // Nor does B's other input make A forget the key its character belongs to.
  b->HandleWindowEvent(MouseMoveEvent{});
  a->HandleWindowEvent(CharEvent{U'x'});
  EXPECT_EQ(seen, (std::vector<std::string>{"B:y", "A:x:ctrl"}));
  EXPECT_TRUE(a->KeyModifiers().AfterKeyDown());
  EXPECT_TRUE(a->KeyModifiers().LastKeyModifiers().Ctrl());
  EXPECT_FALSE(b->KeyModifiers().AfterKeyDown());
  // A's own other input ends it; outside any event the keyboard answers.
  a->HandleWindowEvent(MouseMoveEvent{});
  a->HandleWindowEvent(CharEvent{U'z'});
  EXPECT_EQ(seen.back(), "A:z");
  EXPECT_FALSE(a->KeyModifiers().AfterKeyDown());
  EXPECT_EQ(KeyboardShiftState() & ssCtrl, 0);
}

TEST_F(FormTest, ModalLoopKeepsTimersRunningAndReturnsModalResult) {
  TForm* mainForm = MakeForm("Main");
  mainForm->Show();
  TForm* dialog = MakeForm("Dialog");
  int ticks = 0;
  int shows = 0;
  TTimer timer;
  timer.SetInterval(1000);
  timer.OnTimer = [&] {
    ++ticks;
    if (ticks == 3) dialog->SetModalResult(mrYes);
  };
  bool mainDisabledInside = false;
  std::function<void()> step = [&] {
    clock.Advance(1000);
    if (dialog->Modal() && ticks < 10) PostToMain(step);
  };
  dialog->OnShow = [&](TObject*) {
    ++shows;
    mainDisabledInside = !mainForm->Enabled();
    // Time passes only on the test clock: move it a second at a time from inside the modal loop.
    PostToMain(step);
  };
  int result = dialog->ShowModal();
  EXPECT_EQ(result, mrYes);
  EXPECT_EQ(result, 6);
  EXPECT_EQ(ticks, 3);  // the loop ended right after the third tick
  EXPECT_EQ(shows, 1);
  EXPECT_TRUE(mainDisabledInside);
  EXPECT_TRUE(mainForm->Enabled());
  EXPECT_FALSE(dialog->Visible());
  EXPECT_FALSE(dialog->Modal());
  ResetLoop();  // the last step still queued sees the loop over
  dialog->OnShow = nullptr;
  EXPECT_THROW(
      {
        dialog->Show();
        dialog->ShowModal();
      },
      EInvalidOperation);
}

TEST_F(FormTest, ClickOnADisabledFormActivatesTheModalOne) {
  TForm* mainForm = MakeForm("Main");
  mainForm->Show();
  TForm* dialog = MakeForm("Dialog");
  dialog->SetBounds(500, 500, 100, 100);
  int mainClicks = 0, dialogActivations = 0;
  mainForm->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++mainClicks; };
  dialog->OnActivate = [&](TObject*) { ++dialogActivations; };
  dialog->OnShow = [&](TObject*) {
    PostToMain([&] {
      int before = dialogActivations;
      ws.ClickAt({150, 150});  // on the main form
      EXPECT_EQ(ws.ActiveWindow(), Win(dialog));
      EXPECT_EQ(dialogActivations, before + 1);
      dialog->SetModalResult(mrOk);
    });
  };
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_EQ(mainClicks, 0);
}

TEST_F(FormTest, CloseQueryCanRefuseAndCloseActionDecides) {
  TForm* mainForm = MakeForm("Main");
  (void)mainForm;
  TForm* form = MakeForm("Other");
  form->Show();
  bool allow = false;
  int queries = 0, closes = 0;
  TCloseAction action = caHide;
  form->OnCloseQuery = [&](TObject*, bool& can) {
    ++queries;
    can = allow;
  };
  form->OnClose = [&](TObject*, TCloseAction& a) {
    ++closes;
    a = action;
  };
  form->Close();
  EXPECT_EQ(queries, 1);
  EXPECT_EQ(closes, 0);
  EXPECT_TRUE(form->Visible());
  // The window manager's close request takes the same path.
  form->HandleWindowEvent(CloseEvent{});
  EXPECT_EQ(queries, 2);
  EXPECT_TRUE(form->Visible());
  allow = true;
  action = caNone;
  form->Close();
  EXPECT_TRUE(form->Visible());
  action = caHide;
  form->Close();
  EXPECT_EQ(closes, 2);
  EXPECT_FALSE(form->Visible());
}

TEST_F(FormTest, ModalCloseRefusedKeepsTheLoopGoing) {
  TForm* dialog = MakeForm("Dialog");
  int queries = 0;
  dialog->OnCloseQuery = [&](TObject*, bool& can) { can = ++queries >= 2; };
  dialog->OnShow = [&](TObject*) {
    PostToMain([&] {
      dialog->Close();  // refused: the dialog stays
      PostToMain([&] {
        EXPECT_TRUE(dialog->Visible());
        EXPECT_EQ(dialog->ModalResult(), mrNone);
        dialog->SetModalResult(mrNo);
      });
    });
  };
  EXPECT_EQ(dialog->ShowModal(), mrNo);
  EXPECT_EQ(queries, 2);
}

TEST_F(FormTest, ClosingTheMainFormEndsTheProgramAndFreeReleasesAForm) {
  TForm* mainForm = MakeForm("Main");
  TForm* other = MakeForm("Other");
  other->OnClose = [](TObject*, TCloseAction& a) { a = caFree; };
  other->Show();
  other->Close();
  EXPECT_EQ(app.FindComponent("Other"), other);  // freed from the loop, not inside Close
  Pump();
  EXPECT_EQ(app.FindComponent("Other"), nullptr);
  mainForm->Show();
  mainForm->Close();
  EXPECT_TRUE(app.Terminated());
  EXPECT_TRUE(EventLoop::Main().QuitRequested());
}

TEST_F(FormTest, ActivationNoticesReachFormsAndTheApplication) {
  TForm* f1 = MakeForm("F1");
  TForm* f2 = MakeForm("F2");
  f2->SetBounds(600, 100, 100, 100);
  std::vector<std::string> events;
  for (TForm* f : {f1, f2}) {
    f->OnActivate = [&, f](TObject*) { events.push_back(f->Name() + "+"); };
    f->OnDeactivate = [&, f](TObject*) { events.push_back(f->Name() + "-"); };
  }
  app.OnActivate = [&](TObject*) { events.push_back("app+"); };
  app.OnDeactivate = [&](TObject*) { events.push_back("app-"); };
  f1->Show();
  f2->Show();
  ws.ClickAt({150, 150});
  ws.FocusOtherProgram();
  EXPECT_EQ(events, (std::vector<std::string>{"app+", "F1+", "F1-", "F2+", "F2-", "F1+", "F1-", "app-"}));
  EXPECT_FALSE(app.Active());
}

TEST_F(FormTest, PositionStayOnTopMaximiseAndCaption) {
  TForm* f = MakeForm();
  f->SetPosition(poScreenCenter);
  f->SetFormStyle(fsStayOnTop);
  f->SetCaption("Title");
  f->Show();
  EXPECT_EQ(f->BoundsRect(), (TRect{490, 412, 790, 612}));
  EXPECT_EQ(Win(f)->Bounds(), f->BoundsRect());
  EXPECT_TRUE(Win(f)->StayOnTop());
  EXPECT_EQ(Win(f)->Title(), "Title");
  f->SetCaption("Other");
  EXPECT_EQ(Win(f)->Title(), "Other");
  f->SetWindowState(wsMaximized);
  EXPECT_EQ(f->BoundsRect(), (TRect{0, 0, 1280, 984}));
  f->SetWindowState(wsNormal);
  EXPECT_EQ(f->BoundsRect(), (TRect{490, 412, 790, 612}));
  // The window manager moving the window moves the form.
  ws.MoveMouse({500, 420});
  ws.PressButton(MouseButton::Left);
  f->Perform(WM_SYSCOMMAND, SC_MOVE | HTCAPTION);
  ws.MoveMouse({510, 440});
  ws.ReleaseButton(MouseButton::Left);
  EXPECT_EQ(f->Left(), 500);
  EXPECT_EQ(f->Top(), 432);
}

// A form placed for it starts inside the work area of its monitor: moved in
// as little as it takes, and one larger than the work area with its top-left
// there (less a band it says may lie outside, such as a drawn shadow).
TEST_F(FormTest, APlacedFormStartsInsideTheWorkAreaOfItsMonitor) {
  // A 1600 x 1000 screen with a panel at the top, and a second one to its right.
  ws.SetMonitors(
      {{{0, 0, 1600, 1000}, {0, 40, 1600, 1000}, true}, {{1600, 0, 2400, 600}, {1600, 0, 2400, 560}, false}});
  const struct {
    const char* name;
    TPosition position;
    TRect ownerAt;  // the owner form's place, for poOwnerFormCenter
    TSize size;
    TRect outside;
    TRect expected;
  } cases[] = {
      {"larger than the screen, centred", poScreenCenter, {}, {1620, 1288}, {}, {0, 40, 1620, 1328}},
      {"larger, with a shadow", poScreenCenter, {}, {1620, 1288}, {10, 8, 10, 12}, {-10, 32, 1610, 1320}},
      {"fits, centred under the panel", poScreenCenter, {}, {400, 960}, {}, {600, 40, 1000, 1000}},
      {"fits, centred as it was", poScreenCenter, {}, {400, 300}, {}, {600, 350, 1000, 650}},
      {"on an owner at the bottom right",
       poOwnerFormCenter,
       {1400, 800, 1600, 1000},
       {400, 300},
       {},
       {1200, 700, 1600, 1000}},
      {"on an owner on the second monitor",
       poOwnerFormCenter,
       {2200, 450, 2400, 600},
       {400, 300},
       {},
       {2000, 260, 2400, 560}},
      {"its shadow may go off the edge",
       poOwnerFormCenter,
       {1400, 800, 1600, 1000},
       {400, 300},
       {6, 6, 6, 6},
       {1206, 706, 1606, 1006}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TForm* owner = MakeForm("Owner" + std::to_string(++n));
    owner->SetBoundsRect(c.ownerAt);
    auto* f = new TForm(owner);
    f->SetPosition(c.position);
    f->SetBounds(0, 0, c.size.cx, c.size.cy);
    const TRect outside = c.outside;
    f->OnGetOffScreenMargins = [outside] { return outside; };
    f->Show();
    EXPECT_EQ(f->BoundsRect(), c.expected);
    EXPECT_EQ(Win(f)->Bounds(), c.expected);
    owner->Release();
    Pump();
  }
  // A designed place is the form's own: a full-screen window keeps the whole monitor.
  TForm* full = MakeForm("Full");
  full->SetBoundsRect({0, 0, 1600, 1000});
  full->Show();
  EXPECT_EQ(full->BoundsRect(), (TRect{0, 0, 1600, 1000}));
}

// The hint under the pointer stays clear of the panels at the bottom of the screen.
TEST_F(FormTest, AHintStaysInsideTheWorkArea) {
  ws.SetMonitors({{{0, 0, 800, 600}, {0, 0, 800, 560}, true}});
  TForm* form = MakeForm();
  form->SetBounds(500, 300, 300, 300);
  auto* p = new Probe(form, form, "P", {0, 0, 300, 300}, &log);
  p->SetHint("A hint near the corner of the screen");
  p->SetShowHint(true);
  form->Show();
  app.ActivateHint({790, 555});
  ASSERT_TRUE(app.HintWindow().Visible());
  const TRect r = app.HintWindow().BoundsRect();
  EXPECT_LE(r.Right, 800);
  EXPECT_LE(r.Bottom, 560);
  EXPECT_GE(r.Left, 0);
}

TEST_F(FormTest, OnScreenChangeToldOnceForEachWayInAndOutOfSight) {
  TForm* f = MakeForm();
  std::vector<std::string> told;
  f->OnScreenChange = [&](TObject*) { told.push_back(f->OnScreen() ? "in" : "out"); };
  f->SetWindowState(wsMinimized);  // not shown yet: nothing to see either way
  f->SetWindowState(wsNormal);
  EXPECT_TRUE(told.empty());
  f->Show();
  f->SetWindowState(wsMaximized);  // still in sight
  f->SetWindowState(wsMinimized);
  f->SetWindowState(wsNormal);
  Win(f)->Iconify();  // the window manager's own minimise and restore
  Pump();
  Win(f)->Restore();
  Pump();
  f->Hide();
  f->Hide();
  f->Show();
  EXPECT_EQ(told, (std::vector<std::string>{"in", "out", "in", "out", "in", "out", "in"}));
}

TEST_F(FormTest, HintShowsAfterThePauseHidesLaterAndCanBeVetoed) {
  TForm* form = MakeForm();
  auto* p = new Probe(form, form, "P", {10, 10, 60, 60}, &log);
  p->SetHint("Save|Saves the file");
  p->SetShowHint(true);
  form->Show();
  ws.MoveMouse({120, 120});
  clock.Advance(499);
  EXPECT_FALSE(app.HintWindow().Visible());
  clock.Advance(1);
  ASSERT_TRUE(app.HintWindow().Visible());
  EXPECT_EQ(app.HintWindow().Caption(), "Save");
  EXPECT_EQ(app.HintWindow().BoundsRect().Left, 120);
  EXPECT_EQ(app.HintWindow().BoundsRect().Top, 140);
  clock.Advance(2500);
  EXPECT_FALSE(app.HintWindow().Visible());

  // A control answering CM_HINTSHOW with 1 keeps it hidden; one changing the text shows that.
  bool veto = true;
  auto old = p->WindowProc;
  p->WindowProc = [&, old](TMessage& m) {
    if (m.Msg == CM_HINTSHOW) {
      if (veto) {
        m.Result = 1;
        return;
      }
      reinterpret_cast<THintInfo*>(m.LParam)->HintStr = "Changed";
    }
    old(m);
  };
  ws.MoveMouse({300, 250});
  ws.MoveMouse({121, 121});
  clock.Advance(600);
  EXPECT_FALSE(app.HintWindow().Visible());
  veto = false;
  app.ActivateHint({125, 125});
  EXPECT_TRUE(app.HintWindow().Visible());
  EXPECT_EQ(app.HintWindow().Caption(), "Changed");
  // A press hides it.
  ws.Click();
  EXPECT_FALSE(app.HintWindow().Visible());
}

TEST_F(FormTest, ApplicationHandleRestoresTheMainForm) {
  TForm* mainForm = MakeForm("Main");
  mainForm->Show();
  SendMessage(app.Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(Win(mainForm)->IsIconic());
  SendMessage(app.Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(Win(mainForm)->IsIconic());
  EXPECT_EQ(mainForm->WindowState(), wsNormal);
  // Iconified by the window manager, then restored through the application.
  Win(mainForm)->Iconify();
  EXPECT_EQ(mainForm->WindowState(), wsMinimized);
  SendMessage(app.Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(Win(mainForm)->IsIconic());
  EXPECT_EQ(mainForm->WindowState(), wsNormal);
  // A hidden main form is shown again.
  mainForm->Hide();
  SendMessage(app.Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_TRUE(Win(mainForm)->IsVisible());
}

}  // namespace

namespace {

// A form whose creation parameters put it above the others once asked to.
class TopForm : public TForm {
 public:
  using TForm::TForm;
  bool topmost = false;
  void CreateParams(TCreateParams& p) override {
    TForm::CreateParams(p);
    if (topmost) p.ExStyle |= WS_EX_TOPMOST;
  }
};

using RecreateTest = UiTest;

TEST_F(RecreateTest, RecreateWndMakesANewWindowFromCreateParamsAndShowsIt) {
  auto* f = app.CreateForm<TopForm>();
  f->SetBounds(10, 10, 100, 80);
  f->Show();
  uint32_t oldId = f->PlatformWindow()->Id();
  EXPECT_FALSE(Win(f)->StayOnTop());
  f->topmost = true;
  f->RecreateWnd();
  ASSERT_NE(f->PlatformWindow()->Id(), oldId);
  EXPECT_TRUE(Win(f)->StayOnTop());
  EXPECT_TRUE(Win(f)->IsVisible());
  EXPECT_EQ(Win(f)->Bounds(), (TRect{10, 10, 110, 90}));
  EXPECT_GE(Win(f)->PresentCount(), 1);
  // Input reaches the new window's form.
  int downs = 0;
  f->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
  ws.ClickAt({20, 20});
  EXPECT_EQ(downs, 1);
}

}  // namespace

namespace {

using FormFocusTest = UiTest;

TEST_F(FormFocusTest, HidingAModalFormEndsItsLoop) {
  TForm* dialog = MakeForm("Dialog");
  dialog->OnShow = [&](TObject*) { PostToMain([&] { dialog->Hide(); }); };
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
  EXPECT_FALSE(dialog->Modal());
}

TEST_F(FormFocusTest, FocusedControlLosesAndRegainsTheKeyboardWithItsForm) {
  TForm* form = MakeForm();
  auto* p = new Probe(form, form, "P", {0, 0, 10, 10}, &log);
  std::vector<uint32_t> got;
  auto old = p->WindowProc;
  p->WindowProc = [&, old](TMessage& m) {
    if (m.Msg == WM_SETFOCUS || m.Msg == WM_KILLFOCUS || m.Msg == CM_ENTER || m.Msg == CM_EXIT)
      got.push_back(m.Msg);
    old(m);
  };
  form->Show();
  p->SetFocus();
  ws.FocusOtherProgram();
  EXPECT_FALSE(p->Focused());
  ws.ClickAt({250, 250});
  EXPECT_TRUE(p->Focused());
  EXPECT_EQ(got, (std::vector<uint32_t>{WM_SETFOCUS, CM_ENTER, WM_KILLFOCUS, WM_SETFOCUS}));
}

}  // namespace

namespace {

// A drop-down style form: a click never activates it.
class NoActivateForm : public TForm {
 public:
  using TForm::TForm;
  int showing = 0;
  void WndProc(TMessage& m) override {
    if (m.Msg == WM_MOUSEACTIVATE) {
      m.Result = MA_NOACTIVATE;
      return;
    }
    if (m.Msg == CM_SHOWINGCHANGED) ++showing;
    TForm::WndProc(m);
  }
};

using NoActivateTest = UiTest;

TEST_F(NoActivateTest, MouseActivateAnswerMakesANeverFocusedWindowAndShowingIsTold) {
  TForm* owner = MakeForm("Owner");
  owner->Show();
  auto* drop = app.CreateForm<NoActivateForm>();
  drop->SetBounds(600, 600, 80, 60);
  int clicks = 0;
  drop->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++clicks; };
  auto* inner = new Probe(drop, drop, "In", {0, 0, 10, 10}, &log);
  auto* hidden = new Probe(drop, drop, "Hid", {20, 0, 30, 10}, &log);
  hidden->Hide();
  int innerShowing = 0, hiddenShowing = 0;
  for (auto [p, n] : {std::pair{inner, &innerShowing}, std::pair{hidden, &hiddenShowing}}) {
    auto old = p->WindowProc;
    p->WindowProc = [old, n = n](TMessage& m) {
      if (m.Msg == CM_SHOWINGCHANGED) ++*n;
      old(m);
    };
  }
  drop->Show();
  EXPECT_EQ(Win(drop)->Kind(), WindowKind::Popup);
  EXPECT_EQ(ws.ActiveWindow(), Win(owner));
  ws.ClickAt({650, 650});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(ws.ActiveWindow(), Win(owner));
  drop->Hide();
  EXPECT_EQ(drop->showing, 2);
  EXPECT_EQ(innerShowing, 2);
  EXPECT_EQ(hiddenShowing, 0);
}

}  // namespace
