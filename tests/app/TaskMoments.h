#pragma once

#include <cstdio>
#include <string>

#include "app/task/ShutDownTask.h"
#include "platform/base/DateTime.h"

// How the scheduler's tests write moments and day sets.

inline TDateTime At(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0) {
  return EncodeDateTime(y, mo, d, h, mi, s, ms);
}

// A moment as text, so a failed comparison reads as a date and time.
inline std::string Show(TDateTime t) {
  if (t <= 0) return std::to_string(t);
  int y, mo, d, h, mi, s, ms;
  DecodeDateTime(t, y, mo, d, h, mi, s, ms);
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", y, mo, d, h, mi, s, ms);
  return text;
}

// The day set holding day n alone.
constexpr TDaySet Day(int n) {
  return TDaySet{1} << n;
}
