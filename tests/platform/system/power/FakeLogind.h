#pragma once

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct sd_bus;

// A private dbus-daemon, started for the test and stopped with it.
class PrivateBus {
 public:
  PrivateBus();
  ~PrivateBus();
  const std::string& Address() const { return address_; }

 private:
  std::string address_;
  std::string config_;  // the bus's configuration file
  pid_t pid_ = -1;
};

// org.freedesktop.login1 as far as the power backend uses it, on its own
// thread: records each call, answers from its settings, emits signals on request.
class FakeLogind {
 public:
  explicit FakeLogind(const std::string& address);
  ~FakeLogind();

  std::vector<std::string> Calls();
  void EmitPrepareForSleep(bool starting);
  void EmitPrepareForShutdown(bool starting);
  void EmitUnlock();
  // The reading end of the last inhibitor handed out (-1 before any).
  int InhibitorReadEnd() const { return inhibitRead_; }

  // Answers (set before the backend calls).
  std::string canHibernate = "yes";
  bool refusePowerOff = false;
  bool idleHint = false;
  uint64_t idleSinceMonotonicUs = 0;

  static constexpr const char* kSessionId = "c7";
  static constexpr const char* kSessionPath = "/org/freedesktop/login1/session/c7";

 private:
  friend struct FakeLogindAccess;
  void Run();
  void Record(std::string call);
  void RunOnService(std::function<void()> fn);

  sd_bus* bus_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::string> calls_;
  std::vector<std::function<void()>> pending_;
  int inhibitRead_ = -1;
};
