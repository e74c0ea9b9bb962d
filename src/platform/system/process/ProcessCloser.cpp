#include "platform/system/process/ProcessCloser.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/ProgramIdentity.h"
#include "platform/system/process/ProcessTable.h"

namespace {

int OpenPidFd(pid_t pid) {
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

int SignalPidFd(int pidFd, int signal) {
  return static_cast<int>(syscall(SYS_pidfd_send_signal, pidFd, signal, nullptr, 0));
}

// Why the process must not be signalled by us; empty when it may be. pid 1
// and this process are never closed, nor a process whose real or effective
// user is not ours (root included: closing applications is the user's own
// business, not the whole machine's).
std::string RefusalFor(pid_t pid) {
  if (pid == 1) return "process 1 is never closed";
  if (pid == getpid())
    return (Program().name.empty() ? "the program" : Program().name) + " does not close itself";
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  // Gone already: the pidfd cannot reach anyone else, so nothing to refuse.
  if (!status.is_open() && (errno == ENOENT || errno == ESRCH)) return {};
  std::string line;
  while (std::getline(status, line)) {
    if (line.compare(0, 4, "Uid:") != 0) continue;
    unsigned long real = 0, effective = 0;
    if (std::sscanf(line.c_str() + 4, "%lu %lu", &real, &effective) != 2) break;
    if (real != getuid() || effective != getuid())
      return "process " + std::to_string(pid) + " belongs to another user";
    return {};
  }
  return "cannot tell whose process " + std::to_string(pid) + " is";
}

// Waits until every open pidfd in the list reported an exit, or the time is up.
// Ended processes get their fd closed and set to -1.
void WaitForAll(std::vector<int>& pidFds, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    std::vector<pollfd> items;
    for (int fd : pidFds)
      if (fd >= 0) items.push_back({fd, POLLIN, 0});
    if (items.empty()) return;
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() < 0) return;
    int n = poll(items.data(), items.size(), static_cast<int>(left.count()));
    if (n < 0 && errno != EINTR) return;
    for (const pollfd& item : items) {
      if (item.revents == 0) continue;
      for (int& fd : pidFds)
        if (fd == item.fd) {
          close(fd);
          fd = -1;
        }
    }
    if (n == 0) return;
  }
}

// Sends the signal to every process still running; records a failure once.
void SignalAll(std::vector<int>& pidFds, int signal, std::string& error) {
  for (int fd : pidFds) {
    if (fd < 0) continue;
    if (SignalPidFd(fd, signal) != 0 && errno != ESRCH && error.empty())
      error = std::string("cannot signal process: ") + strerror(errno);
  }
}

}  // namespace

// All processes are closed together, so closing many costs one grace period, not one each.
CloseResult CloseProcesses(const std::vector<pid_t>& pids, const std::string& expectedIdentity,
                           const CloseTimings& timings, DesktopSession* desktop) {
  CloseResult result;
  std::vector<int> pidFds;
  std::vector<pid_t> running;
  for (pid_t pid : pids) {
    if (pid <= 0) {
      result.error = "invalid process id";
      continue;
    }
    int fd = OpenPidFd(pid);
    if (fd < 0) {
      if (errno != ESRCH && result.error.empty())
        result.error = std::string("cannot open process: ") + strerror(errno);
      continue;  // ESRCH: gone already
    }
    // Checked after opening the pidfd: from here on the pid cannot be reused under us.
    if (const std::string refusal = RefusalFor(pid); !refusal.empty()) {
      close(fd);
      if (result.error.empty()) result.error = refusal;
      continue;
    }
    if (!expectedIdentity.empty() && ProcessIdentityOf(pid) != expectedIdentity) {
      close(fd);
      continue;
    }
    pidFds.push_back(fd);
    running.push_back(pid);
  }

  if (desktop != nullptr && !running.empty() && desktop->AskWindowsToClose(running) > 0)
    WaitForAll(pidFds, timings.politeWaitMs);
  SignalAll(pidFds, SIGTERM, result.error);
  WaitForAll(pidFds, timings.termGraceMs);
  SignalAll(pidFds, SIGKILL, result.error);
  WaitForAll(pidFds, timings.killWaitMs);

  bool survivors = false;
  for (int fd : pidFds)
    if (fd >= 0) {
      survivors = true;
      close(fd);
    }
  if (survivors && result.error.empty()) result.error = "process did not end";
  result.ended = result.error.empty();
  return result;
}

CloseResult CloseAndTerminateProcess(pid_t pid, const std::string& expectedIdentity,
                                     const CloseTimings& timings, DesktopSession* desktop) {
  return CloseProcesses({pid}, expectedIdentity, timings, desktop);
}

CloseResult CloseAllProcessesOf(const std::string& identity, const CloseTimings& timings,
                                DesktopSession* desktop) {
  return CloseProcesses(ProcessSnapshot::Take().PidsOf(identity), identity, timings, desktop);
}
