#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/system/power/PowerBackend.h"

// A power backend that records each call in order and refuses what it is told to.
struct FakePowerBackend : PowerBackend {
  std::vector<std::string> calls;
  std::vector<std::string> refuse;  // call names that fail
  uint64_t idleMs = 0;
  bool idleKnown = true;
  bool keepAwake = false;
  // Closing: pids that will not end.
  std::vector<pid_t> stubborn;

  bool Record(const std::string& name) {
    calls.push_back(name);
    for (const std::string& r : refuse)
      if (r == name) return Fail(name + " refused");
    return Succeed();
  }
  bool PowerOff() override { return Record("poweroff"); }
  bool Reboot() override { return Record("reboot"); }
  bool LogOff() override { return Record("logoff"); }
  bool Suspend() override { return Record("suspend"); }
  bool Hibernate() override { return Record("hibernate"); }
  bool LockSession() override { return Record("lock"); }
  bool MonitorOff() override { return Record("monitor-off"); }
  bool SetKeepAwake(bool on) override {
    keepAwake = on;
    return Record(on ? "keep-awake on" : "keep-awake off");
  }
  bool KeepAwake() const override { return keepAwake; }
  // Answers of CanHibernate in turn; the last one repeats (none: yes).
  std::vector<bool> canHibernate;
  size_t canHibernateAsked = 0;
  bool CanHibernate() override {
    if (canHibernate.empty()) return true;
    const size_t i = std::min(canHibernateAsked++, canHibernate.size() - 1);
    return canHibernate[i] ? Succeed() : Fail("hibernation is not available");
  }
  bool IdleMilliseconds(uint64_t& ms) override {
    ms = idleMs;
    return idleKnown;
  }
  CloseResult CloseProcess(pid_t pid, const std::string& imagePath) override {
    calls.push_back("close " + std::to_string(pid) + " " + imagePath);
    CloseResult result;
    result.ended = true;
    for (pid_t p : stubborn)
      if (p == pid) result = {false, "still running"};
    return result;
  }
};
