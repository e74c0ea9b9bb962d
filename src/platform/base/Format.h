#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

// One argument of Format: an integer, a floating-point number or a text.
class FormatArg {
 public:
  FormatArg(int v) : value_(static_cast<int64_t>(v)) {}
  FormatArg(unsigned v) : value_(static_cast<int64_t>(v)) {}
  FormatArg(long v) : value_(static_cast<int64_t>(v)) {}
  FormatArg(unsigned long v) : value_(static_cast<int64_t>(v)) {}
  FormatArg(long long v) : value_(static_cast<int64_t>(v)) {}
  FormatArg(unsigned long long v) : value_(static_cast<int64_t>(v)) {}
  FormatArg(double v) : value_(v) {}
  FormatArg(const char* v) : value_(std::string(v ? v : "")) {}
  FormatArg(std::string_view v) : value_(std::string(v)) {}
  FormatArg(const std::string& v) : value_(v) {}

  const std::variant<int64_t, double, std::string>& Value() const { return value_; }

 private:
  std::variant<int64_t, double, std::string> value_;
};

// Formats like the class library's Format: "%s", "%d", "%u", "%x", "%f", "%e",
// "%g", "%n", "%m" with optional "index:", "-", width and ".precision"
// ("%0:s", "%1:d", "%2d", "%-8s", "%.2f"), and "%%". Arguments are taken in
// order, an index resets the order. Raises EConvertError on a bad specifier,
// a missing argument or a type that does not fit. The format text is never
// handed to printf, so language-file texts are safe to use here.
// Numbers use '.' and ',' whatever the locale; "%x" gives upper-case digits;
// floating-point values round half away from zero at the last shown digit.
std::string Format(std::string_view format, std::initializer_list<FormatArg> args);
