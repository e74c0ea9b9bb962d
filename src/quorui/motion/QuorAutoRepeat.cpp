/*
 * Runs one timer through two kinds of wait: Start arms it with the delay, and Fire switches it to
 * the interval before each tick, then stops it once the tick returns false or throws. Both ask
 * FRead for the settings and fall back to delay 1 and speed 31 when it is empty.
 */
#include "quorui/motion/QuorAutoRepeat.h"

#include <algorithm>

#include "platform/base/Rounding.h"
#include "platform/runtime/Timer.h"
#include "platform/ui/Application.h"
#include "platform/window/WindowSystem.h"

QuorAutoRepeat::QuorAutoRepeat(std::function<bool()> Tick, Settings Read)
    : FTick(std::move(Tick)), FRead(std::move(Read)), FTimer(std::make_unique<TTimer>()) {
  FTimer->SetEnabled(false);
  FTimer->OnTimer = [this] { Fire(); };
}

QuorAutoRepeat::~QuorAutoRepeat() = default;

uint32_t QuorAutoRepeat::DelayMs(int KeyboardDelay) {
  return uint32_t(std::max(KeyboardDelay, 0)) * 200 + 200;
}

uint32_t QuorAutoRepeat::IntervalMs(int KeyboardSpeed) {
  // Speed 31 gives 1000 / (32 * 2.3) = 13.6, rounded to 14. A negative speed counts as 0, which
  // keeps the divisor above zero.
  return uint32_t(Round(1000.0 / ((std::max(KeyboardSpeed, 0) + 1) * 2.3)));
}

void QuorAutoRepeat::DesktopSettings(int& Delay, int& Speed) {
  if (Application) {
    Delay = Application->Windows().KeyboardDelay();
    Speed = Application->Windows().KeyboardSpeed();
  } else {
    Delay = KeyboardDelayUnits(KeyRepeat{}.delayMs);
    Speed = KeyboardSpeedUnits(KeyRepeat{}.ratePerSecond);
  }
}

void QuorAutoRepeat::Start() {
  int delay = 1, speed = 31;
  if (FRead) FRead(delay, speed);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(DelayMs(delay));
  FTimer->SetEnabled(true);
}

void QuorAutoRepeat::Stop() {
  FTimer->SetEnabled(false);
}

bool QuorAutoRepeat::Running() const {
  return FTimer->Enabled();
}

uint32_t QuorAutoRepeat::Interval() const {
  return FTimer->Interval();
}

void QuorAutoRepeat::Fire() {
  // The first wait was the delay; from now on the interval.
  int delay = 1, speed = 31;
  if (FRead) FRead(delay, speed);
  FTimer->SetInterval(IntervalMs(speed));
  bool goOn = false;
  try {
    goOn = FTick && FTick();
  } catch (...) {
    Stop();
    throw;
  }
  // A tick that called Stop itself and returned true stays stopped, since nothing here enables the
  // timer again.
  if (!goOn) Stop();
}
