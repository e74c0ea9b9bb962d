#pragma once

#include <memory>
#include <string>

#include "platform/system/power/PowerBackend.h"
#include "platform/system/session/DesktopSession.h"

struct sd_bus;
struct sd_bus_message;
struct sd_bus_slot;

// The real backend: systemd-logind over the system bus (or the bus at
// busAddress; sd-bus also honours DBUS_SYSTEM_BUS_ADDRESS), and the desktop
// for the monitor, the idle time and asking programs' windows to close. Without
// a desktop the idle time comes from logind alone, the monitor cannot be
// switched off, and programs get the signals only. Main thread only.
class LogindPowerBackend final : public PowerBackend {
 public:
  explicit LogindPowerBackend(const std::string& busAddress = {},
                              std::unique_ptr<DesktopSession> desktop = nullptr);
  ~LogindPowerBackend() override;

  bool PowerOff() override;
  bool Reboot() override;
  bool LogOff() override;
  bool Suspend() override;
  bool Hibernate() override;
  bool LockSession() override;
  bool MonitorOff() override;
  bool SetKeepAwake(bool on) override;
  bool KeepAwake() const override { return inhibitFd_ >= 0; }
  bool CanHibernate() override;
  bool IdleMilliseconds(uint64_t& ms) override;
  CloseResult CloseProcess(pid_t pid, const std::string& imagePath) override;
  CloseResult CloseProcesses(const std::vector<pid_t>& pids, const std::string& imagePath) override;

  // Subscribes to resume and unlock and puts the bus on the main loop.
  bool WatchSignals();
  // Handles what the bus has delivered (the main loop calls this).
  void ProcessBus();

  CloseTimings closeTimings;

 private:
  bool Connected();
  bool CallManager(const char* method, const char* sessionId = nullptr);
  bool FindSession();
  void ScheduleProcess();
  bool FailCall(const char* what, const char* errorName, const char* errorMessage);

  sd_bus* bus_ = nullptr;
  std::string openError_;
  std::string sessionId_;
  std::string sessionPath_;
  int inhibitFd_ = -1;
  sd_bus_slot* sleepSlot_ = nullptr;
  sd_bus_slot* unlockSlot_ = nullptr;
  int loopId_ = 0;
  std::shared_ptr<bool> alive_;
  std::unique_ptr<DesktopSession> desktop_;
};
