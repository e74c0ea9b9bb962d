/*
 * Checks the two ways of bringing a date into the years 1700 to 9999: QuorFitDate repairs year,
 * month and day separately, while QuorClampDateTime moves a whole value to the nearest end.
 */
#include <gtest/gtest.h>

#include "quorui/dates/QuorDateRange.h"

TEST(DateRange, FitDateRepairsEachField) {
  struct Case {
    int y, m, d, wantY, wantM, wantD;
  } cases[] = {
      {2024, 2, 30, 2024, 2, 29},    {2023, 2, 29, 2023, 2, 28}, {1699, 5, 1, 1700, 5, 1},
      {10000, 12, 31, 9999, 12, 31}, {2024, 0, 15, 2024, 1, 15}, {2024, 13, 0, 2024, 1, 1},
      {2024, 4, -3, 2024, 4, 1},
  };
  for (auto c : cases) {
    // The fields are changed in place, so c is a copy. A month of 13 becomes 1, not 12, and the
    // day is cut to the repaired month.
    QuorFitDate(c.y, c.m, c.d);
    EXPECT_EQ(c.y, c.wantY);
    EXPECT_EQ(c.m, c.wantM);
    EXPECT_EQ(c.d, c.wantD);
  }
}

TEST(DateRange, ClampKeepsInsideAndStopsAtTheEnds) {
  const TDateTime inside = EncodeDateTime(2024, 2, 29, 13, 5, 0, 0);
  EXPECT_EQ(QuorClampDateTime(inside), inside);
  EXPECT_EQ(QuorClampDateTime(EncodeDate(1699, 12, 31)), EncodeDate(1700, 1, 1));
  EXPECT_EQ(QuorClampDateTime(QuorMaxDateTime() + 1), QuorMaxDateTime());
  EXPECT_FALSE(QuorYearInRange(1699));
  EXPECT_TRUE(QuorYearInRange(9999));
}
