/*
 * Stores a task's skip rule and its two program lists as keys of one ini section and reads them
 * back. Each list is a count key plus keys numbered from 1, so reading, writing and copying must
 * agree on that naming and on the cap. Reading replaces out-of-range rule values by defaults,
 * while writing clears the old numbered keys first, so a shorter list leaves no leftovers.
 */
#include "app/task/TaskListSettings.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/task/ConfigFile.h"

namespace {

// A missing count key gives nullopt, which stays distinct from a count of 0, an empty list.
std::optional<std::vector<std::string>> ReadPaths(const TMemIniFile& ini, const std::string& name) {
  const std::string countKey = name + "Count";
  if (!ini.ValueExists(SettingsSection, countKey)) return std::nullopt;
  long long count = ini.ReadInteger(SettingsSection, countKey, 0);
  if (count < 0) count = 0;
  if (count > MaxSavedProcessPaths) count = MaxSavedProcessPaths;
  std::vector<std::string> paths;
  for (long long i = 1; i <= count; ++i) {
    std::string path = ini.ReadString(SettingsSection, name + std::to_string(i), "");
    // A missing or empty entry is skipped, so the list can be shorter than its count.
    if (!path.empty()) paths.push_back(std::move(path));
  }
  return paths;
}

bool FitsOnOneLine(const std::string& path) {
  return !path.empty() && path.find_first_of("\r\n") == std::string::npos && path.front() != ' ' &&
         path.back() != ' ';
}

void WritePaths(TMemIniFile& ini, const std::string& name,
                const std::optional<std::vector<std::string>>& paths) {
  const std::string countKey = name + "Count";
  // Must be read before the count key is deleted below: it tells which numbered keys to remove.
  const long long oldCount = ini.ReadInteger(SettingsSection, countKey, 0);
  for (long long i = 1; i <= std::min<long long>(oldCount, MaxSavedProcessPaths); ++i)
    ini.DeleteKey(SettingsSection, name + std::to_string(i));
  ini.DeleteKey(SettingsSection, countKey);
  // Without a list no count key is left, so ReadPaths gives nullopt again.
  if (!paths) return;
  int n = 0;
  for (const std::string& path : *paths) {
    if (!FitsOnOneLine(path) || n == MaxSavedProcessPaths) continue;
    // The number grows only for paths written, so there are no gaps: if the second of three is
    // refused, the third becomes entry 2.
    ini.WriteString(SettingsSection, name + std::to_string(++n), path);
  }
  ini.WriteInteger(SettingsSection, countKey, n);
}

}  // namespace

void ReadTaskLists(const TMemIniFile& Ini, TShutDownTask& TaskInfo) {
  TaskInfo.enableSkip = Ini.ReadBool(SettingsSection, "enableSkip", false);
  const long long act = Ini.ReadInteger(SettingsSection, "skipAct", 1);
  TaskInfo.skipAct = act == 0 ? 0 : 1;
  // Held as long long until the range check is done, so a huge number cannot wrap into the range
  // when narrowed to int.
  const long long minutes = Ini.ReadInteger(SettingsSection, "skipTime", DefaultSkipMinutes);
  TaskInfo.skipTime =
      minutes < MinSkipMinutes || minutes > MaxSkipMinutes ? DefaultSkipMinutes : static_cast<int>(minutes);
  TaskInfo.skipProcess = ReadPaths(Ini, "SkipProcess");
  TaskInfo.closeProcess = ReadPaths(Ini, "CloseProcess");
}

void WriteTaskLists(TMemIniFile& Ini, const TShutDownTask& TaskInfo) {
  Ini.WriteBool(SettingsSection, "enableSkip", TaskInfo.enableSkip);
  Ini.WriteInteger(SettingsSection, "skipAct", TaskInfo.skipAct);
  Ini.WriteInteger(SettingsSection, "skipTime", TaskInfo.skipTime);
  WritePaths(Ini, "SkipProcess", TaskInfo.skipProcess);
  WritePaths(Ini, "CloseProcess", TaskInfo.closeProcess);
}

void CopyTaskLists(const TMemIniFile& From, TMemIniFile& To) {
  const auto copy = [&](const std::string& key) {
    if (From.ValueExists(SettingsSection, key))
      To.WriteString(SettingsSection, key, From.ReadString(SettingsSection, key, ""));
    else
      To.DeleteKey(SettingsSection, key);
  };
  for (const char* key : {"enableSkip", "skipAct", "skipTime"}) copy(key);
  for (const std::string name : {"SkipProcess", "CloseProcess"}) {
    const std::string countKey = name + "Count";
    // Every numbered key a count up to the cap can reach, present or not.
    long long count = std::max<long long>(From.ReadInteger(SettingsSection, countKey, 0),
                                          To.ReadInteger(SettingsSection, countKey, 0));
    count = std::clamp<long long>(count, 0, MaxSavedProcessPaths);
    // Copied only after both counts are read: with 2 paths in From and 5 in To, entries 3 to 5
    // still get deleted from To.
    copy(countKey);
    for (long long i = 1; i <= count; ++i) copy(name + std::to_string(i));
  }
}
