/*
 * Drives the main window's controller through a harness of fakes, with no real window. A test
 * makes a harness, picks an action and a trigger, feeds in edits and clicks, and compares the view
 * state, the settings, the built task and the call counts kept by the fakes. The same button
 * starts and cancels, so a click's meaning depends on whether a task is armed. Most tests walk a
 * table and build a new harness per row, so that counters and settings start afresh. Where a
 * change has to reach the task or the sentence first, Settle comes before the check.
 */
#include <gtest/gtest.h>

#include "app/MainControllerHarness.h"
#include "app/task/SlumbraScheduler.h"

namespace {

using Runs = std::vector<TSummaryRun>;

// The table also fixes the order of the checks. The row that closes applications with rules on
// lacks both a process and a program to skip, yet expects the process message, so that check comes
// first. Its 4 minutes are no obstacle, because they are a single delay and not an interval.
// Locking every 4 minutes is accepted while shutting down every 4 is refused, so the five-minute
// rule depends on the action too.
TEST(MainController, StartRefusesWithTheFirstFailingChecksMessage) {
  const struct {
    const char* name;
    TShutAction action;
    TShutTime trigger;
    const char *hours, *minutes;
    bool redo, password, rules;
    const char* title;  // empty: accepted
    const char* message;
  } cases[] = {
      {"shut down every 4 minutes", csShutdown, stRepeat, "0", "4", false, false, false, "Error",
       "The interval must be at least 5 minutes."},
      {"lock every 4 minutes", csLock, stRepeat, "0", "4", false, false, false, "", ""},
      {"shut down every 5 minutes", csShutdown, stRepeat, "0", "5", false, false, false, "", ""},
      {"shut down after 10 idle minutes, once", csShutdown, stOnidle, "0", "10", false, false, false, "", ""},
      {"shut down after 10 idle minutes, repeating", csShutdown, stOnidle, "0", "10", true, false, false, "",
       ""},
      {"restart after 4 idle minutes, repeating", csReboot, stOnidle, "0", "4", true, false, false, "Error",
       "The interval must be at least 5 minutes."},
      {"shut down after 4 idle minutes, once", csShutdown, stOnidle, "0", "4", false, false, false, "", ""},
      {"close applications without one, rules on", csKill, stFromnow, "0", "4", false, false, true, "Error",
       "Please select a process."},
      {"password ticked without text", csLock, stFromnow, "1", "0", false, true, false, "Information",
       "You have not set a password yet, so the task cannot start."},
      {"rules without a program", csLock, stFromnow, "1", "0", false, false, true, "Error",
       "Please select the programs to skip"},
      {"no time at all", csLock, stFromnow, "0", "0", false, false, false, "Error",
       "The time must be at least one minute."},
  };
  for (const auto& c : cases) {
    // A new harness per row is what lets the checks below compare exact counts of 0 or 1; a shared
    // one would carry over an armed task and earlier calls.
    ControllerHarness h;
    h.Choose(c.action, c.trigger);
    h.Length(c.hours, c.minutes);
    h.controller->RedoChanged(c.redo);
    h.controller->PasswordBoxChanged(c.password);
    h.controller->RulesChanged(c.rules);
    h.controller->btnstartClick();
    const bool accepted = std::string(c.title).empty();
    // This has to be an ASSERT: the refusal branch reads shown[0], which does not exist if no box
    // came up. An accepted start must show no box at all.
    ASSERT_EQ(h.box.shown.size(), accepted ? 0u : 1u) << c.name;
    if (!accepted) {
      EXPECT_EQ(h.box.shown[0].title, c.title) << c.name;
      EXPECT_EQ(h.box.shown[0].msg, c.message) << c.name;
      EXPECT_EQ(h.box.shown[0].type,
                std::string(c.title) == "Error" ? TMsgDlgType::Error : TMsgDlgType::Information)
          << c.name;
      EXPECT_EQ(h.box.shown[0].buttons, TMsgDlgButtons::Ok) << c.name;
    }
    EXPECT_EQ(h.armed(), accepted) << c.name;
    EXPECT_EQ(h.config.started, accepted) << c.name;
    // What arming does happens once, and not at all for a refusal.
    EXPECT_EQ(h.tray.hides, accepted ? 1 : 0) << c.name;
    EXPECT_EQ(h.settings.saves, accepted ? 1 : 0) << c.name;
    EXPECT_EQ(h.keepAwake.requests, accepted ? 1 : 0) << c.name;
    EXPECT_EQ(h.notice.shown, accepted ? 1 : 0) << c.name;
    // Registration for logon belongs only to tasks that go on after one run. Shutting down after
    // 10 idle minutes expects 0 when done once and 1 when repeating, while a stRepeat task expects
    // 1 even with redo off.
    EXPECT_EQ(h.logon.registers, accepted && (c.trigger == stRepeat || c.redo) ? 1 : 0) << c.name;
    EXPECT_EQ(h.view_state().ActionsEnabled, !accepted) << c.name;
    EXPECT_EQ(h.view_state().StartCaption, accepted ? "Cancel Task" : "Start Task") << c.name;
    EXPECT_EQ(h.view_state().Started, accepted) << c.name;
  }
}

// Calls the check directly with a finished task, so the limit can be tried to the second: 299 is
// refused and 300 passes. Idle time counts as an interval only with bRedo set, which is why 60
// idle seconds are fine for a single run.
TEST(MainController, IntervalRuleRefusesBelowFiveMinutesOnly) {
  TBuiltInLangTexts lang;
  const struct {
    TShutTime kind;
    bool redo;
    int64_t seconds;
    TStartCheck expected;
  } cases[] = {
      {stRepeat, false, 299, TStartCheck::IntervalTooShort},
      {stRepeat, false, 300, TStartCheck::Ok},
      {stOnidle, true, 299, TStartCheck::IntervalTooShort},
      {stOnidle, true, 300, TStartCheck::Ok},
      {stOnidle, false, 60, TStartCheck::Ok},
  };
  for (const auto& c : cases) {
    TShutDownTask task;
    task.IsAt = c.kind;
    task.Action = csLoginoff;
    task.IntervalTime = c.seconds;
    TConfig config;
    config.bRedo = c.redo;
    std::string error;
    // Only the returned code is compared here; the wording that goes with it is covered by the
    // table of refusals above.
    EXPECT_EQ(CheckBuiltTask(task, config, lang, error), c.expected) << c.seconds << " s, kind " << c.kind;
  }
}

TEST(MainController, BackgroundNoticeComesUntilTheUserTurnsItOff) {
  ControllerHarness h;
  h.notice.doNotPrompt = false;
  // Two full rounds of start and cancel show that the notice returns on each start, not just on
  // the first, as long as doNotPrompt stays false.
  for (int i = 0; i < 2; ++i) {
    h.Choose(csLock, stFromnow);
    h.controller->btnstartClick();
    ASSERT_TRUE(h.armed());
    h.controller->btnstartClick();  // Cancel, answered Yes
    ASSERT_FALSE(h.armed());
  }
  EXPECT_EQ(h.notice.shown, 2);
  // The three clicks below are start, cancel, start. The first still shows the notice, taking the
  // count from 2 to 3, and its answer clears ShowFuture. The last start therefore shows nothing
  // and the count stays at 3.
  h.notice.doNotPrompt = true;
  h.controller->btnstartClick();
  h.controller->btnstartClick();
  h.controller->btnstartClick();
  EXPECT_EQ(h.notice.shown, 3);
  EXPECT_FALSE(h.config.ShowFuture);
}

TEST(MainController, CancelAsksAndKeepAwakeIsReleasedWhenTheTaskEnds) {
  ControllerHarness h;
  h.Choose(csLock, stRepeat);
  h.Length("0", "5");
  h.controller->btnstartClick();
  ASSERT_TRUE(h.armed());
  EXPECT_TRUE(h.keepAwake.on);

  // Answering No must change nothing: the task stays armed and the computer is still kept awake.
  // The size of 1 also shows that the start itself raised no box.
  h.box.answer = mrNo;
  h.controller->btnstartClick();
  ASSERT_EQ(h.box.shown.size(), 1u);
  EXPECT_EQ(h.box.shown[0].msg, "Are you sure you want to cancel the current task?");
  EXPECT_EQ(h.box.shown[0].title, "Confirm");
  EXPECT_EQ(h.box.shown[0].type, TMsgDlgType::Confirmation);
  EXPECT_TRUE(h.armed());
  EXPECT_TRUE(h.keepAwake.on);

  h.box.answer = mrYes;
  h.controller->btnstartClick();
  EXPECT_FALSE(h.armed());
  EXPECT_FALSE(h.keepAwake.on);
  EXPECT_EQ(h.keepAwake.releases, 1);
  // A stRepeat task registers for logon when it starts, so cancelling has to undo that exactly
  // once.
  EXPECT_EQ(h.logon.unregisters, 1);
  EXPECT_TRUE(h.view_state().ActionsEnabled);
  EXPECT_EQ(h.view_state().StartCaption, "Start Task");
  EXPECT_FALSE(h.view_state().Started);
  EXPECT_TRUE(h.view_state().FromNowPanelEnabled);
  EXPECT_FALSE(h.view_state().SpecialPanelEnabled) << "the trigger switch lays the panels out again";
}

// Here nobody cancels: the end of the task itself must release keep-awake and enable the actions
// again. Otherwise the computer would be kept awake after the work is done.
TEST(MainController, OneTimeTaskReleasesKeepAwakeAfterItsAction) {
  ControllerHarness h;
  h.Choose(csLock, stFromnow);
  h.Length("0", "1");
  // The reminder is switched off so that the one-minute run consists of the countdown and the
  // action alone.
  h.controller->RemindChanged(false);
  h.controller->btnstartClick();
  ASSERT_TRUE(h.keepAwake.on);
  // The length is 0 hours and 1 minute, so 60 seconds bring the task exactly to its action, seen
  // as one call on the power fake.
  h.Seconds(60);
  ASSERT_EQ(h.power.calls.size(), 1u);
  EXPECT_FALSE(h.keepAwake.on);
  EXPECT_EQ(h.keepAwake.releases, 1);
  EXPECT_TRUE(h.view_state().ActionsEnabled);
}

TEST(MainController, ProtectedTaskIsCancelledThroughThePasswordPrompt) {
  // The wrong answer runs first, then the right one, each on its own harness. Only the right one
  // may end the task and enable the password box again.
  for (const bool right : {false, true}) {
    ControllerHarness h;
    h.Choose(csLock, stFromnow);
    h.controller->PasswordBoxChanged(true);
    h.controller->PasswordEditChanged("secret");
    h.controller->btnstartClick();
    ASSERT_TRUE(h.armed());
    EXPECT_FALSE(h.view_state().PasswordBoxEnabled);
    EXPECT_FALSE(h.view_state().PasswordEditVisible);
    h.prompt.answer = right;
    h.controller->btnstartClick();
    ASSERT_EQ(h.prompt.hints.size(), 1u);
    EXPECT_EQ(h.prompt.hints[0], "Your task is password protected and requires a password to cancel.");
    // The password prompt takes the place of the usual Yes/No question, so no message box may
    // appear beside it, whichever answer is given.
    EXPECT_TRUE(h.box.shown.empty());
    EXPECT_EQ(h.armed(), !right);
    EXPECT_EQ(h.view_state().PasswordBoxEnabled, right);
  }
}

// A run's number is 0 for sentence text, 1 for the first value and 2 for a later one, counted by
// position in the sentence and not by placeholder index. In the reordered row the time comes
// first, so "08:00" gets 1 and "shut down" gets 2. A sentence lacking either placeholder yields no
// runs at all, and a doubled percent sign comes out as one.
TEST(MainController, SummaryRunsFollowTheirPlaceholders) {
  const struct {
    const char* name;
    const char* sentence;  // scheduleddialy; none: the built-in one
    Runs expected;
  } cases[] = {
      {"built-in",
       nullptr,
       {{"Your PC will ", 0}, {"shut down", 1}, {" at ", 0}, {"08:00", 2}, {" every day.", 0}}},
      {"reordered",
       "Um %1:s wird Ihr PC %0:s.",
       {{"Um ", 0}, {"08:00", 1}, {" wird Ihr PC ", 0}, {"shut down", 2}, {".", 0}}},
      {"placeholder first and last", "%1:s: %0:s", {{"08:00", 1}, {": ", 0}, {"shut down", 2}}},
      {"a percent sign",
       "%0:s at %1:s (100%%)",
       {{"shut down", 1}, {" at ", 0}, {"08:00", 2}, {" (100%)", 0}}},
      {"missing placeholder", "Your PC will %0:s every day.", {}},
      {"no placeholder at all", "Your PC will shut down.", {}},
  };
  for (const auto& c : cases) {
    ControllerHarness h;
    // The text is replaced before Choose, since the summary is read straight after it. A null
    // sentence leaves the built-in text in place.
    if (c.sentence) h.lang.texts["Slumbra/scheduleddialy"] = c.sentence;
    h.Choose(csShutdown, stDaily);
    EXPECT_EQ(h.view_state().Summary, c.expected) << c.name;
  }
}

TEST(MainController, SummaryOfEveryTriggerWithTheBuiltInSentences) {
  ControllerHarness h;
  h.Choose(csLock, stSpacial);
  h.controller->SpecialDateChanged(At(2026, 5, 2, 0, 0));
  h.controller->SpecialTimeChanged(21 * OneHour + 15 * OneMinute);
  // Edits to the date and the time are settled before the summary is read, whereas the sentences
  // below are read directly after Choose.
  h.Settle();
  EXPECT_EQ(
      h.view_state().Summary,
      (Runs{{"Your PC will ", 0}, {"lock the screen", 1}, {" at ", 0}, {"21:15 02/05/2026", 2}, {".", 0}}));

  h.Choose(csLock, stOnidle);
  EXPECT_EQ(h.view_state().Summary, (Runs{{"Your PC will ", 0}, {"lock the screen", 1}, {" in idle.", 0}}));

  h.Choose(csHibernation, stWeekly);
  // The day text is taken from the view instead of being spelt out, so the test asks only that the
  // sentence repeats it. The check for empty text keeps two blanks from passing as a match.
  const std::string days = h.view_state().DayListText;
  EXPECT_FALSE(days.empty());
  EXPECT_EQ(h.view_state().Summary, (Runs{{"Your PC will ", 0},
                                          {"hibernate", 1},
                                          {" at ", 0},
                                          {"08:00", 2},
                                          {" every week ", 0},
                                          {days, 2},
                                          {".", 0}}));

  const Runs before = h.view_state().Summary;
  h.controller->ckspecialClick(stNone);  // no trigger change: the same sentence
  EXPECT_EQ(h.view_state().Summary, before);
}

TEST(MainController, FromNowSummaryCountsDownOnceStarted) {
  ControllerHarness h;
  h.Choose(csLock, stFromnow);
  h.Length("1", "30");
  h.Settle();
  const Runs fromBoxes{
      {"Your PC will ", 0}, {"lock the screen", 1}, {" in ", 0}, {"1", 2}, {" hour(s) and ", 0}, {"30", 2},
      {" minute(s).", 0}};
  EXPECT_EQ(h.view_state().Summary, fromBoxes);
  h.controller->btnstartClick();
  ASSERT_TRUE(h.armed());
  h.Seconds(10);
  Runs counted = fromBoxes;
  // Run 5 is the minutes value. Of 1 h 30 min, or 5400 s, 5390 s remain after 10 seconds, which is
  // 1 h 29 min 50 s. The minutes are cut, not rounded, so 30 becomes 29 and the hour run stays
  // "1".
  counted[5].Text = "29";
  EXPECT_EQ(h.view_state().Summary, counted);
}

// Choosing csKill by hand moves a weekly, monthly, repeating or idle trigger to stSpacial and
// leaves the others alone. Restoring saved settings is more lenient: there csKill keeps stRepeat,
// as the last test of this group expects.
TEST(MainController, ClosingApplicationsKeepsOnlyOneTimeAndDailyTriggers) {
  const struct {
    TShutTime before, after;
  } cases[] = {
      {stWeekly, stSpacial},  {stMonthly, stSpacial}, {stRepeat, stSpacial},  {stOnidle, stSpacial},
      {stFromnow, stFromnow}, {stDaily, stDaily},     {stSpacial, stSpacial},
  };
  for (const auto& c : cases) {
    ControllerHarness h;
    h.Choose(csShutdown, c.before);
    EXPECT_EQ(h.view_state().Page, 0);
    h.controller->RbShutdownClick(csKill);
    EXPECT_EQ(h.view_state().Trigger, c.after) << c.before;
    // The view and the built task each hold the trigger. Both are checked, because a fallback
    // applied to one alone would show one schedule and run another.
    EXPECT_EQ(h.controller->TaskInfo().IsAt, c.after) << c.before;
    EXPECT_FALSE(h.view_state().WeeklyMonthlyVisible) << c.before;
    EXPECT_EQ(h.view_state().Page, 1) << c.before;
    EXPECT_EQ(h.view_state().SpecialPanelEnabled, c.after == stSpacial) << c.before;
    EXPECT_FALSE(h.view_state().DayListVisible) << c.before;
    // Going back to another action must bring the weekly and monthly choices and the first page
    // back, so hiding them is not permanent.
    h.controller->RbShutdownClick(csLock);
    EXPECT_TRUE(h.view_state().WeeklyMonthlyVisible) << c.before;
    EXPECT_EQ(h.view_state().Page, 0) << c.before;
  }
}

// In each row exactly one panel is enabled. stRepeat shares the from-now panel, and weekly and
// monthly share the daily one and add the day list. The reminder is unavailable for the idle
// trigger alone.
TEST(MainController, TriggerSwitchLaysOutThePanels) {
  const struct {
    TShutTime trigger;
    bool special, fromNow, daily, idle, days, remind;
  } cases[] = {
      {stSpacial, true, false, false, false, false, true},
      {stFromnow, false, true, false, false, false, true},
      {stRepeat, false, true, false, false, false, true},
      {stDaily, false, false, true, false, false, true},
      {stWeekly, false, false, true, false, true, true},
      {stMonthly, false, false, true, false, true, true},
      {stOnidle, false, false, false, true, false, false},
  };
  for (const auto& c : cases) {
    ControllerHarness h;
    h.Choose(csLock, c.trigger);
    const TMainViewState& v = h.view_state();
    EXPECT_EQ(v.Trigger, c.trigger);
    EXPECT_EQ(h.controller->TaskInfo().IsAt, c.trigger);
    EXPECT_EQ(v.SpecialPanelEnabled, c.special) << c.trigger;
    EXPECT_EQ(v.FromNowPanelEnabled, c.fromNow) << c.trigger;
    EXPECT_EQ(v.DailyPanelEnabled, c.daily) << c.trigger;
    EXPECT_EQ(v.IdlePanelEnabled, c.idle) << c.trigger;
    EXPECT_EQ(v.DayListVisible, c.days) << c.trigger;
    EXPECT_EQ(v.RemindEnabled, c.remind) << c.trigger;
    // The list holds 7 week days or 31 days of the month, so its contents have to be rebuilt when
    // the trigger changes between the two.
    if (c.days) EXPECT_EQ(v.DayItems.size(), c.trigger == stWeekly ? 7u : 31u);
  }
}

TEST(MainController, TwelveHourClockFollowsTheLocale) {
  const struct {
    const char* locale;
    bool clock12;
    const char* dailyText;
  } cases[] = {
      {"en_US.utf8", true, "08:00 AM"},
      {"fr_FR.utf8", false, "08:00"},
  };
  for (const auto& c : cases) {
    ControllerHarness h(c.locale);
    h.config.SpecialTime = At(2026, 5, 1, 14, 30);
    // The saved time is set after the harness was built, so the pickers have to be filled again to
    // take it up.
    h.controller->InitPickers();
    // v is taken once but read again after Choose below, so these checks rely on view_state()
    // giving a live reference and not a snapshot.
    const TMainViewState& v = h.view_state();
    EXPECT_EQ(v.Clock12, c.clock12) << c.locale;
    EXPECT_EQ(v.AmPmVisible, c.clock12) << c.locale;
    EXPECT_EQ(v.AmPmItems, c.clock12 ? (std::vector<std::string>{"AM", "PM"}) : std::vector<std::string>{})
        << c.locale;
    if (c.clock12) {
      // Index 0 is AM and 1 is PM: 14:30 gives 1 and the daily 08:00 gives 0. With a 24-hour clock
      // the lists are empty, so the indexes are not checked.
      EXPECT_EQ(v.SpecialAmPm, 1) << c.locale;
      EXPECT_EQ(v.DailyAmPm, 0) << c.locale;
    }
    EXPECT_EQ(v.SpecialDate, At(2026, 5, 1, 0, 0)) << "a later saved date is kept";
    h.Choose(csShutdown, stWeekly);
    // Guards the index below. The runs begin with the opening words, the action, " at " and then
    // the time, which puts the time at 3.
    ASSERT_GE(v.Summary.size(), 4u);
    EXPECT_EQ(v.Summary[3].Text, c.dailyText) << c.locale;
  }
}

TEST(MainController, AmPmListMovesItsPickerByTwelveHours) {
  ControllerHarness h("en_US.utf8");
  h.Choose(csShutdown, stDaily);
  h.Settle();
  EXPECT_EQ(h.controller->TaskInfo().dailyTime, 8 * OneHour);
  h.controller->DailyAmPmChanged(1);
  h.Settle();
  // Moving by half a day is floating-point arithmetic, hence the small tolerance here in place of
  // an exact comparison.
  EXPECT_NEAR(h.view_state().DailyTime, 20 * OneHour, 1e-9);
  EXPECT_EQ(h.view_state().DailyAmPm, 1);
  EXPECT_NEAR(h.controller->TaskInfo().dailyTime, 20 * OneHour, 1e-9) << "the change rebuilds the task";
  // Choosing PM at 20:00 must not add another 12 hours; the list sets a half of the day and does
  // not toggle it.
  h.controller->DailyAmPmChanged(1);  // agrees already
  EXPECT_NEAR(h.view_state().DailyTime, 20 * OneHour, 1e-9);
  h.controller->DailyAmPmChanged(0);
  EXPECT_NEAR(h.view_state().DailyTime, 8 * OneHour, 1e-9);

  // The link works both ways: setting 11:00 puts the list on AM, and choosing PM then moves the
  // picker to 23:00.
  h.controller->SpecialTimeChanged(11 * OneHour);
  EXPECT_EQ(h.view_state().SpecialAmPm, 0);
  h.controller->SpecialAmPmChanged(1);
  EXPECT_NEAR(h.view_state().SpecialTime, 23 * OneHour, 1e-9);
}

TEST(MainController, EmptyLengthBoxReadsZeroAgain) {
  const struct {
    TLengthBox box;
    bool onFocus;  // filled when it gets the focus, not when it loses it
  } cases[] = {
      {TLengthBox::FromHour, false},
      {TLengthBox::FromMinute, false},
      {TLengthBox::IdleHour, false},
      {TLengthBox::IdleMinute, true},
  };
  for (const auto& c : cases) {
    ControllerHarness h;
    // Reads the view afresh at each call, so the same expression serves before and after every
    // focus change.
    const auto text = [&] {
      const TMainViewState& v = h.view_state();
      return c.box == TLengthBox::FromHour     ? v.FromHour
             : c.box == TLengthBox::FromMinute ? v.FromMinute
             : c.box == TLengthBox::IdleHour   ? v.IdleHour
                                               : v.IdleMinute;
    };
    h.controller->LengthBoxChanged(c.box, "");
    // The opposite focus event is sent first and must leave the box empty. For FromHour that is
    // gaining the focus, with the zero arriving on losing it; for IdleMinute it is the other way
    // round.
    h.controller->LengthBoxFocusChanged(c.box, !c.onFocus);
    EXPECT_EQ(text(), "") << static_cast<int>(c.box);
    h.controller->LengthBoxFocusChanged(c.box, c.onFocus);
    EXPECT_EQ(text(), "0") << static_cast<int>(c.box);
    h.controller->LengthBoxChanged(c.box, "7");
    h.controller->LengthBoxFocusChanged(c.box, c.onFocus);
    EXPECT_EQ(text(), "7") << "a box with a number keeps it";
  }
}

TEST(MainController, PasswordAndReminderControlsKeepTheSettings) {
  ControllerHarness h;
  h.config.Psw = "kept";
  h.controller->PasswordBoxChanged(true);
  EXPECT_TRUE(h.view_state().PasswordEditVisible);
  // Ticking the box brings up the password already held in the settings, so a saved one need not
  // be typed again.
  EXPECT_EQ(h.view_state().PasswordText, "kept");
  EXPECT_TRUE(h.config.enabPsw);
  h.controller->PasswordEditChanged("new");
  EXPECT_EQ(h.config.Psw, "new");
  h.controller->PasswordShowHideClick();
  EXPECT_TRUE(h.view_state().PasswordPlain);
  h.controller->PasswordShowHideClick();
  EXPECT_FALSE(h.view_state().PasswordPlain);
  h.controller->PasswordBoxChanged(false);
  EXPECT_FALSE(h.view_state().PasswordEditVisible);
  EXPECT_FALSE(h.config.enabPsw);

  // The warning comes at most a day ahead: more reads, and shows, as a day.
  const struct {
    const char* text;
    int minutes;
    const char* shown;
  } reminders[] = {{"12", 12, "12"},       {"x", 5, "x"},          {"", 5, ""},           {"0", 0, "0"},
                   {"1440", 1440, "1440"}, {"1441", 1440, "1440"}, {"9999", 1440, "1440"}};
  // One harness takes the rows in order. "x" follows 12 yet expects 5, so unreadable text falls
  // back to 5 minutes and not to the previous value, while the edit keeps what was typed. Above
  // 1440 both are changed, so that the number shown is the one used.
  for (const auto& r : reminders) {
    h.controller->RemindMinutesChanged(r.text);
    EXPECT_EQ(h.config.RemberTime, r.minutes) << r.text;
    EXPECT_EQ(h.view_state().RemindMinutes, r.shown) << r.text;
  }
}

// The exclusion rule's minutes take only what its up-down offers.
TEST(MainController, PostponementTakesOnlyTheUpDownsRange) {
  ControllerHarness h;
  EXPECT_EQ(h.controller->TaskInfo().skipAct, 1);  // "Postpone", as the pair starts
  EXPECT_EQ(h.controller->TaskInfo().skipTime, DefaultSkipMinutes);
  // The order matters, as one task takes all the texts. "0" comes after 1 and expects 1; "31",
  // "1440" and "x" come after 30 and expect 30. The closing 7 shows that the field still accepts a
  // good value after the bad ones.
  for (const auto& [text, minutes] :
       {std::pair{"1", 1}, {"0", 1}, {"30", 30}, {"31", 30}, {"1440", 30}, {"x", 30}, {"7", 7}}) {
    h.controller->SkipTimeChanged(text);
    EXPECT_EQ(h.controller->TaskInfo().skipTime, minutes) << text;
  }
}

// Saved numbers may be out of date or out of range. Actions 7 and -1 become csShutdown, and
// triggers 1 and 9 become stSpacial. The pair is checked as well: action 6 with trigger 5 is valid
// number by number, but ends at stSpacial.
TEST(MainController, RestoringTheSettingsChoosesKnownActionsAndTriggersOnly) {
  const struct {
    int action, trigger;
    TShutAction shownAction;
    TShutTime shownTrigger;
  } cases[] = {
      {5, 3, csLock, stDaily},        {6, 2, csKill, stFromnow},  {7, 0, csShutdown, stSpacial},
      {-1, 9, csShutdown, stSpacial}, {1, 7, csReboot, stRepeat}, {0, 1, csShutdown, stSpacial},
      {6, 5, csKill, stSpacial},  // closing applications does not run weekly
      {6, 6, csKill, stSpacial},  // nor monthly
      {6, 7, csKill, stRepeat},   // but at set intervals, as saved
  };
  for (const auto& c : cases) {
    ControllerHarness h;
    h.config.Aciton = c.action;
    // The cast passes the raw number on unchecked, so it is left to RestoreFromSettings to catch a
    // value such as 9.
    h.config.TimeCase = static_cast<TShutTime>(c.trigger);
    h.config.enabPsw = true;
    h.config.Psw = "pw";
    h.config.FiveRember = false;
    h.config.RemberTime = 7;
    h.config.bRedo = true;
    h.controller->RestoreFromSettings();
    const TMainViewState& v = h.view_state();
    EXPECT_EQ(v.Action, c.shownAction) << c.action;
    EXPECT_EQ(h.controller->TaskInfo().Action, c.shownAction) << c.action;
    EXPECT_EQ(v.Trigger, c.shownTrigger) << c.trigger;
    EXPECT_EQ(h.controller->TaskInfo().IsAt, c.shownTrigger) << c.trigger;
    // Even a row that falls back must end with a complete sentence, which shows that the
    // replacement choice was really applied and not just stored.
    EXPECT_FALSE(v.Summary.empty()) << c.action << "/" << c.trigger;
    EXPECT_TRUE(v.PasswordEditVisible);
    EXPECT_EQ(v.PasswordText, "pw");
    EXPECT_FALSE(v.RemindChecked);
    EXPECT_EQ(v.RemindMinutes, "7");
    EXPECT_TRUE(v.RedoChecked);
  }
}

}  // namespace
