#include "platform/runtime/TestClock.h"

#include <algorithm>
#include <stdexcept>

#include "platform/runtime/EventLoop.h"
#include "platform/runtime/EventLoopImpl.h"

TestClock::TestClock(TDateTime wallStart, uint64_t monotonicStart)
    : monotonic_(monotonicStart), wallBaseMonotonic_(monotonicStart), wallBase_(wallStart) {
  Clock::Install(this);
}

TestClock::~TestClock() {
  if (&Clock::Current() == this) Clock::Install(nullptr);
}

TDateTime TestClock::WallNow() const {
  std::lock_guard lock(wallMutex_);
  return wallBase_ + static_cast<double>(monotonic_.load() - wallBaseMonotonic_) * OneMillisecond;
}

void TestClock::Advance(uint64_t ms) {
  if (!IsMainThread()) throw std::logic_error("TestClock::Advance must run on the main thread");
  EventLoop::Impl& loop = MainLoopImpl();
  // Posted calls and main-thread calls of workers that a timer's handler (or
  // another call) queues run before the next timer, as in the real loop. A call
  // that keeps re-posting itself does not stall Advance.
  constexpr int kMaxRounds = 1000;
  auto runPosted = [&loop] {
    for (int round = 0; round < kMaxRounds && loop.RunPosted() > 0; ++round) {
    }
  };
  runPosted();
  const uint64_t target = monotonic_ + ms;
  int id = 0;
  uint64_t due = 0;
  while (loop.EarliestTimer(id, due) && due <= target) {
    // A handler may advance the clock itself; time never runs backwards.
    monotonic_ = std::max<uint64_t>(monotonic_, due);
    loop.FireTimer(id);
    runPosted();
  }
  monotonic_ = std::max<uint64_t>(monotonic_, target);
  runPosted();
}

void TestClock::SetWallTime(TDateTime wall) {
  {
    std::lock_guard lock(wallMutex_);
    wallBase_ = wall;
    wallBaseMonotonic_ = monotonic_;
  }
  MainLoopImpl().NotifyWallClockChanged();
}
