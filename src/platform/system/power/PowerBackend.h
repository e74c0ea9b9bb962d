#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/process/ProcessCloser.h"

// The power and session actions of the program. Every call says truthfully
// whether it worked: a request the system refuses is a failure, with the
// reason in LastError.
class PowerBackend {
 public:
  virtual ~PowerBackend() = default;

  virtual bool PowerOff() = 0;
  virtual bool Reboot() = 0;
  // Ends the user's own session.
  virtual bool LogOff() = 0;
  virtual bool Suspend() = 0;
  virtual bool Hibernate() = 0;
  virtual bool LockSession() = 0;
  virtual bool MonitorOff() = 0;

  // While on, the system does not sleep or go idle on its own.
  virtual bool SetKeepAwake(bool on) = 0;
  virtual bool KeepAwake() const = 0;

  // True when the system can hibernate now.
  virtual bool CanHibernate() = 0;
  // Making hibernation possible needs the administrator (swap, resume
  // settings): it is never granted from here.
  bool EnableHibernation();

  // Milliseconds since the user's last input; false when no source knows.
  virtual bool IdleMilliseconds(uint64_t& ms) = 0;

  // Closes one process of the given image path (see CloseAndTerminateProcess).
  virtual CloseResult CloseProcess(pid_t pid, const std::string& imagePath) = 0;
  // Closes every given process of one image path; ended is true when all of
  // them ended, else error is the first failure. A backend that waits for
  // the processes closes them all together, with one grace period (as
  // ::CloseProcesses does); this default closes them one after another.
  virtual CloseResult CloseProcesses(const std::vector<pid_t>& pids, const std::string& imagePath);

  const std::string& LastError() const { return lastError_; }

  // Called on the main loop after the system woke from sleep or hibernation,
  // and after the user's session was unlocked.
  std::function<void()> OnResume;
  std::function<void()> OnUnlock;

 protected:
  bool Fail(std::string error) {
    lastError_ = std::move(error);
    return false;
  }
  bool Succeed() {
    lastError_.clear();
    return true;
  }
  std::string lastError_;
};

// The backend chosen by name, as SLUMBRA_POWER_BACKEND gives it: empty or
// "logind" for the real one, "log:<path>" for one that only appends a line per
// action to the file. Nothing (with error) for any other value.
std::unique_ptr<PowerBackend> CreatePowerBackend(const std::string& choice, std::string* error = nullptr);
// The same, from the environment.
std::unique_ptr<PowerBackend> CreatePowerBackendFromEnvironment(std::string* error = nullptr);
