// The real slumbra executable, started in a private home with the log power
// backend, so nothing here touches the session or the power state.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/ProgramIdentityGuard.h"
#include "platform/system/info/EnvGuard.h"
#include "platform/system/info/TempFolder.h"
#include "platform/system/instance/WindowClassChannel.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

namespace {

const std::string kProgram = SLUMBRA_BINARY_DIR "/src/app/slumbra";

int CountLines(const std::string& text, const std::string& line) {
  std::istringstream in(text);
  int n = 0;
  for (std::string l; std::getline(in, l);) n += l == line;
  return n;
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = SteadyClock::now() + limit;
  while (SteadyClock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return done();
}

// The local time of day of a moment, as "config.ini" holds it.
std::string TimeOfDay(std::time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

// A private Xvfb that the test can take away under the program. The test
// keeps no connection to it, so its end touches nothing of the test's own.
class PrivateXvfb {
 public:
  PrivateXvfb() {
    if (access("/usr/bin/Xvfb", X_OK) != 0) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDERR_FILENO);
      const std::string fd = std::to_string(fds[1]);
      execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten",
            "tcp", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return;
    // Named once it takes connections.
    if (WaitFor([&] { return Listening("/tmp/.X11-unix/X" + number); }, 15s)) name_ = ":" + number;
  }
  ~PrivateXvfb() { Kill(); }
  bool Running() const { return !name_.empty(); }
  const std::string& Name() const { return name_; }
  // Shuts the server down under its clients.
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

 private:
  static bool Listening(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    const bool ok = fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) close(fd);
    return ok;
  }

  pid_t pid_ = 0;
  std::string name_;
};

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kProgram)) << kProgram;
    fs::create_directories(home_ / "config" / "Slumbra");
    fs::create_directories(home_ / "run");
    chmod((home_ / "run").c_str(), 0700);
    // This process looks for the program's window class in the same place.
    env_.Set("XDG_RUNTIME_DIR", (home_ / "run").c_str());
  }
  void TearDown() override {
    for (pid_t pid : children_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }

  fs::path ConfigFile() const { return home_ / "config" / "Slumbra" / "config.ini"; }
  fs::path PowerLog() const { return home_ / "power.log"; }

  // Starts the program (or a copy of it) with its stderr in the named file.
  pid_t Start(const std::vector<std::string>& args, const std::string& stderrName,
              const std::string& program = kProgram, const std::string& display = {}) {
    std::vector<std::string> env = {
        "HOME=" + home_.string(),
        "XDG_CONFIG_HOME=" + (home_ / "config").string(),
        "XDG_RUNTIME_DIR=" + (home_ / "run").string(),
        "SLUMBRA_POWER_BACKEND=log:" + PowerLog().string(),
        "PATH=/usr/bin:/bin",
    };
    if (const char* tz = getenv("TZ")) env.push_back(std::string("TZ=") + tz);
    if (!display.empty()) env.push_back("DISPLAY=" + display);
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string errPath = (home_ / stderrName).string();

    std::vector<char*> argvp, envp;
    for (std::string& a : argv) argvp.push_back(a.data());
    argvp.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      const int fd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd >= 0) dup2(fd, STDERR_FILENO);
      execve(program.c_str(), argvp.data(), envp.data());
      _exit(127);
    }
    if (pid > 0) children_.push_back(pid);
    return pid;
  }

  // Waits for the child to end; its exit code, or -1 when it did not end in time.
  int WaitExit(pid_t pid, std::chrono::milliseconds limit) {
    int status = 0;
    const bool ended = WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, limit);
    if (!ended) return -1;
    std::erase(children_, pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  int Terminate(pid_t pid) {
    kill(pid, SIGTERM);
    return WaitExit(pid, 10s);
  }

  TempFolder folder_;
  const fs::path home_{folder_.Path()};
  EnvGuard env_;
  // The program's instance folder is named after its command.
  ProgramIdentityGuard identity_{{.command = "slumbra"}};
  std::vector<pid_t> children_;
};

TEST_F(ProgramTest, LogonStartPerformsASavedDailyTaskOnceAtItsMoment) {
  const std::time_t dueTime = std::time(nullptr) + 6;
  const std::string moment = TimeOfDay(dueTime);
  std::ofstream(ConfigFile()) << "[Settings]\nLanguage=English\nTimeCase=3\nAction=5\nstarted=1\nDialyTime="
                              << moment << "\n";
  const auto due = std::chrono::system_clock::from_time_t(dueTime);
  const pid_t pid = Start({"-a"}, "stderr.txt");
  ASSERT_GT(pid, 0);

  ASSERT_TRUE(WaitFor([&] { return CountLines(TempFolder::Read(PowerLog()), "lock") > 0; }, 15s))
      << TempFolder::Read(home_ / "stderr.txt");
  // Never early: the once-a-second tick acts at most a tick or two before the moment.
  // (How late it comes depends on the machine's load, so that is not checked here.)
  const auto offset =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now() - due);
  EXPECT_GT(offset, -3200ms);

  std::this_thread::sleep_for(4s);
  const std::string log = TempFolder::Read(PowerLog());
  EXPECT_EQ(CountLines(log, "lock"), 1) << log;
  EXPECT_EQ(CountLines(log, "monitor-off"), 1) << log;

  EXPECT_EQ(Terminate(pid), 0);
  // The task goes on tomorrow, and the next logon start arms it again.
  const std::string config = TempFolder::Read(ConfigFile());
  EXPECT_NE(config.find("started=1"), std::string::npos) << config;
  EXPECT_NE(config.find("DialyTime=" + moment), std::string::npos) << config;
}

TEST_F(ProgramTest, ASecondStartActivatesTheFirstAndEnds) {
  // Saved as running, but this is not a logon start: the task is dropped.
  std::ofstream(ConfigFile()) << "[Settings]\nLanguage=English\nTimeCase=3\nAction=5\nstarted=1\nDialyTime="
                              << TimeOfDay(std::time(nullptr) + 3) << "\n";
  const pid_t first = Start({}, "first.txt");
  ASSERT_GT(first, 0);
  ASSERT_TRUE(WaitFor([] { return FindClassWindow("TFrmSlumbraMain"); }, 10s))
      << TempFolder::Read(home_ / "first.txt");

  const pid_t second = Start({}, "second.txt");
  EXPECT_EQ(WaitExit(second, 10s), 0) << TempFolder::Read(home_ / "second.txt");
  EXPECT_TRUE(WaitFor(
      [&] { return TempFolder::Read(home_ / "first.txt").find("WM_ACTIVATE_INSTANCE") != std::string::npos; },
      5s))
      << TempFolder::Read(home_ / "first.txt");

  // The first runs on and never acted on the dropped task.
  std::this_thread::sleep_for(4s);
  EXPECT_EQ(waitpid(first, nullptr, WNOHANG), 0);
  EXPECT_EQ(TempFolder::Read(PowerLog()), "");
  EXPECT_EQ(Terminate(first), 0);
  EXPECT_NE(TempFolder::Read(ConfigFile()).find("started=0"), std::string::npos)
      << TempFolder::Read(ConfigFile());
}

TEST_F(ProgramTest, WithoutALanguageFileTheProgramSaysSoAndFails) {
  // A copy of the program in a folder without "Languages".
  const fs::path copy = home_ / "bin" / "slumbra";
  fs::create_directories(copy.parent_path());
  fs::copy_file(kProgram, copy);
  std::ofstream(ConfigFile()) << "[Settings]\nLanguage=English\nTimeCase=3\nAction=0\nstarted=1\nDialyTime="
                              << TimeOfDay(std::time(nullptr) + 2) << "\n";
  const std::string before = TempFolder::Read(ConfigFile());

  const pid_t pid = Start({"-a"}, "stderr.txt", copy.string());
  ASSERT_GT(pid, 0);
  const int code = WaitExit(pid, 10s);
  EXPECT_GT(code, 0);
  EXPECT_NE(TempFolder::Read(home_ / "stderr.txt")
                .find("Can not load language file, please re-install the program to fix the issue."),
            std::string::npos)
      << TempFolder::Read(home_ / "stderr.txt");
  // It ended before arming anything, and left the settings alone.
  EXPECT_FALSE(fs::exists(PowerLog()));
  EXPECT_EQ(TempFolder::Read(ConfigFile()), before);
  EXPECT_FALSE(FindClassWindow("TFrmSlumbraMain"));
}

// The X server going away under the program: it ends in order, with its own
// exit code and a line saying why, and saves its settings; an armed task does
// not run on without its display (it is saved running, for the next logon start).
TEST_F(ProgramTest, TheDisplayGoingAwayEndsTheProgramInOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string settings;
    const char* saved;
  };
  const Case cases[] = {
      {"a plain start", {}, "TimeCase=3\nAction=5\nstarted=0\n", "started=0"},
      {"a logon start with an armed idle task",
       {"-a"},
       "TimeCase=4\nAction=5\nstarted=1\nbRedo=1\nIdleTime=01:00:00\n",
       "started=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrivateXvfb x;
    if (!x.Running()) GTEST_SKIP() << "Xvfb is not available";
    std::ofstream(ConfigFile()) << "[Settings]\nLanguage=English\n" << c.settings;
    const std::string errName = std::string(c.name) + ".txt";  // not the last row's
    const pid_t pid = Start(c.args, errName, kProgram, x.Name());
    ASSERT_GT(pid, 0);
    // Said once its connections to the display are open.
    ASSERT_TRUE(WaitFor(
        [&] { return TempFolder::Read(home_ / errName).find("running; settings in") != std::string::npos; },
        10s));

    x.Kill();
    const int code = WaitExit(pid, 15s);
    const std::string err = TempFolder::Read(home_ / errName);
    EXPECT_EQ(code, 3) << err;  // the program's DisplayLostExitCode
    EXPECT_NE(err.find("ending: the connection to the X display \"" + x.Name() + "\" was lost"),
              std::string::npos)
        << err;
    // Saved at the end: the file now has every setting, and the task as it was.
    const std::string config = TempFolder::Read(ConfigFile());
    EXPECT_NE(config.find("RemberTime="), std::string::npos) << config;
    EXPECT_NE(config.find(c.saved), std::string::npos) << config;
    EXPECT_EQ(TempFolder::Read(PowerLog()), "");  // nothing acted
    if (code < 0) Terminate(pid);
  }
}

}  // namespace
