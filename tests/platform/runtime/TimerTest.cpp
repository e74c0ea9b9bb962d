#include "platform/runtime/Timer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "LoopHelpers.h"
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/EventLoopImpl.h"
#include "platform/runtime/TestClock.h"

namespace {

const TDateTime kStart = EncodeDateTime(2024, 3, 1, 12, 0, 0, 0);

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetLoop(); }
  void TearDown() override { ResetLoop(); }
  TestClock clock{kStart, 1'000'000};
  uint64_t Elapsed() const { return clock.MonotonicMs() - 1'000'000; }
  // As the real loop does: sleeps until the first timer is due, wakes late ms
  // after it (busy elsewhere) and fires what is due then.
  void WakeForNextTimer(uint64_t late) {
    int id = 0;
    uint64_t due = 0;
    ASSERT_TRUE(MainLoopImpl().EarliestTimer(id, due));
    if (due + late > clock.MonotonicMs()) clock.Stall(due + late - clock.MonotonicMs());
    clock.Advance(0);
  }
};

struct Firing {
  int timer;
  uint64_t at;
  bool operator==(const Firing&) const = default;
};

void PrintTo(const Firing& f, std::ostream* os) {
  *os << "timer " << f.timer << " at " << f.at;
}

struct OrderCase {
  std::vector<uint32_t> intervals;
  std::vector<uint64_t> advances;
  std::vector<Firing> expected;
};

TEST_F(TimerTest, TestClockFiresDueTimersInOrderAtTheirOwnMoment) {
  const std::vector<OrderCase> cases = {
      // Interleaved periods; at 500 both are due and the first created fires first.
      {{100, 250}, {500}, {{0, 100}, {0, 200}, {1, 250}, {0, 300}, {0, 400}, {0, 500}, {1, 500}}},
      // The same in small steps gives the same sequence.
      {{100, 250}, {99, 1, 150, 250}, {{0, 100}, {0, 200}, {1, 250}, {0, 300}, {0, 400}, {0, 500}, {1, 500}}},
      // Ties go by creation order, whatever the intervals.
      {{300, 100, 300}, {300}, {{1, 100}, {1, 200}, {0, 300}, {1, 300}, {2, 300}}},
      // Nothing is due before its first period ends.
      {{1000}, {999}, {}},
      {{1000}, {999, 1}, {{0, 1000}}},
  };
  for (size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE("case " + std::to_string(c));
    const uint64_t base = Elapsed();
    std::vector<Firing> fired;
    std::vector<std::unique_ptr<TTimer>> timers;
    for (size_t i = 0; i < cases[c].intervals.size(); ++i) {
      timers.push_back(std::make_unique<TTimer>());
      timers.back()->SetInterval(cases[c].intervals[i]);
      timers.back()->OnTimer = [&, i] { fired.push_back({static_cast<int>(i), Elapsed() - base}); };
    }
    for (uint64_t step : cases[c].advances) clock.Advance(step);
    EXPECT_EQ(fired, cases[c].expected);
  }
}

TEST_F(TimerTest, IntervalAndEnabledChangesRestartOrStopThePeriod) {
  std::vector<uint64_t> ticks;
  TTimer timer;
  timer.OnTimer = [&] { ticks.push_back(Elapsed()); };
  EXPECT_EQ(timer.Interval(), 1000u);
  EXPECT_TRUE(timer.Enabled());
  timer.SetInterval(100);
  clock.Advance(60);
  timer.SetInterval(200);  // restarts from 60
  clock.Advance(200);
  EXPECT_EQ(ticks, (std::vector<uint64_t>{260}));

  clock.Advance(50);
  timer.SetInterval(200);  // unchanged: the period goes on
  clock.Advance(150);
  EXPECT_EQ(ticks, (std::vector<uint64_t>{260, 460}));

  timer.SetEnabled(false);
  clock.Advance(1000);
  EXPECT_EQ(ticks.size(), 2u);
  timer.SetEnabled(true);  // restarts from 1460
  clock.Advance(199);
  EXPECT_EQ(ticks.size(), 2u);
  clock.Advance(1);
  EXPECT_EQ(ticks.back(), 1660u);

  timer.SetInterval(0);  // no interval, no timer
  clock.Advance(5000);
  EXPECT_EQ(ticks.size(), 3u);

  TTimer silent;  // no handler: ticks are simply skipped
  silent.SetInterval(10);
  clock.Advance(100);
}

TEST_F(TimerTest, HandlersMayChangeOrDestroyTheirOwnTimerAndPostsRunInOrder) {
  std::vector<std::string> events;
  auto self = std::make_unique<TTimer>();
  self->SetInterval(100);
  self->OnTimer = [&] {
    events.push_back("once@" + std::to_string(Elapsed()));
    self.reset();  // destroyed from inside its own handler
  };
  TTimer slower;
  slower.SetInterval(100);
  slower.OnTimer = [&] {
    events.push_back("slower@" + std::to_string(Elapsed()));
    slower.SetInterval(slower.Interval() * 2);  // takes effect from now
    PostToMain([&] { events.push_back("posted@" + std::to_string(Elapsed())); });
  };
  clock.Advance(700);
  EXPECT_EQ(self, nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"once@100", "slower@100", "posted@100", "slower@300",
                                              "posted@300", "slower@700", "posted@700"}));
}

TEST_F(TimerTest, ATimerThatKeepsStepFallsInWithAnotherOfItsInterval) {
  std::vector<std::string> events;
  auto record = [&](TTimer& t, const char* name) {
    t.OnTimer = [&events, name, this] {
      events.push_back(std::string(name) + "@" + std::to_string(Elapsed()));
    };
  };
  TTimer tick;  // the once-a-second check, started first
  record(tick, "tick");
  clock.Advance(300);
  TTimer clockLabel, plain, faster;
  clockLabel.SetKeepsStep(true);
  faster.SetInterval(500);
  faster.SetKeepsStep(true);  // no other timer of its interval: its own period
  record(clockLabel, "label");
  record(plain, "plain");
  record(faster, "faster");
  clock.Advance(1700);
  // The label's first tick comes early, with the check's; the plain timer keeps its own
  // phase, and the label, now in step with the check, does not tick with it.
  EXPECT_EQ(events, (std::vector<std::string>{"faster@800", "tick@1000", "label@1000", "plain@1300",
                                              "faster@1300", "faster@1800", "tick@2000", "label@2000"}));
  plain.SetEnabled(false);
  faster.SetEnabled(false);
  // Alone it goes on in its own step; when the check starts again, it falls in with it.
  tick.SetEnabled(false);
  events.clear();
  clock.Advance(1500);    // 3500
  tick.SetEnabled(true);  // due at 4500
  clock.Advance(2000);
  EXPECT_EQ(events, (std::vector<std::string>{"label@3000", "label@4000", "tick@4500", "label@4500",
                                              "tick@5500", "label@5500"}));
}

struct PhaseCase {
  const char* what;
  uint64_t lateWake;               // how late the loop wakes for each tick (busy elsewhere)
  uint64_t handlerMs;              // how long each handler takes
  uint64_t firstHandlerMs;         // how long the first one takes
  std::vector<uint64_t> expected;  // the first ticks, ms after start
};

TEST_F(TimerTest, TicksKeepTheirPhaseHoweverLateTheyComeOrLongHandlersTake) {
  const std::vector<PhaseCase> cases = {
      {"on time", 0, 0, 0, {1000, 2000, 3000, 4000, 5000}},
      // A late wake-up delays that tick only; the next is still due on the phase.
      {"woken late", 40, 0, 0, {1040, 2040, 3040, 4040, 5040}},
      {"slow handlers", 0, 300, 300, {1000, 2000, 3000, 4000, 5000}},
      {"both", 40, 300, 300, {1040, 2040, 3040, 4040, 5040}},
      // A handler busy for two and a half periods: the ticks missed meanwhile
      // come once, late, and the ones after are back on the phase.
      {"periods missed", 0, 0, 2500, {1000, 3500, 4000, 5000, 6000}},
  };
  for (const PhaseCase& c : cases) {
    SCOPED_TRACE(c.what);
    const uint64_t base = Elapsed();
    std::vector<uint64_t> fired;
    TTimer timer;
    timer.OnTimer = [&] {
      fired.push_back(Elapsed() - base);
      clock.Stall(fired.size() == 1 ? c.firstHandlerMs : c.handlerMs);
    };
    // Many periods: a drift of a few ms a tick would add up to seconds.
    for (int wake = 0; wake < 600; ++wake) WakeForNextTimer(c.lateWake);
    ASSERT_EQ(fired.size(), 600u);
    EXPECT_EQ(std::vector<uint64_t>(fired.begin(), fired.begin() + c.expected.size()), c.expected);
    // Every tick after those stays on the same phase within the second.
    const uint64_t phase = c.expected.back() % 1000;
    for (size_t i = c.expected.size(); i < fired.size(); ++i)
      ASSERT_EQ(fired[i] % 1000, phase) << "tick " << i;
  }
}

TEST_F(TimerTest, ATimerOnTheSecondTicksJustAfterTheWallClocksWholeSeconds) {
  // The wall clock shows 12:00:00.300 when the timer starts.
  clock.Advance(300);
  const uint64_t base = Elapsed();
  std::vector<uint64_t> fired;
  std::vector<int> wallMs;
  TTimer label;
  label.SetOnTheSecond(true);
  label.OnTimer = [&] {
    fired.push_back(Elapsed() - base);
    wallMs.push_back(static_cast<int>(std::llround(clock.UnixNow() * 1000)) % 1000);
    clock.Stall(120);  // drawing takes its time
  };
  TTimer check;  // another second timer on its own phase, kept in step with the label
  check.SetKeepsStep(true);
  check.SetOnTheSecond(true);
  int checks = 0;
  check.OnTimer = [&] { ++checks; };
  // Now and then the loop wakes late.
  for (int wake = 0; wake < 300; ++wake) WakeForNextTimer(wake % 3 == 0 ? 35 : 0);
  ASSERT_EQ(fired.size(), 300u);
  EXPECT_EQ(fired[0], 735u);
  EXPECT_EQ(fired[1], 1700u);
  // Each tick shows the next second: none skipped, none twice.
  for (size_t i = 1; i < fired.size(); ++i) {
    const uint64_t gap = fired[i] - fired[i - 1];
    EXPECT_TRUE(gap > 900 && gap < 1100) << "tick " << i << " came " << gap << " ms after the one before";
    EXPECT_LE(wallMs[i], 35) << "tick " << i;
  }
  // Both wake the loop together: one wake-up per second.
  EXPECT_EQ(checks, static_cast<int>(fired.size()));
}

TEST(TimerClockSwitch, RunningTimersKeepTheRestOfTheirPeriodOnANewClock) {
  ResetLoop();
  int ticks = 0;
  TTimer timer;  // started on the system clock
  timer.SetInterval(60'000);
  timer.OnTimer = [&] { ++ticks; };
  {
    TestClock clock(kStart);
    clock.Advance(59'000);
    EXPECT_EQ(ticks, 0);
    clock.Advance(1'100);  // a little slack for the real time spent since starting
    EXPECT_EQ(ticks, 1);
  }
  EXPECT_FALSE(Clock::Current().IsManual());
  EXPECT_EQ(ticks, 1);
}

}  // namespace
