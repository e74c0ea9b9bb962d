/*
 * Supplies time through one replaceable clock. The free functions ask Clock::Current on each call,
 * which gives the installed clock or a system clock made on first use. Install swaps the clock and
 * moves running timers along.
 */
#include "platform/runtime/Clock.h"

#include <time.h>

#include <atomic>
#include <cmath>

#include "platform/runtime/EventLoopImpl.h"
#include "platform/runtime/LocalZone.h"

namespace {

SystemClock& TheSystemClock() {
  static SystemClock clock;
  return clock;
}

// Null stands for the system clock. The pointer does not own its clock, so an installed one must
// live until replaced.
std::atomic<Clock*> gCurrent{nullptr};

}  // namespace

// CLOCK_BOOTTIME keeps counting while the machine sleeps, as the tick count
// the scheduler's countdowns were written for does.
uint64_t SystemClock::MonotonicMs() const {
  timespec ts{};
  clock_gettime(CLOCK_BOOTTIME, &ts);
  // Whole milliseconds, rounded down: 12 s and 345678901 ns give 12345.
  return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1'000'000;
}

TDateTime SystemClock::WallNow() const {
  return UnixToLocalTime(UnixNow());
}

double Clock::UnixNow() const {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double Clock::LocalToUnix(TDateTime local) const {
  return LocalTimeToUnix(local);
}

TDateTime Clock::UnixToLocal(double unixSeconds) const {
  return UnixToLocalTime(unixSeconds);
}

int64_t Clock::UtcOffsetSeconds() const {
  const double now = std::floor(UnixNow());
  // The difference is in days and may be slightly off as a double; rounding restores whole
  // seconds, so 1/24 day gives 3600.
  return static_cast<int64_t>(std::llround((UnixToLocal(now) - UnixToDateTime(now)) * SecsPerDay));
}

Clock& Clock::Current() {
  Clock* clock = gCurrent.load();
  return clock ? *clock : TheSystemClock();
}

void Clock::Install(Clock* clock) {
  Clock& previous = Current();
  Clock& next = clock ? *clock : TheSystemClock();
  // Both clocks are read before the switch. Going from 500000 to 1000 gives -499000, so a timer
  // due at 500200 moves to 1200, still 200 ms away.
  const int64_t delta =
      static_cast<int64_t>(next.MonotonicMs()) - static_cast<int64_t>(previous.MonotonicMs());
  gCurrent = clock;
  // Running timers keep what is left of their period on the new clock.
  if (EventLoop::Impl* loop = EventLoop::Impl::IfCreated()) loop->ShiftTimers(delta);
}

TDateTime Now() {
  return Clock::Current().WallNow();
}

TDateTime Date() {
  return DateOf(Now());
}

TDateTime Time() {
  return TimeOf(Now());
}

uint64_t GetTickCount64() {
  return Clock::Current().MonotonicMs();
}

uint32_t GetTickCount() {
  // Unsigned differences between two readings stay right across one wrap.
  return static_cast<uint32_t>(Clock::Current().MonotonicMs());
}
