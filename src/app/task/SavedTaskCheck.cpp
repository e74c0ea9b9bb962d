#include "app/task/SavedTaskCheck.h"

#include <cstdint>
#include <optional>

#include "app/task/Config.h"
#include "app/task/ConfigFile.h"
#include "app/task/SettingsTime.h"
#include "app/task/ShutDownTask.h"
#include "platform/base/TextToValue.h"

namespace {

// The whole number stored under Key, as the settings reader reads it; none
// when the key is missing or holds something else.
std::optional<long long> StoredInteger(const TMemIniFile& ini, const char* key) {
  if (!ini.ValueExists(SettingsSection, key)) return std::nullopt;
  const long long a = ini.ReadInteger(SettingsSection, key, 0);
  const long long b = ini.ReadInteger(SettingsSection, key, 1);
  if (a != b) return std::nullopt;  // the reader fell back to its default
  return a;
}

std::string Bad(const char* key, const std::string& why) {
  return std::string("\"") + key + "\" " + why;
}

// An integer key that must lie within [low, high]; Required: it must be there.
std::string CheckRange(const TMemIniFile& ini, const char* key, long long low, long long high,
                       bool required) {
  if (!ini.ValueExists(SettingsSection, key)) return required ? Bad(key, "is missing") : std::string();
  const std::optional<long long> value = StoredInteger(ini, key);
  if (!value) return Bad(key, "is not a whole number");
  if (*value < low || *value > high)
    return Bad(
        key, "is " + std::to_string(*value) + ", not " + std::to_string(low) + " to " + std::to_string(high));
  return {};
}

std::string CheckTime(const TMemIniFile& ini, const char* key, int maxHours) {
  if (!ini.ValueExists(SettingsSection, key)) return Bad(key, "is missing");
  TDateTime value = 0;
  if (!TryStrToTime(ini.ReadString(SettingsSection, key, ""), maxHours, value))
    return Bad(key, "is not a time (\"" + ini.ReadString(SettingsSection, key, "") + "\")");
  return {};
}

// A day set holds days 1 to LastDay and at least one of them; bit 0 means no day.
std::string CheckDaySet(const TMemIniFile& ini, const char* key, int lastDay) {
  std::string problem = CheckRange(ini, key, INT32_MIN, UINT32_MAX, true);
  if (!problem.empty()) return problem;
  const uint32_t days = static_cast<uint32_t>(*StoredInteger(ini, key));
  const uint64_t allowed = ((uint64_t{1} << (lastDay + 1)) - 1) & ~uint64_t{1};
  if (days == 0 || (days & ~allowed) != 0)
    return Bad(key, "is not a set of days 1 to " + std::to_string(lastDay));
  return {};
}

}  // namespace

std::string SavedTaskProblem(const TMemIniFile& Ini) {
  // Lengths are stored as "hh:nn:ss" of up to this many hours.
  constexpr int MaxLengthHours = 9999;
  for (std::string problem :
       {CheckRange(Ini, "Action", csShutdown, csKill, true),
        CheckRange(Ini, "TimeCase", stSpacial, stRepeat, true),
        CheckRange(Ini, "RemberTime", 0, MaxRemindMinutes, false), CheckRange(Ini, "skipAct", 0, 1, false),
        CheckRange(Ini, "skipTime", MinSkipMinutes, MaxSkipMinutes, false),
        CheckRange(Ini, "CloseProcessCount", 0, INT32_MAX, false),
        CheckRange(Ini, "SkipProcessCount", 0, INT32_MAX, false)})
    if (!problem.empty()) return problem;

  switch (*StoredInteger(Ini, "TimeCase")) {
    case stDaily:
      return CheckTime(Ini, "DialyTime", 23);
    case stWeekly:
    case stMonthly: {
      std::string problem = CheckTime(Ini, "DialyTime", 23);
      if (!problem.empty()) return problem;
      return *StoredInteger(Ini, "TimeCase") == stWeekly ? CheckDaySet(Ini, "PeriodW", 7)
                                                         : CheckDaySet(Ini, "PeriodM", 31);
    }
    case stRepeat:
      return CheckTime(Ini, "FromTime", MaxLengthHours);
    case stOnidle:
      return CheckTime(Ini, "IdleTime", MaxLengthHours);
    default:
      return {};
  }
}
