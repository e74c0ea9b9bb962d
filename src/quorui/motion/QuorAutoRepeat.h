#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class TTimer;

// The auto-repeat of a held button or arrow, on the loop's timer. The owner
// acts once at once and calls Start; the first repeat follows one delay later
// and every later one one repeat interval after the last, both read from the
// key-repeat settings each time. Every repeat of the framework runs on this,
// so none waits two delays before its first repeat.
class QuorAutoRepeat {
 public:
  // The settings in the system's units: Delay 0..3, Speed 0..31.
  using Settings = std::function<void(int& Delay, int& Speed)>;
  // Tick does one repeat and returns false to end the repeating; one that
  // throws ends it too, and the error goes on.
  explicit QuorAutoRepeat(std::function<bool()> Tick, Settings Read = DesktopSettings);
  ~QuorAutoRepeat();
  QuorAutoRepeat(const QuorAutoRepeat&) = delete;
  QuorAutoRepeat& operator=(const QuorAutoRepeat&) = delete;

  // 0 → 200 ms … 3 → 800 ms.
  static uint32_t DelayMs(int KeyboardDelay);
  // 0 → 435 ms … 31 → 14 ms.
  static uint32_t IntervalMs(int KeyboardSpeed);
  // The desktop's settings; the window layer's defaults without an application.
  static void DesktopSettings(int& Delay, int& Speed);

  // Arms the first wait (one delay); a running repeat starts over.
  void Start();
  void Stop();
  bool Running() const;
  // The wait in force: the delay until the first repeat, then the interval.
  uint32_t Interval() const;
  TTimer& Timer() { return *FTimer; }

 private:
  void Fire();
  std::function<bool()> FTick;
  Settings FRead;
  std::unique_ptr<TTimer> FTimer;
};
