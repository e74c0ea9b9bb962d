#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// What the program asks of the user's desktop apart from its own windows: how
// long the user has left the input alone, switching the monitor off, and
// asking other programs' windows to close. It needs no window of ours, and
// without a display every query answers "cannot" instead of failing hard.
// Safe to call from any thread.
class DesktopSession {
 public:
  virtual ~DesktopSession() = default;

  // Milliseconds since the user's last input; false when the desktop cannot tell.
  virtual bool IdleMilliseconds(uint64_t& ms) = 0;
  // Switches the monitor off; false with the reason in error.
  virtual bool MonitorOff(std::string& error) = 0;
  // Asks every top-level window of the given processes to close, as a pager
  // would for the user; returns how many windows were asked.
  virtual int AskWindowsToClose(const std::vector<pid_t>& pids) = 0;
};
