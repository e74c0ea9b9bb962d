#pragma once

#include <memory>
#include <string>

#include "platform/system/power/ShutdownDelay.h"

struct sd_bus;
struct sd_bus_slot;

// The delay as logind gives it: an inhibitor of mode "delay" for "shutdown",
// asked for without waiting on the bus, and the PrepareForShutdown signal.
// logind waits for a delay inhibitor at most its InhibitDelayMaxSec.
class LogindShutdownDelay final : public ShutdownDelay {
 public:
  // busAddress: the system bus when empty.
  explicit LogindShutdownDelay(const std::string& busAddress = {});
  ~LogindShutdownDelay() override;

  void Take() override;
  void Release() override;
  bool Held() const override { return wanted_; }
  // The inhibitor is granted and held now.
  bool Granted() const { return fd_ >= 0; }
  const std::string& LastError() const { return lastError_; }

  // For the bus's callbacks.
  void Granted(int fd);
  void Refused(const std::string& error);
  void PrepareForShutdown(bool starting);

 private:
  void Process();

  sd_bus* bus_ = nullptr;
  sd_bus_slot* signalSlot_ = nullptr;
  sd_bus_slot* callSlot_ = nullptr;
  int loopId_ = 0;
  int fd_ = -1;
  bool calling_ = false;  // an Inhibit call waits for its answer
  bool wanted_ = false;
  std::string lastError_;
  std::shared_ptr<bool> alive_;
};
