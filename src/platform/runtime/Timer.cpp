/*
 * Fronts a main-loop timer, known by its id: setters pass a value on only when it changes, so
 * setting the same one again does not restart the period.
 */
#include "platform/runtime/Timer.h"

#include "platform/runtime/EventLoop.h"
#include "platform/runtime/EventLoopImpl.h"

TTimer::TTimer() {
  id_ = MainLoopImpl().CreateTimer([this] {
    // A copy, so the handler may destroy this timer (and OnTimer with it).
    std::function<void()> handler = OnTimer;
    if (handler) handler();
  });
  // The defaults, enabled at 1000 ms, start it at construction; ticks do nothing until OnTimer is
  // set.
  Reschedule();
}

TTimer::~TTimer() {
  MainLoopImpl().DestroyTimer(id_);
}

void TTimer::SetInterval(uint32_t ms) {
  if (ms == interval_) return;
  interval_ = ms;
  Reschedule();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Reschedule();
}

void TTimer::SetKeepsStep(bool on) {
  if (on == keepsStep_) return;
  keepsStep_ = on;
  MainLoopImpl().SetTimerKeepsStep(id_, on);
}

void TTimer::SetOnTheSecond(bool on) {
  if (on == onTheSecond_) return;
  onTheSecond_ = on;
  MainLoopImpl().SetTimerOnTheSecond(id_, on);
}

void TTimer::Reschedule() {
  EventLoop::Impl& loop = MainLoopImpl();
  if (enabled_ && interval_ > 0)
    loop.StartTimer(id_, interval_);
  else
    loop.StopTimer(id_);
}
