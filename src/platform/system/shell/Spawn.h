#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Starting programs without a shell: the program is found on PATH and the
// arguments reach it as they are, so nothing in them is interpreted.

struct RunResult {
  bool started = false;   // false: the program could not be started (error says why)
  bool timedOut = false;  // the time-out ended the wait; the child was killed
  int exitCode = -1;      // the child's exit status, or 128 + signal when a signal ended it
  std::string error;
};

constexpr uint32_t WaitForever = 0xFFFFFFFFu;

// Runs argv[0] with argv and waits up to timeoutMs (WaitForever: no limit).
// On time-out the child and its process group are killed and reaped.
RunResult RunProgramAndWait(const std::vector<std::string>& argv, uint32_t timeoutMs);

// Starts argv[0] and returns at once; the child is reaped in the background.
// False with error set when it cannot be started.
bool StartProgram(const std::vector<std::string>& argv, std::string* error = nullptr);

// Starts argv[0] in a process group of its own with fd handed to it as its
// descriptor childFd, and returns its process id (0 with error set when it
// cannot start). The caller reaps it.
pid_t StartProgramWithFd(const std::vector<std::string>& argv, int fd, int childFd,
                         std::string* error = nullptr);

// Hands target to the desktop's opener (xdg-open) and returns whether it started.
bool OpenWithDesktop(const std::string& target, std::string* error = nullptr);

// Splits a command line into arguments: blanks separate them, double quotes
// group text with blanks, a backslash before a quote keeps the quote.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);
