/*
 * Runs a command and folds a failed start, a timeout and the exit code into one number; the
 * redirection switches just return false.
 */
#include "public/ProcessHelpers.h"

#include "platform/system/shell/Spawn.h"

int RunAndWait(std::string_view CommandLine, int /*ShowWindow*/, uint32_t TimeoutMs) {
  const RunResult r = RunProgramAndWait(SplitCommandLine(CommandLine), TimeoutMs);
  if (!r.started) return -1;
  if (r.timedOut) return WAIT_TIMEOUT;
  return r.exitCode;
}

bool DisableWow64Redirection() {
  return false;
}
bool EnableWow64Redirection() {
  return false;
}
