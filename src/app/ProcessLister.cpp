#include "app/ProcessLister.h"

#include <unistd.h>

TProcessLister SystemProcessLister() {
  return [] { return ProcessSnapshot::Take().Entries(); };
}

bool IsUntouchablePid(pid_t Pid) {
  return Pid <= 1 || Pid == getpid();
}
