#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/system/process/ProcessTable.h"

// The running processes, as a list of (pid, image path, name, identity). The
// program reads /proc; tests hand in their own list.
using TProcessLister = std::function<std::vector<ProcessEntry>()>;
// The user's programs from /proc, without the program's own processes (this
// one, other copies of ExeFileName and the web helper beside it, with what
// the helper started). ExeFileName empty: this process's executable.
TProcessLister SystemProcessLister(std::string ExeFileName = {});
