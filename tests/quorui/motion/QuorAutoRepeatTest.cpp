#include "quorui/motion/QuorAutoRepeat.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/base/DateTime.h"
#include "platform/runtime/TestClock.h"
#include "platform/runtime/Timer.h"

TEST(QuorAutoRepeat, TimingFromTheKeyboardSettings) {
  struct Case {
    int delay, speed;
    uint32_t first, next;
  } cases[] = {{1, 31, 400, 14}, {0, 0, 200, 435}, {3, 15, 800, 27}, {-1, -1, 200, 435}};
  for (const Case& c : cases) {
    EXPECT_EQ(QuorAutoRepeat::DelayMs(c.delay), c.first) << c.delay;
    EXPECT_EQ(QuorAutoRepeat::IntervalMs(c.speed), c.next) << c.speed;
  }
}

// Ticks counted on the test clock: the first after one delay, then one per
// interval; a tick that says stop, or throws, ends the repeating.
TEST(QuorAutoRepeat, FirstRepeatAfterOneDelayThenEveryInterval) {
  TestClock clock{EncodeDateTime(2026, 1, 5, 9, 0, 0, 0)};
  int ticks = 0, stopAt = 0;
  bool fail = false;
  QuorAutoRepeat repeat(
      [&] {
        ++ticks;
        if (fail) throw std::runtime_error("tick failed");
        return ticks != stopAt;
      },
      [](int& d, int& s) { d = 0, s = 0; });  // 200 ms, then 435 ms
  repeat.Start();
  EXPECT_EQ(repeat.Interval(), 200u);
  clock.Advance(199);
  EXPECT_EQ(ticks, 0);
  clock.Advance(1);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(repeat.Interval(), 435u);
  clock.Advance(434);
  EXPECT_EQ(ticks, 1);
  clock.Advance(1);
  EXPECT_EQ(ticks, 2);

  // Started again while running: the delay first again.
  repeat.Start();
  clock.Advance(199);
  EXPECT_EQ(ticks, 2);
  clock.Advance(1);
  EXPECT_EQ(ticks, 3);

  stopAt = 4;
  clock.Advance(435);
  EXPECT_EQ(ticks, 4);
  EXPECT_FALSE(repeat.Running());
  clock.Advance(5000);
  EXPECT_EQ(ticks, 4);

  fail = true;
  repeat.Start();
  clock.Advance(200);  // the loop logs the error
  EXPECT_EQ(ticks, 5);
  EXPECT_FALSE(repeat.Running());
  repeat.Start();
  repeat.Stop();
  fail = false;
  clock.Advance(5000);
  EXPECT_EQ(ticks, 5);
}
