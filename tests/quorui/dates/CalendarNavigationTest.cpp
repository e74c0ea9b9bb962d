/*
 * Checks how the calendar's date moves: by GoNext and GoPrev, by IncMonth and IncYear, and by
 * setting a date outside the supported years 1700 to 9999. GoNext and GoPrev step by a month, a
 * year or a decade depending on the view, so the tests set the mode before stepping. In each case
 * a day that the target month lacks is cut to that month's last day.
 */
#include <gtest/gtest.h>

#include "CalendarFixture.h"
#include "quorui/dates/QuorDateRange.h"

namespace {

using Mode = TQuorCalendarMode;

TEST_F(CalendarTest, StepsCutTheDayToTheTargetMonth) {
  struct Case {
    const char* what;
    Mode mode;
    int y, m, d;
    bool next;
    const char* want;
  } cases[] = {
      {"31 Jan, next month in a leap year", Mode::FcmDate, 2024, 1, 31, true, "2024-2-29"},
      {"31 Jan, next month", Mode::FcmDate, 2023, 1, 31, true, "2023-2-28"},
      {"31 Mar, previous month", Mode::FcmDate, 2024, 3, 31, false, "2024-2-29"},
      {"31 Dec, next month", Mode::FcmDate, 2024, 12, 31, true, "2025-1-31"},
      {"1 Jan, previous month", Mode::FcmDate, 2024, 1, 1, false, "2023-12-1"},
      {"29 Feb 2024, previous year", Mode::FcmMonth, 2024, 2, 29, false, "2023-2-28"},
      {"29 Feb 2024, next year", Mode::FcmMonth, 2024, 2, 29, true, "2025-2-28"},
      {"29 Feb 2024, previous decade", Mode::FcmYear, 2024, 2, 29, false, "2014-2-28"},
      {"29 Feb 2024, next decade", Mode::FcmYear, 2024, 2, 29, true, "2034-2-28"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cal->SetMode(c.mode);
    SetDate(c.y, c.m, c.d);
    c.next ? cal->GoNext() : cal->GoPrev();
    EXPECT_EQ(DateText(), c.want);
    // A step made in code reports the same two events, in the same order, as a click on a button.
    EXPECT_EQ(events, (std::vector<std::string>{"change", "btn"}));
  }
}

TEST_F(CalendarTest, IncMonthWrapsWithinTheYearAndIncYearCuts) {
  SetDate(2024, 12, 31);
  // IncMonth changes the month but not the year: December 2024 plus 1 is January 2024, and plus 2
  // is February, where 31 is cut to 29.
  cal->IncMonth(1);
  EXPECT_EQ(DateText(), "2024-1-31");
  cal->IncMonth(-1);
  EXPECT_EQ(DateText(), "2024-12-31");
  cal->IncMonth(2);
  EXPECT_EQ(DateText(), "2024-2-29");
  SetDate(2024, 2, 29);
  cal->IncYear(-1);
  EXPECT_EQ(DateText(), "2023-2-28");
  // The cut day is not restored: 29 February became 28 in 2023 and stays 28 back in 2024.
  cal->IncYear(1);
  EXPECT_EQ(DateText(), "2024-2-28");
}

TEST_F(CalendarTest, TheRangeEndsStayPutInEveryView) {
  struct Case {
    Mode mode;
    int y, m, d;
    bool next;
  } cases[] = {
      {Mode::FcmDate, kQuorMinYear, 1, 15, false},     {Mode::FcmDate, kQuorMaxYear, 12, 15, true},
      {Mode::FcmMonth, kQuorMinYear, 6, 15, false},    {Mode::FcmMonth, kQuorMaxYear, 6, 15, true},
      {Mode::FcmYear, kQuorMinYear + 5, 6, 15, false}, {Mode::FcmYear, kQuorMaxYear - 5, 6, 15, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.y) + (c.next ? " next" : " previous") + " in view " +
                 std::to_string(int(c.mode)));
    cal->SetMode(c.mode);
    SetDate(c.y, c.m, c.d);
    const std::string before = DateText();
    // A step that would leave the range is refused whole, not shortened: in the year view 1705
    // would go to 1695, so it stays 1705 and does not stop at 1700.
    c.next ? cal->GoNext() : cal->GoPrev();
    EXPECT_EQ(DateText(), before);
    EXPECT_EQ(cal->Mode(), c.mode);
    // Nothing moved, so nothing is reported.
    EXPECT_TRUE(events.empty());
  }
  // One step short of the ends still moves.
  cal->SetMode(Mode::FcmDate);
  SetDate(kQuorMaxYear, 11, 30);
  cal->GoNext();
  EXPECT_EQ(DateText(), "9999-12-30");
  SetDate(kQuorMinYear, 2, 28);
  cal->GoPrev();
  EXPECT_EQ(DateText(), "1700-1-28");
  // IncYear refuses to leave the range.
  SetDate(kQuorMinYear, 3, 1);
  cal->IncYear(-1);
  EXPECT_EQ(DateText(), "1700-3-1");
  SetDate(kQuorMaxYear, 3, 1);
  cal->IncYear(1);
  EXPECT_EQ(DateText(), "9999-3-1");
}

TEST_F(CalendarTest, ADateOutsideTheRangeIsPulledIntoIt) {
  // The whole date moves to the first day of the range; month and day are not kept, unlike in
  // QuorFitDate, which repairs each field by itself.
  cal->SetDate(EncodeDate(1600, 5, 5));
  EXPECT_EQ(DateText(), "1700-1-1");
  cal->SetDate(EncodeDate(9999, 12, 31) + 5);
  EXPECT_EQ(DateText(), "9999-12-31");
}

TEST_F(CalendarTest, StepsKeepTheTimeOfDay) {
  // The date is set on the calendar itself because the fixture's SetDate takes no time of day.
  cal->SetDate(EncodeDateTime(2024, 1, 31, 13, 45, 0, 0));
  cal->GoNext();
  EXPECT_EQ(HourOf(cal->Date()), 13);
  EXPECT_EQ(MinuteOf(cal->Date()), 45);
  EXPECT_EQ(DateText(), "2024-2-29");
}

}  // namespace
