#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/ProgramIdentityGuard.h"
#include "platform/system/TempFolderTest.h"
#include "platform/system/info/EnvGuard.h"
#include "platform/system/process/ProcessCloser.h"
#include "platform/system/process/ProcessTable.h"
#include "platform/window/headless/HeadlessDesktopSession.h"

namespace fs = std::filesystem;

namespace {

// A private copy of /bin/sleep, so the test's processes are the only ones of that path.
class ProcessTest : public TempFolderTest {
 protected:
  void SetUp() override {
    env_.Set("DISPLAY", nullptr);  // nothing here may reach the real session
    sleepCopy_ = dir_ + "/napper";
    fs::copy_file("/bin/sleep", sleepCopy_);
    fs::permissions(sleepCopy_, fs::perms::owner_all);
  }
  void TearDown() override {
    for (pid_t pid : children_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }

  // Starts the program; ignoreTerm makes the child ignore SIGTERM (inherited through exec).
  pid_t Start(const std::string& program, std::vector<std::string> args, bool ignoreTerm = false) {
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t set;
    sigemptyset(&set);
    if (ignoreTerm) {
      signal(SIGTERM, SIG_IGN);
    } else {
      sigaddset(&set, SIGTERM);
      posix_spawnattr_setsigdefault(&attr, &set);
      posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int r = posix_spawn(&pid, program.c_str(), nullptr, &attr, argv.data(), environ);
    if (ignoreTerm) signal(SIGTERM, SIG_DFL);
    posix_spawnattr_destroy(&attr);
    EXPECT_EQ(r, 0);
    children_.push_back(pid);
    // The exe link points at the new image only once exec has happened.
    for (int i = 0; i < 4000 && ProcessImagePath(pid) != program; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return pid;
  }

  bool Reaped(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
  }

  EnvGuard env_;
  std::string sleepCopy_;
  std::vector<pid_t> children_;
};

TEST_F(ProcessTest, SnapshotListsEveryProcessAndGroupsThemByPath) {
  pid_t first = Start(sleepCopy_, {"30"});
  pid_t second = Start(sleepCopy_, {"30"});
  ProcessSnapshot snapshot = ProcessSnapshot::Take();

  EXPECT_EQ(snapshot.PidsOf(sleepCopy_),
            (std::vector<pid_t>{std::min(first, second), std::max(first, second)}));
  auto groups = snapshot.ByImagePath();
  ASSERT_EQ(groups.count(sleepCopy_), 1u);
  EXPECT_EQ(groups[sleepCopy_].displayName, "napper");
  EXPECT_EQ(groups[sleepCopy_].pids.size(), 2u);
  EXPECT_TRUE(snapshot.Contains(sleepCopy_));
  EXPECT_FALSE(snapshot.Contains(dir_ + "/other"));
  // Our own process is there, under its real executable.
  EXPECT_FALSE(snapshot.PidsOf(fs::read_symlink("/proc/self/exe").string()).empty());
}

TEST_F(ProcessTest, SnapshotSkipsWhatIsNotAReadableProcess) {
  // A /proc-like tree: a process, a non-numeric entry, a process without exe.
  std::string root = dir_ + "/proc";
  fs::create_directories(root + "/42");
  fs::create_directories(root + "/self");
  fs::create_directories(root + "/77");
  fs::create_directories(root + "/12x");
  fs::create_symlink("/usr/bin/thing", root + "/42/exe");
  fs::create_symlink("/usr/bin/self", root + "/self/exe");
  fs::create_symlink("/usr/bin/bad", root + "/12x/exe");
  ProcessSnapshot snapshot = ProcessSnapshot::TakeFrom(root);
  ASSERT_EQ(snapshot.Entries().size(), 1u);
  EXPECT_EQ(snapshot.Entries()[0].pid, 42);
  EXPECT_EQ(snapshot.Entries()[0].imagePath, "/usr/bin/thing");
  EXPECT_EQ(snapshot.Entries()[0].displayName, "thing");
  EXPECT_TRUE(ProcessSnapshot::TakeFrom(dir_ + "/missing").Entries().empty());
}

// SIGTERM ends a process; one that ignores it is killed once the grace is over.
TEST_F(ProcessTest, CloseEndsTheProcessWithSigtermElseSigkill) {
  const struct {
    bool ignoreTerm;
    CloseTimings timings;
    int signal;
  } cases[] = {{false, {500, 5000, 2000}, SIGTERM}, {true, {100, 300, 2000}, SIGKILL}};
  for (const auto& c : cases) {
    SCOPED_TRACE(strsignal(c.signal));
    pid_t pid = Start(sleepCopy_, {"30"}, c.ignoreTerm);
    CloseResult result = CloseAndTerminateProcess(pid, sleepCopy_, c.timings);
    EXPECT_TRUE(result.ended) << result.error;
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    children_.clear();
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), c.signal);
  }
}

// The desktop is asked to close the process's windows before any signal; a
// program that closes on the request ends without one, one that does not gets
// SIGTERM after the polite wait, and without windows (or a desktop) SIGTERM
// comes at once. Another program's window is never asked.
TEST_F(ProcessTest, WindowsAreAskedToCloseBeforeAnySignal) {
  const struct {
    const char* name;
    bool desktop;
    bool window;
    bool closesOnRequest;
    size_t requests;
    int signal;  // what ended the child: SIGUSR1 stands for closing on request
  } cases[] = {
      {"closes on request", true, true, true, 1, SIGUSR1},
      {"ignores the request", true, true, false, 1, SIGTERM},
      {"has no window", true, false, false, 0, SIGTERM},
      {"no desktop", false, true, true, 0, SIGTERM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pid_t pid = Start(sleepCopy_, {"30"});
    HeadlessDesktopSession desktop;
    desktop.AddWindow(pid + 100000);  // not the child's
    uint64_t window = c.window ? desktop.AddWindow(pid) : 0;
    int heard = 0;
    desktop.OnCloseRequest = [&](const HeadlessDesktopSession::CloseRequest& request) {
      ++heard;
      if (c.closesOnRequest) kill(request.pid, SIGUSR1);
    };
    CloseResult result =
        CloseAndTerminateProcess(pid, sleepCopy_, {300, 3000, 1000}, c.desktop ? &desktop : nullptr);
    EXPECT_TRUE(result.ended) << result.error;
    const auto requests = desktop.CloseRequests();
    ASSERT_EQ(requests.size(), c.requests);
    EXPECT_EQ(heard, static_cast<int>(c.requests));
    if (c.requests > 0) {
      EXPECT_EQ(requests[0], (HeadlessDesktopSession::CloseRequest{window, pid}));
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    children_.clear();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), c.signal) << strsignal(WTERMSIG(status));
  }
}

// Every process of the list is asked in one go, so they share one polite wait.
TEST_F(ProcessTest, ClosingSeveralProcessesAsksTheDesktopOnce) {
  const pid_t first = Start(sleepCopy_, {"30"});
  const pid_t second = Start(sleepCopy_, {"30"});
  HeadlessDesktopSession desktop;
  desktop.AddWindow(first);
  desktop.AddWindow(second);
  desktop.AddWindow(second);
  desktop.OnCloseRequest = [](const HeadlessDesktopSession::CloseRequest& request) {
    kill(request.pid, SIGUSR1);
  };
  CloseResult result = CloseProcesses({first, second}, sleepCopy_, {2000, 3000, 1000}, &desktop);
  EXPECT_TRUE(result.ended) << result.error;
  EXPECT_EQ(desktop.AskCount(), 1);
  EXPECT_EQ(desktop.CloseRequests().size(), 3u);
  for (pid_t pid : {first, second}) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGUSR1);
  }
  children_.clear();
}

TEST_F(ProcessTest, ClosingAPathEndsEveryProcessOfIt) {
  pid_t first = Start(sleepCopy_, {"30"});
  pid_t second = Start(sleepCopy_, {"30"}, /*ignoreTerm=*/true);
  CloseResult result = CloseAllProcessesOf(sleepCopy_, {100, 300, 2000});
  EXPECT_TRUE(result.ended) << result.error;
  EXPECT_EQ(waitpid(first, nullptr, 0), first);
  EXPECT_EQ(waitpid(second, nullptr, 0), second);
  children_.clear();
  EXPECT_TRUE(CloseAllProcessesOf(sleepCopy_).ended);  // none left: nothing to do
}

TEST_F(ProcessTest, APidRunningAnotherProgramIsLeftAlone) {
  pid_t pid = Start(sleepCopy_, {"30"});
  CloseResult result = CloseAndTerminateProcess(pid, dir_ + "/not-this-one", {100, 100, 100});
  EXPECT_TRUE(result.ended);  // the program asked for is not running under that pid
  EXPECT_FALSE(Reaped(pid));
  EXPECT_EQ(kill(pid, 0), 0);
}

TEST_F(ProcessTest, AProcessThatCannotBeSignalledIsAFailure) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to close as another user";
  pid_t victim = Start(sleepCopy_, {"30"});
  // Another user may not signal our process: the closer must say it failed.
  pid_t closer = fork();
  if (closer == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    CloseResult result = CloseAndTerminateProcess(victim, {}, {100, 100, 100});
    _exit(!result.ended && !result.error.empty() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(closer, &status, 0), closer);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(Reaped(victim));
  EXPECT_EQ(kill(victim, 0), 0);
}

// Pid 1, the closer's own process and another user's process are refused
// before any signal: each call ends not ended, with a reason. (A wrong image
// path is passed where the refusal is what stands between the call and the
// signal, so a missing refusal shows as "ended" instead of harm.)
// A refused process's windows are not asked to close either.
TEST_F(ProcessTest, TheCloserRefusesInitItselfAndOtherUsers) {
  ProgramIdentityGuard identity({.name = "Product"});
  HeadlessDesktopSession desktop;
  for (const pid_t pid : {pid_t(1), getpid()}) {
    SCOPED_TRACE(pid);
    desktop.AddWindow(pid);
    const CloseResult result =
        CloseAndTerminateProcess(pid, dir_ + "/not-this-one", {100, 100, 100}, &desktop);
    EXPECT_FALSE(result.ended);
    EXPECT_FALSE(result.error.empty());
    if (pid == getpid()) {
      EXPECT_NE(result.error.find("Product does not close itself"), std::string::npos) << result.error;
    }
  }
  EXPECT_TRUE(desktop.CloseRequests().empty());
  if (geteuid() != 0) GTEST_SKIP() << "needs root to start a process of another user";
  const pid_t other = fork();
  if (other == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(other, 0);
  children_.push_back(other);
  for (int i = 0;
       i < 4000 && ProcessImagePath(other) != "/usr/bin/sleep" && ProcessImagePath(other) != "/bin/sleep";
       ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  desktop.AddWindow(other);
  const CloseResult result = CloseAndTerminateProcess(other, {}, {100, 100, 100}, &desktop);
  EXPECT_FALSE(result.ended);
  EXPECT_NE(result.error.find("another user"), std::string::npos) << result.error;
  EXPECT_TRUE(desktop.CloseRequests().empty());
  EXPECT_FALSE(Reaped(other));
  EXPECT_EQ(kill(other, 0), 0);
}

TEST_F(ProcessTest, GoneAndInvalidProcesses) {
  pid_t pid = Start(sleepCopy_, {"0"});
  waitpid(pid, nullptr, 0);
  children_.clear();
  EXPECT_TRUE(CloseAndTerminateProcess(pid).ended);
  CloseResult invalid = CloseAndTerminateProcess(0);
  EXPECT_FALSE(invalid.ended);
  EXPECT_FALSE(invalid.error.empty());
}

}  // namespace
