/*
 * Reads integers, floating-point numbers, dates and times out of text and reports whether the text
 * was one. The small readers share a cursor: each moves pos past what it took and may leave it
 * moved when it fails, so a caller must give up or reset it. The public functions accept a result
 * only when the whole text was used, which is how trailing characters are refused. The two
 * date-time functions try a date first, then a time alone, and last a plain number of days.
 */
#include "platform/base/TextToValue.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

#include "platform/base/StringUtils.h"

namespace {

// Reads exactly `digits` decimal digits at pos.
bool ReadDigits(std::string_view text, size_t& pos, size_t digits, int& out) {
  // Checking the whole group first keeps the loop inside the text. pos moves only once every digit
  // has passed, so a failed read leaves it alone, though out may already be overwritten.
  if (pos + digits > text.size()) return false;
  out = 0;
  for (size_t i = 0; i < digits; ++i) {
    const char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  pos += digits;
  return true;
}

// "yyyy-mm-dd" at pos.
bool ParseIsoDate(std::string_view text, size_t& pos, TDateTime& out) {
  int y, m, d;
  // Each bounds test must stay before its text[pos++], or a text that ends early would be read
  // past its end. A mismatch still moves pos: "2026/01/02" fails with pos at 5.
  if (!ReadDigits(text, pos, 4, y) || pos >= text.size() || text[pos++] != '-' ||
      !ReadDigits(text, pos, 2, m) || pos >= text.size() || text[pos++] != '-' ||
      !ReadDigits(text, pos, 2, d))
    return false;
  return TryEncodeDate(y, m, d, out);
}

// "hh:nn", "hh:nn:ss" or "hh:nn:ss.zzz" at pos.
bool ParseIsoTime(std::string_view text, size_t& pos, TDateTime& out) {
  int h, n, s = 0, ms = 0;
  if (!ReadDigits(text, pos, 2, h) || pos >= text.size() || text[pos++] != ':' ||
      !ReadDigits(text, pos, 2, n))
    return false;
  // Seconds and milliseconds stay 0 when absent. Milliseconds need exactly three digits here, so
  // "12:30:15.5" is refused.
  if (pos < text.size() && text[pos] == ':') {
    ++pos;
    if (!ReadDigits(text, pos, 2, s)) return false;
    if (pos < text.size() && text[pos] == '.') {
      ++pos;
      if (!ReadDigits(text, pos, 3, ms)) return false;
    }
  }
  return TryEncodeTime(h, n, s, ms, out);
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
  // A digit left over after maxDigits is a failure, not a cut: with a limit of 2, "123" does not
  // become 12.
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
    // At least one character must remain beside the marker; the reads of text[mark.size()] and
    // text[at - 1] below rely on it.
    if (text.size() <= mark.size()) continue;
    // The cast matters where char is signed: bytes from 0x80 up would be negative and every marker
    // would count as Latin.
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

// One- and two-digit years fall in 1950 to 2049: 49 gives 2049 and 50 gives 1950. Three digits or
// more are taken as written, so the digit count is needed as well as the value.
int FullYear(int year, size_t digits) {
  if (digits > 2) return year;
  return year < 50 ? 2000 + year : 1900 + year;
}

// A date at the start of Text; pos ends after it (and after a closing '.').
bool ParseLocaleDate(std::string_view text, TDateOrder order, size_t& pos, TDateTime& date) {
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
    // Both separators must be the same, so "25/12-2026" is no date.
    if (sep && c != sep) return false;
    sep = c;
    ++pos;
    while (pos < text.size() && IsBlank(text[pos])) ++pos;  // "25. 12. 2026"
  }
  if (sep == '.' && pos < text.size() && text[pos] == '.') ++pos;

  int y, m, d;
  // A first part of three or four digits can only be a year, so "2026-12-25" reads the same in any
  // order.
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

}  // namespace

bool TryStrToInt64(std::string_view text, long long& out, TIntDigits digits) {
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (digits == TIntDigits::Decimal) {
    // Decimal digits only.
  } else if (!text.empty() && text[0] == '$') {
    base = 16;
    text.remove_prefix(1);
  } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  // Catches a bare sign or prefix such as "-" or "$", and a second sign as in "--5" or "$-5".
  if (text.empty() || text[0] == '-' || text[0] == '+') return false;
  unsigned long long magnitude = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  // from_chars stops quietly at the first character it can't use, so the end pointer must be
  // compared too: in Decimal mode "0x10" would otherwise read as 0.
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
  constexpr auto kMax = static_cast<unsigned long long>(std::numeric_limits<long long>::max());
  if (negative) {
    // The negative range reaches one further than the positive. That lowest value is assigned
    // directly, because its magnitude, 9223372036854775808, does not fit a long long to be
    // negated.
    if (magnitude > kMax + 1) return false;
    out = magnitude == kMax + 1 ? std::numeric_limits<long long>::min() : -static_cast<long long>(magnitude);
  } else {
    if (magnitude > kMax) return false;
    out = static_cast<long long>(magnitude);
  }
  return true;
}

int StrToIntDef(std::string_view Text, int Default, TIntDigits Digits) {
  long long value = 0;
  // Values outside int give Default and are not clamped: "3000000000" returns Default.
  if (!TryStrToInt64(Text, value, Digits) || value < INT_MIN || value > INT_MAX) return Default;
  return static_cast<int>(value);
}

bool TryStrToFloat(std::string_view text, double& out) {
  // from_chars takes a leading '-' but not a '+', so the plus is removed first.
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty() || text[0] == '+') return false;
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars also reads "inf" and "nan", which isfinite turns away.
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value))
    return false;
  out = value;
  return true;
}

bool TryStrToIsoDateTime(std::string_view text, TDateTime& out) {
  size_t pos = 0;
  TDateTime date = 0, time = 0;
  if (ParseIsoDate(text, pos, date)) {
    if (pos == text.size()) {
      out = date;
      return true;
    }
    // Once a valid date has been read, a bad remainder fails the whole text; the other forms are
    // not tried.
    if (text[pos] != ' ' && text[pos] != 'T') return false;
    ++pos;
    if (!ParseIsoTime(text, pos, time) || pos != text.size()) return false;
    out = CombineDateTime(date, time);
    return true;
  }
  // The failed date attempt may have moved pos, so the time must start again from 0.
  pos = 0;
  if (ParseIsoTime(text, pos, time) && pos == text.size()) {
    out = time;
    return true;
  }
  return TryStrToFloat(text, out);
}

bool TryStrToTime(std::string_view text, int maxHours, TDateTime& value) {
  text = TrimView(text);
  const TMarker marker = TakeMarker(text);
  size_t pos = 0;
  int h = 0, n = 0, s = 0, ms = 0;
  // Hours may have four digits because maxHours can exceed a day, for durations such as "100:30".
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
      // The digits are a decimal fraction, so ".5" is scaled to 500 ms and ".25" to 250.
      for (; digits < 3; ++digits) ms *= 10;
    }
  }
  if (pos != text.size() || n > 59 || s > 59) return false;
  if (marker != TMarker::None) {
    // On the 12-hour clock 12 counts as 0 before PM adds 12: 12 AM gives 0, 12 PM gives 12 and 2
    // PM gives 14. maxHours plays no part here.
    if (h > 12) return false;
    if (h == 12) h = 0;
    if (marker == TMarker::PM) h += 12;
  } else if (h > maxHours) {
    return false;
  }
  // The sum is done in double because 9999 hours in milliseconds would overflow an int. 6:00 is
  // 21600000 ms, or 0.25.
  value = (static_cast<double>(h) * 3600000.0 + n * 60000.0 + s * 1000.0 + ms) / MSecsPerDay;
  return true;
}

bool TryStrToDateTime(std::string_view Text, TDateOrder Order, TDateTime& Value) {
  const std::string_view text = TrimView(Text);
  if (text.empty()) return false;
  size_t pos = 0;
  TDateTime date = 0;
  if (ParseLocaleDate(text, Order, pos, date)) {
    if (pos == text.size()) {
      Value = date;
      return true;
    }
    if (text[pos] != 'T' && !IsBlank(text[pos])) return false;
    TDateTime time = 0;
    // TryStrToTime trims its text, so several blanks may stand between date and time.
    if (!TryStrToTime(text.substr(pos + 1), 23, time)) return false;
    Value = CombineDateTime(date, time);
    return true;
  }
  TDateTime time = 0;
  // The time goes before the number, so "12.30" is half past twelve, while "40000.5" has too many
  // digits for hours and is read as days.
  if (TryStrToTime(text, 23, time)) {
    Value = time;
    return true;
  }
  return TryStrToFloat(text, Value);
}
