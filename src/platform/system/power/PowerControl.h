#pragma once

#include <functional>
#include <string>

// The power and session actions. Every call says truthfully whether it
// worked: a request the system refuses is a failure, with the reason in
// LastError.
class PowerControl {
 public:
  virtual ~PowerControl() = default;

  virtual bool PowerOff() = 0;
  virtual bool Reboot() = 0;
  // Ends the user's own session.
  virtual bool LogOff() = 0;
  virtual bool Suspend() = 0;
  virtual bool Hibernate() = 0;
  virtual bool LockSession() = 0;
  virtual bool MonitorOff() = 0;

  // True when the system can hibernate now.
  virtual bool CanHibernate() = 0;
  // Making hibernation possible needs the administrator (swap, resume
  // settings): it is never granted from here.
  bool EnableHibernation();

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
