#include <gtest/gtest.h>

#include "quorui/dates/QuorCNYear.h"

namespace {

constexpr int Packed(int year, int month, int day, bool leap = false) {
  return year * 512 + month * 32 + day + (leap ? kCNLeapMonthFlag : 0);
}

TEST(Lunar, DatesAtTheTableEndsAndInALongLeapMonth) {
  struct Case {
    int y, m, d;
    int packed;
    const char* dayText;
    const char* monthDayText;
  } cases[] = {
      // New year 2024, the first day of the table and its last.
      {2024, 2, 10, 1036321, "初一", "正月初一"},
      {1990, 1, 27, Packed(1990, 1, 1), "初一", "正月初一"},
      {2051, 2, 10, Packed(2050, 12, 29), "二十九", "十二月二十九"},
      // Just outside the table on either side.
      {2051, 2, 11, 0, "No Result", "No Result"},
      {1990, 1, 26, 0, "No Result", "No Result"},
      // 2017's word is $EEAA: the sixth month is one day short (29) and its
      // leap month has 30 days; neither text marks the leap month.
      {2017, 7, 22, Packed(2017, 6, 29), "二十九", "六月二十九"},
      {2017, 7, 23, 3130049, "初一", "六月初一"},
      {2017, 8, 21, Packed(2017, 6, 30, true), "三十", "六月三十"},
      {2017, 8, 22, Packed(2017, 7, 1), "初一", "七月初一"},
      // 2020's word $4A9E: a 29-day leap fourth month follows the fourth.
      {2020, 5, 23, Packed(2020, 4, 1, true), "初一", "四月初一"},
      {2020, 6, 21, Packed(2020, 5, 1), "初一", "五月初一"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d));
    const TDateTime date = EncodeDate(c.y, c.m, c.d);
    EXPECT_EQ(GetCNLunarDate(date), c.packed);
    EXPECT_EQ(GetCNDayText(date), c.dayText);
    EXPECT_EQ(GetCNMonthDayText(date), c.monthDayText);
    // The time of day does not move the day.
    EXPECT_EQ(GetCNLunarDate(date + 0.99), c.packed);
  }
  EXPECT_EQ(3130049, Packed(2017, 6, 1, true));
}

TEST(Lunar, EveryDayOfTheTableFollowsTheDayBefore) {
  // Walking the whole table: each day is the next day of the same month, or
  // day 1 of the next month (the leap month after its own, a new year after
  // the twelfth), and months have 29 or 30 days.
  int previous = GetCNLunarDate(EncodeDate(1990, 1, 27));
  for (TDateTime d = EncodeDate(1990, 1, 28); d <= EncodeDate(2051, 2, 10); d += 1) {
    const int p = GetCNLunarDate(d);
    ASSERT_NE(p, 0);
    const int day = p % 32, prevDay = previous % 32;
    if (day != 1) {
      ASSERT_EQ(p, previous + 1);
      ASSERT_LE(day, 30);
    } else {
      ASSERT_GE(prevDay, 29) << "a month of " << prevDay << " days before " << p;
      const int month = p / 32 % 16, prevMonth = previous / 32 % 16;
      const bool leap = p >= kCNLeapMonthFlag, prevLeap = previous >= kCNLeapMonthFlag;
      const int year = (p % kCNLeapMonthFlag) / 512, prevYear = (previous % kCNLeapMonthFlag) / 512;
      if (leap)
        ASSERT_TRUE(month == prevMonth && !prevLeap);
      else if (month == 1)
        ASSERT_TRUE(year == prevYear + 1 && prevMonth == 12);
      else
        ASSERT_TRUE(year == prevYear && month == prevMonth + 1);
    }
    previous = p;
  }
}

TEST(Lunar, NumeralTextsOfMonthsAndDays) {
  struct Case {
    int value, kind;
    const char* text;
  } cases[] = {
      {1, 2, "正"},    {2, 2, "二"},      {10, 2, "十"},     {11, 2, "十一"}, {12, 2, "十二"},
      {1, 3, "初一"},  {9, 3, "初九"},    {10, 3, "初十"},   {11, 3, "十一"}, {19, 3, "十九"},
      {20, 3, "二十"}, {21, 3, "二十一"}, {29, 3, "二十九"}, {30, 3, "三十"},
  };
  for (const Case& c : cases) EXPECT_EQ(CNNumeralText(c.value, c.kind), c.text) << c.value << "/" << c.kind;
}

}  // namespace
