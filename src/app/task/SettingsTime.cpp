/*
 * Turns day-based values into clock text, rounding to whole seconds before splitting them, so a
 * carry reaches minutes and hours.
 */
#include "app/task/SettingsTime.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/base/Format.h"
#include "platform/base/Rounding.h"

namespace {

// Hours are not wrapped at 24: 90000 seconds gives "25:00:00".
std::string ClockText(int64_t totalSeconds) {
  return Format("%.2d:%.2d:%.2d", {totalSeconds / 3600, totalSeconds / 60 % 60, totalSeconds % 60});
}

}  // namespace

// 23:59:59.7 rounds up to 86400 seconds, which becomes "00:00:00" because a time of day has no
// hour 24.
std::string TimeOfDayText(TDateTime Value) {
  if (!std::isfinite(Value)) return ClockText(0);
  int64_t seconds = Round(std::fabs(Frac(Value)) * SecsPerDay);
  if (seconds >= 86400) seconds = 0;
  return ClockText(seconds);
}

// Zero, negative and non-finite lengths give "00:00:00"; the longest text is "9999:59:59".
std::string TimeLengthText(TDateTime Value) {
  if (!std::isfinite(Value) || Value <= 0) return ClockText(0);
  // Lengths beyond any up-down's range are capped rather than overflowing.
  const double seconds = std::min(Value * SecsPerDay, 9999.0 * 3600.0 + 3599.0);
  return ClockText(Round(seconds));
}
