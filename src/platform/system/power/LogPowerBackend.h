#pragma once

#include <memory>
#include <string>

#include "platform/system/power/PowerBackend.h"
#include "platform/system/session/DesktopSession.h"

// Writes one line per action to a file and never acts, for tests and demos.
// Idle time is still read from the desktop when one is given (reading only:
// the monitor and other programs' windows are left alone).
class LogPowerBackend final : public PowerBackend {
 public:
  explicit LogPowerBackend(std::string path, std::unique_ptr<DesktopSession> desktop = nullptr)
      : path_(std::move(path)), desktop_(std::move(desktop)) {}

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
  std::unique_ptr<DesktopSession> desktop_;
};
