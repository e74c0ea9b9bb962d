/*
 * Checks how a task gets the moment of its next run: first the calendar search and the length
 * conversions alone, then BuildTask, which reads fake controls and a day list and fills the task
 * or an error text. The BuildTask tests stand still at Thursday 30 April 2026, 10:00:30, so
 * "today" and "earlier" have a fixed meaning. Dates are floating-point numbers of days, and
 * calculated moments are mostly compared through Show instead of by their raw values.
 */
#include <gtest/gtest.h>

#include "app/SchedulerFakes.h"
#include "app/TaskMoments.h"
#include "app/task/DayPickList.h"
#include "app/task/LangTexts.h"
#include "app/task/TaskBuilder.h"
#include "app/task/TaskLength.h"
#include "platform/runtime/TestClock.h"

namespace {

// Week days count from 1 for Sunday. A day set holds one bit for each day, at the position of its
// number, so Day(31) is the top bit of 32 and bit 0 stands for no day.
constexpr int Sun = 1, Wed = 4, Sat = 7;

// Every case runs at 8:00. The days go into the weekly or the monthly set depending on the kind,
// and the other kinds get neither.
struct NextRunCase {
  const char* name;
  TShutTime kind;
  TDaySet days;
  TDateTime from;
  TDateTime expected;  // 0: no run
};

// 0.4 of a millisecond is less than half, so rounding to the millisecond carries this moment over
// midnight into Saturday, while cutting off the fraction would leave it on Friday.
const TDateTime kLastHalfMs = At(2026, 5, 2, 0, 0) - 0.4 * OneMillisecond;

TEST(NextRun, Table) {
  const NextRunCase cases[] = {
      {"daily, before the time", stDaily, 0, At(2026, 4, 30, 7, 0), At(2026, 4, 30, 8, 0)},
      {"daily, after the time", stDaily, 0, At(2026, 4, 30, 9, 0), At(2026, 5, 1, 8, 0)},
      {"daily, at the time", stDaily, 0, At(2026, 4, 30, 8, 0), At(2026, 4, 30, 8, 0)},
      {"weekly Saturday, built on a Saturday before", stWeekly, Day(Sat), At(2026, 5, 2, 7, 0),
       At(2026, 5, 2, 8, 0)},
      {"weekly Saturday, built on a Saturday after", stWeekly, Day(Sat), At(2026, 5, 2, 9, 0),
       At(2026, 5, 9, 8, 0)},
      {"weekly Sunday+Wednesday, built on a Thursday", stWeekly, Day(Sun) | Day(Wed), At(2026, 4, 30, 7, 0),
       At(2026, 5, 3, 8, 0)},
      {"weekly, no day", stWeekly, 0, At(2026, 4, 30, 7, 0), 0},
      {"monthly 31, built on 30 April", stMonthly, Day(31), At(2026, 4, 30, 7, 0), At(2026, 5, 31, 8, 0)},
      // April has no 31st: the search goes on to May instead of giving up.
      {"monthly 31, built on 31 March after the time", stMonthly, Day(31), At(2026, 3, 31, 9, 0),
       At(2026, 5, 31, 8, 0)},
      {"monthly 31, built on 31 March before the time", stMonthly, Day(31), At(2026, 3, 31, 7, 0),
       At(2026, 3, 31, 8, 0)},
      {"monthly 29, February 2026 has none", stMonthly, Day(29), At(2026, 1, 30, 7, 0),
       At(2026, 3, 29, 8, 0)},
      {"monthly 1, over the new year", stMonthly, Day(1), At(2026, 12, 10, 7, 0), At(2027, 1, 1, 8, 0)},
      {"monthly 1 and 31, later this month", stMonthly, Day(1) | Day(31), At(2026, 1, 20, 7, 0),
       At(2026, 1, 31, 8, 0)},
      {"monthly, no day", stMonthly, 0, At(2026, 4, 30, 7, 0), 0},
      {"monthly, only the 'no day' bit", stMonthly, Day(0), At(2026, 4, 30, 7, 0), 0},
      {"other kinds have no calendar run", stSpacial, Day(Sat), At(2026, 4, 30, 7, 0), 0},
      // The last half millisecond of Friday 1 May is Saturday 00:00 to the
      // millisecond: date, week day and time of day must all agree on that.
      {"weekly Saturday, from Friday's last half millisecond", stWeekly, Day(Sat), kLastHalfMs,
       At(2026, 5, 2, 8, 0)},
      {"monthly 2nd, from the 1st's last half millisecond", stMonthly, Day(2), kLastHalfMs,
       At(2026, 5, 2, 8, 0)},
      {"daily, from the last half millisecond", stDaily, 0, kLastHalfMs, At(2026, 5, 2, 8, 0)},
  };
  for (const NextRunCase& c : cases) {
    TShutDownTask task;
    task.IsAt = c.kind;
    task.dailyTime = 8 * OneHour;
    // Only the set that belongs to the kind is filled, so a search that looked into the wrong one
    // would find no day.
    task.weekly = c.kind == stWeekly ? c.days : 0;
    task.monthly = c.kind == stMonthly ? c.days : 0;
    EXPECT_EQ(Show(NextDailyWeeklyMonthlyRun(task, c.from)), Show(c.expected)) << c.name;
  }
}

TEST(HourMinToTime, CountsNonNumbersAsZero) {
  EXPECT_DOUBLE_EQ(HourMinToTime("1", "30"), 90 / MinsPerDay);
  // More than a day is kept as it is: 1499 minutes, not wrapped round to 59.
  EXPECT_DOUBLE_EQ(HourMinToTime("24", "59"), (24 * 60 + 59) / MinsPerDay);
  EXPECT_DOUBLE_EQ(HourMinToTime("", "15"), 15 / MinsPerDay);
  // "2x" counts as 0, not as 2: a text that is only partly a number is no number.
  EXPECT_DOUBLE_EQ(HourMinToTime("abc", "2x"), 0);
}

TEST(TaskLengthOf, SplitsLengthIntoHoursAndMinutes) {
  const struct {
    TDateTime time;
    int hours, minutes;
  } cases[] = {{0.0625, 1, 30},
               {15 / MinsPerDay, 0, 15},
               {0, 0, 0},
               {1.0, 24, 0},
               {HourMinToTime("24", "59"), 24, 59}};
  for (const auto& c : cases) {
    // 0.0625 of a day is 1.5 hours, so 1 and 30. A whole day stays 24 hours and does not turn into
    // 0. The 24:59 case guards the rounding: a fraction a hair too small would lose a minute if it
    // were simply cut off.
    const TTaskLength length = TaskLengthOf(c.time);
    EXPECT_EQ(length.Hours, c.hours) << c.time;
    EXPECT_EQ(length.Minutes, c.minutes) << c.time;
  }
}

class BuildTaskTest : public ::testing::Test {
 protected:
  // Now() gives this moment for as long as the clock lives. The 30 seconds allow a case just one
  // second before it.
  TestClock clock{At(2026, 4, 30, 10, 0, 30)};  // a Thursday
  FakeControls controls;
  TDayPickList days{TDayPickList::TDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}};
  TBuiltInLangTexts lang;
  TShutDownTask task;
  std::string error;

  bool Build() { return BuildTask(task, controls, days, lang, error); }
};

TEST_F(BuildTaskTest, SpecialTimeChecksDateThenTime) {
  // The times lie on 30 December 1899, the zero day of TDateTime, so their value is the time of
  // day alone and can be added to a date. The current second itself is accepted; one second
  // earlier is refused.
  const struct {
    const char* name;
    TDateTime date, time;
    const char* error;  // nullptr: accepted
  } cases[] = {
      {"today, the current time", At(2026, 4, 30, 0, 0), At(1899, 12, 30, 10, 0, 30), nullptr},
      {"today, later", At(2026, 4, 30, 0, 0), At(1899, 12, 30, 11, 0), nullptr},
      {"today, a second ago", At(2026, 4, 30, 0, 0), At(1899, 12, 30, 10, 0, 29),
       "The time is earlier than the current time."},
      {"yesterday, a later time of day", At(2026, 4, 29, 0, 0), At(1899, 12, 30, 23, 0),
       "The date is earlier than today."},
      {"tomorrow, an earlier time of day", At(2026, 5, 1, 0, 0), At(1899, 12, 30, 9, 0), nullptr},
  };
  for (const auto& c : cases) {
    task.IsAt = stSpacial;
    error.clear();
    // The date picker may carry a time of day: only its date counts.
    controls.specialDate = c.date + 0.3;
    controls.specialTime = c.time;
    EXPECT_EQ(Build(), c.error == nullptr) << c.name;
    EXPECT_EQ(error, c.error ? c.error : "") << c.name;
    // The chosen moment is kept even when refused.
    EXPECT_EQ(Show(task.at), Show(c.date + c.time)) << c.name;
  }
}

// A language file that has the builder's texts.
struct GermanTexts : ILangTexts {
  std::string ReadLangText(const std::string& Section, const std::string& Key,
                           const std::string& Default) override {
    if (Section == "Slumbra" && Key == "ErrorDate") return "Das Datum liegt zurück.";
    if (Section == "Slumbra" && Key == "ErrorTime") return "Die Zeit liegt zurück.";
    return Default;
  }
};

TEST_F(BuildTaskTest, RefusalTextsComeFromTheLanguageFile) {
  GermanTexts german;
  const struct {
    TShutTime kind;
    TDateTime date, time;
    const char* error;
  } cases[] = {
      {stSpacial, At(2026, 4, 29, 0, 0), At(1899, 12, 30, 23, 0), "Das Datum liegt zurück."},
      {stSpacial, At(2026, 4, 30, 0, 0), At(1899, 12, 30, 9, 0), "Die Zeit liegt zurück."},
      {stWeekly, 0, 0, "Das Datum liegt zurück."},
      {stMonthly, 0, 0, "Das Datum liegt zurück."},
  };
  // With no day ticked, the weekly and monthly cases find no next run, and that is refused with
  // the text for the date.
  days.Clear();
  for (const auto& c : cases) {
    task.IsAt = c.kind;
    controls.specialDate = c.date;
    controls.specialTime = c.time;
    error.clear();
    EXPECT_FALSE(BuildTask(task, controls, days, german, error)) << c.kind;
    EXPECT_EQ(error, c.error) << c.kind;
  }
}

TEST_F(BuildTaskTest, CountdownsAndIdleTakeTheirBoxes) {
  // seconds 0: refused, as no time at all or a negative part would act at once.
  const struct {
    TShutTime kind;
    const char *hour, *minute;
    int64_t seconds;
  } cases[] = {{stFromnow, "1", "30", 5400}, {stFromnow, "x", "5", 300}, {stOnidle, "2", "", 7200},
               {stFromnow, "0", "1", 60},    {stRepeat, "0", "0", 0},    {stOnidle, "0", "x", 0},
               {stRepeat, "1", "-5", 0},     {stFromnow, "-1", "5", 0},  {stRepeat, "0", "60", 0}};
  for (const auto& c : cases) {
    // A fresh task for each case, so an interval from the case before can't pass for a new one.
    task = {};
    task.IsAt = c.kind;
    (c.kind == stOnidle ? controls.idle : controls.fromNow) = ReadTaskLength(c.hour, c.minute);
    error.clear();
    EXPECT_EQ(Build(), c.seconds > 0) << c.hour << ":" << c.minute;
    // Each part is checked by itself: 1 hour and -5 minutes is refused although the sum is
    // positive, and 60 minutes is not carried over into an hour.
    if (c.seconds == 0) {
      EXPECT_EQ(error, "The time must be at least one minute.");
      continue;
    }
    EXPECT_EQ(task.IntervalTime, c.seconds);
    // The moment is the time of building, not the end of the countdown; the length is held in
    // IntervalTime alone.
    EXPECT_EQ(task.at, Now());
  }
}

TEST_F(BuildTaskTest, LeavesTheRunStateAlone) {
  task.IsAt = stDaily;
  task.Action = csLock;
  // This field and the ones around it do not come from the controls, so building must hand them
  // back unchanged.
  task.AfterTime = 77;
  task.HintMe = true;
  task.closeProcess = std::vector<std::string>{"/usr/bin/app"};
  controls.dailyTime = At(2026, 1, 1, 8, 0);  // only the time of day counts
  ASSERT_TRUE(Build());
  // 8:00 has already passed at 10:00:30, so the first run falls on the next day.
  EXPECT_EQ(Show(task.at), Show(At(2026, 5, 1, 8, 0)));
  EXPECT_EQ(task.IsAt, stDaily);
  EXPECT_EQ(task.Action, csLock);
  EXPECT_EQ(task.AfterTime, 77);
  EXPECT_TRUE(task.HintMe);
  EXPECT_EQ(task.closeProcess->size(), 1u);
}

TEST_F(BuildTaskTest, WeeklyAndMonthlyNeedADay) {
  controls.dailyTime = 8 * OneHour;
  for (TShutTime kind : {stWeekly, stMonthly}) {
    task.IsAt = kind;
    // The list is shared by both kinds, so it is emptied before each.
    days.Clear();
    EXPECT_FALSE(Build());
    EXPECT_EQ(error, "The date is earlier than today.");
  }

  task.IsAt = stWeekly;
  days.FillWeekDayList(Day(Sat));
  ASSERT_TRUE(Build());
  EXPECT_EQ(task.weekly, Day(Sat));
  // From Thursday 30 April the next Saturday is 2 May.
  EXPECT_EQ(Show(task.at), Show(At(2026, 5, 2, 8, 0)));

  task.IsAt = stMonthly;
  days.FillMonthDayList(Day(31));
  ASSERT_TRUE(Build());
  // Bit 31 fills the set's highest place, so the set has to be unsigned. April has no 31st, which
  // moves the run to 31 May.
  EXPECT_EQ(task.monthly, 0x80000000u);
  EXPECT_EQ(Show(task.at), Show(At(2026, 5, 31, 8, 0)));
}

}  // namespace
