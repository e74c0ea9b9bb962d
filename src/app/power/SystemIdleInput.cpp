#include "app/power/SystemIdleInput.h"

#include "platform/runtime/Clock.h"

uint32_t TSystemIdleInput::GetLastInputTick() {
  const uint32_t now = GetTickCount();
  uint64_t idleMs = 0;
  // Unknown idle time counts as input just now, so nothing fires on a guess.
  if (!source_.IdleMilliseconds(idleMs)) return now;
  return now - static_cast<uint32_t>(idleMs);
}
