#pragma once

#include <string>

#include "platform/base/DateTime.h"

// A countdown, interval or idle time as the hour and minute boxes give it.
struct TTaskLength {
  int Hours = 0;
  int Minutes = 0;
  bool operator==(const TTaskLength&) const = default;
};

// The boxes' texts as a length; a text that is not a whole number counts as 0.
TTaskLength ReadTaskLength(const std::string& HourText, const std::string& MinuteText);

// (hours * 60 + minutes) / 1440.
TDateTime TaskLengthTime(const TTaskLength& Length);

// The length Time (a day fraction) in whole hours and minutes; a whole day or
// more keeps its hours (24:00 stays 24 hours).
TTaskLength TaskLengthOf(TDateTime Time);
