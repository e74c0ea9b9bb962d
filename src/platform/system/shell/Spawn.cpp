/*
 * Starts other programs with posix_spawnp and, where asked, waits for them within a time limit.
 * The starters all go through Spawn and differ in who reaps the child: RunProgramAndWait does it
 * before returning, StartProgram leaves it to a detached thread, and StartProgramWithFd hands the
 * pid to its caller. WaitWithTimeout only observes the end, so the pid still belongs to the child
 * when it is killed or reaped afterwards. SplitCommandLine stands apart and turns one line of text
 * into an argument list.
 */
#include "platform/system/shell/Spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>
#include <thread>

extern char** environ;

namespace {

// posix_spawnp into a process group of its own, so a time-out can end the
// whole tree the child started; actions (when given) arrange its descriptors.
int Spawn(const std::vector<std::string>& argv, pid_t* pid, std::string* error,
          const posix_spawn_file_actions_t* actions = nullptr) {
  if (argv.empty() || argv[0].empty()) {
    if (error) *error = "no program given";
    return EINVAL;
  }
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  // These pointers lead into argv's own strings, so argv must stay unchanged until the spawn call
  // returns; the null pointer added next ends the list.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  // Group 0 means a new group numbered like the child's pid, which is what makes kill(-pid) reach
  // the whole group.
  posix_spawnattr_setpgroup(&attr, 0);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  // Blocked and ignored signals are inherited across exec, so the child is given an empty mask and
  // default handling instead of the caller's settings.
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  const int rc = posix_spawnp(pid, args[0], actions, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  // posix_spawnp returns the error number itself, so the text is made from rc and not from errno.
  if (rc != 0 && error) *error = "cannot start " + argv[0] + ": " + std::strerror(rc);
  return rc;
}

// An exit code passes through unchanged; death by a signal becomes 128 plus its number, as shells
// report it, so SIGKILL (9) gives 137.
int DecodeStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Reaps the child, starting over when a signal interrupts the wait. On false, errno still tells
// the caller why.
bool WaitExited(pid_t pid, int* status) {
  for (;;) {
    const pid_t r = waitpid(pid, status, 0);
    if (r == pid) return true;
    if (r < 0 && errno != EINTR) return false;
  }
}

// Waits up to timeoutMs for the child to end; true when it has ended (not yet reaped).
bool WaitWithTimeout(pid_t pid, uint32_t timeoutMs) {
  const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (fd >= 0) {
    pollfd p{fd, POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      // The time left is worked out anew each round, so interruptions do not extend the wait. A
      // deadline already passed counts as 0, since poll takes a negative time as no limit.
      const int n = poll(&p, 1, static_cast<int>(std::max<long long>(0, left.count())));
      if (n > 0) break;
      if (n == 0 || errno != EINTR) {
        close(fd);
        return false;
      }
    }
    close(fd);
    return true;
  }
  // Kernels without pidfd: poll the child's state.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    siginfo_t info{};
    // WNOWAIT leaves the child to be reaped later. With WNOHANG the call also succeeds when
    // nothing has ended, and only si_pid, still 0 then, tells the two apart.
    if (waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

RunResult RunProgramAndWait(const std::vector<std::string>& argv, uint32_t timeoutMs) {
  RunResult result;
  pid_t pid = 0;
  if (Spawn(argv, &pid, &result.error) != 0) return result;
  result.started = true;
  int status = 0;
  if (timeoutMs != WaitForever && !WaitWithTimeout(pid, timeoutMs)) {
    result.timedOut = true;
    // Both signals must precede WaitExited: until the child is reaped, its number cannot pass to
    // another process.
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    WaitExited(pid, &status);
    result.exitCode = DecodeStatus(status);
    result.error = "timed out after " + std::to_string(timeoutMs) + " ms";
    return result;
  }
  if (!WaitExited(pid, &status)) {
    result.error = std::string("wait failed: ") + std::strerror(errno);
    return result;
  }
  result.exitCode = DecodeStatus(status);
  return result;
}

bool StartProgram(const std::vector<std::string>& argv, std::string* error) {
  pid_t pid = 0;
  if (Spawn(argv, &pid, error) != 0) return false;
  try {
    // The thread outlives this call, so it holds its own copy of pid.
    std::thread([pid] {
      int status = 0;
      WaitExited(pid, &status);
    }).detach();
  } catch (const std::system_error&) {
    // No thread to reap it: the child still runs and is reaped when we exit.
  }
  return true;
}

pid_t StartProgramWithFd(const std::vector<std::string>& argv, int fd, int childFd, std::string* error) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // dup2 onto itself would keep close-on-exec: go through another number then.
  int source = fd;
  // The copy gets a number above childFd, so the two always differ: with both at 3 it lands on 4
  // or higher, and dup2 back onto 3 yields a descriptor that survives exec.
  if (fd == childFd) source = fcntl(fd, F_DUPFD_CLOEXEC, childFd + 1);
  posix_spawn_file_actions_adddup2(&actions, source, childFd);
  pid_t pid = 0;
  const int rc = Spawn(argv, &pid, error, &actions);
  posix_spawn_file_actions_destroy(&actions);
  // Closes only the copy made above; fd itself stays open for the caller.
  if (source != fd) close(source);
  return rc == 0 ? pid : 0;
}

bool OpenWithDesktop(const std::string& target, std::string* error) {
  // No shell is involved, so blanks and quotes in target need no escaping.
  return StartProgram({"xdg-open", target}, error);
}

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
  std::vector<std::string> out;
  std::string current;
  bool inArg = false, quoted = false;
  for (size_t i = 0; i < commandLine.size(); ++i) {
    const char c = commandLine[i];
    // A backslash is special only before a quote, inside or outside quoted text; elsewhere it is
    // kept as an ordinary character.
    if (c == '\\' && i + 1 < commandLine.size() && commandLine[i + 1] == '"') {
      current += '"';
      inArg = true;
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
      // Marks an argument as begun even if no character follows, so "" yields an empty argument.
      inArg = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inArg) out.push_back(std::move(current));
      // A moved-from string has unspecified content, so it is emptied before the next argument.
      current.clear();
      inArg = false;
    } else {
      current += c;
      inArg = true;
    }
  }
  // The last argument has no blank after it; an unclosed quote simply runs to the end of the line.
  if (inArg) out.push_back(std::move(current));
  return out;
}
