/*
 * Tests the parsers that turn text into integers, times and moments, mostly by tables of accepted
 * and refused spellings. The Try functions report success in their result and deliver the value
 * through a reference, while StrToIntDef returns the given default on failure. Times and moments
 * are doubles counted in days, so they are compared through SameMoment instead of for equality.
 */
#include "platform/base/TextToValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace {

::testing::AssertionResult SameMoment(TDateTime a, TDateTime b) {
  // Sums of hour, minute and second fractions can differ from the parsed value in the last bits,
  // so anything closer than half a millisecond counts as equal. A NaN on either side makes the
  // comparison false and fails the check.
  if (std::fabs(a - b) < OneMillisecond / 2) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " != " << b;
}

// The whole text must be the number: blanks around it are refused, and "007" is 7, not octal.
// 2147483647 is the largest int and is accepted; 99999999999 does not fit and gives the default.
TEST(TextToValueTest, StrToIntDefAcceptsOnlyWholeDecimalNumbers) {
  const std::pair<const char*, int> cases[] = {{"12", 12},
                                               {"-3", -3},
                                               {"+4", 4},
                                               {"007", 7},
                                               {"", -1},
                                               {" 5", -1},
                                               {"5 ", -1},
                                               {"0x10", -1},
                                               {"1.5", -1},
                                               {"99999999999", -1},
                                               {"2147483647", 2147483647}};
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(StrToIntDef(text, -1, IntDigits::Decimal), expected) << '"' << text << '"';
}

// Hexadecimal only where asked for, with the sign before the "$" or "0x";
// the full range of long long and nothing beyond.
TEST(TextToValueTest, HexadecimalWhereAllowed) {
  const struct {
    const char* text;
    bool ok;
    long long value;
  } cases[] = {{"$1F", true, 31}, {"0x1f", true, 31}, {"-$10", true, -16}, {"$", false, 0},
               {"0x", false, 0},  {"$-1", false, 0},  {"0x+1", false, 0},  {"$G", false, 0}};
  for (const auto& c : cases) {
    long long value = 7;
    EXPECT_EQ(TryStrToInt64(c.text, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
    // Each row has a "$" or "0x" prefix, so in decimal mode all of them must fail, even those
    // accepted above.
    EXPECT_FALSE(TryStrToInt64(c.text, value, IntDigits::Decimal)) << c.text;
  }
  long long value = 0;
  EXPECT_TRUE(TryStrToInt64("-9223372036854775808", value, IntDigits::Decimal));
  EXPECT_EQ(value, INT64_MIN);
  EXPECT_FALSE(TryStrToInt64("9223372036854775808", value, IntDigits::Decimal));
}

TEST(TextToValueTest, TimesInTheNewAndTheOldForms) {
  // Each constant is a fraction of a day, so 14 * h + 30 * m is 14:30 as a time value.
  const double h = OneHour, m = OneMinute, s = OneSecond;
  const struct {
    const char* text;
    // The highest hour accepted: "24:30:00" passes with 9999 as 24.5 hours and fails with 23. A
    // high limit does not admit five-digit hours, as the last row shows.
    int maxHours;
    bool ok;
    double value;
  } cases[] = {
      {"14:30:00", 23, true, 14 * h + 30 * m},
      {"01:30", 23, true, 1 * h + 30 * m},
      {"1:30:05", 23, true, 1 * h + 30 * m + 5 * s},
      {"2:30:00 PM", 23, true, 14 * h + 30 * m},
      {"2:30:00pm", 23, true, 14 * h + 30 * m},
      {"12:05:00 AM", 23, true, 5 * m},
      {"12:05 p.m.", 23, true, 12 * h + 5 * m},
      {"PM 2:30:00", 23, true, 14 * h + 30 * m},
      {"\xE4\xB8\x8B\xE5\x8D\x88 02:30:00", 23, true, 14 * h + 30 * m},  // zh-TW
      {"\xEC\x98\xA4\xED\x9B\x84 2:30:00", 23, true, 14 * h + 30 * m},   // ko
      {"14.30.00", 23, true, 14 * h + 30 * m},                           // fi
      {"24:30:00", 9999, true, 24 * h + 30 * m},
      {"24:30:00", 23, false, 0},
      {"13:00 PM", 23, false, 0},
      {"1:60:00", 23, false, 0},
      {"1:30:60", 23, false, 0},
      {"1:30.00", 23, false, 0},
      {"", 23, false, 0},
      {"::", 23, false, 0},
      {"noon", 23, false, 0},
      {"12345:00", 99999, false, 0},
  };
  // With a marker, 12 AM is hour 0 and 12 PM stays 12, so "12:05:00 AM" is five minutes past
  // midnight. An hour of 13 with PM is refused, and so is a mix of ":" and "." as in "1:30.00".
  for (const auto& c : cases) {
    TDateTime value = -7;
    EXPECT_EQ(TryStrToTime(c.text, c.maxHours, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_TRUE(SameMoment(value, c.value)) << c.text;
    }
  }
}

TEST(TextToValueTest, MomentsInTheNewAndTheOldForms) {
  const struct {
    const char* text;
    // Decides only what the text leaves open: "03/04/2026" is 4 March under MDY and 3 April under
    // DMY, while a four-digit year in front is read the same under either. When the asked order
    // gives no date, another may be tried, as with "25/12/2026"; "31/31/2026" fits none.
    DateFieldOrder order;
    bool ok;
    TDateTime value;
  } cases[] = {
      {"2026-12-25 14:30:00.000", DateFieldOrder::DMY, true, EncodeDateTime(2026, 12, 25, 14, 30, 0, 0)},
      {"2026-12-25 14:30:00.5", DateFieldOrder::DMY, true, EncodeDateTime(2026, 12, 25, 14, 30, 0, 500)},
      {"2026-12-25", DateFieldOrder::MDY, true, EncodeDate(2026, 12, 25)},
      {"12/25/2026 2:30:00 PM", DateFieldOrder::MDY, true, EncodeDateTime(2026, 12, 25, 14, 30, 0, 0)},
      {"25.12.2026 14:30:00", DateFieldOrder::DMY, true, EncodeDateTime(2026, 12, 25, 14, 30, 0, 0)},
      {"25. 12. 2026 14:30:00", DateFieldOrder::DMY, true, EncodeDateTime(2026, 12, 25, 14, 30, 0, 0)},
      {"25/12/2026", DateFieldOrder::MDY, true, EncodeDate(2026, 12, 25)},  // only day-first is a date
      {"03/04/2026", DateFieldOrder::MDY, true, EncodeDate(2026, 3, 4)},
      {"03/04/2026", DateFieldOrder::DMY, true, EncodeDate(2026, 4, 3)},
      {"2026/12/25 14:30:00", DateFieldOrder::DMY, true, EncodeDateTime(2026, 12, 25, 14, 30, 0, 0)},
      {"26/12/25", DateFieldOrder::YMD, true, EncodeDate(2026, 12, 25)},
      {"46381.5", DateFieldOrder::MDY, true, 46381.5},
      {"31/31/2026", DateFieldOrder::MDY, false, 0},
      {"2026-13-01", DateFieldOrder::MDY, false, 0},
      {"2026-12-25 25:00", DateFieldOrder::MDY, false, 0},
      {"2026-12-25x", DateFieldOrder::MDY, false, 0},
      {"12/25-2026", DateFieldOrder::MDY, false, 0},
      {"tomorrow", DateFieldOrder::MDY, false, 0},
      {"nan", DateFieldOrder::MDY, false, 0},
  };
  // Digits after the seconds are a decimal fraction, so ".5" is 500 milliseconds, not 5. A plain
  // number is a day count: 46381.5 is noon on 2026-12-25.
  for (const auto& c : cases) {
    // Starts at a value no row expects, so a parser that reports success without storing a result
    // is caught.
    TDateTime value = -7;
    EXPECT_EQ(TryStrToDateTime(c.text, c.order, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_TRUE(SameMoment(value, c.value)) << c.text;
    }
  }
}

}  // namespace
