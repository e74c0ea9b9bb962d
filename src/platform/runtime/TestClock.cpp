#include "platform/runtime/TestClock.h"

#include <stdlib.h>

#include <algorithm>
#include <stdexcept>

#include "platform/runtime/EventLoop.h"
#include "platform/runtime/EventLoopImpl.h"
#include "platform/runtime/LocalZone.h"

TestClock::TestClock(TDateTime wallStart, uint64_t monotonicStart)
    : monotonic_(monotonicStart), wallBaseMonotonic_(monotonicStart), wallBase_(wallStart) {
  Clock::Install(this);
}

TestClock::TestClock(UnixMoment start, uint64_t monotonicStart)
    : monotonic_(monotonicStart), wallBaseMonotonic_(monotonicStart), wallBase_(start.seconds), zoned_(true) {
  Clock::Install(this);
}

TestClock::~TestClock() {
  if (&Clock::Current() == this) Clock::Install(nullptr);
}

double TestClock::BaseNow() const {
  std::lock_guard lock(wallMutex_);
  const double elapsedMs = static_cast<double>(monotonic_.load() - wallBaseMonotonic_);
  return wallBase_ + (zoned_ ? elapsedMs / 1000.0 : elapsedMs * OneMillisecond);
}

TDateTime TestClock::WallNow() const {
  return zoned_ ? UnixToLocalTime(BaseNow()) : BaseNow();
}

double TestClock::UnixNow() const {
  return zoned_ ? BaseNow() : DateTimeToUnix(BaseNow());
}

// An even clock has no zone: its wall time is UTC.
double TestClock::LocalToUnix(TDateTime local) const {
  return zoned_ ? LocalTimeToUnix(local) : DateTimeToUnix(local);
}

TDateTime TestClock::UnixToLocal(double unixSeconds) const {
  return zoned_ ? UnixToLocalTime(unixSeconds) : UnixToDateTime(unixSeconds);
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

void TestClock::Stall(uint64_t ms) {
  monotonic_ += ms;
}

void TestClock::SetWallTime(TDateTime wall) {
  {
    std::lock_guard lock(wallMutex_);
    wallBase_ = zoned_ ? LocalTimeToUnix(wall) : wall;
    wallBaseMonotonic_ = monotonic_;
  }
  MainLoopImpl().NotifyWallClockChanged();
}

void TestClock::SetZone(const char* tz) {
  if (!zoned_) throw std::logic_error("TestClock::SetZone needs a clock that follows the zone");
  if (tz && *tz)
    setenv("TZ", tz, 1);
  else
    unsetenv("TZ");
  RefreshLocalZone();
}
