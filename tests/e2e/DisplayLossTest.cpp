// The real slumbra executable on a private X display that goes away under it.
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "e2e/ProgramHarness.h"

namespace {

using namespace e2e;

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
        60s));

    x.Kill();
    // Generous: a loaded machine may take long to run the program's last turn.
    const int code = WaitExit(pid, 60s);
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
