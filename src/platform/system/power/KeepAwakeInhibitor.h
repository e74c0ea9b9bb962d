#pragma once

// The keep-awake request: while on, the system does not sleep or go idle on
// its own.
class KeepAwakeInhibitor {
 public:
  virtual ~KeepAwakeInhibitor() = default;
  virtual bool SetKeepAwake(bool on) = 0;
  virtual bool KeepAwake() const = 0;
};
