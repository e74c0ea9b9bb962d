#pragma once

#include "app/task/ShutDownTask.h"
#include "platform/base/IniFile.h"

// The task's program lists and exclusion rule in "config.ini" (section
// "Settings"), so a task armed again at logon closes the same applications
// and keeps its rule. Older files without these keys give no lists and no rule.
//   enableSkip, skipAct, skipTime
//   SkipProcessCount, SkipProcess1..n, CloseProcessCount, CloseProcess1..n

// The most paths a list keeps; a damaged count cannot make reading run away.
constexpr int MaxSavedProcessPaths = 256;

void ReadTaskLists(const TMemIniFile& Ini, TShutDownTask& TaskInfo);
// Replaces the keys above. A path that cannot stand on one line is left out.
void WriteTaskLists(TMemIniFile& Ini, const TShutDownTask& TaskInfo);
// Puts the keys above into To exactly as From holds them (those From lacks
// stay absent), for a save that must keep lists it never loaded.
void CopyTaskLists(const TMemIniFile& From, TMemIniFile& To);
