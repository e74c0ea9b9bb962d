/*
 * Forks an X server that picks its own display number, and blocks in the constructor until that
 * number arrives through a pipe. The destructor terminates the child and reaps it.
 */
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

// A private Xvfb for one test, found through -displayfd; stopped with the object.
class XvfbServer {
 public:
  XvfbServer() {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(out[0]);
      std::string fd = std::to_string(out[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "640x480x24",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    // While the parent held a write end, read could never report end of file for a child that
    // exits without writing.
    close(out[1]);
    char buffer[32] = {};
    size_t used = 0;
    while (used < sizeof(buffer) - 1) {
      ssize_t n = read(out[0], buffer + used, sizeof(buffer) - 1 - used);
      if (n <= 0) break;
      used += static_cast<size_t>(n);
      if (buffer[used - 1] == '\n') break;
    }
    close(out[0]);
    // Drops the newline: "99\n" has used 3 and gives ":99".
    if (used > 1) display_ = ":" + std::string(buffer, used - 1);
  }
  ~XvfbServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  // Empty when Xvfb could not start.
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};
