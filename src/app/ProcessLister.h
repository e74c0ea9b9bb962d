#pragma once

#include <sys/types.h>

#include <functional>
#include <vector>

#include "platform/system/process/ProcessTable.h"

// The running processes, as a list of (pid, image path, name). The program
// reads /proc; tests hand in their own list.
using TProcessLister = std::function<std::vector<ProcessEntry>()>;
TProcessLister SystemProcessLister();

// Slumbra itself and the init process are never offered nor closed.
bool IsUntouchablePid(pid_t Pid);
