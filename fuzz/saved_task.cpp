// The check of a task saved as running: any "config.ini" bytes get an answer,
// and a task it lets through reads back with an action, a trigger and the
// values that trigger needs all in range.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/task/ConfigFile.h"
#include "app/task/SavedTaskCheck.h"
#include "app/task/SettingsTime.h"
#include "app/task/ShutDownTask.h"
#include "platform/base/TextToValue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemIniFile ini;
  ini.LoadFromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!SavedTaskProblem(ini).empty()) return 0;

  const long long action = ini.ReadInteger(SettingsSection, "Action", -1);
  const long long kind = ini.ReadInteger(SettingsSection, "TimeCase", -1);
  if (action < csShutdown || action > csKill || kind < stSpacial || kind > stRepeat) abort();
  TDateTime time = 0;
  if ((kind == stDaily || kind == stWeekly || kind == stMonthly) &&
      !TryStrToTime(ini.ReadString(SettingsSection, "DialyTime", ""), 23, time))
    abort();
  const uint32_t week = static_cast<uint32_t>(ini.ReadInteger(SettingsSection, "PeriodW", 0));
  if (kind == stWeekly && (week == 0 || (week & ~0xFEu) != 0)) abort();
  const uint32_t month = static_cast<uint32_t>(ini.ReadInteger(SettingsSection, "PeriodM", 0));
  if (kind == stMonthly && (month == 0 || (month & 1u) != 0)) abort();
  return 0;
}
