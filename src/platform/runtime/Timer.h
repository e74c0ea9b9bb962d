#pragma once

#include <cstdint>
#include <functional>

// A repeating timer on the main loop, like the class library's timer:
// it fires every Interval ms while Enabled and has an OnTimer handler, also
// inside modal loops. Changing Interval or Enabled restarts the period; an
// Interval of 0 stops it. Main thread only. A handler may change or destroy its
// own timer. Ticks keep their phase: each comes one interval after the one
// before was due, however long handlers take; ticks missed while the loop was
// busy are skipped, not made up.
class TTimer {
 public:
  TTimer();
  ~TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  uint32_t Interval() const { return interval_; }
  void SetInterval(uint32_t ms);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // A timer that keeps step ticks along with another timer of the same
  // interval when its own tick is at most half an interval away: both then
  // wake the program at one moment, and stay together. For a timer whose
  // ticks need no exact spacing (a clock label beside a once-a-second check).
  bool KeepsStep() const { return keepsStep_; }
  void SetKeepsStep(bool on);
  // A timer on the second ticks just after each whole second of the wall
  // clock (each multiple of its interval), so a clock it drives never skips
  // or repeats a second. Its first tick comes at the next whole second.
  bool OnTheSecond() const { return onTheSecond_; }
  void SetOnTheSecond(bool on);

  std::function<void()> OnTimer;

 private:
  void Reschedule();
  uint32_t interval_ = 1000;
  bool enabled_ = true;
  bool keepsStep_ = false;
  bool onTheSecond_ = false;
  int id_ = 0;
};
