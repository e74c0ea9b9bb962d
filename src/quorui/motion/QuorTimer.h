#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ui/Component.h"

// An interval timer whose waiting is done by a worker thread of its own; its
// OnTimer always runs on the main thread, and the worker waits for it to
// return before it starts the next interval, so ticks are spaced by Interval
// plus the handler's time.
//
// Switching Enabled on, or changing Interval while enabled, wakes the worker
// and swallows the tick of the interrupted wait: the first OnTimer after
// enabling comes after about two intervals, and after an Interval change one
// new interval after the change (inside OnTimer, the new interval applies to
// the very next wait). An Interval of 0 fires nothing until it is changed.
// Main thread only. The handler may change, disable or destroy its own timer;
// an owner frees the timers it owns.
// Held buttons and arrows do not repeat on it: QuorAutoRepeat waits one delay
// before the first repeat, not the two the first tick here would take.
class TQuorTimer : public TComponent {
 public:
  using TNotifyEvent = std::function<void(TQuorTimer* Sender)>;

  explicit TQuorTimer(TComponent* AOwner = nullptr);
  // No OnTimer fires once destruction has begun.
  ~TQuorTimer() override;
  TQuorTimer(const TQuorTimer&) = delete;
  TQuorTimer& operator=(const TQuorTimer&) = delete;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  uint32_t Interval() const { return FInterval; }
  void SetInterval(uint32_t Value);
  const TNotifyEvent& OnTimer() const { return FOnTimer; }
  void SetOnTimer(TNotifyEvent Value) { FOnTimer = std::move(Value); }

  // What the worker shares with the timer (defined in the .cpp).
  struct Shared;

 protected:
  // Fires OnTimer when assigned.
  virtual void Timer();

 private:
  bool FEnabled = false;
  uint32_t FInterval = 1000;
  TNotifyEvent FOnTimer;
  std::shared_ptr<Shared> FShared;
};
