/*
 * Converts between box texts, hour and minute lengths and day fractions, without checking any
 * range.
 */
#include "app/task/TaskLength.h"

#include <cstdint>

#include "platform/base/Rounding.h"
#include "platform/base/TextToValue.h"

TTaskLength ReadTaskLength(const std::string& HourText, const std::string& MinuteText) {
  return {StrToIntDef(HourText, 0, IntDigits::Decimal), StrToIntDef(MinuteText, 0, IntDigits::Decimal)};
}

TDateTime TaskLengthTime(const TTaskLength& Length) {
  return static_cast<double>(int64_t{Length.Hours} * 60 + Length.Minutes) / MinsPerDay;
}

TTaskLength TaskLengthOf(TDateTime Time) {
  // Whole minutes of the length, so 1.0 (24 hours) is not read back as 0:00.
  const int64_t totalMinutes = Round(Time * MinsPerDay);
  // 0.0625 is 90 minutes and gives 1 and 30; a negative time gives no positive part, since both
  // operations truncate toward zero.
  return {static_cast<int>(totalMinutes / 60), static_cast<int>(totalMinutes % 60)};
}
