#pragma once

// Runs the real slumbra executable in a private home with the log power
// backend, so nothing here touches the session or the power state.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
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

namespace e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

inline const std::string kProgram = SLUMBRA_BINARY_DIR "/src/app/slumbra";

inline int CountLines(const std::string& text, const std::string& line) {
  std::istringstream in(text);
  int n = 0;
  for (std::string l; std::getline(in, l);) n += l == line;
  return n;
}

inline bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = SteadyClock::now() + limit;
  while (SteadyClock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return done();
}

// The local time of day of a moment, as "config.ini" holds it.
inline std::string TimeOfDay(std::time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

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

}  // namespace e2e
