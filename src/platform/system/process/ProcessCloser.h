#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/system/session/DesktopSession.h"

// How long closing waits at each step. The polite wait applies only when the
// process had windows to ask; SIGKILL follows the SIGTERM grace.
struct CloseTimings {
  int politeWaitMs = 2000;
  int termGraceMs = 3000;
  int killWaitMs = 2000;
};

struct CloseResult {
  bool ended = false;  // the process is not running any more (also when it was gone already)
  std::string error;   // why it is still running
};

// Ends one process: asks the desktop to close its top-level windows (when a
// desktop is given and the process has any), then SIGTERM, a bounded grace,
// then SIGKILL.
// Pid 1, the calling process and processes of another user are refused:
// left alone, with ended false and the reason in error.
// expectedIdentity (a ProcessIdentity key; for a plain program its image
// path), when not empty, guards against a reused pid and against another
// script of the same interpreter: a pid now running another program is left
// alone and counts as ended.
// Blocks for at most the sum of the timings; safe to call from any thread.
CloseResult CloseAndTerminateProcess(pid_t pid, const std::string& expectedIdentity = {},
                                     const CloseTimings& timings = {}, DesktopSession* desktop = nullptr);

// Ends the given processes of one program together (one grace period for
// all of them); ended is true when every one of them ended.
CloseResult CloseProcesses(const std::vector<pid_t>& pids, const std::string& expectedIdentity,
                           const CloseTimings& timings = {}, DesktopSession* desktop = nullptr);

// Ends every running process of the program with that identity; ended is
// true when all of them ended (also when none was running).
CloseResult CloseAllProcessesOf(const std::string& identity, const CloseTimings& timings = {},
                                DesktopSession* desktop = nullptr);
