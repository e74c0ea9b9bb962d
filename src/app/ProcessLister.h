#pragma once

#include <functional>
#include <vector>

#include "platform/system/process/ProcessTable.h"

// The running processes, as a list of (pid, image path, name). The program
// reads /proc; tests hand in their own list.
using TProcessLister = std::function<std::vector<ProcessEntry>()>;
TProcessLister SystemProcessLister();
