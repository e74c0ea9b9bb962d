/*
 * Loads day names, month names and a date pattern from the C library's locale data, and writes
 * dates with them. ForLocale fills in English words first and replaces them only when every item
 * could be read as valid UTF-8. ShortDate later expands the stored pattern itself, without asking
 * the locale again. The text helpers all step through NextChar, so none of them cuts a character
 * in two.
 */
#include "quorui/dates/QuorCalendarTexts.h"

#include <langinfo.h>
#include <locale.h>

#include "platform/base/Utf.h"
#include "platform/system/info/LocaleIds.h"

namespace {

const char* const kEnglishDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kEnglishMonths[12] = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};

// Where the character at byte i ends.
size_t NextChar(std::string_view s, size_t i) {
  // Steps over one byte, then over continuation bytes (10xxxxxx): "月" at 0 ends at 3. The first
  // step is unconditional, so the callers' loops always advance, even on malformed text.
  ++i;
  while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  return i;
}

std::string Padded(int value, int width, bool pad) {
  std::string s = std::to_string(value);
  // Zeros only fill up to width and nothing is cut: 7 at width 2 gives "07", 123 stays "123".
  if (pad && int(s.size()) < width) s.insert(0, size_t(width) - s.size(), '0');
  return s;
}

}  // namespace

int Utf8Length(std::string_view Text) {
  int n = 0;
  for (size_t i = 0; i < Text.size(); i = NextChar(Text, i)) ++n;
  return n;
}

std::string Utf8Head(std::string_view Text, int Count) {
  size_t i = 0;
  for (int n = 0; n < Count && i < Text.size(); ++n) i = NextChar(Text, i);
  return std::string(Text.substr(0, i));
}

std::string Utf8CharAt(std::string_view Text, int Index) {
  size_t i = 0;
  for (int n = 0; n < Index && i < Text.size(); ++n) i = NextChar(Text, i);
  if (i >= Text.size()) return {};
  return std::string(Text.substr(i, NextChar(Text, i) - i));
}

std::string ColumnDayName(std::string_view Name, bool Chinese) {
  if (Chinese) return Utf8Length(Name) > 2 ? Utf8CharAt(Name, 2) : std::string(Name);
  return Utf8Head(Name, 4);
}

CalendarTexts CalendarTexts::ForLocale(std::string_view Locale) {
  CalendarTexts t;
  for (int i = 0; i < 7; ++i) t.ShortDayNames[size_t(i)] = kEnglishDays[i];
  for (int i = 0; i < 12; ++i) t.MonthNames[size_t(i)] = kEnglishMonths[i];
  t.ShortDateFormat = "%m/%d/%y";
  const std::string name = Locale.empty() ? UserTimeLocale() : std::string(Locale);
  t.Chinese = name.rfind("zh", 0) == 0;
  // A locale object of its own leaves the process's current locale untouched; only its time
  // category is loaded.
  locale_t loc = newlocale(LC_TIME_MASK, name.c_str(), static_cast<locale_t>(nullptr));
  if (loc == static_cast<locale_t>(nullptr)) return t;
  static const nl_item kDays[7] = {ABDAY_1, ABDAY_2, ABDAY_3, ABDAY_4, ABDAY_5, ABDAY_6, ABDAY_7};
  static const nl_item kMonths[12] = {MON_1, MON_2, MON_3, MON_4,  MON_5,  MON_6,
                                      MON_7, MON_8, MON_9, MON_10, MON_11, MON_12};
  CalendarTexts found = t;
  bool usable = true;
  // One bad item spoils the whole set but does not stop the reading. The text is copied into out
  // because the library's string must not be used after freelocale.
  auto read = [&](nl_item item, std::string& out) {
    const char* s = nl_langinfo_l(item, loc);
    if (!s || !*s || !IsValidUtf8(s)) {
      usable = false;
      return;
    }
    out = s;
  };
  for (int i = 0; i < 7; ++i) read(kDays[i], found.ShortDayNames[size_t(i)]);
  for (int i = 0; i < 12; ++i) read(kMonths[i], found.MonthNames[size_t(i)]);
  read(D_FMT, found.ShortDateFormat);
  freelocale(loc);
  // All of the locale's words or none: a mix would read in two languages.
  return usable ? found : t;
}

std::string CalendarTexts::ShortDate(TDateTime Date) const {
  int y = 0, m = 0, d = 0;
  DecodeDate(Date, y, m, d);
  std::string out;
  const std::string& f = ShortDateFormat;
  for (size_t i = 0; i < f.size(); ++i) {
    if (f[i] != '%' || i + 1 == f.size()) {
      out += f[i];
      continue;
    }
    char c = f[++i];
    // glibc's "%-d" asks for no padding.
    bool pad = true;
    // For "%-d" this moves on to the 'd', so day 5 gives "5" instead of "05".
    if (c == '-' && i + 1 < f.size()) pad = false, c = f[++i];
    switch (c) {
      case 'd':
        out += Padded(d, 2, pad);
        break;
      case 'e':
        // Pads with a space, not a zero: day 5 gives " 5".
        out += pad && d < 10 ? " " + Padded(d, 1, false) : Padded(d, 1, false);
        break;
      case 'm':
        out += Padded(m, 2, pad);
        break;
      case 'Y':
        out += Padded(y, 4, pad);
        break;
      case 'y':
        out += Padded(y % 100, 2, pad);
        break;
      case 'C':
        out += Padded(y / 100, 2, pad);
        break;
      case 'B':
        out += MonthNames[size_t(m - 1)];
        break;
      case 'b':
      case 'h':
        // The short month name is cut from the full one, "January" to "Jan"; a name of three
        // characters or fewer stays whole.
        out += Utf8Head(MonthNames[size_t(m - 1)], 3);
        break;
      case 'a':
        // DayOfWeek counts from 1 for Sunday, the array from 0.
        out += ShortDayNames[size_t(DayOfWeek(Date) - 1)];
        break;
      case 'F':
        out += Padded(y, 4, true) + "-" + Padded(m, 2, true) + "-" + Padded(d, 2, true);
        break;
      case 'D':
        out += Padded(m, 2, true) + "/" + Padded(d, 2, true) + "/" + Padded(y % 100, 2, true);
        break;
      case '%':
        out += '%';
        break;
      default:
        break;  // nothing a short date holds
    }
  }
  return out;
}
