#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "app/SchedulerHarness.h"
#include "platform/runtime/LocalZone.h"

// How the armed task keeps to its moments when time does not pass evenly:
// daylight saving, a stopped process or a sleeping machine, the clock moved,
// and notices that arrive just after a run.

namespace {

// Sets TZ for one test and puts the old value back.
class ZoneScope {
 public:
  explicit ZoneScope(const char* tz) {
    if (const char* old = getenv("TZ")) old_ = old;
    setenv("TZ", tz, 1);
    RefreshLocalZone();
  }
  ~ZoneScope() {
    if (old_)
      setenv("TZ", old_->c_str(), 1);
    else
      unsetenv("TZ");
    RefreshLocalZone();
  }

 private:
  std::optional<std::string> old_;
};

TestClock::UnixMoment Utc(int y, int mo, int d, int h, int mi) {
  return {DateTimeToUnix(At(y, mo, d, h, mi))};
}

TEST(SchedulerClock, DailyTaskAcrossDaylightSavingChanges) {
  // One tick a second through the night the clocks change and the day after.
  const struct {
    const char* name;
    const char* zone;
    TestClock::UnixMoment start;  // the evening before
    TDateTime dailyTime;
    std::vector<double> runsUtc;  // the moments of the runs, UTC
  } cases[] = {
      // 02:30 does not exist on 29 March (02:00 CET jumps to 03:00 CEST): the
      // run comes an hour after 01:30, at 03:30 CEST, and 02:30 again after.
      {"Berlin, spring forward",
       "Europe/Berlin",
       Utc(2026, 3, 28, 22, 0),
       2 * OneHour + 30 * OneMinute,
       {DateTimeToUnix(At(2026, 3, 29, 1, 30)), DateTimeToUnix(At(2026, 3, 30, 0, 30))}},
      {"New York, spring forward",
       "America/New_York",
       Utc(2026, 3, 8, 3, 0),
       2 * OneHour + 15 * OneMinute,
       {DateTimeToUnix(At(2026, 3, 8, 7, 15)), DateTimeToUnix(At(2026, 3, 9, 6, 15))}},
      // 02:30 happens twice on 25 October: the task runs at the first, once.
      {"Berlin, fall back",
       "Europe/Berlin",
       Utc(2026, 10, 24, 21, 0),
       2 * OneHour + 30 * OneMinute,
       {DateTimeToUnix(At(2026, 10, 25, 0, 30)), DateTimeToUnix(At(2026, 10, 26, 1, 30))}},
  };
  for (const auto& c : cases) {
    ZoneScope zone(c.zone);
    Harness h(c.start);
    h.controls.remind = false;
    h.controls.dailyTime = c.dailyTime;
    ASSERT_TRUE(h.Arm(stDaily, csLock)) << c.name;
    h.Seconds(2 * 86400 - 3600);
    ASSERT_EQ(h.power.calls.size(), c.runsUtc.size()) << c.name;
    for (size_t i = 0; i < c.runsUtc.size(); ++i)
      EXPECT_NEAR(h.power.calls[i].unixWhen, c.runsUtc[i], 1.0) << c.name << " run " << i;
    EXPECT_EQ(h.state(), TSchedulerState::Armed) << c.name;
  }
}

TEST(SchedulerClock, ZoneChangeIsNoticedAsATimeChange) {
  // At 07:00 in Berlin the zone becomes Tokyo's, where it is 14:00: the task is
  // rebuilt for tomorrow's 08:00 there, not taken for a run just missed.
  ZoneScope zone("Europe/Berlin");
  Harness h(Utc(2026, 5, 4, 5, 0));
  h.controls.remind = false;
  ASSERT_TRUE(h.Arm(stDaily, csLock));
  EXPECT_EQ(Show(h.task().at), Show(At(2026, 5, 4, 8, 0)));
  h.clock.SetZone("Asia/Tokyo");
  h.Seconds(1);
  EXPECT_EQ(Show(h.task().at), Show(At(2026, 5, 5, 8, 0)));
  EXPECT_TRUE(h.log.empty());
  h.Seconds(18 * 3600);
  ASSERT_EQ(h.power.calls.size(), 1u);
  EXPECT_NEAR(h.power.calls[0].unixWhen, DateTimeToUnix(At(2026, 5, 4, 23, 0)), 1.0);
}

TEST(SchedulerClock, NoticesRightAfterARunNeverRepeatIt) {
  // The daily 08:00 lock has just run; within 2 s the machine resumes, the
  // session unlocks and the clock is set back 10 minutes.
  const struct {
    const char* name;
    std::vector<Harness::TNotice> notices;
  } cases[] = {
      {"resume", {Harness::Resumed}},
      {"unlock", {Harness::Unlocked}},
      {"clock set back", {Harness::TimeChange}},
      {"all three", {Harness::Resumed, Harness::Unlocked, Harness::TimeChange}},
  };
  for (const auto& c : cases) {
    Harness h;
    h.controls.remind = false;
    ASSERT_TRUE(h.Arm(stDaily, csLock));
    h.RunUntil(At(2026, 4, 30, 8, 0));
    ASSERT_EQ(h.power.calls.size(), 1u) << c.name;
    for (Harness::TNotice notice : c.notices) {
      h.clock.Advance(500);
      h.Notify(notice, -10 * OneMinute);
    }
    h.RunUntil(At(2026, 4, 30, 8, 30));
    EXPECT_EQ(h.power.calls.size(), 1u) << c.name;
    EXPECT_EQ(Show(h.task().at), Show(At(2026, 5, 1, 8, 0))) << c.name;
    h.RunUntil(At(2026, 5, 1, 8, 30));
    EXPECT_EQ(h.power.calls.size(), 2u) << c.name << ": tomorrow's run still comes";
  }
}

TEST(SchedulerClock, MissedMomentsMoveOnOrEnd) {
  // The process stops (or the machine sleeps without a resume notice) from
  // 07:59:50 for the given time; no notice comes afterwards.
  const struct {
    const char* name;
    TShutTime kind;
    int stalledSeconds;
    std::vector<TDateTime> runs;  // through 2 May
    TDateTime next;               // 0: the task has ended
  } cases[] = {
      {"daily, a minute late at most: runs late",
       stDaily,
       40,
       {At(2026, 4, 30, 8, 0, 30), At(2026, 5, 1, 8, 0)},
       At(2026, 5, 2, 8, 0)},
      {"daily, stopped for an hour: skipped, runs the next days",
       stDaily,
       3600,
       {At(2026, 5, 1, 8, 0)},
       At(2026, 5, 2, 8, 0)},
      {"weekly Thursday: skipped until next week", stWeekly, 3600, {}, At(2026, 5, 7, 8, 0)},
      {"special time, stopped for an hour: ends without running", stSpacial, 3600, {}, 0},
      {"special time, a minute late at most: runs late", stSpacial, 40, {At(2026, 4, 30, 8, 0, 30)}, 0},
  };
  for (const auto& c : cases) {
    Harness h;
    h.controls.remind = false;
    h.RunAtEightToday(c.kind);
    ASSERT_TRUE(h.Arm(c.kind, csLock)) << c.name;
    h.RunUntil(At(2026, 4, 30, 7, 59, 50));
    h.clock.Stall(c.stalledSeconds * 1000);
    h.RunUntil(At(2026, 5, 2, 7, 0));
    ASSERT_EQ(h.power.calls.size(), c.runs.size()) << c.name;
    for (size_t i = 0; i < c.runs.size(); ++i)
      EXPECT_EQ(Show(h.power.calls[i].when), Show(c.runs[i])) << c.name;
    const bool ended = c.next == 0;
    EXPECT_EQ(h.state(), ended ? TSchedulerState::Idle : TSchedulerState::Armed) << c.name;
    if (!ended) {
      EXPECT_EQ(Show(h.task().at), Show(c.next)) << c.name;
    }
    EXPECT_EQ(h.Logged("missed the run at 2026-04-30 08:00:00"), c.stalledSeconds > 60) << c.name;
    EXPECT_EQ(h.Logged("the run at 2026-04-30 08:00:00 comes 30 s late"), c.stalledSeconds <= 60) << c.name;
  }
}

TEST(SchedulerClock, CountdownKeepsToTheClockWhenTicksComeLate) {
  // Every tick comes 30 ms late and the timer counts its next second from
  // there; ten minutes must still be ten minutes.
  Harness h;
  h.controls.remind = false;
  h.controls.fromNow.Minutes = 10;
  ASSERT_TRUE(h.Arm(stFromnow, csLock));
  for (int i = 0; i < 700 && h.power.calls.empty(); ++i) {
    h.clock.Advance(999);
    h.clock.Stall(31);
    h.clock.Advance(0);
  }
  ASSERT_EQ(h.power.calls.size(), 1u);
  const double seconds = (h.power.calls[0].when - kThursday7am) * SecsPerDay;
  EXPECT_GE(seconds, 600.0);
  EXPECT_LT(seconds, 601.1);
}

}  // namespace
