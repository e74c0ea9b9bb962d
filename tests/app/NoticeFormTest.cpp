#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <map>

#include "app/dialogs/NoticeForm.h"
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/TestClock.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/window/KeySyms.h"
#include "platform/window/headless/HeadlessWindow.h"
#include "platform/window/headless/HeadlessWindowSystem.h"
#include "quorui/ShotUtil.h"
#include "quorui/controls/QuorButton.h"
#include "quorui/controls/QuorCheckBox.h"
#include "quorui/controls/QuorLabel.h"
#include "quorui/controls/QuorMenuButton.h"
#include "quorui/dialogs/QuorMsgBox.h"
#include "quorui/dialogs/QuorMsgForm.h"
#include "quorui/edits/QuorEdit.h"
#include "quorui/forms/QuorDDForm.h"
#include "quorui/menus/QuorPopupMenu.h"

namespace {

// A language file holding only the texts given.
struct MapTexts : ILangTexts {
  std::map<std::string, std::string> texts;  // "Section/Key" -> text
  std::string ReadLangText(const std::string& Section, const std::string& Key,
                           const std::string& Default) override {
    const auto it = texts.find(Section + "/" + Key);
    return it == texts.end() ? Default : it->second;
  }
};

// The password prompt: records its hints and answers as told.
struct FakePasswordPrompt {
  std::vector<std::string> hints;
  bool answer = true;
  bool Ask(const std::string& Hint) {
    hints.push_back(Hint);
    return answer;
  }
};

constexpr char kHint[] = "Your computer will %2:s after %0:d m %1:d s.";

// The warning over a shown main form on the headless window system, with time
// on a test clock. Show runs the window modally and the test's steps from
// inside its loop; a window still open after them is ended from outside
// (leftOpen; such an end reads as "I know"), so a failing test cannot hang.
class NoticeFormTest : public ::testing::Test {
 public:
  NoticeFormTest() {
    ws.SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true}});
    main = app.CreateForm<TForm>();
    main->SetPosition(poDesigned);
    main->SetBorderStyle(bsNone);
    main->SetBounds(100, 100, 600, 400);
    main->Show();
    texts.texts["Slumbra/ShutdownHint_new"] = kHint;
    TNoticeDeps deps;
    deps.Config = &config;
    deps.Lang = &texts;
    deps.PasswordPrompt = [this](const std::string& Hint) { return prompt.Ask(Hint); };
    deps.LangFont = [] {
      TFont f;
      f.Name = "DejaVu Sans";
      f.SetSize(8);
      return f;
    };
    notice = app.CreateForm<TFrmNotice>(deps);
    Pump();
  }
  ~NoticeFormTest() override {
    delete notice;
    Pump();
    EventLoop::Main().ClearQuit();
  }

  void Pump() {
    EventLoop::Main().ClearQuit();
    for (int i = 0; i < 50 && EventLoop::Main().HasPosted(); ++i) EventLoop::Main().ProcessEvents(0);
  }
  // Lets ms pass inside a loop: the test clock and the events it makes due.
  void Wait(int ms, int step = 10) {
    for (int t = 0; t < ms; t += step) {
      clock.Advance(step);
      EventLoop::Main().ProcessEvents(0);
    }
  }
  bool Open() const { return notice->Visible() && notice->Modal() && notice->ModalResult() == mrNone; }

  TNoticeAnswer Show(const TNoticeSetup& setup, std::function<void()> steps) {
    PostToMain([this, steps] {
      for (int i = 0; i < 100 && !notice->Visible(); ++i) Wait(10);
      shownVisible = notice->Visible();
      steps();
      if (Open()) {
        leftOpen = true;
        notice->SetModalResult(3);
      }
    });
    return notice->Ask(setup);
  }

  TPoint Centre(TControl* c) const { return c->ClientToScreen({c->Width() / 2, c->Height() / 2}); }
  void Click(TControl* c) {
    ws.ClickAt(Centre(c));
    Wait(20);
  }
  void TypeInto(TQuorEdit* e, const std::u32string& text) {
    Click(e);
    ws.Type(text);
    Wait(20);
  }
  // Opens the delay menu with a click on the button's left part and clicks item Index.
  void ChooseDelay(int Index) {
    const TRect left = notice->btnlater->LeftBtnRect();
    ws.ClickAt(
        notice->btnlater->ClientToScreen({(left.Left + left.Right) / 2, notice->btnlater->Height() / 2}));
    Wait(50);
    TQuorMenuForm* level = notice->pmDelay->LevelForm(0);
    ASSERT_TRUE(level && level->Visible()) << "the delay menu did not open";
    notice->pmDelay->MeasureLevel(0, nullptr);
    const TRect r = notice->pmDelay->Get(Index)->ItemRect;
    ws.ClickAt({level->Left() + (r.Left + r.Right) / 2, level->Top() + (r.Top + r.Bottom) / 2});
    Wait(50);
  }
  // Runs inside the error box's own loop: answers it with Return (the box
  // closes once this returns); 1 when there was a box to answer.
  int AnswerBox() {
    for (int i = 0; i < 100 && !(notice->msgBox->Host() && notice->msgBox->Host()->Visible()); ++i) Wait(10);
    if (notice->msgBox->OpenCalls() == 0) return 0;
    ws.TapKey(keysym::Return);
    Wait(20);
    return 1;
  }

  TestClock clock{EncodeDateTime(2026, 1, 5, 9, 0, 0, 0)};
  HeadlessWindowSystem ws;
  TApplication app{ws};
  TForm* main = nullptr;
  TConfig config;
  MapTexts texts;
  FakePasswordPrompt prompt;
  TFrmNotice* notice = nullptr;
  bool shownVisible = false;
  bool leftOpen = false;
  int boxes = 0;           // error boxes answered
  bool stillOpen = false;  // the window after a refused password
};

TNoticeSetup Warning(int seconds, bool daily, bool protectedTask) {
  TNoticeSetup s;
  s.Seconds = seconds;
  s.Action = csShutdown;
  s.ShowCancelDaily = daily;
  s.ShowPasswordControls = protectedTask;
  return s;
}

// How each way of leaving the window answers the scheduler.
TEST_F(NoticeFormTest, AnswersTable) {
  config.enabPsw = true;
  config.Psw = "Secret";
  struct Case {
    const char* name;
    bool daily, protectedTask;
    std::function<void(NoticeFormTest&)> act;
    int result;
    bool cancelDaily;
    int later;
    int errorBoxes;
  } cases[] = {
      {"I know", true, false, [](NoticeFormTest& t) { t.Click(t.notice->btnknow); }, mrOk, false, 0, 0},
      {"Delay 10", false, false, [](NoticeFormTest& t) { t.ChooseDelay(0); }, mrYes, false, 10, 0},
      {"Delay 30", true, false, [](NoticeFormTest& t) { t.ChooseDelay(1); }, mrYes, false, 30, 0},
      {"Delay 1 hour", false, false, [](NoticeFormTest& t) { t.ChooseDelay(2); }, mrYes, false, 60, 0},
      {"Delay 4 hours", false, false, [](NoticeFormTest& t) { t.ChooseDelay(3); }, mrYes, false, 240, 0},
      {"cancel the task", true, false,
       [](NoticeFormTest& t) {
         t.Click(t.notice->ckbAll);
         t.Click(t.notice->btnknow);
       },
       mrCancel, true, 0, 0},
      {"cancel this run, right password", true, true,
       [](NoticeFormTest& t) {
         t.Click(t.notice->chthis);
         t.TypeInto(t.notice->edtPsw, U"Secret");
         t.Click(t.notice->btnknow);
       },
       mrCancel, false, 0, 0},
      {"cancel the task, right password", true, true,
       [](NoticeFormTest& t) {
         t.Click(t.notice->ckbAll);
         t.TypeInto(t.notice->edtPsw, U"Secret");
         t.Click(t.notice->btnknow);
       },
       mrCancel, true, 0, 0},
      {"wrong, then right password", false, true,
       [](NoticeFormTest& t) {
         t.Click(t.notice->chthis);
         t.TypeInto(t.notice->edtPsw, U"Wrong");
         PostToMain([&t] { t.boxes += t.AnswerBox(); });
         t.Click(t.notice->btnknow);
         t.stillOpen = t.Open();
         t.notice->edtPsw->SetText("");
         t.TypeInto(t.notice->edtPsw, U"Secret");
         t.Click(t.notice->btnknow);
       },
       mrCancel, false, 0, 1},
      {"a case-only difference is refused", false, true,
       [](NoticeFormTest& t) {
         t.Click(t.notice->chthis);
         t.TypeInto(t.notice->edtPsw, U"secret");
         PostToMain([&t] { t.boxes += t.AnswerBox(); });
         t.Click(t.notice->btnknow);
         t.stillOpen = t.Open();
       },
       mrOk, false, 0, 1},
      {"an empty password is refused", false, true,
       [](NoticeFormTest& t) {
         t.Click(t.notice->chthis);
         PostToMain([&t] { t.boxes += t.AnswerBox(); });
         t.Click(t.notice->btnknow);
         t.stillOpen = t.Open();
       },
       mrOk, false, 0, 1},
      {"a protected task's I know needs no password", true, true,
       [](NoticeFormTest& t) { t.Click(t.notice->btnknow); }, mrOk, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes = 0;
    stillOpen = true;
    leftOpen = false;
    const TNoticeAnswer a = Show(Warning(300, c.daily, c.protectedTask), [&] { c.act(*this); });
    EXPECT_TRUE(shownVisible);
    EXPECT_EQ(a.ModalResult, c.result);
    EXPECT_EQ(a.CancelDaily, c.cancelDaily);
    EXPECT_EQ(a.laterTime, c.later);
    EXPECT_EQ(boxes, c.errorBoxes);
    if (c.errorBoxes) {
      EXPECT_TRUE(stillOpen) << "a refused password closed the window";
      EXPECT_EQ(notice->msgBox->DlgType(), mtError);
    }
    EXPECT_FALSE(notice->Visible());
    EXPECT_TRUE(main->Enabled());
  }
  EXPECT_TRUE(prompt.hints.empty()) << "an unprotected delay asked for the password";
}

// A delay of a protected task asks for the password first: refused, the
// window stays open and keeps counting; accepted, it is a delay.
TEST_F(NoticeFormTest, ProtectedDelayAsksForThePassword) {
  config.enabPsw = true;
  config.Psw = "Secret";
  prompt.answer = false;
  std::string labelAfter;
  bool openAfterRefusal = false;
  const TNoticeAnswer a = Show(Warning(300, false, true), [&] {
    ChooseDelay(3);
    openAfterRefusal = Open();
    Wait(2000, 100);
    labelAfter = notice->lblhint->Caption();
    prompt.answer = true;
    ChooseDelay(3);
  });
  EXPECT_TRUE(openAfterRefusal);
  EXPECT_EQ(labelAfter, "Your computer will shut down after 4 m 58 s.");
  ASSERT_EQ(prompt.hints.size(), 2u);
  EXPECT_EQ(prompt.hints[0], "Your task is password protected and requires a password to cancel.");
  EXPECT_EQ(a.ModalResult, mrYes);
  EXPECT_EQ(a.laterTime, 240);
}

// Ticking "Cancel Daily" also ticks "Cancel this task this time"; the password
// edit shows while either is ticked, only for a protected task.
TEST_F(NoticeFormTest, BoxesShowThePasswordEdit) {
  struct Seen {
    bool thisTicked, editShown;
  };
  for (bool protectedTask : {false, true}) {
    SCOPED_TRACE(protectedTask ? "protected" : "not protected");
    config.enabPsw = protectedTask;
    config.Psw = protectedTask ? "pw" : "";
    std::vector<Seen> seen;
    bool editAtShow = true, thisVisible = false;
    Show(Warning(300, true, protectedTask), [&] {
      editAtShow = notice->edtPsw->Visible();
      thisVisible = notice->chthis->Visible();
      Click(notice->ckbAll);
      seen.push_back({notice->chthis->Checked(), notice->edtPsw->Visible()});
      Click(notice->ckbAll);
      seen.push_back({notice->chthis->Checked(), notice->edtPsw->Visible()});
      notice->chthis->SetChecked(false);
      seen.push_back({notice->chthis->Checked(), notice->edtPsw->Visible()});
    });
    EXPECT_FALSE(editAtShow);
    EXPECT_EQ(thisVisible, protectedTask);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[0].thisTicked);
    EXPECT_EQ(seen[0].editShown, protectedTask);
    EXPECT_TRUE(seen[1].thisTicked);  // unticking Cancel Daily leaves this run's box
    EXPECT_EQ(seen[1].editShown, protectedTask);
    EXPECT_FALSE(seen[2].editShown);
  }
}

// The buttons sit under what the warning shows, with room for the line
// above them but no empty band: below the countdown, the boxes shown, or
// the row the password edit takes once a box is ticked.
TEST_F(NoticeFormTest, ButtonsFollowTheContent) {
  const struct {
    bool daily, protectedTask;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.daily ? "daily" : "once") + (c.protectedTask ? ", protected" : ""));
    config.enabPsw = c.protectedTask;
    config.Psw = c.protectedTask ? "pw" : "";
    int gap = 0, below = 0, bottom = 0;
    Show(Warning(300, c.daily, c.protectedTask), [&] {
      int content = notice->lblhint->Top() + notice->lblhint->Height();
      for (TControl* box : std::initializer_list<TControl*>{notice->ckbAll, notice->chthis})
        if (box->Visible()) content = std::max(content, box->Top() + box->Height());
      if (c.protectedTask) content = std::max(content, notice->edtPsw->Top() + notice->edtPsw->Height());
      gap = notice->btnknow->Top() - content;
      below = notice->btnknow->ClientToScreen({0, notice->btnknow->Height()}).Y;
      bottom = notice->Top() + notice->Height() - 8;  // above the shadow
      Pump();
      const TBitmap32& pic = static_cast<HeadlessWindow*>(notice->PlatformWindow())->Pixels();
      TBitmap32 shot(pic.Width() + 20, pic.Height() + 20);
      shot.Clear(0xFF5A6F86u);
      OverOpaque(shot, pic, 10, 10);
      SaveShot(shot, std::string("looks-warning-") + (c.daily ? "daily" : "once") +
                         (c.protectedTask ? "-protected" : ""));
    });
    EXPECT_GE(gap, 16);
    EXPECT_LE(gap, 32);
    EXPECT_LE(bottom - below, 16) << "room under the buttons";
  }
}

// Shown again, the window starts afresh: boxes clear, the edit empty and masked.
TEST_F(NoticeFormTest, ShowingAgainStartsAfresh) {
  config.enabPsw = true;
  config.Psw = "pw";
  Show(Warning(300, true, true), [&] {
    Click(notice->ckbAll);
    TypeInto(notice->edtPsw, U"abc");
    notice->edtPswShowHideClick();
    notice->SetModalResult(mrOk);
  });
  bool cleared = false;
  Show(Warning(120, true, true), [&] {
    cleared = !notice->ckbAll->Checked() && !notice->chthis->Checked() && !notice->edtPsw->Visible() &&
              notice->edtPsw->Text().empty() && notice->edtPsw->PasswordChar() == u'*';
  });
  EXPECT_TRUE(cleared);
}

// The label is filled at show and each second after; the tick that shows
// 0 m 0 s closes the window with OK.
TEST_F(NoticeFormTest, CountdownRunsOutAsOk) {
  std::vector<std::string> labels;
  int seconds = 0;
  const TNoticeAnswer a = Show(Warning(300, true, false), [&] {
    labels.push_back(notice->lblhint->Caption());
    while (Open() && seconds < 400) {
      Wait(1000, 100);
      ++seconds;
      labels.push_back(notice->lblhint->Caption());
    }
  });
  EXPECT_EQ(a.ModalResult, mrOk);
  EXPECT_FALSE(leftOpen);
  EXPECT_EQ(seconds, 300);
  ASSERT_GE(labels.size(), 3u);
  EXPECT_EQ(labels[0], "Your computer will shut down after 5 m 0 s.");
  EXPECT_EQ(labels[1], "Your computer will shut down after 4 m 59 s.");
  EXPECT_EQ(labels[61], "Your computer will shut down after 3 m 59 s.");
  EXPECT_EQ(labels.back(), "Your computer will shut down after 0 m 0 s.");
}

// Opened with no time left (the moment came sooner than the warning), the
// window shows 0 m 0 s and closes itself on its first tick; a negative count
// never shows.
TEST_F(NoticeFormTest, NoTimeLeftClosesOnTheFirstTick) {
  for (int seconds : {0, -5}) {
    std::string atShow;
    bool openBeforeTick = false;
    const TNoticeAnswer a = Show(Warning(seconds, false, false), [&] {
      atShow = notice->lblhint->Caption();
      Wait(900, 100);
      openBeforeTick = Open();
      Wait(200, 100);
    });
    EXPECT_EQ(atShow, "Your computer will shut down after 0 m 0 s.");
    EXPECT_TRUE(openBeforeTick);
    EXPECT_EQ(a.ModalResult, mrOk);
    EXPECT_FALSE(leftOpen);
  }
}

// A close the buttons did not ask for lets the action happen; it never
// cancels (a protected task would be cancelled without its password).
TEST_F(NoticeFormTest, CloseRequestIsIKnow) {
  config.enabPsw = true;
  config.Psw = "pw";
  const TNoticeAnswer a = Show(Warning(300, true, true), [&] {
    Click(notice->ckbAll);
    notice->Close();
    Wait(50);
  });
  EXPECT_EQ(a.ModalResult, mrOk);
  EXPECT_FALSE(a.CancelDaily);
}

// The warning with the keys alone. Escape changes nothing (it has no close
// box); Tab reaches "Cancel this task this time", Space ticks it, Tab goes on
// to the password edit it shows, and Return is I know: with the password
// typed right the run is cancelled. Return alone lets the action happen.
TEST_F(NoticeFormTest, TheKeysAloneAnswerIt) {
  config.enabPsw = true;
  config.Psw = "pw";
  bool openAfterEscape = false;
  bool boxFocused = false, passwordFocused = false;
  const TNoticeAnswer cancelled = Show(Warning(300, false, true), [&] {
    ws.TapKey(keysym::Escape);
    Wait(20);
    openAfterEscape = Open();
    ws.TapKey(keysym::Tab);
    Wait(20);
    boxFocused = notice->ActiveControl() == notice->chthis;
    ws.TapKey(' ');
    Wait(20);
    ws.TapKey(keysym::Tab);
    Wait(20);
    passwordFocused = notice->ActiveControl() == notice->edtPsw;
    ws.Type(U"pw");
    Wait(20);
    ws.TapKey(keysym::Return);
    Wait(20);
  });
  EXPECT_TRUE(openAfterEscape);
  EXPECT_TRUE(boxFocused);
  EXPECT_TRUE(passwordFocused);
  EXPECT_EQ(cancelled.ModalResult, mrCancel);
  EXPECT_FALSE(leftOpen);
  const TNoticeAnswer ok = Show(Warning(300, false, false), [&] {
    ws.TapKey(keysym::Return);
    Wait(20);
  });
  EXPECT_EQ(ok.ModalResult, mrOk);
  EXPECT_FALSE(leftOpen);
}

// The run it warns about was performed meanwhile: the window goes off the
// screen at once and its loop ends; closed, it ignores a second call.
TEST_F(NoticeFormTest, DismissClosesTheOpenWindow) {
  bool hiddenAtOnce = false;
  const TNoticeAnswer a = Show(Warning(300, true, false), [&] {
    Click(notice->ckbAll);
    notice->Dismiss();
    hiddenAtOnce = !notice->Visible();
    Wait(50);
  });
  EXPECT_TRUE(hiddenAtOnce);
  EXPECT_FALSE(leftOpen);
  EXPECT_EQ(a.ModalResult, mrOk);
  EXPECT_FALSE(a.CancelDaily);
  notice->Dismiss();
  EXPECT_FALSE(notice->Visible());
}

// The show/hide button switches the edit between masked and plain text.
TEST_F(NoticeFormTest, EyeButtonUnmasksThePassword) {
  config.enabPsw = true;
  config.Psw = "pw";
  std::vector<char16_t> masks;
  Show(Warning(300, false, true), [&] {
    Click(notice->chthis);
    masks.push_back(notice->edtPsw->PasswordChar());
    const TRect b = notice->edtPsw->BtnExtraRect();
    ASSERT_FALSE(b.IsEmpty());
    for (int i = 0; i < 2; ++i) {
      ws.ClickAt(notice->edtPsw->ClientToScreen({(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2}));
      Wait(20);
      masks.push_back(notice->edtPsw->PasswordChar());
    }
  });
  EXPECT_EQ(masks, (std::vector<char16_t>{u'*', 0, u'*'}));
}

// The label's text: the language's format with minutes, seconds and the
// action's word; the built-in format when the language's is broken; the
// English text when the language has none.
TEST(NoticeCountdownText, Table) {
  MapTexts lang;
  EXPECT_EQ(TFrmNotice::CountdownText(lang, 300, csShutdown),
            "Your computer will shut down in 5 minute(s) 0 second(s).");
  lang.texts["Slumbra/ShutdownHint_new"] = "%2:s in %0:d:%1:d";
  EXPECT_EQ(TFrmNotice::CountdownText(lang, 299, csReboot), "restart in 4:59");
  EXPECT_EQ(TFrmNotice::CountdownText(lang, 3600 * 2 + 5, csReboot), "restart in 120:5");
  for (const char* broken : {"%2:d after %0:s", "%3:d", "%0:d %q"}) {
    lang.texts["Slumbra/ShutdownHint_new"] = broken;
    EXPECT_EQ(TFrmNotice::CountdownText(lang, 61, csLock),
              "Your computer will lock the screen after 1 m 1 s.")
        << broken;
  }
  struct {
    TShutAction action;
    const char* word;
  } words[] = {{csShutdown, "shut down"},     {csReboot, "restart"}, {csLoginoff, "log off"},
               {csHibernation, "hibernate"},  {cssleep, "sleep"},    {csLock, "lock the screen"},
               {csKill, "close applications"}};
  for (const auto& w : words) EXPECT_EQ(TFrmNotice::ActionWord(lang, w.action), w.word);
  lang.texts["Slumbra/KillApp"] = "Programme schließen";
  EXPECT_EQ(TFrmNotice::ActionWord(lang, csKill), "Programme schließen");
}

}  // namespace

namespace {

// Without a compositor the window leaves its shadow band out and its body
// reaches the window's edges: the rule above the buttons keeps its distance
// to them rather than its distance to the window's bottom.
TEST_F(NoticeFormTest, TheRuleStaysAboveTheButtonsWithoutACompositor) {
  auto ruleAboveButtons = [this](bool compositor) {
    ws.SetCompositorActive(compositor);
    TNoticeDeps deps;
    deps.Config = &config;
    deps.Lang = &texts;
    deps.LangFont = [] {
      TFont f;
      f.Name = "DejaVu Sans";
      f.SetSize(8);
      return f;
    };
    TFrmNotice* fresh = app.CreateForm<TFrmNotice>(deps);
    std::swap(notice, fresh);
    int distance = -1;
    Show(Warning(300, false, false), [&] {
      const TBitmap32& bmp = notice->DDForm()->FormBmp();
      const TPoint button = notice->btnknow->OriginInForm();
      const int x = notice->Width() / 2;
      for (int y = button.Y; y > 0 && distance < 0; --y)
        if ((bmp.Pixel(x, y) & 0xFFFFFF) == 0xD9D9D9u) distance = button.Y - y;
    });
    std::swap(notice, fresh);
    delete fresh;
    Pump();
    return distance;
  };
  const int with = ruleAboveButtons(true);
  EXPECT_GT(with, 0);
  EXPECT_EQ(ruleAboveButtons(false), with);
}

}  // namespace
