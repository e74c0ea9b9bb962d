#pragma once

#include <string>

// A lock that one process of the user holds at a time (the single-instance
// guard). It is a lock file held with flock, so it is freed when the process
// ends, however it ends.
class InstanceLock {
 public:
  enum class State { Acquired, HeldElsewhere, Failed };

  explicit InstanceLock(std::string name);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Tries once, never waits. HeldElsewhere: another process holds it.
  State Acquire();
  void Release();
  const std::string& LastError() const { return lastError_; }

 private:
  std::string name_;
  int fd_ = -1;
  std::string lastError_;
};
