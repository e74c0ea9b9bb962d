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
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/ProgramIdentityGuard.h"
#include "platform/system/TempFolderTest.h"
#include "platform/system/info/EnvGuard.h"
#include "platform/system/process/ProcessCloser.h"
#include "platform/system/process/ProcessIdentity.h"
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
  auto groups = snapshot.ByIdentity();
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

// A program is named as the user knows it: an interpreter by the script,
// archive, module or class it runs; what it runs decides what a saved choice
// names, so two scripts of one interpreter are two programs.
TEST(ProcessIdentityTest, AnInterpreterIsNamedByWhatItRuns) {
  const struct {
    const char* exe;
    std::vector<std::string> args;
    const char* comm;
    const char* key;
    const char* name;
  } cases[] = {
      // Plain programs: the executable, as settings of older versions hold it.
      {"/usr/bin/gedit", {"gedit", "notes.txt"}, "gedit", "/usr/bin/gedit", "gedit"},
      {"/usr/lib/firefox/firefox",
       {"/usr/lib/firefox/firefox", "-contentproc"},
       "Isolated Web Co",
       "/usr/lib/firefox/firefox",
       "firefox"},
      // Python: the script, relative to the working folder, behind any switches.
      {"/usr/bin/python3.11", {"python3", "foo.py"}, "python3", "/home/ann/src/foo.py", "foo.py"},
      {"/usr/bin/python3.11",
       {"/usr/bin/python3", "-u", "-X", "dev", "-W", "error", "./tools/../bar.py", "-v"},
       "python3",
       "/home/ann/src/bar.py",
       "bar.py"},
      {"/usr/bin/python3.11",
       {"python3", "-uBXdev", "/opt/app/run.py"},
       "python3",
       "/opt/app/run.py",
       "run.py"},
      {"/usr/bin/python3.11",
       {"python3", "-m", "http.server", "8000"},
       "python3",
       "/usr/bin/python3.11 http.server",
       "http.server"},
      {"/usr/bin/python3.11",
       {"python3", "-mhttp.server"},
       "python3",
       "/usr/bin/python3.11 http.server",
       "http.server"},
      {"/usr/bin/python3.11",
       {"python3", "-c", "import time; time.sleep(9)"},
       "python3",
       "/usr/bin/python3.11",
       "python3.11"},
      {"/usr/bin/python3.11", {"python3"}, "python3", "/usr/bin/python3.11", "python3.11"},
      {"/usr/bin/python3.11", {"python3", "--", "-odd.py"}, "python3", "/home/ann/src/-odd.py", "-odd.py"},
      {"/usr/bin/pypy3", {"pypy3", "/srv/job.py"}, "pypy3", "/srv/job.py", "job.py"},
      // A program that renamed itself (a process title): that name.
      {"/usr/bin/python3.11",
       {"gunicorn: master [app]"},
       "gunicorn",
       "/usr/bin/python3.11 gunicorn",
       "gunicorn"},
      {"/usr/bin/node", {"npm"}, "npm", "/usr/bin/node npm", "npm"},
      {"/usr/bin/node", {}, "my-daemon", "/usr/bin/node my-daemon", "my-daemon"},
      {"/usr/bin/node", {}, "node", "/usr/bin/node", "node"},
      // Java: the archive, or the class or module.
      {"/usr/lib/jvm/java-17/bin/java",
       {"java", "-Xmx1g", "-Dx=y", "-jar", "x.jar", "--big"},
       "java",
       "/home/ann/src/x.jar",
       "x.jar"},
      {"/usr/lib/jvm/java-17/bin/java",
       {"java", "-cp", "lib/a.jar:lib/b.jar", "org.example.Main"},
       "java",
       "/usr/lib/jvm/java-17/bin/java org.example.Main",
       "org.example.Main"},
      {"/usr/lib/jvm/java-17/bin/java",
       {"java", "--module-path=mods", "-m", "org.app/org.app.Main"},
       "java",
       "/usr/lib/jvm/java-17/bin/java org.app/org.app.Main",
       "org.app/org.app.Main"},
      {"/usr/lib/jvm/java-17/bin/java",
       {"java", "Hello.java"},
       "java",
       "/home/ann/src/Hello.java",
       "Hello.java"},
      // GJS: the application's script, run directly or as a module.
      {"/usr/bin/gjs-console",
       {"/usr/bin/gjs", "/usr/bin/gnome-weather", "--gapplication-service"},
       "gjs",
       "/usr/bin/gnome-weather",
       "gnome-weather"},
      {"/usr/bin/gjs-console",
       {"/usr/bin/gjs", "-m", "/usr/bin/gnome-weather"},
       "gjs",
       "/usr/bin/gnome-weather",
       "gnome-weather"},
      {"/usr/bin/gjs-console",
       {"gjs", "-I", "/usr/share/app", "--module=/usr/share/app/main.js"},
       "gjs",
       "/usr/share/app/main.js",
       "main.js"},
      {"/usr/bin/gjs-console", {"gjs", "-c", "print(1)"}, "gjs", "/usr/bin/gjs-console", "gjs-console"},
      // Node, Perl, Ruby, PHP.
      {"/usr/bin/node",
       {"node", "--inspect", "-r", "ts-node/register", "server.ts"},
       "node",
       "/home/ann/src/server.ts",
       "server.ts"},
      {"/usr/bin/node", {"node", "-e", "setInterval(()=>{},1000)"}, "node", "/usr/bin/node", "node"},
      {"/usr/bin/perl",
       {"perl", "-w", "-Ilib", "/usr/bin/exiftool", "a.jpg"},
       "exiftool",
       "/usr/bin/exiftool",
       "exiftool"},
      {"/usr/bin/perl", {"perl", "-le", "sleep 9"}, "perl", "/usr/bin/perl", "perl"},
      {"/usr/bin/ruby3.1",
       {"ruby", "-I", "lib", "-rjson", "app.rb"},
       "ruby",
       "/home/ann/src/app.rb",
       "app.rb"},
      {"/usr/bin/php8.2",
       {"php", "-d", "memory_limit=1G", "-f", "cron.php"},
       "php",
       "/home/ann/src/cron.php",
       "cron.php"},
      // Shells: the script; a shell running typed commands is the shell.
      {"/usr/bin/bash",
       {"bash", "-e", "-o", "pipefail", "/home/ann/backup.sh"},
       "backup.sh",
       "/home/ann/backup.sh",
       "backup.sh"},
      {"/usr/bin/dash", {"/bin/sh", "-c", "sleep 9"}, "sh", "/usr/bin/dash", "dash"},
      {"/usr/bin/bash", {"-bash"}, "bash", "/usr/bin/bash", "bash"},
      {"/usr/bin/zsh", {"zsh", "-s"}, "zsh", "/usr/bin/zsh", "zsh"},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    SCOPED_TRACE(std::string(c.exe) + ": " + line);
    const ProcessIdentity identity = IdentifyProcess({c.exe, c.args, "/home/ann/src", c.comm});
    EXPECT_EQ(identity.key, c.key);
    EXPECT_EQ(identity.name, c.name);
  }
  // Without a working folder a relative script stays as it was written.
  EXPECT_EQ(IdentifyProcess({"/usr/bin/python3.11", {"python3", "foo.py"}, "", "python3"}).key, "foo.py");
}

// A fake /proc: programs are read from exe, cmdline, cwd and stat; programs
// without a file (run from memory, or deleted and not replaced) are left out.
TEST_F(ProcessTest, SnapshotNamesEachProgramAndLeavesOutThoseWithoutAFile) {
  const std::string root = dir_ + "/proc";
  const std::string updated = dir_ + "/editor";  // replaced by an update while it ran
  std::ofstream(updated) << "new build";
  const auto add = [&](int pid, const std::string& exe, const std::string& cmdline, int parent,
                       const std::string& cwd = "/home/ann") {
    const std::string folder = root + "/" + std::to_string(pid);
    fs::create_directories(folder);
    fs::create_symlink(exe, folder + "/exe");
    fs::create_symlink(cwd, folder + "/cwd");
    std::ofstream(folder + "/cmdline", std::ios::binary) << cmdline;
    std::ofstream(folder + "/stat") << pid << " (a (strange) name) S " << parent << " 1 1 0 -1";
  };
  using namespace std::string_literals;
  add(10, "/usr/bin/python3.11", "python3\0foo.py\0"s, 1);
  add(11, "/usr/bin/python3.11", "python3\0/srv/bar.py\0"s, 1);
  add(12, "/usr/bin/python3.11", "/usr/bin/python3\0foo.py\0"s, 10);
  add(13, "/usr/bin/python3.11", "python3\0foo.py\0"s, 1, "/tmp");  // another foo.py
  add(20, "/memfd:jit (deleted)", "worker\0"s, 1);
  add(21, "/usr/bin/gone (deleted)", "gone\0"s, 1);
  add(22, updated + " (deleted)", "editor\0"s, 1);
  add(23, "/usr/lib/jvm/bin/java", "java\0-jar\0/opt/x.jar\0"s, 1);

  const ProcessSnapshot snapshot = ProcessSnapshot::TakeFrom(root);
  std::vector<std::string> seen;
  for (const ProcessEntry& e : snapshot.Entries())
    seen.push_back(std::to_string(e.pid) + " " + e.Identity() + " " + e.displayName + " <" +
                   std::to_string(e.parentPid));
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "10 /home/ann/foo.py foo.py <1",
                      "11 /srv/bar.py bar.py <1",
                      "12 /home/ann/foo.py foo.py <10",
                      "13 /tmp/foo.py foo.py <1",
                      "22 " + updated + " editor <1",
                      "23 /opt/x.jar x.jar <1",
                  }));
  EXPECT_EQ(snapshot.PidsOf("/home/ann/foo.py"), (std::vector<pid_t>{10, 12}));
  EXPECT_TRUE(snapshot.PidsOf("/usr/bin/python3.11").empty());  // no bare interpreter runs
  const auto groups = snapshot.ByIdentity();
  EXPECT_EQ(groups.size(), 5u);
  EXPECT_EQ(groups.at("/home/ann/foo.py").displayName, "foo.py");
  EXPECT_EQ(groups.at("/home/ann/foo.py").pids.size(), 2u);
}

TEST(ProcessIdentityTest, ProgramsWithoutAFileHaveNoExecutable) {
  EXPECT_EQ(ExecutableFile("/usr/bin/gedit"), "/usr/bin/gedit");
  EXPECT_EQ(ExecutableFile("/memfd:wayland-cursor (deleted)"), std::nullopt);
  EXPECT_EQ(ExecutableFile("memfd:x"), std::nullopt);
  EXPECT_EQ(ExecutableFile("/no/such/program (deleted)"), std::nullopt);
  EXPECT_EQ(ExecutableFile("/bin (deleted)"), std::nullopt);  // not a file
  EXPECT_EQ(ExecutableFile(""), std::nullopt);
  using namespace std::string_literals;
  EXPECT_EQ(SplitNulSeparated("a\0b c\0\0d"s), (std::vector<std::string>{"a", "b c", "", "d"}));
  EXPECT_EQ(SplitNulSeparated("a\0"s), std::vector<std::string>{"a"});
  EXPECT_TRUE(SplitNulSeparated("").empty());
}

// The program's own processes are never offered: itself, other copies of it,
// its web helper and what the helper started; a browser the program opened
// is the user's.
TEST(ProcessIdentityTest, TheProgramsOwnProcessesAreLeftOut) {
  const std::vector<ProcessEntry> entries = {
      {100, "/opt/slumbra/slumbra", "slumbra", "", 1},
      {101, "/opt/slumbra/slumbra-webhelper", "slumbra-webhelper", "", 100},
      {102, "/usr/lib/webkit/WebKitWebProcess", "WebKitWebProcess", "", 101},
      {103, "/usr/lib/webkit/WebKitNetworkProcess", "WebKitNetworkProcess", "", 101},
      {104, "/usr/lib/firefox/firefox", "firefox", "", 100},
      {105, "/usr/lib/firefox/firefox", "firefox", "", 104},
      {200, "/opt/slumbra/slumbra", "slumbra", "", 1},  // a copy in another session
      {300, "/usr/bin/gedit", "gedit", "", 1},
      {301, "/usr/bin/python3.11", "foo.py", "/home/ann/foo.py", 300},
  };
  std::vector<pid_t> kept;
  for (const ProcessEntry& e :
       WithoutOwnProcesses(entries, 100, {"/opt/slumbra/slumbra", "/opt/slumbra/slumbra-webhelper"}))
    kept.push_back(e.pid);
  EXPECT_EQ(kept, (std::vector<pid_t>{104, 105, 300, 301}));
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
