#pragma once

#include <string>

#include "platform/system/power/PowerBackend.h"
#include "platform/system/power/X11Session.h"

// Writes one line per action to a file and never acts, for tests and demos.
// Idle time is still read from the display when there is one (reading only).
class LogPowerBackend final : public PowerBackend {
 public:
  explicit LogPowerBackend(std::string path) : path_(std::move(path)) {}

  bool PowerOff() override { return Write("poweroff"); }
  bool Reboot() override { return Write("reboot"); }
  bool LogOff() override { return Write("logoff"); }
  bool Suspend() override { return Write("suspend"); }
  bool Hibernate() override { return Write("hibernate"); }
  bool LockSession() override { return Write("lock"); }
  bool MonitorOff() override { return Write("monitor-off"); }
  bool SetKeepAwake(bool on) override;
  bool KeepAwake() const override { return keepAwake_; }
  bool CanHibernate() override { return Succeed(); }
  bool IdleMilliseconds(uint64_t& ms) override;
  CloseResult CloseProcess(pid_t pid, const std::string& imagePath) override;

 private:
  bool Write(const std::string& line);
  std::string path_;
  bool keepAwake_ = false;
  X11Session x11_;
};
