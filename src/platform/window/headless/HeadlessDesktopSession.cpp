/*
 * Answers the session calls from values stored by the setters, and records each call for reading
 * back. One mutex guards the values, counts and request list, so setters and queries can run on
 * different threads. OnCloseRequest is read outside that lock, so it has to be set before other
 * threads ask.
 */
#include "platform/window/headless/HeadlessDesktopSession.h"

#include <algorithm>

bool HeadlessDesktopSession::IdleMilliseconds(uint64_t& ms) {
  std::lock_guard<std::mutex> hold(lock_);
  // Counted before the check, so a query that fails counts too; ms then keeps its old value.
  ++idleQueries_;
  if (!idle_) return false;
  ms = *idle_;
  return true;
}

bool HeadlessDesktopSession::MonitorOff(std::string& error) {
  std::lock_guard<std::mutex> hold(lock_);
  ++monitorOffs_;
  if (monitorOffError_.empty()) return true;
  error = monitorOffError_;
  return false;
}

int HeadlessDesktopSession::AskWindowsToClose(const std::vector<pid_t>& pids) {
  std::vector<CloseRequest> asked;
  {
    std::lock_guard<std::mutex> hold(lock_);
    ++asks_;
    for (const TopLevel& w : windows_)
      if (std::find(pids.begin(), pids.end(), w.pid) != pids.end()) asked.push_back({w.id, w.pid});
    requests_.insert(requests_.end(), asked.begin(), asked.end());
  }
  // The lock is released by now, so a handler can call back into this session without deadlock.
  if (OnCloseRequest)
    for (const CloseRequest& request : asked) OnCloseRequest(request);
  return static_cast<int>(asked.size());
}

void HeadlessDesktopSession::SetIdle(std::optional<uint64_t> ms) {
  std::lock_guard<std::mutex> hold(lock_);
  idle_ = ms;
}

void HeadlessDesktopSession::SetMonitorOffError(std::string error) {
  std::lock_guard<std::mutex> hold(lock_);
  monitorOffError_ = std::move(error);
}

uint64_t HeadlessDesktopSession::AddWindow(pid_t pid) {
  std::lock_guard<std::mutex> hold(lock_);
  // Raised before use: from the start of 0x100 the first window gets 0x101.
  windows_.push_back({++nextId_, pid});
  return nextId_;
}

std::vector<HeadlessDesktopSession::CloseRequest> HeadlessDesktopSession::CloseRequests() const {
  std::lock_guard<std::mutex> hold(lock_);
  return requests_;
}

int HeadlessDesktopSession::AskCount() const {
  std::lock_guard<std::mutex> hold(lock_);
  return asks_;
}

int HeadlessDesktopSession::MonitorOffCount() const {
  std::lock_guard<std::mutex> hold(lock_);
  return monitorOffs_;
}

int HeadlessDesktopSession::IdleQueries() const {
  std::lock_guard<std::mutex> hold(lock_);
  return idleQueries_;
}
