/*
 * Exercises the tray side of the main window: its tip text, the hide and show moves, leaving the
 * program and the shutdown delay. Each test builds a harness that puts a TMainTraySide on top of
 * the controller harness and gives it ports that record calls instead of acting. Tests choose and
 * start a task through the controller, then move the clock, send input through the tray host or
 * call the side directly. They judge the result by the recorded lists, whose order matters as much
 * as their content. Much of the side's work happens on a clock tick, so several expectations hold
 * only after Seconds has run.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/HostTray.h"
#include "app/MainControllerHarness.h"
#include "app/PowerFakes.h"
#include "app/mainwindow/MainTraySide.h"
#include "platform/ui/Messages.h"

namespace {

// Keeps the moves in call order, so a test can check both which move came last and that no extra
// one was made. A minimised window counts as not showing, the same as a hidden one; only the text
// in moves tells the two apart.
struct FakeWindow : IMainWindow {
  std::vector<std::string> moves;
  bool showing = true;
  std::vector<std::pair<int, int>> menus;
  void ShowMainWindow() override {
    moves.push_back("show");
    showing = true;
  }
  void HideMainWindow() override {
    moves.push_back("hide");
    showing = false;
  }
  void MinimiseMainWindow() override {
    moves.push_back("minimise");
    showing = false;
  }
  bool MainWindowShowing() const override { return showing; }
  std::string MainWindowCaption() const override { return "Slumbra"; }
  void PopupTrayMenu(int X, int Y) override { menus.push_back({X, Y}); }
};

// Release is noted only when the delay is held, so letting go of nothing leaves no trace in calls.
// Take is noted on every call, so a list with a single "take" also shows that the delay was not
// taken again while held.
struct FakeDelay : ShutdownDelay {
  std::vector<std::string> calls;
  bool held = false;
  void Take() override {
    calls.push_back("take");
    held = true;
  }
  void Release() override {
    if (held) calls.push_back("release");
    held = false;
  }
  bool Held() const override { return held; }
};

// The controller's harness with the tray side on top; the side's settings
// store records into the same counter as the controller's.
struct TraySideHarness : ControllerHarness {
  // The ports carry plain pointers into this harness, and the base class is built first, so
  // controller and config are ready here.
  TraySideHarness() {
    TMainTraySidePorts ports;
    ports.Window = &window;
    ports.Controller = controller.get();
    ports.MessageBox = &box;
    ports.PasswordPrompt = &prompt;
    ports.Settings = &settings;
    ports.Power = &powerNow;
    ports.Tray = &host;
    ports.Lang = &lang;
    ports.Delay = &delay;
    // Ending the process is only noted, so the code after it still runs and a test can look at the
    // icon, the saves and the task once the side has asked to end.
    ports.EndProcess = [this](int code) { ends.push_back(code); };
    ports.Log = [this](const std::string& line) { log.push_back(line); };
    side = std::make_unique<TMainTraySide>(config, ports);
  }
  // Starts a task from the unarmed state; the same button cancels a running one, so don't call
  // this twice in a row. A failed ASSERT_TRUE here leaves only this helper, and the calling test
  // carries on.
  void Arm(TShutAction action, TShutTime trigger) {
    Choose(action, trigger);
    Settle();
    controller->btnstartClick();
    ASSERT_TRUE(armed());
  }
  // Counts lines that contain the text, not occurrences within a line, which lets a test tell
  // "said once" from "said on each attempt".
  int Logged(const std::string& text) const {
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& line) {
      return line.find(text) != std::string::npos;
    }));
  }

  FakeWindow window;
  FakePowerBackend powerNow;
  HostTray host;
  FakeDelay delay;
  std::vector<int> ends;
  std::vector<std::string> log;
  // Declared last so that it is destroyed first, while the window, host, delay and lists it refers
  // to still exist.
  std::unique_ptr<TMainTraySide> side;
};

// Joins the runs with nothing between them, giving the plain text that the tip is compared with
// when there is no trigger.
std::string Joined(const std::vector<TSummaryRun>& runs) {
  std::string text;
  for (const TSummaryRun& run : runs) text += run.Text;
  return text;
}

// Left-over seconds are dropped and minutes are padded to two places with a blank. At 08:29:30 a
// 10:00 task has 1:30:30 left, giving 1 and 30; 65 seconds into 2:05:00 there is 2:03:55 left,
// giving 2 and " 3". An idle task shows its set length however much time has passed.
TEST(MainTraySide, TheTipCountsHoursAndMinutesLeftAndNeverBelowNothing) {
  const struct {
    const char* name;
    TShutAction action;
    TShutTime trigger;
    TDateTime daily;              // for the timed triggers
    const char *hours, *minutes;  // for the length triggers
    int secondsLater;             // after Start at 07:00
    const char* tip;
  } cases[] = {
      {"daily at 10:00, seen at 08:29:30", csShutdown, stDaily, 10 * OneHour, "", "", 5370,
       "Your PC will shut down after 1 hour(s) and 30 minute(s)."},
      {"daily at 07:05, seen at once", csLock, stDaily, 7 * OneHour + 5 * OneMinute, "", "", 0,
       "Your PC will lock the screen after 0 hour(s) and  5 minute(s)."},
      {"idle 15 minutes, at once", csShutdown, stOnidle, 0, "0", "15", 0,
       "Your PC will shut down after 0 hour(s) and 15 minute(s)."},
      {"idle 15 minutes, an hour later", csShutdown, stOnidle, 0, "0", "15", 3600,
       "Your PC will shut down after 0 hour(s) and 15 minute(s)."},
      {"from now 2 hours 5 minutes, at once", cssleep, stFromnow, 0, "2", "5", 0,
       "Your PC will sleep after 2 hour(s) and  5 minute(s)."},
      {"from now 2 hours 5 minutes, 65 seconds later", cssleep, stFromnow, 0, "2", "5", 65,
       "Your PC will sleep after 2 hour(s) and  3 minute(s)."},
  };
  for (const auto& c : cases) {
    TraySideHarness h;
    h.Choose(c.action, c.trigger);
    // A daily task takes a time of day, while the other triggers take a length as hour and minute
    // text, so each row fills in just one of the two.
    if (c.trigger == stDaily) {
      h.controller->DailyTimeChanged(c.daily);
    } else {
      h.Length(c.hours, c.minutes);
    }
    h.Settle();
    h.controller->btnstartClick();
    ASSERT_TRUE(h.armed()) << c.name;
    h.Seconds(c.secondsLater);
    EXPECT_EQ(h.side->GetTrayHintText(), c.tip) << c.name;
  }
}

TEST(MainTraySide, APassedMomentOrABrokenTranslationStillGivesASensibleTip) {
  TraySideHarness h;
  h.Choose(csShutdown, stDaily);
  h.controller->DailyTimeChanged(9 * OneHour);
  h.Settle();
  // The tick acts within two seconds of the moment, so the tip may be asked
  // for just after it.
  for (int secondsPassed : {1, 90, 3700}) {
    // Times are counted in days, so seconds are divided by 86400. The three steps fall within the
    // first minute, past a minute and past an hour, so a negative minute or hour would show up in
    // the tip.
    h.controller->TaskInfo().at = Now() - secondsPassed / 86400.0;
    EXPECT_EQ(h.side->GetTrayHintText(), "Your PC will shut down after 0 hour(s) and  0 minute(s).")
        << secondsPassed;
  }
  h.controller->TaskInfo().at = Now() + (2 * 3600 + 10 * 60) / 86400.0;
  // The arguments are the action, the hours and the minutes, numbered from 0, so a translation may
  // reorder them: %1 gives 2, %2 gives 10 and %0 gives "shut down". The two patterns after this
  // one don't fit those arguments, and the tip must then fall back to the English sentence with
  // the right numbers.
  h.lang.texts["Slumbra/Hintfromnow"] = "%1:d h %2:d min: %0:s";
  EXPECT_EQ(h.side->GetTrayHintText(), "2 h 10 min: shut down");
  h.lang.texts["Slumbra/Hintfromnow"] = "%s %d %d %d";  // one number too many
  EXPECT_EQ(h.side->GetTrayHintText(), "Your PC will shut down after 2 hour(s) and 10 minute(s).");
  h.lang.texts["Slumbra/Hintfromnow"] = "%d hours";  // the action where a number goes
  EXPECT_EQ(h.side->GetTrayHintText(), "Your PC will shut down after 2 hour(s) and 10 minute(s).");

  // With no trigger the tip is the summary as it stands.
  const std::string summary = Joined(h.controller->View().Summary);
  // Two empty texts would compare equal and prove nothing. The summary is also taken before the
  // trigger is cleared, so the comparison is with the text of the task as it was set.
  ASSERT_FALSE(summary.empty());
  h.controller->TaskInfo().IsAt = stNone;
  EXPECT_EQ(h.side->GetTrayHintText(), summary);
}

TEST(MainTraySide, TheIconsEventsShowTheWindowOpenTheMenuAndSetTheTip) {
  TraySideHarness h;
  h.side->FirstShow();
  ASSERT_TRUE(h.side->TrayIcon().Visible());

  h.host.Input(TrayInput::ButtonUp, TrayButton::Left);  // a release alone is no click
  EXPECT_TRUE(h.window.moves.empty());
  h.host.Input(TrayInput::ButtonDown, TrayButton::Left);
  h.host.Input(TrayInput::ButtonUp, TrayButton::Left);
  EXPECT_EQ(h.window.moves, std::vector<std::string>{"show"});

  // The position given with the button must reach the menu unchanged.
  h.host.Input(TrayInput::ButtonDown, TrayButton::Right, 300, 400);
  EXPECT_TRUE(h.window.menus.empty());  // the menu opens on the release
  h.host.Input(TrayInput::ButtonUp, TrayButton::Right, 300, 400);
  EXPECT_EQ(h.window.menus, (std::vector<std::pair<int, int>>{{300, 400}}));
  // Still the one move from the left click: opening the menu must not bring the window up.
  EXPECT_EQ(h.window.moves.size(), 1u);

  h.host.Input(TrayInput::MouseMove, TrayButton::Left);
  EXPECT_EQ(h.host.tip, "Slumbra");  // no task: the window's caption
  h.Arm(csLock, stDaily);
  // The tip was set to the caption above, and this second move of the pointer must replace it with
  // the task's tip.
  h.host.Input(TrayInput::MouseMove, TrayButton::Left);
  EXPECT_EQ(h.host.tip, h.side->GetTrayHintText());
  EXPECT_NE(h.host.tip.find("lock the screen after"), std::string::npos);
}

// Hosts that never report the pointer on the icon (StatusNotifierItem) show
// the tip they were given: it follows the task from the moment the icon is
// up, minute by minute, with no move of the pointer.
TEST(MainTraySide, TheTipIsKeptCurrentWithoutThePointerOnTheIcon) {
  TraySideHarness h;
  h.side->FirstShow();
  EXPECT_EQ(h.host.tip, "Slumbra");
  h.Choose(csShutdown, stFromnow);
  h.Length("0", "5");
  h.Settle();
  h.controller->btnstartClick();
  ASSERT_TRUE(h.armed());
  // One second into five minutes leaves 4:59, shown as 4; after 60 more there is 3:59, shown as 3.
  h.Seconds(1);  // the clock's next tick
  EXPECT_EQ(h.host.tip, "Your PC will shut down after 0 hour(s) and  4 minute(s).");
  h.Seconds(60);
  EXPECT_EQ(h.host.tip, "Your PC will shut down after 0 hour(s) and  3 minute(s).");
}

TEST(MainTraySide, WithoutANotificationAreaTheWindowIsMinimisedUntilOneAppears) {
  TraySideHarness h;
  // Set before FirstShow, so the icon has nowhere to go from the start.
  h.host.host = false;
  h.side->FirstShow();
  EXPECT_FALSE(h.side->TrayIcon().Visible());

  h.side->HideToTray();
  // Hiding again repeats the minimise but not the log line, so the message stays single however
  // often the user tries.
  h.side->HideToTray();
  EXPECT_EQ(h.window.moves, (std::vector<std::string>{"minimise", "minimise"}));
  EXPECT_TRUE(h.side->WaitingForTray());
  EXPECT_EQ(h.Logged("no notification area"), 1);  // said once

  // The host's arrival puts the icon up and finishes the hide that was waiting, which turns the
  // minimised window into a hidden one.
  h.host.Appear();
  EXPECT_TRUE(h.side->TrayIcon().Visible());
  EXPECT_EQ(h.window.moves.back(), "hide");
  EXPECT_FALSE(h.side->WaitingForTray());

  // A user who brought the window back keeps it when a host restarts.
  h.side->ShowMainForm();
  h.host.Appear();
  EXPECT_EQ(h.window.moves.back(), "show");
  EXPECT_TRUE(h.window.showing);
}

// Unlike the test above, nothing asked to hide here, so the host's arrival brings the icon and no
// move.
TEST(MainTraySide, AWindowShownBeforeAnyHostGetsItsIconWhenOneAppears) {
  TraySideHarness h;
  h.host.host = false;
  h.side->FirstShow();
  h.host.Appear();
  EXPECT_TRUE(h.side->TrayIcon().Visible());
  EXPECT_TRUE(h.window.moves.empty());  // the window stays where it is
}

TEST(MainTraySide, ALogonStartHidesTheWindowOnTheFirstTick) {
  TraySideHarness h;
  h.window.showing = false;
  // FirstShow is not called on this path: the first tick has to put the icon up as well as hide
  // the window.
  h.side->SetNeedHide(true);
  h.Seconds(1);
  EXPECT_FALSE(h.side->NeedHide());
  EXPECT_EQ(h.window.moves, std::vector<std::string>{"hide"});
  EXPECT_TRUE(h.side->TrayIcon().Visible());
  // The request is cleared when it is carried out, so later ticks must not hide a window again.
  h.Seconds(5);
  EXPECT_EQ(h.window.moves.size(), 1u);  // once
}

// A window hidden behind the icon must not be lost with it: when the host
// goes, the window waits minimised as after a start without a tray, and goes
// back to the tray when a host appears. A window on the screen stays as it is.
TEST(MainTraySide, AHostThatGoesWhileTheWindowIsInTheTrayLeavesItMinimised) {
  TraySideHarness h;
  h.window.showing = false;
  // Gets the window into the tray by the logon path, with a host present, before the host is taken
  // away.
  h.side->SetNeedHide(true);
  h.Seconds(1);
  ASSERT_EQ(h.window.moves, std::vector<std::string>{"hide"});

  h.host.Disappear();
  EXPECT_EQ(h.window.moves, (std::vector<std::string>{"hide", "minimise"}));
  EXPECT_TRUE(h.side->WaitingForTray());
  EXPECT_EQ(h.Logged("went away"), 1);
  h.host.Disappear();  // told again: nothing more happens
  EXPECT_EQ(h.window.moves.size(), 2u);

  h.host.Appear();
  EXPECT_EQ(h.window.moves.back(), "hide");
  EXPECT_TRUE(h.host.shown);
  EXPECT_FALSE(h.side->WaitingForTray());

  // With the window back on the screen, losing the host must add no move, so "show" stays the last
  // one.
  h.side->ShowMainForm();
  h.host.Disappear();
  EXPECT_EQ(h.window.moves.back(), "show");
  EXPECT_TRUE(h.window.showing);
  EXPECT_FALSE(h.side->WaitingForTray());
}

// True lets the window close and makes no move. With a task armed the answer is false and the
// window is hidden instead, so the task keeps running.
TEST(MainTraySide, ClosingWhileATaskRunsOnlyHides) {
  TraySideHarness h;
  EXPECT_TRUE(h.side->FormCloseQuery());
  EXPECT_TRUE(h.window.moves.empty());
  h.Arm(csLock, stDaily);
  EXPECT_FALSE(h.side->FormCloseQuery());
  EXPECT_EQ(h.window.moves, std::vector<std::string>{"hide"});
  EXPECT_TRUE(h.armed());
}

// A protected task asks for the password in place of the Yes/No box. Its rows give the box the
// opposite answer to the expected outcome, so a side that went by the box would fail: the wrong
// password comes with Yes, the right one with No.
TEST(MainTraySide, ExitAsksWhileATaskRunsThenSavesAndEnds) {
  const struct {
    const char* name;
    bool running, protectedTask;
    int boxAnswer;
    bool passwordRight;
    int boxes, prompts;
    bool ends;
  } cases[] = {
      {"no task", false, false, mrNo, false, 0, 0, true},
      {"running, No", true, false, mrNo, false, 1, 0, false},
      {"running, Yes", true, false, mrYes, false, 1, 0, true},
      {"protected, wrong or cancelled", true, true, mrYes, false, 0, 1, false},
      {"protected, right password", true, true, mrNo, true, 0, 1, true},
  };
  for (const auto& c : cases) {
    TraySideHarness h;
    // The password is entered before Start, so the task is already protected when it begins to
    // run.
    if (c.protectedTask) {
      h.controller->PasswordBoxChanged(true);
      h.controller->PasswordEditChanged("Secret");
    }
    if (c.running) h.Arm(csLock, stDaily);
    // Counted from here because the controller shares this counter and may have saved during the
    // steps above.
    const int savesBefore = h.settings.saves;
    h.side->FirstShow();
    h.box.answer = c.boxAnswer;
    h.prompt.answer = c.passwordRight;
    h.side->ExitApplication();
    EXPECT_EQ(static_cast<int>(h.box.shown.size()), c.boxes) << c.name;
    EXPECT_EQ(static_cast<int>(h.prompt.hints.size()), c.prompts) << c.name;
    if (c.prompts > 0) {
      EXPECT_EQ(h.prompt.hints[0], "The task is running, please enter the password to exit the program.")
          << c.name;
    }
    if (c.boxes > 0) {
      EXPECT_EQ(h.box.shown[0].msg, "The task is running, do you want to exit now?") << c.name;
      EXPECT_EQ(h.box.shown[0].buttons, TMsgDlgButtons::YesNo) << c.name;
    }
    EXPECT_EQ(h.ends, c.ends ? std::vector<int>{0} : std::vector<int>{}) << c.name;
    EXPECT_EQ(h.settings.saves - savesBefore, c.ends ? 1 : 0) << c.name;
    // The icon goes only when the program really ends; a refused exit must leave it up, as it may
    // be the way back to the window.
    EXPECT_EQ(h.side->TrayIcon().Visible(), !c.ends) << c.name;
    EXPECT_EQ(h.armed(), c.running) << c.name;  // an answered No leaves the task alone
  }
}

TEST(MainTraySide, RestartAndShutDownNowAskFirstAndGoThroughThePowerLayer) {
  // One box answer serves both questions: No must leave the power layer untouched, and Yes must
  // pass both requests on in the order clicked.
  for (int answer : {mrNo, mrYes}) {
    TraySideHarness h;
    h.box.answer = answer;
    h.side->pmReStartClick();
    h.side->pmShutdownClick();
    ASSERT_EQ(h.box.shown.size(), 2u);
    EXPECT_EQ(h.box.shown[0].msg, "Are you sure you want to restart now?");
    EXPECT_EQ(h.box.shown[1].msg, "Are you sure you want to shut down now?");
    EXPECT_EQ(h.box.shown[0].type, TMsgDlgType::Warning);
    EXPECT_EQ(h.box.shown[0].title, "Warning");
    EXPECT_EQ(h.powerNow.calls, answer == mrYes ? (std::vector<std::string>{"reboot", "poweroff"})
                                                : std::vector<std::string>{});
    EXPECT_TRUE(h.ends.empty());  // the system ends us, not the menu
  }
  TraySideHarness refused;
  refused.box.answer = mrYes;
  // The user agrees but the backend turns the restart down. The single box is the question itself,
  // and the refusal goes to the log.
  refused.powerNow.refuse = {"reboot"};
  refused.side->pmReStartClick();
  EXPECT_TRUE(refused.box.shown.size() == 1u);  // nothing shown for the refusal
  EXPECT_EQ(refused.Logged("restart refused: reboot refused"), 1);
}

TEST(MainTraySide, MessagesFromOtherStartsShowTheWindowAndAnEndRequestSavesFirst) {
  TraySideHarness h;
  h.window.showing = false;
  EXPECT_TRUE(h.side->HandleMessage(WM_ACTIVATE_INSTANCE));
  EXPECT_TRUE(h.side->HandleMessage(WM_BRING_TO_FRONT));
  EXPECT_EQ(h.window.moves, (std::vector<std::string>{"show", "show"}));
  int repaints = 0;
  h.side->OnCaptionRepaint = [&] { ++repaints; };
  EXPECT_TRUE(h.side->HandleMessage(WM_NEWS_FETCHED));
  EXPECT_TRUE(h.side->HandleMessage(WM_SUPPORT_UNREAD));
  EXPECT_EQ(repaints, 2);
  // A message the side doesn't deal with returns false, which tells the caller it was not handled
  // here.
  EXPECT_FALSE(h.side->HandleMessage(WM_REBUILD_TASK));

  h.Arm(csLock, stDaily);
  const int saves = h.settings.saves;
  // The end request goes through although a task is armed: it saves once and ends with code 0.
  EXPECT_TRUE(h.side->HandleMessage(WM_TERMINATE_APP));
  EXPECT_EQ(h.settings.saves, saves + 1);
  EXPECT_EQ(h.ends, std::vector<int>{0});
}

TEST(MainTraySide, TheShutDownDelayIsHeldWhileArmedAndAShutDownSavesThenLetsGo) {
  TraySideHarness h;
  // Ticks without a task must not take the delay, or the program would hold up a shutdown for
  // nothing.
  h.Seconds(2);
  EXPECT_TRUE(h.delay.calls.empty());
  h.Arm(csLock, stDaily);
  h.Seconds(1);
  EXPECT_EQ(h.delay.calls, std::vector<std::string>{"take"});

  const int saves = h.settings.saves;
  int savesWhenReleased = -1;
  // Stands in for the system's notice of a shutdown; the settings must be saved once and the delay
  // let go in answer to it.
  h.delay.OnShuttingDown();
  savesWhenReleased = h.settings.saves;
  EXPECT_EQ(savesWhenReleased, saves + 1);
  EXPECT_EQ(h.delay.calls, (std::vector<std::string>{"take", "release"}));
  EXPECT_TRUE(h.armed());  // the task itself carries on until the system stops us

  // Cancelled by the system: the next tick holds it again while armed.
  h.Seconds(1);
  EXPECT_TRUE(h.delay.held);
  // Yes to whatever the cancel click asks, so that the task really stops and the next tick finds
  // nothing to hold the delay for.
  h.box.answer = mrYes;
  h.controller->btnstartClick();  // Cancel
  ASSERT_FALSE(h.armed());
  h.Seconds(1);
  EXPECT_FALSE(h.delay.held);
  EXPECT_EQ(h.delay.calls.back(), "release");
}

}  // namespace
