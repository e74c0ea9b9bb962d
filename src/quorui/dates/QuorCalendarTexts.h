#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/base/DateTime.h"

// The calendar's words from the C library's locale data: the short week-day
// names, the month names and the short date. A locale that cannot be loaded,
// or whose words are not UTF-8, gives the C locale's English words.
struct CalendarTexts {
  // Sunday first.
  std::array<std::string, 7> ShortDayNames;
  // January first.
  std::array<std::string, 12> MonthNames;
  // The locale's short-date format (strftime's %x).
  std::string ShortDateFormat;
  // The locale's language is Chinese.
  bool Chinese = false;

  // Locale "" is the user's own time locale (LC_ALL, LC_TIME, LANG).
  static CalendarTexts ForLocale(std::string_view Locale);
  // Date in ShortDateFormat.
  std::string ShortDate(TDateTime Date) const;
};

// A week-day name as the day view's columns show it: for Chinese a name of
// more than two characters ("星期一") keeps its third character only, any
// other name its first four.
std::string ColumnDayName(std::string_view Name, bool Chinese);

// The first Count characters (code points) of a UTF-8 text, and the
// character at Index ("" past the end).
std::string Utf8Head(std::string_view Text, int Count);
std::string Utf8CharAt(std::string_view Text, int Index);
int Utf8Length(std::string_view Text);
