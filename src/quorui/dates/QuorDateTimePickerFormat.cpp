/*
 * Turns a locale's conventions, a pattern and a value into the picker's text, and records where
 * each number stands in it. LoadDateTimeLocale reads the C library's locale data, taking
 * separators and clock from its strftime patterns once their composite conversions are spelled
 * out; UserDateTimeLocale keeps one such result for the whole program. DateOrderOf and
 * BuiltInDatePattern settle which field comes first, and FormatPickerDateTime writes the value.
 * Two notations meet here: percent conversions belong to the locale data, while picker patterns
 * use runs of letters such as mm/dd/yyyy.
 */
#include "quorui/dates/QuorDateTimePickerFormat.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// A strftime pattern with the composite conversions spelled out, so that the
// order and the separators can be read from it.
std::string ExpandStrftime(const std::string& Pattern, const char* AmPmTime) {
  std::string out;
  for (size_t i = 0; i < Pattern.size(); ++i) {
    if (Pattern[i] != '%' || i + 1 >= Pattern.size()) {
      out += Pattern[i];
      continue;
    }
    // Flags and widths (%-d, %02m, %Ey) do not change what is written.
    size_t j = i + 1;
    while (j < Pattern.size() && (std::strchr("_-0^#EO", Pattern[j]) || std::isdigit(uint8_t(Pattern[j]))))
      ++j;
    // A pattern that ends in the middle of a conversion loses that piece; a lone percent sign at
    // the very end was already copied as text.
    if (j >= Pattern.size()) break;
    switch (Pattern[j]) {
      case 'D':
        out += "%m/%d/%y";
        break;
      case 'F':
        out += "%Y-%m-%d";
        break;
      case 'T':
        out += "%H:%M:%S";
        break;
      case 'R':
        out += "%H:%M";
        break;
      case 'r':
        out += AmPmTime && *AmPmTime ? AmPmTime : "%I:%M:%S %p";
        break;
      default:
        // Written back without flags or width: "%-d.%-m.%Y" becomes "%d.%m.%Y". The readers of the
        // result count on the letter standing right after the percent sign.
        out += '%';
        out += Pattern[j];
    }
    i = j;
  }
  return out;
}

// The letter class of a strftime conversion: 'y', 'm', 'd', 'h' (hours), 'M'
// (minutes), 's', or 0 for anything else.
char ConversionKind(char c) {
  switch (c) {
    case 'Y':
    case 'y':
    case 'C':
    case 'G':
    case 'g':
      return 'y';
    case 'm':
    case 'b':
    case 'B':
    case 'h':
      return 'm';
    case 'd':
    case 'e':
      return 'd';
    case 'H':
    case 'I':
    case 'k':
    case 'l':
      return 'h';
    case 'M':
      return 'M';
    case 'S':
      return 's';
  }
  return 0;
}

// The text between the first conversion of kind First and the conversion after it.
std::string SeparatorAfter(const std::string& Expanded, char First) {
  for (size_t i = 0; i + 1 < Expanded.size(); ++i) {
    if (Expanded[i] != '%') continue;
    const bool hit = ConversionKind(Expanded[i + 1]) == First;
    // Steps over the letter, so that the second sign of "%%" is not taken for the start of a
    // conversion.
    i += 1;
    if (!hit) continue;
    std::string sep;
    for (size_t j = i + 1; j < Expanded.size() && Expanded[j] != '%'; ++j) sep += Expanded[j];
    return sep;
  }
  return {};
}

std::string TwoDigits(int v) {
  char b[16];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}

std::string FourDigits(int v) {
  char b[16];
  std::snprintf(b, sizeof b, "%04d", v);
  return b;
}

// The word in what must be in lower case, since only s is folded.
bool StartsWithNoCase(const std::string& s, size_t at, const char* what) {
  for (size_t k = 0; what[k]; ++k)
    if (at + k >= s.size() || std::tolower(uint8_t(s[at + k])) != what[k]) return false;
  return true;
}

// The pattern writes a half-day mark, so its hours are 12-hour ones. The
// locale's own marks count only where it has them: without, "ampm" writes
// nothing and the hours stay on the 24-hour clock, or 23:30 would read as 11:30.
bool HasHalfDayMark(const std::string& p, const DateTimeLocale& Locale) {
  bool quoted = false;
  char quote = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    if (quoted) {
      quoted = p[i] != quote;
      continue;
    }
    if (p[i] == '\'' || p[i] == '"') {
      quoted = true;
      quote = p[i];
    } else if (StartsWithNoCase(p, i, "am/pm") || StartsWithNoCase(p, i, "a/p") ||
               (StartsWithNoCase(p, i, "ampm") && !Locale.AMString.empty() && !Locale.PMString.empty())) {
      return true;
    }
  }
  return false;
}

// The next letter of the pattern from At on is an s: an m just before seconds means minutes.
bool SecondsFollow(const std::string& p, size_t At) {
  // Skips digits and punctuation: after the mm of "mm:ss" the colon is passed and the s found.
  for (size_t k = At; k < p.size(); ++k)
    if (std::isalpha(uint8_t(p[k]))) return std::tolower(uint8_t(p[k])) == 's';
  return false;
}

}  // namespace

// Returns false and leaves Out untouched when the system does not know the locale.
bool LoadDateTimeLocale(const std::string& Name, DateTimeLocale& Out) {
  const locale_t loc = newlocale(LC_TIME_MASK, Name.c_str(), static_cast<locale_t>(nullptr));
  if (loc == static_cast<locale_t>(nullptr)) return false;
  DateTimeLocale l;
  const char* ampmTime = nl_langinfo_l(T_FMT_AMPM, loc);
  l.ShortDate = nl_langinfo_l(D_FMT, loc);
  const std::string date = ExpandStrftime(l.ShortDate, ampmTime);
  const std::string time = ExpandStrftime(nl_langinfo_l(T_FMT, loc), ampmTime);
  // The separator after the first field of each: "/" in 03/15/2024, "." in 15.03.2024.
  const char firstDate = [&] {
    // Passes over conversions without a class, such as a weekday, so "%a %d.%m.%Y" gives 'd' and
    // the separator ".".
    for (size_t i = 0; i + 1 < date.size(); ++i)
      if (date[i] == '%' && ConversionKind(date[i + 1])) return ConversionKind(date[i + 1]);
    return char(0);
  }();
  // An empty separator does not replace the one DateTimeLocale starts with.
  if (std::string s = SeparatorAfter(date, firstDate); !s.empty()) l.DateSeparator = s;
  if (std::string s = SeparatorAfter(time, 'h'); !s.empty()) l.TimeSeparator = s;
  l.AMString = nl_langinfo_l(AM_STR, loc);
  l.PMString = nl_langinfo_l(PM_STR, loc);
  // Searches the expanded pattern, where a 12-hour %r has already become its parts and flags are
  // gone.
  l.Clock12 = time.find("%I") != std::string::npos || time.find("%l") != std::string::npos;
  static const nl_item kShort[12] = {ABMON_1, ABMON_2, ABMON_3, ABMON_4,  ABMON_5,  ABMON_6,
                                     ABMON_7, ABMON_8, ABMON_9, ABMON_10, ABMON_11, ABMON_12};
  static const nl_item kLong[12] = {MON_1, MON_2, MON_3, MON_4,  MON_5,  MON_6,
                                    MON_7, MON_8, MON_9, MON_10, MON_11, MON_12};
  for (int i = 0; i < 12; ++i) {
    l.ShortMonthNames[size_t(i)] = nl_langinfo_l(kShort[i], loc);
    l.LongMonthNames[size_t(i)] = nl_langinfo_l(kLong[i], loc);
  }
  // The strings from nl_langinfo_l belong to loc, so it is freed only after the last one has been
  // read.
  freelocale(loc);
  Out = l;
  return true;
}

const DateTimeLocale& UserDateTimeLocale() {
  // Set up at the first call and kept, so later changes to the environment are not seen. The empty
  // name asks for the environment's locale; "C" steps in when that cannot be loaded.
  static const DateTimeLocale user = [] {
    DateTimeLocale l;
    if (!LoadDateTimeLocale("", l)) LoadDateTimeLocale("C", l);
    return l;
  }();
  return user;
}

TQuorDateOrder DateOrderOf(const std::string& FormatStr, const DateTimeLocale& Locale) {
  char first = 0;
  if (!FormatStr.empty()) {
    // Only the first character counts: "dd/mm/yyyy" gives day first, while a format that opens
    // with a quote or an hour falls through to year first.
    first = char(std::tolower(uint8_t(FormatStr[0])));
  } else {
    const std::string date = ExpandStrftime(Locale.ShortDate, nullptr);
    for (size_t i = 0; i + 1 < date.size() && !first; ++i)
      if (date[i] == '%') first = ConversionKind(date[++i]);
  }
  switch (first) {
    case 'm':
      return FdoMDY;
    case 'd':
      return FdoDMY;
  }
  return fdoYMD;
}

// The slashes are placeholders that FormatPickerDateTime replaces with the locale's separator.
std::string BuiltInDatePattern(TQuorDateOrder Order) {
  switch (Order) {
    case FdoMDY:
      return "mm/dd/yyyy";
    case FdoDMY:
      return "dd/mm/yyyy";
    case fdoYMD:
      break;
  }
  return "yyyy/mm/dd";
}

// Walks the pattern once, appending to the text and noting spans as byte offsets. With
// "dd/mm/yyyy", 15 March 2024 and the separator ".", it gives "15.03.2024" with the day at 0 to 2,
// the month at 3 to 5 and the year at 6 to 10.
FormattedDateTime FormatPickerDateTime(const std::string& Pattern, TDateTime Value,
                                       const DateTimeLocale& Locale, bool Hour12) {
  int y, mo, d, h, mi, s, ms;
  DecodeDateTime(Value, y, mo, d, h, mi, s, ms);
  const bool twelve = Hour12 || HasHalfDayMark(Pattern, Locale);
  FormattedDateTime out;
  std::string& t = out.Text;
  auto field = [&](DateTimeField f, const std::string& text) {
    auto& span = out.Fields[size_t(f)];
    // A field written twice keeps the span of its first place; the second is only text.
    if (!span.Present()) span = {int(t.size()), int(t.size() + text.size())};
    t += text;
  };
  // Set by an hour and cleared by the next field, not by separators, quoted text or half-day
  // marks, so the mm in "hh:mm" is read as minutes.
  bool afterHour = false;
  const std::string& p = Pattern;
  for (size_t i = 0; i < p.size();) {
    const char c = p[i];
    const char lc = char(std::tolower(uint8_t(c)));
    size_t run = 1;
    while (i + run < p.size() && std::tolower(uint8_t(p[i + run])) == lc) ++run;
    if (c == '\'' || c == '"') {
      // A quote that is never closed takes the rest of the pattern as text.
      const size_t end = p.find(c, i + 1);
      t += p.substr(i + 1, (end == std::string::npos ? p.size() : end) - i - 1);
      i = end == std::string::npos ? p.size() : end + 1;
      continue;
    }
    // Handled apart from the switch because a mark mixes letters, so its length and not the run
    // moves i on. Marks get no span and cannot be selected as a field.
    if (lc == 'a') {
      const bool am = h < 12;
      if (StartsWithNoCase(p, i, "am/pm")) {
        t += am ? "am" : "pm";
        i += 5;
      } else if (StartsWithNoCase(p, i, "a/p")) {
        t += am ? "a" : "p";
        i += 3;
      } else if (StartsWithNoCase(p, i, "ampm")) {
        t += am ? Locale.AMString : Locale.PMString;
        i += 4;
      } else {
        t += c;
        ++i;
      }
      continue;
    }
    switch (lc) {
      case 'y':
        field(dfYear, run <= 2 ? TwoDigits(y % 100) : FourDigits(y));
        afterHour = false;
        break;
      case 'm':
        // An m means minutes after an hour or before seconds, else the month. Three or more are a
        // month name even after an hour.
        if (run <= 2 && (afterHour || SecondsFollow(p, i + run))) {
          field(dfMinute, run == 1 ? std::to_string(mi) : TwoDigits(mi));
        } else if (run >= 3) {
          // A month name is added without a span, so FieldText is empty for a month written this
          // way.
          t += (run == 3 ? Locale.ShortMonthNames : Locale.LongMonthNames)[size_t(mo - 1)];
        } else {
          field(dfMonth, run == 1 ? std::to_string(mo) : TwoDigits(mo));
        }
        afterHour = false;
        break;
      case 'd':
        field(dfDay, run == 1 ? std::to_string(d) : TwoDigits(d));
        afterHour = false;
        break;
      case 'h': {
        // On the 12-hour clock 0 and 12 both show as 12, and 13 as 1.
        const int shown = twelve ? (h % 12 == 0 ? 12 : h % 12) : h;
        field(dfHour, run == 1 ? std::to_string(shown) : TwoDigits(shown));
        afterHour = true;
        break;
      }
      case 'n':
        field(dfMinute, run == 1 ? std::to_string(mi) : TwoDigits(mi));
        afterHour = false;
        break;
      case 's':
        field(dfSecond, run == 1 ? std::to_string(s) : TwoDigits(s));
        afterHour = false;
        break;
      case '/':
        // The locale's separator may be longer than one character; later spans still fit, as they
        // are taken from the text's length.
        for (size_t k = 0; k < run; ++k) t += Locale.DateSeparator;
        break;
      case ':':
        for (size_t k = 0; k < run; ++k) t += Locale.TimeSeparator;
        break;
      default:
        t.append(p, i, run);
    }
    i += run;
  }
  return out;
}
