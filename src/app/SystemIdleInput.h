#pragma once

#include <cstdint>

#include "app/SchedulerPorts.h"
#include "platform/system/power/PowerBackend.h"

// The user's last input as the power backend knows it (X screen saver or
// logind's idle hint).
class TSystemIdleInput final : public IIdleInput {
 public:
  explicit TSystemIdleInput(PowerBackend& Backend) : backend_(Backend) {}
  uint32_t GetLastInputTick() override;

 private:
  PowerBackend& backend_;
};
