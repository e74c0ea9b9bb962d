#pragma once

#include <array>
#include <string>

#include "platform/base/DateTime.h"

// How a date-time picker writes its value: the user's locale (date order and
// separators, the 12-hour clock and its marks, month names) and the format
// patterns it understands, with where each field lands in the text.

enum TQuorDateOrder { fdoYMD, FdoMDY, FdoDMY };

// The parts of a locale that the picker needs.
struct DateTimeLocale {
  // The short date as the C library gives it (a strftime pattern, "%m/%d/%Y").
  std::string ShortDate = "%m/%d/%y";
  std::string DateSeparator = "/";
  std::string TimeSeparator = ":";
  // The marks of the two halves of a 12-hour day; empty where the locale has none.
  std::string AMString = "AM";
  std::string PMString = "PM";
  // The locale writes its times on the 12-hour clock.
  bool Clock12 = false;
  std::array<std::string, 12> ShortMonthNames{};
  std::array<std::string, 12> LongMonthNames{};
};

// The time locale of that name ("" is the user's own: LC_ALL, LC_TIME, LANG);
// false, with Out untouched, when the C library cannot load it.
bool LoadDateTimeLocale(const std::string& Name, DateTimeLocale& Out);
// The user's own, read once; the C locale's values when it cannot be loaded.
const DateTimeLocale& UserDateTimeLocale();

// The order of year, month and day: the first letter of FormatStr, or when it
// is empty of the locale's short date; year first for anything else.
TQuorDateOrder DateOrderOf(const std::string& FormatStr, const DateTimeLocale& Locale);

enum DateTimeField { dfYear, dfMonth, dfDay, dfHour, dfMinute, dfSecond };

// A value written out, with the byte span of each numeric field in Text
// (Start -1 where the pattern has no such field).
struct FormattedDateTime {
  struct Span {
    int Start = -1, End = -1;
    bool Present() const { return Start >= 0; }
  };
  std::string Text;
  std::array<Span, 6> Fields{};
};

// Value written by Pattern: yy or yyyy (year), m, mm, mmm, mmmm (month; m or
// mm right after an hour or just before seconds
// means minutes), d, dd, h, hh, n, nn, s, ss, am/pm,
// a/p, ampm (the locale's marks), "/" and ":" (the locale's separators),
// quoted text as it stands, anything else as it stands. Hours run 1 to 12
// when the pattern has a half-day mark or Hour12 is set.
FormattedDateTime FormatPickerDateTime(const std::string& Pattern, TDateTime Value,
                                       const DateTimeLocale& Locale, bool Hour12 = false);

// The picker's own patterns: the date in the locale's order, or the time
// (hh:mm:ss; on the 12-hour clock without the half-day mark, which the
// picker's owner shows beside it).
std::string BuiltInDatePattern(TQuorDateOrder Order);
inline constexpr const char* kBuiltInTimePattern = "hh:mm:ss";
