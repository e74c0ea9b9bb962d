/*
 * Checks that an installed TestClock takes over Now, Date, Time and the tick counts, and that the
 * system clock returns when it goes. The second test follows a change of wall time to the
 * listeners of the main event loop, including changes made on another thread.
 */
#include "platform/runtime/Clock.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ctime>
#include <thread>

#include "LoopHelpers.h"
#include "platform/runtime/LocalZone.h"
#include "platform/runtime/TestClock.h"

namespace {

TEST(ClockTest, TestClockDrivesNowAndTickCountsAndUninstallsItself) {
  const TDateTime start = EncodeDateTime(2024, 12, 31, 23, 59, 0, 0);
  {
    const uint64_t beyond32Bits = (uint64_t{1} << 32) + 5;
    TestClock clock(start, beyond32Bits);
    EXPECT_TRUE(Clock::Current().IsManual());
    EXPECT_EQ(GetTickCount64(), beyond32Bits);
    EXPECT_EQ(GetTickCount(), 5u);  // the low 32 bits, wrapped
    EXPECT_DOUBLE_EQ(Now(), start);
    // 90 seconds after 23:59:00 on 31 December is 00:00:30 on 1 January, so the step crosses
    // minute, day and year at once.
    clock.Advance(90'000);
    EXPECT_EQ(GetTickCount64(), beyond32Bits + 90'000);
    int y, mo, d, h, mi, s, ms;
    DecodeDateTime(Now(), y, mo, d, h, mi, s, ms);
    EXPECT_EQ((std::array{y, mo, d, h, mi, s}), (std::array{2025, 1, 1, 0, 0, 30}));
    EXPECT_DOUBLE_EQ(Date(), EncodeDate(2025, 1, 1));
    EXPECT_NEAR(Time(), EncodeTime(0, 0, 30, 0), 1e-9);
  }
  EXPECT_FALSE(Clock::Current().IsManual());
  // Two separate readings of the system time are compared, hence the slack of 5 seconds.
  EXPECT_LT(std::fabs(Now() - UnixToLocalTime(double(time(nullptr)))), 5 * OneSecond);
  const uint64_t a = GetTickCount64();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_GT(GetTickCount64(), a);  // the system's count moves on its own

  // Install(nullptr) also restores the system clock.
  TestClock other(start);
  Clock::Install(nullptr);
  EXPECT_FALSE(Clock::Current().IsManual());
}

TEST(ClockTest, WallClockChangeReachesListenersOnTheMainThread) {
  ResetLoop();
  EventLoop& loop = EventLoop::Main();
  TestClock clock(EncodeDateTime(2024, 6, 1, 8, 0, 0, 0));
  int calls = 0;
  bool onMain = true;
  int removedCalls = 0;
  const int id = loop.AddWallClockListener([&] {
    ++calls;
    onMain = onMain && IsMainThread();
  });
  int selfRemoving = 0;
  // The id is captured by reference because it is known only once the call has returned. This
  // listener removes itself while listeners are being notified, which must not disturb the others.
  selfRemoving = loop.AddWallClockListener([&] { loop.RemoveWallClockListener(selfRemoving); });
  const int removed = loop.AddWallClockListener([&] { ++removedCalls; });
  loop.RemoveWallClockListener(removed);

  const uint64_t mono = clock.MonotonicMs();
  const TDateTime jumped = EncodeDateTime(2024, 6, 1, 14, 30, 0, 0);
  clock.SetWallTime(jumped);
  // No loop has run since SetWallTime, so on the main thread listeners are called before it
  // returns.
  EXPECT_EQ(calls, 1);
  // A jump of the wall clock leaves the monotonic count alone, so elapsed time measured with it
  // stays right.
  EXPECT_EQ(clock.MonotonicMs(), mono);
  EXPECT_DOUBLE_EQ(Now(), jumped);

  // Set from another thread: the listener still runs on the main thread.
  std::thread other([&] { clock.SetWallTime(jumped + OneHour); });
  // The main thread serves no calls during this join, so SetWallTime on another thread must not
  // wait for the listeners. They run later, inside RunUntil.
  other.join();
  EXPECT_TRUE(RunUntil([&] { return calls == 2; }));
  EXPECT_TRUE(onMain);
  EXPECT_EQ(removedCalls, 0);
  loop.RemoveWallClockListener(id);
  clock.SetWallTime(jumped);
  EXPECT_EQ(calls, 2);
}

}  // namespace
