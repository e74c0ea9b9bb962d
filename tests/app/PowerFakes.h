#pragma once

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
  bool CanHibernate() override { return true; }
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
  CloseResult CloseProcesses(const std::vector<pid_t>& pids, const std::string& imagePath) override {
    CloseResult all;
    all.ended = true;
    for (pid_t pid : pids) {
      const CloseResult one = CloseProcess(pid, imagePath);
      if (!one.ended && all.ended) all = one;
    }
    return all;
  }
};
