// Each recurring task set up in the real program's window as a person would,
// started, the program ended as a logout ends it, then the logon start: it
// arms the task again and locks the session once, at the task's moment.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cstdio>
#include <ctime>

#include "ProgramOnX11.h"

namespace {

using namespace std::chrono_literals;
using e2e::CountLines;

class RecurringTaskEndToEnd : public ProgramOnX11 {
 protected:
  // The summary's pixels, which change with every change of the task.
  std::vector<uint32_t> Summary() {
    const TPoint tl = At("summary-tl"), br = At("summary-br");
    return Pixels({tl.X, tl.Y, br.X, br.Y});
  }

  // Clicks at a point and waits until the area around another point (the
  // control that shows the change) looks different; a click the program
  // dropped while busy is made again.
  bool ClickAndSee(TPoint p, TPoint shows, const std::string& what) {
    const TRect around{shows.X - 30, shows.Y - 10, shows.X + 30, shows.Y + 10};
    const std::vector<uint32_t> before = Pixels(around);
    for (int attempt = 0; attempt < 3; ++attempt) {
      Click(p);
      if (Wait([&] { return Pixels(around) != before; }, 10s)) return true;
    }
    ADD_FAILURE() << what << " changed nothing" << Describe();
    return false;
  }

  // Waits until a part of the screen stays the same for a moment (a list that
  // slides in has come to rest).
  bool Still(TRect r) {
    std::vector<uint32_t> last = Pixels(r);
    return Wait(
        [&] {
          e2e::WaitFor([] { return false; }, 200ms);
          std::vector<uint32_t> now = Pixels(r);
          const bool same = now == last;
          last = std::move(now);
          return same;
        },
        10s);
  }

  // The first whole minute at least Ahead from now, and its local calendar.
  static std::time_t NextMinute(std::chrono::seconds ahead, std::tm& local) {
    std::time_t t = std::time(nullptr) + ahead.count();
    t += (60 - t % 60) % 60;
    localtime_r(&t, &local);
    return t;
  }

  // Types a time of day into the daily picker: the hour, then the minute.
  bool SetDailyTime(const std::tm& at) {
    if (!ClickAndSee(At("daily-hour"), At("daily-hour"), "the daily picker's hour")) return false;
    char hour[3], minute[3];
    std::snprintf(hour, sizeof hour, "%02d", at.tm_hour);
    std::snprintf(minute, sizeof minute, "%02d", at.tm_min);
    const std::vector<uint32_t> before = Summary();
    Type(hour);
    Tap(XK_Right);
    Type(minute);
    // The summary shows the time typed, unless it is the picker's own 00:00.
    // What Start saves is checked after it either way: the keys come to the
    // program before the click on Start.
    if ((at.tm_hour != 0 || at.tm_min != 0) && !Wait([&] { return Summary() != before; }, 10s)) {
      ADD_FAILURE() << "the time typed changed nothing" << Describe();
      return false;
    }
    return true;
  }

  // Opens the day list and waits for it to rest; 0 when it never opens.
  XWindowId OpenDays() {
    XWindowId list = 0;
    for (int attempt = 0; attempt < 3 && list == 0; ++attempt) {
      Click(At("days"));
      Wait([&] { return (list = OtherUnmanaged({})) != 0; }, 10s);
    }
    if (list == 0) {
      ADD_FAILURE() << "the day list did not open" << Describe();
      return 0;
    }
    Still(BoundsOf(list));
    return list;
  }

  bool CloseDays(XWindowId list) {
    Tap(XK_Escape);
    if (Wait([&] { return !Viewable(list); }, 10s)) return true;
    ADD_FAILURE() << "the day list stays open" << Describe();
    return false;
  }

  // Ticks or unticks a day by its check square in the open list; the summary
  // (which names the days) shows the change.
  bool TickBySquare(XWindowId list, int index) {
    const std::vector<uint32_t> before = Summary();
    Click(In(list, "day-check-" + std::to_string(index)));
    if (Wait([&] { return Summary() != before; }, 10s)) return true;
    ADD_FAILURE() << "the square of day " << index << " changed nothing" << Describe();
    return false;
  }

  // Space ticks the row the keys are on.
  bool TickBySpace() {
    const std::vector<uint32_t> before = Summary();
    Tap(XK_space);
    if (Wait([&] { return Summary() != before; }, 10s)) return true;
    ADD_FAILURE() << "Space changed nothing" << Describe();
    return false;
  }

  // Lock, the trigger named, the reminder off (its warning is another
  // test's): the settings of the trigger are left to Set.
  void Prepare(const std::string& trigger) {
    ASSERT_TRUE(StartWithWindow("first.txt"));
    ASSERT_TRUE(Choose("lock"));
    // Before the trigger: On idle never warns, and disables the box.
    ASSERT_TRUE(ClickAndSee(At("remind"), At("remind"), "the reminder box"));
    ASSERT_TRUE(Choose(trigger));
  }

  // Start, then the program ended as a logout ends it; the logon start that
  // follows must arm the task again. Returns the settings Start saved.
  std::string StartEndAndLogOn() {
    Click(At("start"));
    EXPECT_TRUE(Wait([&] { return !Viewable(main_); }, 20s)) << "the window did not hide" << Describe();
    std::string saved;
    EXPECT_TRUE(Wait(
        [&] {
          saved = TempFolder::Read(ConfigFile());
          return saved.find("started=1") != std::string::npos;
        },
        20s))
        << saved << Output("first.txt");
    EXPECT_EQ(Terminate(program_), 0) << Output("first.txt");
    saved = TempFolder::Read(ConfigFile());
    EXPECT_NE(saved.find("started=1"), std::string::npos) << saved;
    EXPECT_EQ(Power().find("lock"), std::string::npos) << Power();

    program_ = Start({"-a"}, "logon.txt", e2e::kProgram, server->Name());
    EXPECT_TRUE(
        Wait([&] { return Output("logon.txt").find("armed the saved task") != std::string::npos; }, 30s))
        << Output("logon.txt");
    EXPECT_EQ(Output("logon.txt").find("not armed again"), std::string::npos) << Output("logon.txt");
    return saved;
  }

  // The lock comes within the limit, and once.
  void LocksOnce(std::chrono::milliseconds limit) {
    ASSERT_TRUE(Wait([&] { return CountLines(Power(), "lock") >= 1; }, limit))
        << Power() << Output("logon.txt") << Describe();
    // Nothing more in the seconds after the moment.
    Wait([] { return false; }, 5s);
    EXPECT_EQ(CountLines(Power(), "lock"), 1) << Power();
    EXPECT_EQ(Output("logon.txt").find("not armed again"), std::string::npos) << Output("logon.txt");
  }

  // The time of day typed, Start, the logon start, and its one lock at the
  // moment; Start saved the time and the line given.
  void LocksAtTheMoment(const std::tm& at, std::time_t moment, const std::string& savedLine) {
    ASSERT_TRUE(SetDailyTime(at));
    Shot("set");
    const std::string saved = StartEndAndLogOn();
    char time[32];
    std::snprintf(time, sizeof time, "DialyTime=%02d:%02d:00\n", at.tm_hour, at.tm_min);
    EXPECT_NE(saved.find(time), std::string::npos) << saved;
    EXPECT_NE(saved.find(savedLine), std::string::npos) << saved;
    const auto left = std::chrono::seconds(std::max<long>(0, long(moment - std::time(nullptr))));
    LocksOnce(left + 60s);
  }
};

TEST_F(RecurringTaskEndToEnd, DailyIsArmedAgainAtLogonAndLocksOnce) {
  Prepare("daily");
  std::tm at{};
  const std::time_t moment = NextMinute(50s, at);
  LocksAtTheMoment(at, moment, "TimeCase=3\n");
}

TEST_F(RecurringTaskEndToEnd, WeeklyDaysTickedByTheirSquaresAreSavedAndLockOnce) {
  Prepare("weekly");
  std::tm at{};
  // The days first, for the day of the moment: it is typed after them.
  const std::time_t moment = NextMinute(80s, at);
  const XWindowId list = OpenDays();
  ASSERT_NE(list, 0u);
  if (at.tm_wday != 0) {
    ASSERT_TRUE(TickBySquare(list, at.tm_wday));
    ASSERT_TRUE(TickBySquare(list, 0));  // Sunday, checked when none was
  } else {
    ASSERT_TRUE(TickBySquare(list, 1));
    ASSERT_TRUE(TickBySquare(list, 1));
  }
  Shot("days");
  ASSERT_TRUE(CloseDays(list));
  LocksAtTheMoment(at, moment, "PeriodW=" + std::to_string(1 << (at.tm_wday + 1)) + "\n");
}

TEST_F(RecurringTaskEndToEnd, MonthlyDayTickedBySpaceIsSavedAndLocksOnce) {
  Prepare("monthly");
  std::tm at{};
  const std::time_t moment = NextMinute(80s, at);
  const XWindowId list = OpenDays();
  ASSERT_NE(list, 0u);
  // The first Down is on day 1.
  const int day = at.tm_mday;
  for (int i = 0; i < (day == 1 ? 2 : day); ++i) Tap(XK_Down);
  ASSERT_TRUE(TickBySpace());
  if (day != 1) Tap(XK_Home);  // back to day 1, checked when none was
  ASSERT_TRUE(TickBySpace());
  Shot("days");
  ASSERT_TRUE(CloseDays(list));
  LocksAtTheMoment(at, moment, "PeriodM=" + std::to_string(int32_t(uint32_t{1} << day)) + "\n");
}

TEST_F(RecurringTaskEndToEnd, AnIntervalOfAMinuteIsArmedAgainAndLocksOnce) {
  Prepare("repeat");
  // 1 hour 30 minutes stepped down to 1 minute.
  ASSERT_TRUE(Step("hours-down", 1));
  ASSERT_TRUE(Step("minutes-down", 29));
  Shot("set");
  const std::string saved = StartEndAndLogOn();
  EXPECT_NE(saved.find("FromTime=00:01:00"), std::string::npos) << saved;
  // A minute from the logon start; after the lock it waits for an unlock.
  LocksOnce(100s);
}

TEST_F(RecurringTaskEndToEnd, ARepeatingIdleTaskIsArmedAgainAndLocksOnceAfterAMinuteIdle) {
  Prepare("idle");
  ASSERT_TRUE(ClickAndSee(At("redo"), At("redo"), "Repeat this task"));
  // 15 minutes stepped down to 1; the summary does not show them, the box does.
  for (int i = 0; i < 14; ++i)
    ASSERT_TRUE(ClickAndSee(At("idle-minutes-down"), At("idle-minutes"), "the idle minutes' step"));
  Shot("set");
  const std::string saved = StartEndAndLogOn();
  EXPECT_NE(saved.find("IdleTime=00:01:00"), std::string::npos) << saved;
  EXPECT_NE(saved.find("bRedo=1"), std::string::npos) << saved;
  // The display has had no input since Start: a minute of it is the moment.
  LocksOnce(100s);
}

}  // namespace
