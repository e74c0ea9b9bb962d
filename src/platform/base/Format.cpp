/*
 * Expands a format text and its typed arguments into one string, in a single pass from left to
 * right. Literal text is copied straight to the output; at a '%' the specifier is parsed, its
 * argument fetched, converted to text and padded. Parsing and fetching share one argument cursor,
 * so a '*' uses up an argument before the value itself is taken. Floating-point values become
 * decimal digits plus the place of the decimal point, are rounded in that form and then laid out
 * as fixed, scientific or general text. An error throws, so the caller never gets half a result.
 */
#include "platform/base/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/base/Exception.h"
#include "platform/base/StringUtils.h"

namespace {

// Widths and precisions come from language files; a huge one must not allocate gigabytes.
constexpr int kMaxField = 100000;
// Floating-point precision is capped like the class library caps it.
constexpr int kMaxFloatPrecision = 18;

struct Specifier {
  bool leftAlign = false;
  int width = -1;      // -1: none
  int precision = -1;  // -1: none
  char type = 0;       // lower case
};

// Keeps a view of the format and a pointer to the arguments, not copies, so both must outlive the
// object. Good for one Run, which moves the output away.
class Formatter {
 public:
  Formatter(std::string_view format, std::initializer_list<FormatArg> args)
      : format_(format), args_(args.begin()), count_(args.size()) {}

  std::string Run() {
    size_t pos = 0;
    while (pos < format_.size()) {
      const size_t percent = format_.find('%', pos);
      if (percent == std::string_view::npos) {
        out_.append(format_.substr(pos));
        break;
      }
      out_.append(format_.substr(pos, percent - pos));
      // Kept for Fail, because pos has moved on by the time an error is found.
      start_ = percent;
      pos = percent + 1;
      if (pos < format_.size() && format_[pos] == '%') {
        out_.push_back('%');
        ++pos;
        continue;
      }
      FormatOne(pos);
    }
    return std::move(out_);
  }

 private:
  [[noreturn]] void Fail(const std::string& reason) const {
    throw EConvertError("Format '" + std::string(format_) + "': " + reason + " at position " +
                        std::to_string(start_ + 1));
  }

  // Digits or '*' (taken from the next argument); -1 when neither is there.
  int ReadNumber(size_t& pos) {
    if (pos < format_.size() && format_[pos] == '*') {
      ++pos;
      // The width or precision comes before the value in the arguments: "%*d" with 5 and 42 pads
      // 42 to five characters. A negative width is an error here, not a request to align left.
      const int64_t value = Take<int64_t>("an integer", '*');
      if (value < 0 || value > kMaxField) Fail("'*' argument " + std::to_string(value) + " out of range");
      return static_cast<int>(value);
    }
    if (pos >= format_.size() || format_[pos] < '0' || format_[pos] > '9') return -1;
    int value = 0;
    while (pos < format_.size() && format_[pos] >= '0' && format_[pos] <= '9') {
      value = value * 10 + (format_[pos] - '0');
      // Checked after each digit, so value is at most 100000 before the next multiplication and
      // the int cannot overflow.
      if (value > kMaxField) Fail("number too large");
      ++pos;
    }
    return value;
  }

  // The next argument, which must hold a T (`what` names it for the error).
  template <class T>
  const T& Take(const char* what, char type) {
    // An index may have set next_ to a number past the end; this is where that is caught. The type
    // must match exactly: an integer given to "%f" is an error, not converted.
    if (next_ >= count_) Fail("missing argument " + std::to_string(next_));
    const FormatArg& arg = args_[next_++];
    if (const auto* value = std::get_if<T>(&arg.Value())) return *value;
    Fail("argument " + std::to_string(next_ - 1) + " is not " + what + " for '%" + type + "'");
  }

  void FormatOne(size_t& pos) {
    Specifier specifier;
    // An index ("%1:s") sets the argument and resets the order from there.
    const size_t afterPercent = pos;
    // Digits here may be an index or a width, and only the ':' after them tells. "%2:s" selects
    // argument 2; for "%2d" pos goes back so that the 2 is read again as the width.
    if (pos < format_.size() && format_[pos] >= '0' && format_[pos] <= '9') {
      const int index = ReadNumber(pos);
      if (pos < format_.size() && format_[pos] == ':')
        next_ = static_cast<size_t>(index), ++pos;
      else
        pos = afterPercent;
    } else if (pos + 1 < format_.size() && format_[pos] == '*' && format_[pos + 1] == ':') {
      ++pos;
      const int64_t value = Take<int64_t>("an integer", '*');
      if (value < 0) Fail("'*' index needs a non-negative argument");
      // Replaces the step Take just made: "%*:s" with 2, "a", "b" reads the 2, then formats
      // argument 2, which is "b".
      next_ = static_cast<size_t>(value);
      ++pos;
    }
    if (pos < format_.size() && format_[pos] == '-') {
      specifier.leftAlign = true;
      ++pos;
    }
    specifier.width = ReadNumber(pos);
    if (pos < format_.size() && format_[pos] == '.') {
      ++pos;
      specifier.precision = ReadNumber(pos);
      // Only a missing number fails: "%.0f" is valid and shows no decimals.
      if (specifier.precision < 0) Fail("precision expected after '.'");
    }
    if (pos >= format_.size()) Fail("incomplete specifier");
    const char type = format_[pos];
    specifier.type = LowerCaseChar(type);
    ++pos;

    std::string text;
    switch (specifier.type) {
      case 'd':
      case 'u':
      case 'x':
        text = FormatInteger(specifier, Take<int64_t>("an integer", specifier.type));
        break;
      case 'e':
      case 'f':
      case 'g':
      case 'n':
      case 'm':
        text = FormatFloat(specifier, Take<double>("a floating-point number", specifier.type));
        break;
      case 's':
        text = String(specifier, Take<std::string>("a string", 's'));
        break;
      default:
        Fail(std::string("unknown specifier '%") + type + "'");
    }
    Pad(specifier, text);
  }

  // The precision is a maximum length in characters; never cut a character in two.
  static std::string String(const Specifier& specifier, const std::string& value) {
    // A byte of the form 10xxxxxx continues a UTF-8 character, so the cut falls just before the
    // first byte of the character that is one too many. Precision 1 on a two-byte letter followed
    // by "a" keeps both bytes of the letter.
    if (specifier.precision < 0) return value;
    int chars = 0;
    for (size_t i = 0; i < value.size(); ++i) {
      if ((static_cast<unsigned char>(value[i]) & 0xC0) != 0x80) {
        if (chars == specifier.precision) return value.substr(0, i);
        ++chars;
      }
    }
    return value;
  }

  static std::string FormatInteger(const Specifier& specifier, int64_t value) {
    uint64_t magnitude;
    bool negative = false;
    if (specifier.type == 'd') {
      negative = value < 0;
      // Negating as unsigned also works for the lowest int64_t, whose positive value does not fit
      // in int64_t.
      magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    } else if (value < 0 && value >= INT32_MIN) {
      // A negative Integer shows as its 32-bit pattern, a wider one as its 64-bit pattern.
      magnitude = static_cast<uint32_t>(value);
    } else {
      magnitude = static_cast<uint64_t>(value);
    }
    // The longest result is 20 decimal digits. to_chars writes no terminator, so the length comes
    // from result.ptr.
    char buf[32];
    const auto result = std::to_chars(buf, buf + sizeof(buf), magnitude, specifier.type == 'x' ? 16 : 10);
    std::string digits(buf, result.ptr);
    if (specifier.type == 'x') digits = UpperCase(digits);
    // For integers the precision is a minimum number of digits, and the sign is added after the
    // zeros: "%.5d" of -42 gives "-00042".
    if (specifier.precision > static_cast<int>(digits.size()))
      digits.insert(0, static_cast<size_t>(specifier.precision) - digits.size(), '0');
    return negative ? "-" + digits : digits;
  }

  // Decimal digits of |value| to 17 significant places: value = 0.digits * 10^point.
  static void Digits(double value, std::string& digits, int& point) {
    // 1234.5 is written as 1.2345000000000000e+03, which gives the digits 12345000000000000 and
    // point 4. Zero gives all zeros and point 1.
    char buf[64];
    const auto result =
        std::to_chars(buf, buf + sizeof(buf), std::fabs(value), std::chars_format::scientific, 16);
    const std::string_view text(buf, static_cast<size_t>(result.ptr - buf));
    const size_t e = text.find('e');
    digits.clear();
    for (size_t i = 0; i < e; ++i)
      if (text[i] != '.') digits.push_back(text[i]);
    int exponent = 0;
    // from_chars does not accept a leading '+', so it is skipped; a '-' is left for it to read.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exponent);
    point = exponent + 1;
  }

  // Keeps the first `keep` digits, rounding half away from zero; a carry moves the point.
  static void RoundDigits(std::string& digits, int& point, int keep) {
    // Fixed can ask for less than no digits: 0.0001 has point -3, so two decimals give keep -1,
    // and the value is zero at that precision.
    if (keep < 0) {
      digits = "0";
      point = 1;
      return;
    }
    if (keep >= static_cast<int>(digits.size())) {
      digits.append(static_cast<size_t>(keep) - digits.size(), '0');
      return;
    }
    // The decision rests on the 17 decimal digits, not on the number as typed: 1.005 is held as
    // 1.0049999999999999 and gives 1.00 with two decimals.
    const bool up = digits[static_cast<size_t>(keep)] >= '5';
    digits.resize(static_cast<size_t>(keep));
    if (up) {
      int i = keep - 1;
      while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
      if (i >= 0) {
        ++digits[static_cast<size_t>(i)];
      } else {
        // All kept digits were nines. 9.99 kept to two digits becomes "00", then "10", and point
        // goes from 1 to 2. With keep 0 nothing is left after pop_back, so the "1" is set by hand:
        // 0.007 with two decimals becomes 0.01.
        digits.insert(digits.begin(), '1');
        digits.pop_back();
        ++point;
        if (keep == 0) digits = "1";
      }
    }
  }

  static bool AllZero(const std::string& digits) {
    return digits.find_first_not_of('0') == std::string::npos;
  }

  static std::string GroupThousands(const std::string& integer) {
    std::string out;
    for (size_t i = 0; i < integer.size(); ++i) {
      // A comma goes in where the digits still to come are a multiple of three: 1234567 gets one
      // before the 2 and one before the 5. The input must carry no sign.
      if (i > 0 && (integer.size() - i) % 3 == 0) out.push_back(',');
      out.push_back(integer[i]);
    }
    return out;
  }

  static std::string Fixed(double value, int decimals, bool thousands) {
    std::string digits;
    int point;
    Digits(value, digits, point);
    // The digits to keep are those before the point plus the decimals. Past the 17th digit
    // RoundDigits fills with zeros, so very large values are still written out in full.
    RoundDigits(digits, point, point + decimals);
    std::string integer, fraction;
    if (point <= 0) {
      integer = "0";
      fraction = std::string(static_cast<size_t>(-point), '0') + digits;
    } else {
      integer = digits.substr(0, static_cast<size_t>(point));
      if (integer.empty()) integer = "0";
      fraction = digits.size() > static_cast<size_t>(point) ? digits.substr(static_cast<size_t>(point)) : "";
    }
    // A carry can leave too few decimals: 9.99 with one decimal arrives as "10" with point 2 and
    // an empty fraction, which becomes "0".
    fraction.resize(static_cast<size_t>(decimals), '0');
    const size_t firstNonZero = integer.find_first_not_of('0');
    integer = firstNonZero == std::string::npos ? "0" : integer.substr(firstNonZero);
    if (thousands) integer = GroupThousands(integer);
    return decimals > 0 ? integer + "." + fraction : integer;
  }

  static std::string Exponent(int exponent, int minDigits, bool plusSign) {
    std::string digits = std::to_string(std::abs(exponent));
    if (static_cast<int>(digits.size()) < minDigits)
      digits.insert(0, static_cast<size_t>(minDigits) - digits.size(), '0');
    return std::string("E") + (exponent < 0 ? "-" : (plusSign ? "+" : "")) + digits;
  }

  // d.ddd...E+ddd from digits already rounded to `places`.
  static std::string Scientific(const std::string& digits, int point, int places) {
    // The precision counts all digits, including the one before the point: 1234.5 with 3 places
    // gives "1.23E+003".
    std::string text = digits.substr(0, 1);
    if (places > 1) text += "." + digits.substr(1);
    return text + Exponent(AllZero(digits) ? 0 : point - 1, 3, true);
  }

  // The shorter of fixed and scientific, trailing zeros dropped.
  static std::string General(std::string digits, int point, int places) {
    const size_t last = digits.find_last_not_of('0');
    if (last == std::string::npos) return "0";
    digits.resize(last + 1);
    // With 3 places 1234567 has point 7 and gives "1.23E6". 0.00001 has point -4 and stays fixed;
    // 0.000001 has point -5 and gives "1E-6".
    if (point > places || point < -4) {
      std::string text = digits.substr(0, 1);
      if (digits.size() > 1) text += "." + digits.substr(1);
      return text + Exponent(point - 1, 0, false);
    }
    if (point <= 0) return "0." + std::string(static_cast<size_t>(-point), '0') + digits;
    if (point >= static_cast<int>(digits.size()))
      return digits + std::string(static_cast<size_t>(point) - digits.size(), '0');
    return digits.substr(0, static_cast<size_t>(point)) + "." + digits.substr(static_cast<size_t>(point));
  }

  static std::string FormatFloat(const Specifier& specifier, double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    std::string text;
    if (specifier.type == 'e' || specifier.type == 'g') {
      // At least one digit is needed, as both layouts start from the first one; "%.0e" therefore
      // acts as "%.1e".
      const int places =
          std::clamp(specifier.precision < 0 ? 15 : specifier.precision, 1, kMaxFloatPrecision);
      std::string digits;
      int point;
      Digits(value, digits, point);
      RoundDigits(digits, point, places);
      text = specifier.type == 'e' ? Scientific(digits, point, places) : General(digits, point, places);
    } else {  // 'f', 'n', 'm'
      const int decimals = std::min(specifier.precision < 0 ? 2 : specifier.precision, kMaxFloatPrecision);
      text = Fixed(value, decimals, specifier.type != 'f');
    }
    // A value that rounds to zero shows no sign.
    const std::string_view mantissa = std::string_view(text).substr(0, text.find('E'));
    // -0.001 with two decimals has become "0.00", so its minus is dropped. The digits are unsigned
    // until here, and the sign is added once for every layout.
    const bool sign = std::signbit(value) && mantissa.find_first_of("123456789") != std::string_view::npos;
    if (specifier.type == 'm') return sign ? "($" + text + ")" : "$" + text;
    return sign ? "-" + text : text;
  }

  // Width counts characters, not bytes, like the precision of '%s'. Text longer than the width is
  // kept whole, and a width of -1 gives no fill.
  void Pad(const Specifier& specifier, const std::string& text) {
    int chars = 0;
    for (const char c : text)
      if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
    const size_t fill = specifier.width > chars ? static_cast<size_t>(specifier.width - chars) : 0;
    if (!specifier.leftAlign) out_.append(fill, ' ');
    out_.append(text);
    if (specifier.leftAlign) out_.append(fill, ' ');
  }

  std::string_view format_;
  const FormatArg* args_;
  size_t count_;
  // Zero-based index of the argument Take returns next; an explicit index overwrites it, and later
  // specifiers go on from there.
  size_t next_ = 0;
  size_t start_ = 0;
  std::string out_;
};

}  // namespace

std::string Format(std::string_view format, std::initializer_list<FormatArg> args) {
  return Formatter(format, args).Run();
}
