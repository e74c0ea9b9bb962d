#include "app/SettingsTime.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "platform/base/Format.h"
#include "platform/base/Rounding.h"
#include "platform/base/StringUtils.h"

namespace {

std::string ClockText(int64_t totalSeconds) {
  return Format("%.2d:%.2d:%.2d", {totalSeconds / 3600, totalSeconds / 60 % 60, totalSeconds % 60});
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// 1 to MaxDigits decimal digits at pos; Count gets how many were read.
bool ReadNumber(std::string_view text, size_t& pos, size_t maxDigits, int& value, size_t* count = nullptr) {
  size_t n = 0;
  value = 0;
  while (pos < text.size() && IsDigit(text[pos]) && n < maxDigits) {
    value = value * 10 + (text[pos] - '0');
    ++pos;
    ++n;
  }
  if (count) *count = n;
  return n > 0 && (pos >= text.size() || !IsDigit(text[pos]));
}

enum class TMarker { None, AM, PM };

struct TMarkerText {
  const char* text;
  TMarker marker;
};

// The AM and PM designators of the locales that use a 12-hour clock by
// default; longer forms first so "a.m." is not taken for "a".
constexpr TMarkerText Markers[] = {
    {"a.m.", TMarker::AM},
    {"p.m.", TMarker::PM},
    {"am", TMarker::AM},
    {"pm", TMarker::PM},
    {"\xE4\xB8\x8A\xE5\x8D\x88", TMarker::AM},  // zh
    {"\xE4\xB8\x8B\xE5\x8D\x88", TMarker::PM},  // zh
    {"\xE5\x8D\x88\xE5\x89\x8D", TMarker::AM},  // ja
    {"\xE5\x8D\x88\xE5\xBE\x8C", TMarker::PM},  // ja
    {"\xEC\x98\xA4\xEC\xA0\x84", TMarker::AM},  // ko
    {"\xEC\x98\xA4\xED\x9B\x84", TMarker::PM},  // ko
};

// Takes an AM/PM marker off the start or the end of Text. A Latin marker
// stands apart from the digits before it only by a blank at the start
// ("PM 2:30"), and may touch them at the end ("2:30PM").
TMarker TakeMarker(std::string_view& text) {
  for (const TMarkerText& m : Markers) {
    const std::string_view mark(m.text);
    if (text.size() <= mark.size()) continue;
    const bool latin = static_cast<unsigned char>(mark[0]) < 0x80;
    if (SameText(text.substr(0, mark.size()), mark) && (!latin || IsBlank(text[mark.size()]))) {
      text = TrimView(text.substr(mark.size()));
      return m.marker;
    }
    const size_t at = text.size() - mark.size();
    if (SameText(text.substr(at), mark) && (IsBlank(text[at - 1]) || IsDigit(text[at - 1]))) {
      text = TrimView(text.substr(0, at));
      return m.marker;
    }
  }
  return TMarker::None;
}

// "h:nn[:ss[.zzz]]" or "h.nn[.ss]", the whole of Text.
bool ParseClock(std::string_view text, int maxHours, TDateTime& value) {
  text = TrimView(text);
  const TMarker marker = TakeMarker(text);
  size_t pos = 0;
  int h = 0, n = 0, s = 0, ms = 0;
  if (!ReadNumber(text, pos, 4, h) || pos >= text.size()) return false;
  const char sep = text[pos];
  if (sep != ':' && sep != '.') return false;
  ++pos;
  if (!ReadNumber(text, pos, 2, n)) return false;
  if (pos < text.size() && text[pos] == sep) {
    ++pos;
    if (!ReadNumber(text, pos, 2, s)) return false;
    if (sep == ':' && pos < text.size() && text[pos] == '.') {
      ++pos;
      size_t digits = 0;
      if (!ReadNumber(text, pos, 3, ms, &digits)) return false;
      for (; digits < 3; ++digits) ms *= 10;
    }
  }
  if (pos != text.size() || n > 59 || s > 59) return false;
  if (marker != TMarker::None) {
    if (h > 12) return false;
    if (h == 12) h = 0;
    if (marker == TMarker::PM) h += 12;
  } else if (h > maxHours) {
    return false;
  }
  value = (static_cast<double>(h) * 3600000.0 + n * 60000.0 + s * 1000.0 + ms) / MSecsPerDay;
  return true;
}

int FullYear(int year, size_t digits) {
  if (digits > 2) return year;
  return year < 50 ? 2000 + year : 1900 + year;
}

// A date at the start of Text; pos ends after it (and after a closing '.').
bool ParseDate(std::string_view text, TDateOrder order, size_t& pos, TDateTime& date) {
  int part[3];
  size_t digits[3];
  pos = 0;
  char sep = 0;
  for (int i = 0; i < 3; ++i) {
    if (!ReadNumber(text, pos, 4, part[i], &digits[i])) return false;
    if (i == 2) break;
    if (pos >= text.size()) return false;
    const char c = text[pos];
    if (c != '/' && c != '.' && c != '-') return false;
    if (sep && c != sep) return false;
    sep = c;
    ++pos;
    while (pos < text.size() && IsBlank(text[pos])) ++pos;  // "25. 12. 2026"
  }
  if (sep == '.' && pos < text.size() && text[pos] == '.') ++pos;

  int y, m, d;
  if (digits[0] >= 3 || order == TDateOrder::YMD) {
    y = FullYear(part[0], digits[0]);
    m = part[1];
    d = part[2];
    return TryEncodeDate(y, m, d, date);
  }
  y = FullYear(part[2], digits[2]);
  const bool monthFirst = order == TDateOrder::MDY;
  m = monthFirst ? part[0] : part[1];
  d = monthFirst ? part[1] : part[0];
  // A date only the other order can read was written in that order.
  return TryEncodeDate(y, m, d, date) || TryEncodeDate(y, d, m, date);
}

bool ParseDays(std::string_view text, TDateTime& value) {
  double v = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), v);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

}  // namespace

std::string TimeOfDayText(TDateTime Value) {
  if (!std::isfinite(Value)) return ClockText(0);
  int64_t seconds = Round(std::fabs(Frac(Value)) * SecsPerDay);
  if (seconds >= 86400) seconds = 0;
  return ClockText(seconds);
}

std::string TimeLengthText(TDateTime Value) {
  if (!std::isfinite(Value) || Value <= 0) return ClockText(0);
  // Lengths beyond any up-down's range are capped rather than overflowing.
  const double seconds = std::min(Value * SecsPerDay, 9999.0 * 3600.0 + 3599.0);
  return ClockText(Round(seconds));
}

bool ParseSettingsTime(std::string_view Text, int MaxHours, TDateTime& Value) {
  return ParseClock(Text, MaxHours, Value);
}

bool ParseSettingsDateTime(std::string_view Text, TDateOrder Order, TDateTime& Value) {
  const std::string_view text = TrimView(Text);
  if (text.empty()) return false;
  size_t pos = 0;
  TDateTime date = 0;
  if (ParseDate(text, Order, pos, date)) {
    if (pos == text.size()) {
      Value = date;
      return true;
    }
    if (text[pos] != 'T' && !IsBlank(text[pos])) return false;
    TDateTime time = 0;
    if (!ParseClock(text.substr(pos + 1), 23, time)) return false;
    Value = CombineDateTime(date, time);
    return true;
  }
  TDateTime time = 0;
  if (ParseClock(text, 23, time)) {
    Value = time;
    return true;
  }
  return ParseDays(text, Value);
}
