/*
 * Pins down how a TDateTime holds a moment, as days from 1899-12-30 with the time as a fraction of
 * a day, and how doubles become whole numbers. A table of known moments is run through encoding
 * and decoding. Later tests build expected values with EncodeDate and EncodeDateTime, so when the
 * table fails, look there first. Invalid input is checked on both error paths, a false result and
 * an EConvertError.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "platform/base/DateTime.h"
#include "platform/base/Exception.h"
#include "platform/base/Rounding.h"

namespace {

// The day of the week runs from 1 for Sunday to 7 for Saturday.
struct DateCase {
  int y, m, d, h, n, s, ms;
  TDateTime value;
  int dayOfWeek;
};

TEST(DateTime, EncodesAndDecodesKnownMoments) {
  // In -1.25 the whole part, -1, gives the 29th, and the quarter, taken without its sign, gives
  // 06:00.
  const DateCase cases[] = {
      {1899, 12, 30, 0, 0, 0, 0, 0.0, 7},       // the epoch, a Saturday
      {1899, 12, 31, 12, 0, 0, 0, 1.5, 1},      // Sunday noon
      {1899, 12, 29, 6, 0, 0, 0, -1.25, 6},     // before the epoch the time counts away from zero
      {1900, 3, 1, 0, 0, 0, 0, 61.0, 5},        // 1900 is no leap year
      {2000, 2, 29, 18, 0, 0, 0, 36585.75, 3},  // 2000 is one
      {2024, 12, 31, 23, 59, 59, 999, 45657 + 86399999.0 / 86400000.0, 3},
      {1, 1, 1, 0, 0, 0, 0, -693593.0, 2},
      {9999, 12, 31, 0, 0, 0, 0, 2958465.0, 6},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
    EXPECT_DOUBLE_EQ(EncodeDateTime(c.y, c.m, c.d, c.h, c.n, c.s, c.ms), c.value);
    int y, m, d, h, n, s, ms;
    DecodeDateTime(c.value, y, m, d, h, n, s, ms);
    // The extra parentheses are needed: the preprocessor would take the commas inside the braces
    // as separating macro arguments.
    EXPECT_EQ((std::array{y, m, d, h, n, s, ms}), (std::array{c.y, c.m, c.d, c.h, c.n, c.s, c.ms}));
    EXPECT_EQ(DayOfWeek(c.value), c.dayOfWeek);
  }
}

TEST(DateTime, RoundingToTheMillisecondCarriesIntoTheNextDay) {
  const TDateTime almostMidnight = EncodeDate(2023, 12, 31) + (86399999.6 / 86400000.0);  // 23:59:59.9996
  int y, m, d, h, n, s, ms;
  DecodeDateTime(almostMidnight, y, m, d, h, n, s, ms);
  EXPECT_EQ((std::array{y, m, d, h, n, s, ms}), (std::array{2024, 1, 1, 0, 0, 0, 0}));
  // DayOfWeek and DateOf must round as decoding does: 86399999.6 ms becomes 86400000, a full day.
  // Cutting the fraction off would give Sunday the 31st beside a decoded Monday the 1st.
  EXPECT_EQ(DayOfWeek(almostMidnight), 2);  // Monday 2024-01-01
  EXPECT_DOUBLE_EQ(DateOf(almostMidnight), EncodeDate(2024, 1, 1));
  EXPECT_EQ(HourOf(0.5), 12);  // 0.5 days is exactly noon, not 11:59:59.999
}

TEST(DateTime, MonthLengthsAndLeapYears) {
  EXPECT_EQ(DaysInAMonth(2023, 2), 28);
  EXPECT_EQ(DaysInAMonth(2024, 2), 29);
  EXPECT_EQ(DaysInAMonth(1900, 2), 28);
  EXPECT_EQ(DaysInAMonth(2000, 2), 29);
  EXPECT_EQ(DaysInAMonth(2024, 4), 30);
  EXPECT_EQ(DaysInAMonth(2024, 12), 31);
  EXPECT_EQ(DaysInAMonth(2024, 0), 0);
  EXPECT_EQ(DaysInAMonth(2024, 13), 0);
}

TEST(DateTime, RejectsInvalidDatesAndTimes) {
  // 42 plays the caller's old value, which a refused call must leave untouched.
  TDateTime out = 42;
  EXPECT_FALSE(TryEncodeDate(2023, 2, 29, out));
  EXPECT_FALSE(TryEncodeDate(0, 1, 1, out));
  EXPECT_FALSE(TryEncodeDate(10000, 1, 1, out));
  EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, out));
  EXPECT_FALSE(TryEncodeTime(0, 60, 0, 0, out));
  EXPECT_FALSE(TryEncodeTime(0, 0, 0, 1000, out));
  EXPECT_EQ(out, 42);
  EXPECT_THROW(EncodeDate(2023, 13, 1), EConvertError);
  EXPECT_THROW(EncodeTime(-1, 0, 0, 0), EConvertError);
}

TEST(DateTime, IncMonthClampsTheDayAndKeepsTheTime) {
  const TDateTime jan31 = EncodeDateTime(2024, 1, 31, 8, 30, 0, 0);
  EXPECT_DOUBLE_EQ(IncMonth(jan31, 1), EncodeDateTime(2024, 2, 29, 8, 30, 0, 0));
  EXPECT_DOUBLE_EQ(IncMonth(jan31, -2), EncodeDateTime(2023, 11, 30, 8, 30, 0, 0));
  EXPECT_DOUBLE_EQ(IncMonth(jan31, 12), EncodeDateTime(2025, 1, 31, 8, 30, 0, 0));
  // Before the epoch the time part still lands on the same hour.
  const TDateTime old = EncodeDateTime(1899, 11, 29, 6, 0, 0, 0);
  // The value goes from -31.25 to -1.25. Adding the quarter to the day as +0.25 would give -0.75,
  // which reads as 18:00 on the 30th.
  EXPECT_DOUBLE_EQ(IncMonth(old, 1), EncodeDateTime(1899, 12, 29, 6, 0, 0, 0));
}

TEST(DateTime, UnixTime) {
  EXPECT_DOUBLE_EQ(UnixToDateTime(0), EncodeDate(1970, 1, 1));
  EXPECT_DOUBLE_EQ(DateTimeToUnix(EncodeDateTime(2001, 9, 9, 1, 46, 40, 0)), 1e9);
}

// Converting a NaN, an infinity or a too large double to an integer is undefined in C++, so such
// values need handling before the conversion. Only the ranges are checked here, not which date
// comes out.
TEST(DateTime, CorruptValuesDecodeWithoutUndefinedBehaviour) {
  for (const double v :
       {1e300, -1e300, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    int y, m, d, h, n, s, ms;
    DecodeDateTime(v, y, m, d, h, n, s, ms);
    EXPECT_GE(m, 1);
    EXPECT_LE(m, 12);
    EXPECT_GE(DayOfWeek(v), 1);
    EXPECT_LE(DayOfWeek(v), 7);
  }
}

TEST(Rounding, HalvesGoToEvenAndTruncDropsTheFraction) {
  const struct {
    double value;
    int64_t round, trunc;
  } cases[] = {{0.5, 0, 0},    {1.5, 2, 1},    {2.5, 2, 2},    {-0.5, 0, 0},  {-1.5, -2, -1},
               {-2.5, -2, -2}, {2.4999, 2, 2}, {2.5001, 3, 2}, {-2.7, -3, -2}};
  for (const auto& c : cases) {
    EXPECT_EQ(Round(c.value), c.round) << c.value;
    EXPECT_EQ(Trunc(c.value), c.trunc) << c.value;
  }
  EXPECT_DOUBLE_EQ(Frac(-2.75), -0.75);
  // Values outside int64_t stop at its nearest limit, and NaN gives 0.
  EXPECT_EQ(Round(1e300), INT64_MAX);
  EXPECT_EQ(Trunc(-1e300), INT64_MIN);
  EXPECT_EQ(Round(std::numeric_limits<double>::quiet_NaN()), 0);
}

}  // namespace
