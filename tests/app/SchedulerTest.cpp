/*
 * Checks when the scheduler warns, acts, rearms or ends a task, on a test clock that starts at or
 * just after 07:00 on Thursday 30 April 2026. The harness joins the scheduler to fake controls,
 * settings, warning window, power actions and logon registration, and the tests compare what those
 * fakes recorded with expected moments and counts. Controls and settings are filled in before
 * arming, because arming builds the task from them; Seconds or RunUntil then moves time and
 * delivers the ticks. The warning handler plays the user: what it returns is the answer, and time
 * it advances passes while the window is still open.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/SchedulerFakes.h"
#include "app/SchedulerHarness.h"
#include "app/TaskMoments.h"
#include "app/task/SlumbraScheduler.h"
#include "platform/base/Rounding.h"
#include "platform/runtime/TestClock.h"
#include "platform/ui/Messages.h"

namespace {

TEST(Scheduler, FromNowTenMinutesWarnsOnceAtFiveAndActsOnceAtZero) {
  Harness h;
  h.controls.fromNow.Minutes = 10;
  ASSERT_TRUE(h.Arm(stFromnow));
  EXPECT_EQ(h.state(), TSchedulerState::Armed);
  EXPECT_TRUE(h.config.started);
  EXPECT_FALSE(h.controls.passwordBoxEnabled);
  EXPECT_EQ(h.controls.passwordEditHides, 1);

  // The countdown is 600 s, so 700 s leaves 100 further ticks in which a second warning or a
  // second action would show up in the counts.
  h.Seconds(700);
  ASSERT_EQ(h.warning.shown.size(), 1u);
  EXPECT_EQ(h.warning.shown[0].setup.Seconds, 300);
  EXPECT_EQ(Show(h.warning.shown[0].when), Show(At(2026, 4, 30, 7, 5)));
  EXPECT_FALSE(h.warning.shown[0].setup.ShowCancelDaily);
  ASSERT_EQ(h.power.calls.size(), 1u);
  EXPECT_EQ(Show(h.power.calls[0].when), Show(At(2026, 4, 30, 7, 10)));
  // A one-time task ends after its run; it never had a logon start.
  EXPECT_EQ(h.state(), TSchedulerState::Idle);
  EXPECT_FALSE(h.config.started);
  EXPECT_EQ(h.logon.unregisters, 0);
  EXPECT_TRUE(h.controls.passwordBoxEnabled);
}

// The warning opens when the time left is no longer than RemberTime. With 10 minutes to go and
// RemberTime 1, that is 07:09 with 60 s left. With RemberTime 15 the limit is already passed at
// arming, so the window opens on the first tick, 07:00:01, with 599 s left. The password controls
// depend on enabPsw as well as on the text: "secret" with enabPsw off does not show them.
TEST(Scheduler, WarningFollowsTheWarningTimeAndPasswordSettings) {
  const struct {
    TShutTime kind;
    int rememberMinutes;
    bool enabPsw;
    const char* psw;
    TDateTime opens;
    int seconds;
    bool passwordControls;
  } cases[] = {
      {stFromnow, 1, true, "", At(2026, 4, 30, 7, 9), 60, false},
      {stFromnow, 15, false, "secret", At(2026, 4, 30, 7, 0, 1), 599, false},
      {stFromnow, 5, true, "secret", At(2026, 4, 30, 7, 5), 300, true},
      {stDaily, 1, false, "", At(2026, 4, 30, 7, 59), 60, false},
  };
  for (const auto& c : cases) {
    Harness h;
    h.controls.fromNow.Minutes = 10;
    h.config.RemberTime = c.rememberMinutes;
    h.config.enabPsw = c.enabPsw;
    h.config.Psw = c.psw;
    ASSERT_TRUE(h.Arm(c.kind, csHibernation));
    // One end time serves both kinds: the countdowns run at 07:10 and the daily task at 08:00, so
    // by 08:10 each row has had its warning and its run.
    h.RunUntil(At(2026, 4, 30, 8, 10));
    ASSERT_EQ(h.warning.shown.size(), 1u) << c.rememberMinutes;
    const FakeWarning::TShown& shown = h.warning.shown[0];
    EXPECT_EQ(Show(shown.when), Show(c.opens)) << c.rememberMinutes;
    EXPECT_EQ(shown.setup.Seconds, c.seconds) << c.rememberMinutes;
    EXPECT_EQ(shown.setup.Action, csHibernation);
    EXPECT_EQ(shown.setup.ShowPasswordControls, c.passwordControls) << c.rememberMinutes;
  }
}

TEST(Scheduler, ZeroLengthCountdownIsNeverArmed) {
  // No length is set in the controls here, so arming has to fail by itself; an armed zero count
  // would be due on the first tick. The five seconds afterwards show that nothing was left
  // running.
  for (TShutTime kind : {stFromnow, stRepeat}) {
    Harness h;
    EXPECT_FALSE(h.Arm(kind, csLock));
    EXPECT_EQ(h.state(), TSchedulerState::Idle);
    h.Seconds(5);
    EXPECT_TRUE(h.power.calls.empty());
  }
}

TEST(Scheduler, ActionDuringTheOpenWarningRunsOnce) {
  // The user leaves the warning open; the ticks inside its modal loop reach 0
  // and act. The tick that opened the warning must not act again afterwards.
  Harness h;
  h.controls.fromNow.Minutes = 10;
  h.warning.handler = [&](const TWarningSetup& setup) {
    // The warning opens at 07:05 with 300 s left, so 301 s inside the handler passes 07:10 by one
    // tick. The run therefore happens in the nested ticks, before the handler returns mrOk to the
    // tick that opened the window.
    h.Seconds(setup.Seconds + 1);
    return Answer(mrOk);
  };
  ASSERT_TRUE(h.Arm(stFromnow, csHibernation));
  h.Seconds(900);
  EXPECT_EQ(h.warning.shown.size(), 1u);
  // The scheduler has to close the window itself here, because the run came before the user's
  // answer.
  EXPECT_EQ(h.warning.dismissals, 1) << "the window stays open over the performed action";
  ASSERT_EQ(h.power.calls.size(), 1u);
  EXPECT_EQ(Show(h.power.calls[0].when), Show(At(2026, 4, 30, 7, 10)));
}

TEST(Scheduler, AnswerGivenAfterTheRunIsNotAppliedToTheNextRun) {
  // A delay, a skip or an end chosen after the run already happened.
  for (const TWarningAnswer& late : {Answer(mrYes, false, 30), Answer(mrCancel), Answer(mrCancel, true)}) {
    Harness h;
    h.controls.fromNow.Minutes = 10;
    // Closing applications lets an interval count on after its run. A lock would leave the task
    // waiting for an unlock, and there would be no next run for the late answer to disturb.
    h.task().closeProcess = std::vector<std::string>{"/usr/bin/editor"};
    h.warning.handler = [&](const TWarningSetup&) {
      // Later warnings are let through, so the late answer is given once and any change to the
      // second run must come from it.
      if (h.warning.shown.size() > 1) return Answer(mrOk);
      h.Seconds(305);  // the run happens meanwhile, the count restarts
      return late;
    };
    ASSERT_TRUE(h.Arm(stRepeat, csKill));
    h.Seconds(300);  // warning opens here and is answered 305 s later
    EXPECT_EQ(h.power.calls.size(), 1u) << late.ModalResult;
    EXPECT_EQ(h.warning.dismissals, 1) << late.ModalResult;
    // The window opens at 300 s and is answered at 605 s. The run fell at 600 s and restarted the
    // count, so 600 - 5 = 595 s are left. A delay applied late would lengthen this count, and a
    // late cancel would restart or end it.
    EXPECT_EQ(h.task().AfterTime, 595) << late.ModalResult << ": the answer must not reach the next run";
    // 595 - 295 = 300 s left brings the second warning, and 300 s more brings the second run at
    // 605 + 295 + 300 = 1200 s, which is 07:20.
    h.Seconds(295);
    EXPECT_EQ(h.warning.shown.size(), 2u) << "the next run warns again";
    h.Seconds(300);
    ASSERT_EQ(h.power.calls.size(), 2u) << late.ModalResult;
    EXPECT_EQ(Show(h.power.calls[1].when), Show(At(2026, 4, 30, 7, 20)));
    EXPECT_EQ(h.logon.unregisters, 0);
  }
}

TEST(Scheduler, WarningAnswersOnACountdown) {
  // Ten minutes from 07:00, warned at 07:05; later warnings are let through.
  // Moments are minutes after 07:00.
  const struct {
    const char* name;
    TShutTime kind;
    TWarningAnswer answer;
    std::vector<int> warnings, actions;
    TSchedulerState after;
  } cases[] = {
      {"I know", stFromnow, Answer(mrOk), {5}, {10}, TSchedulerState::Idle},
      {"delay 30 minutes", stFromnow, Answer(mrYes, false, 30), {5, 35}, {40}, TSchedulerState::Idle},
      {"cancel this run of an interval",
       stRepeat,
       Answer(mrCancel),
       {5, 10},
       {15},
       TSchedulerState::WaitingForUnlock},
      {"cancel a one-time countdown", stFromnow, Answer(mrCancel), {5}, {}, TSchedulerState::Idle},
  };
  // A delay moves the run, not the warning: answered at 07:05, the run goes from 07:10 to 07:40
  // and is warned again at 07:35. Cancelling one run of an interval restarts the full ten minutes
  // at 07:05, giving a warning at 07:10 and a lock at 07:15, after which the task waits for an
  // unlock and stays quiet until 08:00. Cancelling a one-time countdown leaves nothing to run, so
  // the task ends.
  for (const auto& c : cases) {
    Harness h;
    h.controls.fromNow.Minutes = 10;
    h.warning.handler = [&](const TWarningSetup&) {
      return h.warning.shown.size() == 1 ? c.answer : Answer(mrOk);
    };
    ASSERT_TRUE(h.Arm(c.kind, csLock)) << c.name;
    h.RunUntil(At(2026, 4, 30, 8, 0));
    ASSERT_EQ(h.warning.shown.size(), c.warnings.size()) << c.name;
    for (size_t i = 0; i < c.warnings.size(); ++i) {
      EXPECT_EQ(Show(h.warning.shown[i].when), Show(kThursday7am + c.warnings[i] * OneMinute)) << c.name;
      EXPECT_EQ(h.warning.shown[i].setup.Seconds, 300) << c.name;
    }
    ASSERT_EQ(h.power.calls.size(), c.actions.size()) << c.name;
    for (size_t i = 0; i < c.actions.size(); ++i)
      EXPECT_EQ(Show(h.power.calls[i].when), Show(kThursday7am + c.actions[i] * OneMinute)) << c.name;
    EXPECT_EQ(h.state(), c.after) << c.name;
    // Skipping one run of the interval must keep its logon start; dropping it belongs to ending
    // the whole task.
    EXPECT_EQ(h.logon.unregisters, 0) << c.name;
    EXPECT_EQ(h.warning.dismissals, 0) << c.name << ": the user's own answer closed each window";
  }
}

TEST(Scheduler, WarningDueWhileOneIsOpenWaitsForItToClose) {
  // A 3-minute interval with a 5-minute warning: the next run's warning falls
  // due while the first window is still open.
  Harness h;
  h.controls.fromNow.Minutes = 3;
  h.task().closeProcess = std::vector<std::string>{"/usr/bin/editor"};
  int depth = 0, maxDepth = 0;
  h.warning.handler = [&](const TWarningSetup&) {
    // The depth rises while a handler is running, so a second window opened from inside the first
    // would make maxDepth 2.
    maxDepth = std::max(maxDepth, ++depth);
    // The first window opens on the first tick with 179 s left. Another 200 s brings the clock to
    // 201 s: the run falls at 180 s, and the new count stands at 159 s, already inside the
    // five-minute warning time.
    if (h.warning.shown.size() == 1) h.Seconds(200);
    --depth;
    return Answer(mrOk);
  };
  ASSERT_TRUE(h.Arm(stRepeat, csKill));
  // This single tick contains the handler's 200 s, so the first run is already counted when it
  // returns. The second warning has to wait for the next ordinary tick.
  h.Seconds(1);
  EXPECT_EQ(h.warning.shown.size(), 1u);
  EXPECT_EQ(h.power.calls.size(), 1u);
  h.Seconds(1);
  EXPECT_EQ(h.warning.shown.size(), 2u);
  EXPECT_EQ(maxDepth, 1);
}

// The delay is added to the run's moment, not to the time of the answer: answered at 07:55, the
// run moves from 08:00 to 08:30, and its own warning follows at 08:25.
TEST(Scheduler, DailyDelayedThirtyMinutesRunsAt0830AndWarnsAt0825) {
  Harness h;
  int shown = 0;
  h.warning.handler = [&](const TWarningSetup&) {
    return ++shown == 1 ? Answer(mrYes, false, 30) : Answer(mrOk);
  };
  ASSERT_TRUE(h.Arm(stDaily, csLock));
  EXPECT_EQ(Show(h.task().at), Show(At(2026, 4, 30, 8, 0)));

  h.RunUntil(At(2026, 4, 30, 8, 40));
  ASSERT_EQ(h.warning.shown.size(), 2u);
  EXPECT_EQ(Show(h.warning.shown[0].when), Show(At(2026, 4, 30, 7, 55)));
  EXPECT_TRUE(h.warning.shown[0].setup.ShowCancelDaily);
  EXPECT_EQ(Show(h.warning.shown[1].when), Show(At(2026, 4, 30, 8, 25)));
  EXPECT_EQ(h.warning.shown[1].setup.Seconds, 300);
  ASSERT_EQ(h.power.calls.size(), 1u);
  EXPECT_EQ(Show(h.power.calls[0].when), Show(At(2026, 4, 30, 8, 30)));
  // The next run is tomorrow's, not the day after (the run was late, not the day).
  EXPECT_EQ(Show(h.task().at), Show(At(2026, 5, 1, 8, 0)));
  EXPECT_TRUE(h.task().HintMe);
  EXPECT_EQ(h.state(), TSchedulerState::Armed);
}

TEST(Scheduler, CancelThisTimeOnWeeklyMovesToTheNextDayAndWarnsAgain) {
  Harness h;
  // Day numbers start with Sunday as 1, so Day(5) is Thursday and Day(6) Friday; the set is an OR
  // of single bits.
  h.scheduler->DayList().FillWeekDayList(Day(5) | Day(6));  // Thursday, Friday
  int shown = 0;
  h.warning.handler = [&](const TWarningSetup&) { return ++shown == 1 ? Answer(mrCancel) : Answer(mrOk); };
  ASSERT_TRUE(h.Arm(stWeekly));
  EXPECT_EQ(Show(h.task().at), Show(At(2026, 4, 30, 8, 0)));

  // Going one minute past 08:00 shows that the cancelled run stays away. The answer moves the task
  // to Friday, the next day in the set, and once Friday has run the next moment is Thursday 7 May.
  h.RunUntil(At(2026, 4, 30, 8, 1));
  EXPECT_TRUE(h.power.calls.empty());
  EXPECT_EQ(Show(h.task().at), Show(At(2026, 5, 1, 8, 0)));
  EXPECT_EQ(h.state(), TSchedulerState::Armed);

  h.RunUntil(At(2026, 5, 1, 8, 1));
  ASSERT_EQ(h.warning.shown.size(), 2u);
  EXPECT_EQ(Show(h.warning.shown[1].when), Show(At(2026, 5, 1, 7, 55)));
  ASSERT_EQ(h.power.calls.size(), 1u);
  EXPECT_EQ(Show(h.task().at), Show(At(2026, 5, 7, 8, 0)));
}

TEST(Scheduler, CancelDailyEndsARecurringTaskAndDropsTheLogonStart) {
  const struct {
    TShutTime kind;
    bool unregisters;
  } cases[] = {{stDaily, true},  {stWeekly, true},   {stMonthly, true},
               {stRepeat, true}, {stFromnow, false}, {stSpacial, false}};
  for (const auto& c : cases) {
    Harness h;
    h.config.enabPsw = true;
    h.config.Psw = "secret";
    h.controls.fromNow.Minutes = 10;
    h.RunAtEightToday(c.kind);
    // The list is filled so that finding it empty at the end shows that ending the task cleared
    // it.
    h.task().closeProcess = std::vector<std::string>{"/usr/bin/editor"};
    h.warning.handler = [](const TWarningSetup&) { return Answer(mrCancel, true); };
    ASSERT_TRUE(h.Arm(c.kind)) << c.kind;
    // An hour covers both groups: the countdowns warn at 07:05 and the kinds tied to 08:00 at
    // 07:55. The answer ends the task before its run in either case, so no action may be recorded.
    h.Seconds(3600);
    ASSERT_EQ(h.warning.shown.size(), 1u) << c.kind;
    EXPECT_EQ(h.warning.shown[0].setup.ShowCancelDaily, IsRecurringKind(c.kind)) << c.kind;
    EXPECT_TRUE(h.warning.shown[0].setup.ShowPasswordControls) << c.kind;
    EXPECT_TRUE(h.power.calls.empty()) << c.kind;
    EXPECT_EQ(h.state(), TSchedulerState::Idle) << c.kind;
    EXPECT_FALSE(h.config.started) << c.kind;
    EXPECT_EQ(h.logon.unregisters, c.unregisters ? 1 : 0) << c.kind;
    EXPECT_TRUE(h.controls.controlsEnabled) << c.kind;
    EXPECT_EQ(h.controls.triggerSwitches, 1) << c.kind;
    EXPECT_TRUE(h.task().closeProcess->empty()) << c.kind;
  }
}

TEST(Scheduler, CancellingAnIdleTask) {
  // Skipping a run of a repeating idle task changes nothing; otherwise the
  // task ends, and only a repeating one had a logon start to drop.
  for (bool redo : {false, true}) {
    for (bool all : {false, true}) {
      Harness h;
      h.config.bRedo = redo;
      h.controls.redo = redo;
      ASSERT_TRUE(h.Arm(stOnidle));
      h.scheduler->CancelTask(all);
      // Of the four combinations, the one with redo set and all unset stays armed; the one with
      // both set drops the logon start.
      EXPECT_EQ(h.state(), redo && !all ? TSchedulerState::Armed : TSchedulerState::Idle) << redo << all;
      EXPECT_EQ(h.logon.unregisters, redo && all ? 1 : 0) << redo << all;
    }
  }
}

TEST(Scheduler, TimedKindsFireOnTheFirstTickAtOrAfterTheMoment) {
  const TDateTime moment = At(2026, 4, 30, 8, 0);
  for (TShutTime kind : {stSpacial, stDaily, stWeekly, stMonthly}) {
    for (int offsetMs : {0, 400}) {
      // The 400 ms offset arms the task between two whole seconds. A tick timed from the moment of
      // arming would come at 08:00:00.4 instead of 08:00:00.
      Harness h(kThursday7am + offsetMs * OneMillisecond);
      h.controls.remind = false;
      h.RunAtEightToday(kind);
      ASSERT_TRUE(h.Arm(kind, csLock)) << kind;
      h.RunUntil(At(2026, 4, 30, 8, 10));
      ASSERT_EQ(h.power.calls.size(), 1u) << kind;
      // Ticks fall on the wall clock's whole seconds, whenever the task was
      // armed: the run goes at its moment, never before it.
      EXPECT_EQ(Show(h.power.calls[0].when), Show(moment)) << kind << " +" << offsetMs;
      EXPECT_EQ(h.state(), kind == stSpacial ? TSchedulerState::Idle : TSchedulerState::Armed) << kind;
    }
  }
}

TEST(Scheduler, FarSpecialMomentNeitherWarnsNorActs) {
  // Seconds to a moment 74 years away do not fit 32 bits; they must not wrap
  // into "due now".
  Harness h;
  // From 07:00 on 30 April 2026 to 08:00 on 1 January 2100 there are 2,324,941,200 s, above the
  // signed 32-bit limit of 2,147,483,647. Wrapped, that would be about -1,970,000,000 and would
  // look long overdue.
  h.controls.specialDate = At(2100, 1, 1, 0, 0);
  h.controls.specialTime = 8 * OneHour;
  ASSERT_TRUE(h.Arm(stSpacial));
  h.Seconds(5);
  EXPECT_TRUE(h.warning.shown.empty());
  EXPECT_TRUE(h.power.calls.empty());
}

TEST(Scheduler, IntervalTaskWaitsForUnlockAfterLockingThenRestartsItsCount) {
  Harness h;
  h.controls.remind = false;
  h.controls.fromNow.Minutes = 10;
  ASSERT_TRUE(h.Arm(stRepeat, csLock));
  // Half of the count is used up before the unlock at 07:05. Restarted from there, the full 600 s
  // end at 07:15 and not at 07:10.
  h.Seconds(300);
  h.Unlock();  // an unlock restarts the count of a running interval too
  ASSERT_TRUE(h.ActsAfter(600));
  EXPECT_EQ(Show(h.power.calls[0].when), Show(At(2026, 4, 30, 7, 15)));
  EXPECT_EQ(h.state(), TSchedulerState::WaitingForUnlock);
  // A whole hour passes without a run, since a waiting interval does not count. The unlock at
  // 08:15 starts a fresh 600 s, hence 08:25.
  h.Seconds(3600);
  EXPECT_EQ(h.power.calls.size(), 1u);

  h.Unlock();
  EXPECT_EQ(h.state(), TSchedulerState::Armed);
  ASSERT_TRUE(h.ActsAfter(600));
  EXPECT_EQ(Show(h.power.calls[1].when), Show(At(2026, 4, 30, 8, 25)));
}

TEST(Scheduler, IntervalClosingApplicationsCountsAgainAtOnce) {
  Harness h;
  h.controls.remind = false;
  h.controls.fromNow.Minutes = 10;
  h.task().closeProcess = std::vector<std::string>{"/usr/bin/editor"};
  ASSERT_TRUE(h.Arm(stRepeat, csKill));
  // 1200 s hold exactly two runs, at 07:10 and 07:20, with no unlock between them.
  h.Seconds(1200);
  EXPECT_EQ(h.power.calls.size(), 2u);
  EXPECT_EQ(h.state(), TSchedulerState::Armed);
}

TEST(Scheduler, ClosingApplicationsWithAnEmptyListDoesNothingAndStaysArmed) {
  Harness h;
  h.controls.remind = false;
  h.controls.fromNow.Minutes = 1;
  // Arm accepts this task although CheckStart answers NoApplications for such a one, so the empty
  // list is met when the run falls due.
  ASSERT_TRUE(h.Arm(stFromnow, csKill));
  h.Seconds(65);
  EXPECT_TRUE(h.power.calls.empty());
  EXPECT_EQ(h.state(), TSchedulerState::Armed);
}

TEST(Scheduler, IdleIsMeasuredFromTheLaterOfInputAndAnchor) {
  const struct {
    const char* name;
    int inputAgo;   // seconds before arming
    int anchorAgo;  // seconds before arming; -1: no unlock
    int firesAfter;
  } cases[] = {
      {"idle long enough already", 1000, -1, 1},
      {"input at arming", 0, -1, 900},
      {"unlock after the input", 1000, 0, 900},
      {"input after the unlock", 100, 1000, 800},
  };
  for (const auto& c : cases) {
    Harness h;
    h.task().IsAt = stOnidle;
    // The two events have to be replayed oldest first, and first is the age of the older one. For
    // "input after the unlock" (100, 1000) the unlock comes first, then 900 s pass, then the
    // input, then 100 s up to arming. The later event is thus 100 s old and 900 - 100 = 800 s
    // remain. An anchorAgo of -1 matches neither unlock condition, so no unlock is sent.
    const int first = std::max(c.inputAgo, c.anchorAgo);
    if (c.anchorAgo == first) h.Unlock();
    if (c.inputAgo == first) h.idle.Input();
    // The inner max turns an anchorAgo of -1 into 0, so a row without an unlock spends its whole
    // wait in this call and none in the second. A row whose two ages are equal would still work,
    // as both events are sent before this wait.
    h.Seconds(first - std::min(c.inputAgo, std::max(c.anchorAgo, 0)));
    if (c.anchorAgo >= 0 && c.anchorAgo < first) h.Unlock();
    if (c.inputAgo < first) h.idle.Input();
    h.Seconds(std::min(c.inputAgo, std::max(c.anchorAgo, 0)));
    const TDateTime armed = Now();
    ASSERT_TRUE(h.Arm(stOnidle, csLock)) << c.name;
    ASSERT_TRUE(h.ActsAfter(c.firesAfter)) << c.name;
    EXPECT_EQ(Show(h.power.calls[0].when), Show(armed + c.firesAfter * OneSecond)) << c.name;
    EXPECT_TRUE(h.warning.shown.empty()) << c.name << ": an idle task never warns";
    EXPECT_EQ(h.state(), TSchedulerState::Idle) << c.name << ": no repeat";
  }
}

TEST(Scheduler, IdleMeasureSurvivesTheTickCountWrap) {
  // The unlock falls 100 s before GetTickCount wraps, the last input 100 s after.
  Harness h(kThursday7am, (uint64_t{1} << 32) - 100'000);
  h.task().IsAt = stOnidle;
  h.Unlock();
  h.Seconds(200);
  h.idle.Input();
  ASSERT_LT(GetTickCount(), 200'000u);
  ASSERT_TRUE(h.Arm(stOnidle, csLock));
  EXPECT_TRUE(h.ActsAfter(900));
}

TEST(Scheduler, RepeatingIdleLockWaitsForUnlockThenCountsFromIt) {
  // The tick count starts high enough for lastInput to be set 2,000,000 ms back without going
  // below zero. Those 2000 s exceed the 900 s idle time, so the first tick after arming already
  // acts.
  Harness h(kThursday7am, 10'000'000);
  h.config.bRedo = true;
  h.controls.redo = true;
  h.idle.lastInput = GetTickCount() - 2'000'000;  // idle well before arming
  ASSERT_TRUE(h.Arm(stOnidle, csLock));
  h.Seconds(1);
  ASSERT_EQ(h.power.calls.size(), 1u);
  EXPECT_EQ(h.state(), TSchedulerState::WaitingForUnlock);
  h.Seconds(60);
  h.Unlock();  // no input since: only the unlock restarts the idle count
  EXPECT_TRUE(h.ActsAfter(900));
}

TEST(Scheduler, RepeatingIdleClosingApplicationsCountsIdleTimeAgain) {
  // The user stays away after the applications were closed: the next run
  // needs another full idle time, not the next tick.
  Harness h(kThursday7am, 10'000'000);
  h.config.bRedo = true;
  h.controls.redo = true;
  h.task().closeProcess = std::vector<std::string>{"/usr/bin/editor"};
  h.idle.Input();
  ASSERT_TRUE(h.Arm(stOnidle, csKill));
  h.Seconds(900);
  ASSERT_EQ(h.power.calls.size(), 1u);
  EXPECT_TRUE(h.ActsAfter(900));
  EXPECT_EQ(h.state(), TSchedulerState::Armed);
}

TEST(Scheduler, RefusedBuildLeavesTheTaskUnarmed) {
  Harness h;
  h.controls.specialDate = At(2026, 4, 29, 0, 0);
  h.controls.specialTime = 8 * OneHour;
  EXPECT_FALSE(h.Arm(stSpacial));
  EXPECT_EQ(h.scheduler->LastError(), "The date is earlier than today.");
  EXPECT_EQ(h.state(), TSchedulerState::Idle);
  EXPECT_FALSE(h.config.started);
  // A refused arming must not leave the marks of a successful one behind, namely started set and
  // the password box disabled.
  EXPECT_TRUE(h.controls.passwordBoxEnabled);
  h.Seconds(5);
  EXPECT_TRUE(h.power.calls.empty());
}

TEST(Scheduler, TimeChangeRebuildsAndEndsATaskItRefuses) {
  Harness h;
  h.RunAtEightToday(stSpacial);
  ASSERT_TRUE(h.Arm(stSpacial));
  // The wall clock jumps over 08:00 instead of ticking through it. The rebuild finds the one-time
  // moment in the past and refuses it, while the daily task below can move to the next day and
  // stays armed.
  h.clock.SetWallTime(At(2026, 4, 30, 9, 0));
  EXPECT_EQ(h.state(), TSchedulerState::Idle);
  EXPECT_EQ(h.logon.unregisters, 0);

  Harness d;
  ASSERT_TRUE(d.Arm(stDaily));
  d.clock.SetWallTime(At(2026, 4, 30, 9, 0));
  EXPECT_EQ(d.state(), TSchedulerState::Armed);
  EXPECT_EQ(Show(d.task().at), Show(At(2026, 5, 1, 8, 0)));
}

TEST(Scheduler, NoticesRebuildTheTaskAndSomeEndItOnRefusal) {
  const struct {
    const char* name;
    Harness::TNotice notice;
    bool refusalEnds;
  } cases[] = {{"rebuild", Harness::Rebuild, false},
               {"resume", Harness::Resumed, false},
               {"unlock", Harness::Unlocked, true},
               {"time change", Harness::TimeChange, true}};
  for (const auto& c : cases) {
    Harness h;
    const auto notify = [&] { h.Notify(c.notice); };
    h.scheduler->DayList().FillWeekDayList(Day(5));  // Thursday
    ASSERT_TRUE(h.Arm(stWeekly));
    // The new time is put in the controls alone, so the task can show 09:00 only if the notice
    // made it build again.
    h.controls.dailyTime = 9 * OneHour;
    notify();
    EXPECT_EQ(Show(h.task().at), Show(At(2026, 4, 30, 9, 0))) << c.name;

    h.scheduler->DayList().Clear();  // the builder now refuses
    notify();
    // A refused rebuild leaves the task armed after a rebuild or resume notice but ends it after
    // an unlock or a time change. The flag started follows the state in both cases.
    EXPECT_EQ(h.state(), c.refusalEnds ? TSchedulerState::Idle : TSchedulerState::Armed) << c.name;
    EXPECT_EQ(h.config.started, !c.refusalEnds) << c.name;
    EXPECT_EQ(h.logon.unregisters, 0) << c.name << ": a refusal keeps the logon start";
  }
}

TEST(Scheduler, ResumeRebuildsAndAnchorsIdleTime) {
  Harness h;
  ASSERT_TRUE(h.Arm(stOnidle));
  // The clock has to move on after arming; otherwise an anchor set at arming would equal the
  // current tick even if the resume did nothing.
  h.Seconds(10);
  EXPECT_EQ(SendMessage(h.scheduler->Handle(), WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0), 1);
  EXPECT_EQ(h.scheduler->IdleAnchorTick(), GetTickCount64());
  EXPECT_EQ(SendMessage(h.scheduler->Handle(), WM_POWERBROADCAST, 4, 0), 1);

  // A one-time task keeps its chosen moment.
  Harness s;
  s.controls.specialDate = At(2026, 4, 30, 0, 0);
  s.controls.specialTime = 7 * OneHour + 30 * OneMinute;
  ASSERT_TRUE(s.Arm(stSpacial));
  s.Resume();
  EXPECT_EQ(Show(s.task().at), Show(At(2026, 4, 30, 7, 30)));
  EXPECT_EQ(s.state(), TSchedulerState::Armed);
}

TEST(Scheduler, ExcludingProgramHoldsTheWarningBack) {
  Harness h;
  h.controls.fromNow.Minutes = 10;
  h.task().enableSkip = true;
  h.task().skipProcess = std::vector<std::string>{"/usr/games/chess"};
  h.task().skipAct = 1;
  h.task().skipTime = 10;
  h.processes.table["/usr/games/chess"] = {42, "chess"};
  ASSERT_TRUE(h.Arm(stFromnow));
  // The warning falls due at 300 s and is held back while the program is in the process table.
  // Once it has gone, the next tick at 401 s opens the window with 600 - 401 = 199 s, so holding
  // the warning back did not stop the count.
  h.Seconds(400);
  EXPECT_TRUE(h.warning.shown.empty());
  h.processes.table.clear();
  h.Seconds(1);
  ASSERT_EQ(h.warning.shown.size(), 1u);
  EXPECT_EQ(h.warning.shown[0].setup.Seconds, 199);
}

TEST(Scheduler, ExclusionRulesSkipOrPostponeADailyRun) {
  for (int skipAct : {0, 1}) {
    Harness h;
    h.controls.remind = false;
    h.task().enableSkip = true;
    h.task().skipProcess = std::vector<std::string>{"/usr/games/chess"};
    h.task().skipAct = skipAct;
    h.task().skipTime = 10;
    h.processes.table["/usr/games/chess"] = {42, "chess"};
    ASSERT_TRUE(h.Arm(stDaily));
    // With skipAct 1 the rule is met at 08:00 and again at 08:10, each time adding skipTime's 10
    // minutes, so at 08:15 the run stands at 08:20. With skipAct 0 the first meeting at 08:00
    // moves it to tomorrow.
    h.RunUntil(At(2026, 4, 30, 8, 15));
    EXPECT_TRUE(h.power.calls.empty()) << skipAct;
    // Skip: tomorrow. Postpone: 10 minutes at a time while the program runs.
    EXPECT_EQ(Show(h.task().at), Show(skipAct == 0 ? At(2026, 5, 1, 8, 0) : At(2026, 4, 30, 8, 20)))
        << skipAct;
    if (skipAct == 1) {
      h.processes.table.clear();
      h.RunUntil(At(2026, 4, 30, 8, 21));
      ASSERT_EQ(h.power.calls.size(), 1u);
      // The postponements belong to that one run: tomorrow's moment is 08:00 again, not 08:20.
      EXPECT_EQ(Show(h.task().at), Show(At(2026, 5, 1, 8, 0)));
    }
  }
}

TEST(Scheduler, IdlePostponeRestartsTheIdleCountFromNow) {
  Harness h(kThursday7am, 10'000'000);
  // 5000 s without input are far more than the idle time, so the first tick would act if the rule
  // did not postpone it. The wait then has to be 600 s counted from that tick, because the old
  // idle time would otherwise make the task due again at once.
  h.idle.lastInput = GetTickCount() - 5'000'000;  // idle long before arming
  h.task().enableSkip = true;
  h.task().skipProcess = std::vector<std::string>{"/usr/games/chess"};
  h.task().skipAct = 1;
  h.task().skipTime = 10;
  h.processes.table["/usr/games/chess"] = {42, "chess"};
  ASSERT_TRUE(h.Arm(stOnidle, csLock));
  h.Seconds(1);
  EXPECT_TRUE(h.power.calls.empty());
  EXPECT_EQ(h.task().AfterTime, 600);
  h.processes.table.clear();
  EXPECT_TRUE(h.ActsAfter(600));
}

TEST(Scheduler, TicksDuringAnActionDoNotActAgain) {
  // An action that waits (locking waits a second) lets the timer tick inside it.
  Harness h;
  h.controls.remind = false;
  // These two ticks arrive while the run's own tick is still inside the power call, so they must
  // not find the same run due again.
  h.power.during = [&] { h.Seconds(2); };
  ASSERT_TRUE(h.Arm(stDaily, csLock));
  h.RunUntil(At(2026, 4, 30, 8, 1));
  EXPECT_EQ(h.power.calls.size(), 1u);
}

TEST(Scheduler, ActionThatEndsTheProcessStopsEvaluation) {
  Harness h;
  h.controls.remind = false;
  h.power.outcome = TActionOutcome::EndsProcess;
  ASSERT_TRUE(h.Arm(stDaily, csShutdown));
  // The extra minute gives the scheduler ticks after the action reported that the process ends,
  // and the single recorded call shows that they evaluate nothing.
  h.RunUntil(At(2026, 4, 30, 8, 1));
  EXPECT_EQ(h.power.calls.size(), 1u);
  EXPECT_NE(h.state(), TSchedulerState::Armed);
  EXPECT_TRUE(h.config.started) << "re-armed at the next logon";
}

TEST(Scheduler, DayListChangeRebuildsTheTask) {
  Harness h;
  h.task().IsAt = stWeekly;
  h.scheduler->DayList().FillWeekDayList(Day(5));
  ASSERT_TRUE(h.scheduler->BuildTask());
  const int refreshes = h.summary.refreshes;
  // The list counts its items from 0 while Day counts from 1, so clicking item 5 adds Day(6) to
  // the Thursday already set.
  h.scheduler->DayList().ItemClick(5);  // Friday
  h.clock.Advance(0);                   // delivers the posted rebuild
  EXPECT_EQ(h.task().weekly, Day(5) | Day(6));
  EXPECT_GT(h.summary.refreshes, refreshes);
}

TEST(Scheduler, StartBuildsOnceAndArmsWhatWasChecked) {
  for (const TShutTime kind : {stSpacial, stFromnow, stRepeat, stOnidle, stDaily, stWeekly, stMonthly}) {
    Harness h;
    h.RunAtEightToday(kind);
    h.controls.fromNow.Minutes = 10;
    h.task().IsAt = kind;
    h.task().Action = csLock;
    // CheckStart and ArmTask are called separately here to show that arming uses the task the
    // check has just built. The order matters: ArmTask without a valid check has to build for
    // itself.
    ASSERT_EQ(h.scheduler->CheckStart(), TStartCheck::Ok) << kind;
    EXPECT_EQ(h.controls.builds, 1) << kind;
    ASSERT_TRUE(h.scheduler->ArmTask()) << kind;
    EXPECT_EQ(h.controls.builds, 1) << kind << ": arming builds nothing again";
    EXPECT_EQ(h.state(), TSchedulerState::Armed) << kind;
    if (IsTimedKind(kind)) {
      EXPECT_EQ(Show(h.task().at), Show(At(2026, 4, 30, 8, 0))) << kind;
    }
    if (IsCountdownKind(kind)) {
      EXPECT_TRUE(h.ActsAfter(600)) << kind;
    }
  }
}

TEST(Scheduler, ArmBuildsAgainWhatTheCheckNoLongerDescribes) {
  enum TBetween { Nothing, MomentPassed, Rebuilt, Refused };
  const struct {
    const char* name;
    TShutTime kind;
    TBetween between;
    bool checked;  // CheckStart ran first
    bool armed;
    int builds;  // in all, the check's and any rebuild's included
  } cases[] = {
      {"armed without a check", stFromnow, Nothing, false, true, 1},
      {"a refused check", stFromnow, Refused, true, true, 2},
      {"rebuilt between", stFromnow, Rebuilt, true, true, 3},
      {"one-time moment passed", stSpacial, MomentPassed, true, false, 2},
      {"daily moment passed", stDaily, MomentPassed, true, true, 2},
  };
  // The build counts add up step by step. Rebuilt: one for the check, one for the notice, one for
  // arming, 3 in all. Refused: the check builds before it fails on the password, and arming builds
  // again, giving 2. Moment passed: the check's build holds 08:00, which is over by 08:00:30, so
  // arming builds a second time; the one-time task is then refused and the daily one moves to
  // tomorrow.
  for (const auto& c : cases) {
    Harness h;
    h.RunAtEightToday(c.kind);
    h.controls.fromNow.Minutes = 10;
    h.task().IsAt = c.kind;
    h.task().Action = csLock;
    h.config.enabPsw = c.between == Refused;
    if (c.checked) h.scheduler->CheckStart();
    // The tick is removed before arming, so the failed check is the one trace left of the password
    // and arming can succeed.
    h.config.enabPsw = false;
    if (c.between == Rebuilt) {
      h.controls.fromNow.Minutes = 20;
      h.Notify(Harness::Rebuild);
    }
    if (c.between == MomentPassed) h.RunUntil(At(2026, 4, 30, 8, 0, 30));
    EXPECT_EQ(h.scheduler->ArmTask(), c.armed) << c.name;
    EXPECT_EQ(h.controls.builds, c.builds) << c.name;
    EXPECT_EQ(h.state(), c.armed ? TSchedulerState::Armed : TSchedulerState::Idle) << c.name;
    if (c.between == Rebuilt) {
      // 20 minutes are 1200 s; 600 here would mean that the length from the first check was armed.
      EXPECT_EQ(h.task().IntervalTime, 1200) << c.name;
    }
    if (c.kind == stDaily) {
      EXPECT_EQ(Show(h.task().at), Show(At(2026, 5, 1, 8, 0))) << c.name;
    }
    h.Seconds(5);
    EXPECT_TRUE(h.power.calls.empty()) << c.name << ": nothing runs at once";
  }
}

TEST(Scheduler, StartChecksRefuseInTheirOrder) {
  // The checks Start makes after building, shared with the logon start.
  const struct {
    const char* name;
    TShutTime kind;
    TShutAction action;
    int minutes;  // From now / interval or idle minutes
    bool redo, password, rules, apps;
    TStartCheck expected;
  } cases[] = {
      {"shut down every 4 minutes", stRepeat, csShutdown, 4, false, false, false, false,
       TStartCheck::IntervalTooShort},
      {"log off every 4 minutes", stRepeat, csLoginoff, 4, false, false, false, false,
       TStartCheck::IntervalTooShort},
      {"lock every 4 minutes", stRepeat, csLock, 4, false, false, false, false, TStartCheck::Ok},
      {"restart after 4 idle minutes, repeating", stOnidle, csReboot, 4, true, false, false, false,
       TStartCheck::IntervalTooShort},
      {"shut down after 4 idle minutes, once", stOnidle, csShutdown, 4, false, false, false, false,
       TStartCheck::Ok},
      {"password ticked without text", stRepeat, csShutdown, 4, false, true, false, false,
       TStartCheck::NoPassword},
      {"close applications without one, rules on", stFromnow, csKill, 4, false, false, true, false,
       TStartCheck::NoApplications},
      {"close applications with one", stFromnow, csKill, 4, false, false, true, true, TStartCheck::Ok},
      {"rules without a program", stFromnow, csLock, 4, false, false, true, false,
       TStartCheck::NoSkipPrograms},
      {"no time at all", stFromnow, csLock, 0, false, true, false, false, TStartCheck::BuildRefused},
  };
  // Some rows break two rules at once to fix the order of the checks. A refused build comes before
  // the missing password, the missing password before the short interval, and missing applications
  // before missing programs in the exclusion rules. The short interval is refused for repeating
  // shut down, log off and restart; a lock or a single idle run may use 4 minutes.
  for (const auto& c : cases) {
    Harness h;
    h.task().IsAt = c.kind;
    h.task().Action = c.action;
    // One minutes column feeds both lengths, as the row's kind decides which of them the build
    // reads. The idle hours are cleared so that the idle length is exactly those minutes.
    h.controls.fromNow.Minutes = h.controls.idle.Minutes = c.minutes;
    h.controls.idle.Hours = 0;
    h.config.bRedo = c.redo;
    h.config.enabPsw = c.password;
    h.task().enableSkip = c.rules;
    if (c.apps) h.task().closeProcess = std::vector<std::string>{"/usr/bin/editor"};
    EXPECT_EQ(h.scheduler->CheckStart(), c.expected) << c.name;
    EXPECT_EQ(h.scheduler->LastError().empty(), c.expected == TStartCheck::Ok) << c.name;
    EXPECT_EQ(h.state(), TSchedulerState::Idle) << c.name << ": checking arms nothing";
  }
}

}  // namespace
