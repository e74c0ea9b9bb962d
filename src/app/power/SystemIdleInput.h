#pragma once

#include <cstdint>

#include "app/task/SchedulerPorts.h"
#include "platform/system/power/IdleSource.h"

// The user's last input as the power backend knows it (X screen saver or
// logind's idle hint).
class TSystemIdleInput final : public IIdleInput {
 public:
  explicit TSystemIdleInput(IdleSource& Source) : source_(Source) {}
  uint32_t GetLastInputTick() override;

 private:
  IdleSource& source_;
};
