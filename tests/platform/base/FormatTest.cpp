/*
 * Pins down Format() from both sides: the exact text it yields for strings, integers, floats and
 * currency, and the EConvertError it raises when a specifier or argument does not fit. Each of the
 * two larger tests walks a table, so covering another case usually means adding a row. The last
 * test shows that argument text is copied, not parsed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/base/Exception.h"
#include "platform/base/Format.h"

namespace {

TEST(Format, FormatsLikeTheClassLibrary) {
  // Precision counts digits without the sign, so -42 under %.5d gives -00042. Negative integers
  // wrap to 32 bits under %u and %x. 0.125 is an exact tie in binary and must round up to 0.13,
  // where printf with its default rounding gives 0.12; -0.001 must lose its sign.
  const struct {
    // The Format calls run while the table is being built, so a throw there ends the test before a
    // single row is compared.
    std::string expected, actual;
  } cases[] = {
      {"Your PC will shut down at 22:00 every day.",
       Format("Your PC will %0:s at %1:s every day.", {"shut down", "22:00"})},
      {"Your PC will Sleep after  1 hour(s) and  5 minute(s).",
       Format("Your PC will %s after %2d hour(s) and %2d minute(s).", {"Sleep", 1, 5})},
      {"b a b", Format("%1:s %0:s %s", {"a", "b"})},  // an index resets the order
      {"[ab  ] [  ab]", Format("[%-4s] [%4s]", {"ab", "ab"})},
      {"[\xC3\xA9 ]", Format("[%-2s]", {"\xC3\xA9"})},  // width counts characters
      {"ab", Format("%.2s", {"abc"})},
      {"\xC3\xA9", Format("%.1s", {"\xC3\xA9z"})},
      {"100%", Format("%d%%", {100})},
      {"-00042 -42", Format("%.5d %d", {-42, -42})},
      {"FF 00FF FFFFFFFF", Format("%x %.4x %x", {255, 255, -1})},
      {"4294967295 7", Format("%u %u", {-1, 7u})},
      {"   42", Format("%*d", {5, 42})},
      {"3.14 3.142 2", Format("%.2f %.3f %.0f", {3.14159, 3.14159, 1.5})},
      {"0.13 -1.50 0.00", Format("%.2f %f %.2f", {0.125, -1.5, -0.001})},
      {"1.23450000000000E+003 1.2E-005", Format("%e %.2e", {1234.5, 0.0000123})},
      {"1234.5 1E20 1E-6 0.00001 0", Format("%g %g %g %g %g", {1234.5, 1e20, 0.000001, 0.00001, 0.0})},
      {"1,234,567.89 $1,234.50 ($2.00)", Format("%n %m %m", {1234567.891, 1234.5, -2.0})},
      {"NAN INF", Format("%f %f", {std::nan(""), 1.0 / 0.0})},
      {"no specifiers", Format("no specifiers", {})},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(Format, RaisesOnBadSpecifiersAndArguments) {
  const struct {
    const char* format;
    // The arrays behind these lists live as long as the table, because aggregate initialization
    // extends their lifetime.
    std::initializer_list<FormatArg> args;
  } cases[] = {
      {"%q", {1}},                                                               // unknown type
      {"50%", {}},                                                               // '%' at the end
      {"%-", {1}},                                                               // incomplete
      {"%.d", {1}},                                                              // precision without digits
      {"%s %s", {"one"}},                                                        // missing argument
      {"%2:s", {"a", "b"}},                                                      // index past the arguments
      {"%d", {"text"}},                                                          // wrong type
      {"%s", {3}},          {"%f", {3}}, {"%d", {2.5}}, {"%99999999999d", {1}},  // absurd width
      {"%*d", {-1, 1}},                                                          // negative '*' width
      {"%*d", {"x", 1}},
  };
  for (const auto& c : cases) {
    try {
      Format(c.format, c.args);
      ADD_FAILURE() << "no error for " << c.format;
    } catch (const EConvertError& e) {
      // The message has to quote the offending format string, so that a failure can be traced to
      // its text.
      EXPECT_NE(std::string(e.what()).find(c.format), std::string::npos) << e.what();
    }
  }
}

TEST(Format, NeverTreatsArgumentsAsFormats) {
  EXPECT_EQ(Format("%s", {"%s%n%d"}), "%s%n%d");
}

}  // namespace
