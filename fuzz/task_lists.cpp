// The program lists and exclusion rule read from "config.ini": any bytes give
// a bounded task, and what is written back (or kept) reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/task/ConfigFile.h"
#include "app/task/TaskListSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemIniFile ini;
  ini.LoadFromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  TShutDownTask task;
  ReadTaskLists(ini, task);
  if (task.skipProcess && task.skipProcess->size() > MaxSavedProcessPaths) abort();
  if (task.skipTime < 1 || task.skipTime > 30) abort();

  TMemIniFile out;
  WriteTaskLists(out, task);
  TShutDownTask back;
  ReadTaskLists(out, back);
  if (back.enableSkip != task.enableSkip || back.skipAct != task.skipAct || back.skipTime != task.skipTime)
    abort();

  // Lists kept through a save that never loaded them read back as they were.
  TMemIniFile kept;
  kept.WriteString(SettingsSection, "SkipProcessCount", "3");
  kept.WriteString(SettingsSection, "SkipProcess3", "left over");
  CopyTaskLists(ini, kept);
  TShutDownTask same;
  ReadTaskLists(kept, same);
  if (same.enableSkip != task.enableSkip || same.skipAct != task.skipAct || same.skipTime != task.skipTime ||
      same.skipProcess != task.skipProcess || same.closeProcess != task.closeProcess)
    abort();
  return 0;
}
