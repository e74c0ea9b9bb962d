// The program lists and exclusion rule read from "config.ini": any bytes give
// a bounded task, and what is written back reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/TaskListSettings.h"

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
  if (back.enableSkip != task.enableSkip || back.skipAct != task.skipAct || back.skipTime != task.skipTime) abort();
  return 0;
}
