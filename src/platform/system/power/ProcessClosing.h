#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/system/process/ProcessCloser.h"

// Closing the user's programs before an action.
class ProcessClosing {
 public:
  virtual ~ProcessClosing() = default;
  // Closes one process of the given image path (see CloseAndTerminateProcess).
  virtual CloseResult CloseProcess(pid_t pid, const std::string& imagePath) = 0;
  // Closes every given process of one image path; ended is true when all of
  // them ended, else error is the first failure. A backend that waits for
  // the processes closes them all together, with one grace period (as
  // ::CloseProcesses does); this default closes them one after another.
  virtual CloseResult CloseProcesses(const std::vector<pid_t>& pids, const std::string& imagePath);
};
