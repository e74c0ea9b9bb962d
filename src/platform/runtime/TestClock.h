#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/runtime/Clock.h"

// A clock for tests: time stands still until Advance, which moves it forward and
// runs, in order of their due time, every timer of the main loop that falls due
// (and what they post), as if the loop had been waiting that long.
// Constructing one installs it; destroying it restores the system clock.
//
// By default the wall clock runs evenly, in a zone without daylight saving.
// Started from a Unix moment instead, it follows the process's zone (TZ), so
// the wall time jumps at daylight-saving changes as the system's does.
class TestClock final : public Clock {
 public:
  struct UnixMoment {
    double seconds;
  };

  explicit TestClock(TDateTime wallStart, uint64_t monotonicStart = 1'000'000);
  explicit TestClock(UnixMoment start, uint64_t monotonicStart = 1'000'000);
  ~TestClock() override;
  TestClock(const TestClock&) = delete;
  TestClock& operator=(const TestClock&) = delete;

  uint64_t MonotonicMs() const override { return monotonic_; }
  TDateTime WallNow() const override;
  bool IsManual() const override { return true; }
  double UnixNow() const override;
  double LocalToUnix(TDateTime local) const override;
  TDateTime UnixToLocal(double unixSeconds) const override;

  // Moves both clocks forward by ms, firing due timers in order at their own
  // moment (ties: the timer created first). Main thread only.
  void Advance(uint64_t ms);
  // Moves both clocks forward by ms without running anything, as when the
  // process was stopped or the machine slept; overdue timers fire late, at the
  // next Advance.
  void Stall(uint64_t ms);
  // Sets the wall clock (the monotonic clock stays) and notifies the loop's
  // wall-clock-change listeners, as a user changing the system time would.
  void SetWallTime(TDateTime wall);
  // Changes the zone the clock follows: sets TZ (empty: unset) and re-reads it.
  // The moment stays; the wall time moves. Only for a clock that follows the zone.
  void SetZone(const char* tz);

 private:
  // Read from any thread (Now() in workers); moved only on the main thread.
  std::atomic<uint64_t> monotonic_;
  uint64_t wallBaseMonotonic_;
  TDateTime wallBase_;  // follows the zone: Unix seconds; else local wall time
  bool zoned_ = false;
  double BaseNow() const;  // wallBase_ moved on by the time passed since it was set
  mutable std::mutex wallMutex_;
};
