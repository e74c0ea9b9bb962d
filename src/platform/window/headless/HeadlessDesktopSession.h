#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/session/DesktopSession.h"

// The desktop without a display: tests set the idle time and the other
// programs' windows, and read back what was asked of it. Like the real one it
// may be called from any thread.
class HeadlessDesktopSession final : public DesktopSession {
 public:
  struct CloseRequest {
    uint64_t window = 0;
    pid_t pid = 0;
    friend bool operator==(const CloseRequest&, const CloseRequest&) = default;
  };

  bool IdleMilliseconds(uint64_t& ms) override;
  bool MonitorOff(std::string& error) override;
  int AskWindowsToClose(const std::vector<pid_t>& pids) override;

  // The idle time the desktop reports; nothing: it cannot tell.
  void SetIdle(std::optional<uint64_t> ms);
  // Makes switching the monitor off fail with the reason; empty: it works.
  void SetMonitorOffError(std::string error);
  // A top-level window of another program; returns its id.
  uint64_t AddWindow(pid_t pid);
  // Called for each window asked to close, on the asking thread and without
  // the session's lock, as the program owning the window would hear it.
  std::function<void(const CloseRequest&)> OnCloseRequest;

  // What was asked, in order, and how many times each query ran.
  std::vector<CloseRequest> CloseRequests() const;
  int AskCount() const;
  int MonitorOffCount() const;
  int IdleQueries() const;

 private:
  struct TopLevel {
    uint64_t id = 0;
    pid_t pid = 0;
  };
  mutable std::mutex lock_;
  std::optional<uint64_t> idle_;
  std::string monitorOffError_;
  std::vector<TopLevel> windows_;
  uint64_t nextId_ = 0x100;
  std::vector<CloseRequest> requests_;
  int asks_ = 0;
  int monitorOffs_ = 0;
  int idleQueries_ = 0;
};
