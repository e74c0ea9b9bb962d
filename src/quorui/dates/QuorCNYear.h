#pragma once

#include <string>

#include "platform/base/DateTime.h"

// Chinese lunar dates from a table of lunar years 1990 to 2050, for the
// calendar's day names. A lunar date is packed into one integer:
// year * 512 + month * 32 + day, plus kCNLeapMonthFlag in a leap month;
// 0 means the day lies outside the table.
inline constexpr int kCNLeapMonthFlag = 0x200000;

// The packed lunar date of Date's whole day (the time of day is cut off).
int GetCNLunarDate(TDateTime Date);
// Kind 2 names a month (1 is "正"), Kind 3 a day (1 to 10 take "初"); above
// 10 both read as tens, "十" and units ("十一", "二十", "三十").
std::string CNNumeralText(int Value, int Kind);
// The lunar day's name, or "No Result" outside the table.
std::string GetCNDayText(TDateTime Date);
// The lunar month and day ("正月初一"), or "No Result" outside the table.
// Neither text marks a leap month.
std::string GetCNMonthDayText(TDateTime Date);
