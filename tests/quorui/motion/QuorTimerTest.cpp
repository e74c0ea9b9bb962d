#include "quorui/motion/QuorTimer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/runtime/LoopHelpers.h"

// Real threads and real time: these run under ThreadSanitizer too. Timings
// are only bounded from below (what the waits guarantee); upper bounds are
// the generous deadlines of RunUntil.
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

class QuorTimerTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetLoop(); }
  void TearDown() override { ResetLoop(); }
};

// Runs the loop for a while, whatever happens.
void RunFor(milliseconds span) {
  const auto end = Clock::now() + span;
  for (auto now = Clock::now(); now < end; now = Clock::now())
    EventLoop::Main().ProcessEvents(int(std::chrono::duration_cast<milliseconds>(end - now).count()) + 1);
}

int64_t Since(Clock::time_point t0) {
  return std::chrono::duration_cast<milliseconds>(Clock::now() - t0).count();
}

TEST_F(QuorTimerTest, FirstTickAfterTwoIntervalsThenOneEach) {
  TQuorTimer timer;
  EXPECT_FALSE(timer.Enabled());
  EXPECT_EQ(timer.Interval(), 1000u);
  std::vector<int64_t> at;
  bool onMain = true;
  const auto t0 = Clock::now();
  timer.SetOnTimer([&](TQuorTimer* sender) {
    EXPECT_EQ(sender, &timer);
    onMain = onMain && IsMainThread();
    at.push_back(Since(t0));
  });
  timer.SetInterval(50);
  timer.SetEnabled(true);
  ASSERT_TRUE(RunUntil([&] { return at.size() >= 4; }));
  EXPECT_TRUE(onMain);
  // The wait that enabling interrupted fires nothing.
  EXPECT_GE(at[0], 95);
  for (size_t i = 1; i < at.size(); ++i) EXPECT_GE(at[i] - at[i - 1], 45);
}

TEST_F(QuorTimerTest, SameIntervalLeavesTheWaitAloneAnotherSwallowsIt) {
  TQuorTimer timer;
  int ticks = 0;
  timer.SetOnTimer([&](TQuorTimer*) { ++ticks; });
  timer.SetInterval(100);
  timer.SetEnabled(true);
  ASSERT_TRUE(RunUntil([&] { return ticks >= 1; }));
  // Setting the same value every 10 ms disturbs nothing: ticks go on. (Were
  // each set to restart the wait, none would come however long it runs.)
  ticks = 0;
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (ticks < 2 && Clock::now() < deadline) {
    timer.SetInterval(100);
    RunFor(milliseconds(10));
  }
  EXPECT_GE(ticks, 2);
  // A new value every 10 ms interrupts every wait before it ends: no tick. The
  // wait under way is the 100 ms one, which would end within these 500 ms; the
  // new ones are long enough that a slow machine's gaps between sets never
  // reach them.
  ticks = 0;
  for (int i = 0; i < 50; ++i) {
    timer.SetInterval(i % 2 ? 5000 : 5001);
    RunFor(milliseconds(10));
  }
  EXPECT_EQ(ticks, 0);
}

TEST_F(QuorTimerTest, IntervalChangedInsideOnTimerAppliesToTheNextWait) {
  TQuorTimer timer;
  std::vector<int64_t> at;
  const auto t0 = Clock::now();
  timer.SetOnTimer([&](TQuorTimer* t) {
    at.push_back(Since(t0));
    t->SetInterval(20);
  });
  timer.SetInterval(400);
  timer.SetEnabled(true);
  ASSERT_TRUE(RunUntil([&] { return at.size() >= 4; }));
  EXPECT_GE(at[0], 790);
  // Without the change applying at once, the next tick could not come before 400 ms.
  EXPECT_LT(at[3] - at[0], 400);
}

TEST_F(QuorTimerTest, RapidTogglesEndEnabledAndTicking) {
  TQuorTimer timer;
  int ticks = 0;
  timer.SetOnTimer([&](TQuorTimer*) { ++ticks; });
  timer.SetInterval(10);
  for (int i = 0; i < 10000; ++i) timer.SetEnabled(i % 2 == 0);
  EXPECT_FALSE(timer.Enabled());
  timer.SetEnabled(true);
  EXPECT_TRUE(RunUntil([&] { return ticks >= 3; }));
  // And disabled at the end, it stays quiet.
  for (int i = 0; i < 10000; ++i) timer.SetEnabled(i % 2 == 0);
  ASSERT_FALSE(timer.Enabled());
  RunFor(milliseconds(50));
  const int settled = ticks;
  RunFor(milliseconds(100));
  EXPECT_EQ(ticks, settled);
}

TEST_F(QuorTimerTest, DisableInsideOnTimerAndIntervalZeroFireNothing) {
  TQuorTimer timer;
  int ticks = 0;
  timer.SetOnTimer([&](TQuorTimer* t) {
    ++ticks;
    t->SetEnabled(false);
  });
  timer.SetInterval(10);
  timer.SetEnabled(true);
  ASSERT_TRUE(RunUntil([&] { return ticks >= 1; }));
  RunFor(milliseconds(100));
  EXPECT_EQ(ticks, 1);

  timer.SetOnTimer([&](TQuorTimer*) { ++ticks; });
  timer.SetInterval(0);
  timer.SetEnabled(true);
  RunFor(milliseconds(100));
  EXPECT_EQ(ticks, 1);
  timer.SetInterval(10);
  EXPECT_TRUE(RunUntil([&] { return ticks >= 3; }));
}

TEST_F(QuorTimerTest, DestroyedTimersTickNoMoreAndNeverHang) {
  int ticks = 0;
  auto timer = std::make_unique<TQuorTimer>();
  timer->SetOnTimer([&](TQuorTimer*) { ++ticks; });
  timer->SetInterval(5);
  timer->SetEnabled(true);
  ASSERT_TRUE(RunUntil([&] { return ticks >= 1; }));
  timer.reset();
  const int atDestroy = ticks;
  RunFor(milliseconds(50));
  EXPECT_EQ(ticks, atDestroy);

  // Destroyed inside its own OnTimer, while its worker waits for the handler;
  // an owned one leaves its owner on the way.
  int inside = 0;
  TComponent owner(nullptr);
  TQuorTimer* self = new TQuorTimer(&owner);
  self->SetOnTimer([&](TQuorTimer* t) {
    ++inside;
    delete t;
  });
  self->SetInterval(5);
  self->SetEnabled(true);
  ASSERT_TRUE(RunUntil([&] { return inside >= 1; }));
  RunFor(milliseconds(50));
  EXPECT_EQ(inside, 1);
  EXPECT_EQ(owner.ComponentCount(), 0);

  // Freed, enabled, by its owner.
  int ownedTicks = 0;
  {
    TComponent form(nullptr);
    auto* owned = new TQuorTimer(&form);
    owned->SetOnTimer([&](TQuorTimer*) { ++ownedTicks; });
    owned->SetInterval(5);
    owned->SetEnabled(true);
    ASSERT_TRUE(RunUntil([&] { return ownedTicks >= 1; }));
  }
  const int atOwnerGone = ownedTicks;
  RunFor(milliseconds(50));
  EXPECT_EQ(ownedTicks, atOwnerGone);

  // Destroyed while its worker is waiting for the main thread to run OnTimer.
  auto busy = std::make_unique<TQuorTimer>();
  int busyTicks = 0;
  busy->SetOnTimer([&](TQuorTimer*) { ++busyTicks; });
  busy->SetInterval(1);
  busy->SetEnabled(true);
  std::this_thread::sleep_for(milliseconds(30));  // the worker now waits for the loop
  busy.reset();
  RunFor(milliseconds(20));
  EXPECT_EQ(busyTicks, 0);
}

}  // namespace
