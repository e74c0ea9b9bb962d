/*
 * Checks where the calendar puts its cells, header, buttons and today line, and that painting and
 * hit testing agree on them. The tests set a date and options on the fixture's calendar, copy the
 * result of Layout(), and compare its rectangles with what DayAtPos, MonthAtPos and YearAtPos
 * answer. The copy is taken anew after an option changes, so that the old and new placement can be
 * compared. Week numbers are checked apart, through plain functions that need no form.
 */
#include <gtest/gtest.h>

#include <map>

#include "CalendarFixture.h"
#include "quorui/dates/QuorCalendarLayout.h"

namespace {

// Months that begin on each week day, Sunday to Saturday.
struct MonthStart {
  int y, m, weekDay;  // 1 Sunday .. 7 Saturday
};
const MonthStart kStarts[] = {{2023, 1, 1}, {2023, 5, 2}, {2024, 10, 3}, {2023, 2, 4},
                              {2023, 6, 5}, {2023, 9, 6}, {2023, 4, 7}};

TEST_F(CalendarTest, DayOneLiesInTheFirstRowUnderItsWeekDayForAll49Pairs) {
  for (const MonthStart& s : kStarts) {
    ASSERT_EQ(DayOfWeek(EncodeDate(s.y, s.m, 1)), s.weekDay);
    for (int first = 0; first < 7; ++first) {
      SCOPED_TRACE("month starting on day " + std::to_string(s.weekDay) + ", rows from day " +
                   std::to_string(first + 1));
      cal->SetFirstDayOfWeek(TQuorDaysOfWeek(first));
      SetDate(s.y, s.m, 15);
      // The column under which the month's first week day is named.
      const int column = (s.weekDay - 1 - first + 7) % 7;
      // The + 7 keeps the column from going negative: a month starting on Sunday (1) with rows
      // from Saturday (first = 6) gives (1 - 1 - 6 + 7) % 7 = 1. ShortDayNames counts from Sunday
      // at 0, whichever day opens the row.
      EXPECT_EQ(cal->WeekDayName(column), cal->Texts().ShortDayNames[size_t(s.weekDay - 1)]);
      // What the painter draws in each cell, and what a hit test finds there.
      std::map<int, int> drawn;
      // The handler gets the cell in the bitmap's coordinates, so the corner of at is taken off
      // before CellAt is asked. Two cells landing on one index would leave fewer than 42 entries
      // in the map.
      cal->OnDayBeforeDraw = [&](TObject*, TBitmap32*, const TRect& at, int day, const TRect& cell) {
        const TRect local = Shifted(cell, -at.Left, -at.Top);
        drawn[cal->Layout().CellAt(local.Left + 1, local.Top + 1)] = day;
      };
      TBitmap32 bmp(cal->Width(), cal->Height());
      cal->DrawDirectControl(bmp, cal->ClientRect(), cal->ClientRect());
      // The handler refers to drawn, which ends with this pass of the loop, so it must not stay
      // attached.
      cal->OnDayBeforeDraw = nullptr;
      ASSERT_EQ(drawn.size(), 42u);
      for (int c = 0; c < 7; ++c) {
        const TRect r = cal->Layout().Cell(c);
        const int hit = cal->DayAtPos((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        // For a blank cell the hit test answers 0 while the painter is handed the running number:
        // with column 3, cell 0 is hit as 0 but drawn as -2, and cell 3 is day 1 for both.
        EXPECT_EQ(hit, c < column ? 0 : c - column + 1) << "column " << c;
        EXPECT_EQ(drawn[c], c - column + 1) << "column " << c;
      }
      // The last day of the month is found where it is drawn.
      const int days = DaysInAMonth(s.y, s.m);
      // April 2023 starts on a Saturday; with rows from Sunday its column is 6, so day 30 falls in
      // cell 6 + 30 - 1 = 35, the first of the sixth row.
      const TRect last = cal->Layout().Cell(column + days - 1);
      EXPECT_EQ(cal->DayAtPos(last.Left + 1, last.Top + 1), days);
    }
  }
}

// An ISO week belongs to the year that holds its Thursday, so 2021-01-03 is still in week 53 and
// 2018-12-31 is already in week 1.
TEST(CalendarWeeks, IsoWeeksIncludingWeek53AndTheYearsEnd) {
  struct Case {
    int y, m, d, week;
  } cases[] = {
      {2020, 12, 31, 53}, {2021, 1, 3, 53}, {2021, 1, 4, 1}, {2015, 12, 31, 53},
      {2018, 12, 31, 1},  {2017, 1, 1, 52}, {2024, 1, 1, 1}, {2026, 12, 31, 53},
  };
  for (const auto& c : cases) EXPECT_EQ(IsoWeekOf(EncodeDate(c.y, c.m, c.d)), c.week) << c.y << "-" << c.m;
}

// With Sunday first, a row takes the week of the days after its Sunday: 31 January 2021 lies in
// ISO week 4, yet the row it opens is numbered 5. A row without a day of the month gives 0.
TEST(CalendarWeeks, RowsOfTheDayView) {
  using W = std::array<int, 6>;
  struct Case {
    const char* what;
    int y, m, first;
    W weeks;
  } cases[] = {
      {"the week of 2020-12-31, Monday first", 2020, 12, 1, W{49, 50, 51, 52, 53, 0}},
      {"the week of 2020-12-31, Sunday first", 2020, 12, 0, W{49, 50, 51, 52, 53, 0}},
      {"January 2021 opens in week 53", 2021, 1, 1, W{53, 1, 2, 3, 4, 0}},
      {"January 2021, Sunday first", 2021, 1, 0, W{53, 1, 2, 3, 4, 5}},
      // Sunday 2017-12-31 alone in the last row: the week after 52 is week 1.
      {"a last row of only a Sunday at the year's end", 2017, 12, 0, W{48, 49, 50, 51, 52, 1}},
      // Sunday 2023-04-30 alone in the last row, within the year.
      {"a last row of only a Sunday", 2023, 4, 0, W{13, 14, 15, 16, 17, 18}},
      {"February 2015 begins on a Sunday, Monday first", 2015, 2, 1, W{5, 6, 7, 8, 9, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(CalendarWeekNumbers(c.y, c.m, c.first), c.weeks) << c.what;
}

TEST_F(CalendarTest, WeekNumbersAndTheTodayLineTakeTheirPlaceFromTheGrid) {
  SetDate(2024, 5, 15);
  const CalendarLayout plain = cal->Layout();
  cal->SetWeekNumbers(true);
  cal->SetShowToday(true);
  const CalendarLayout L = cal->Layout();
  EXPECT_EQ(L.Work.Left, plain.Work.Left + (cal->Width() - 2 * plain.Work.Left) / 8);
  EXPECT_GT(L.BottomOffset, 0);
  EXPECT_EQ(L.Work.Bottom, plain.Work.Bottom - L.BottomOffset);
  // The week column and the today line are no day.
  const TRect firstCell = L.Cell(7);
  // Cell 7 is 5 May, a real day, so the 0 comes from the week column and not from a blank cell.
  EXPECT_EQ(cal->DayAtPos(L.Work.Left - 3, (firstCell.Top + firstCell.Bottom) / 2), 0);
  EXPECT_EQ(cal->DayAtPos(L.Work.Left + 3, cal->Height() - 2), 0);
  // The grid stays inside the work area.
  EXPECT_LE(L.Cell(41).Bottom, L.Work.Bottom);
  EXPECT_LE(L.Cell(41).Right, L.Work.Right);
}

TEST_F(CalendarTest, MonthAndYearCellsCoverFourByFour) {
  SetDate(2024, 5, 15);
  cal->SetMode(TQuorCalendarMode::FcmMonth);
  const CalendarLayout L = cal->Layout();
  for (int i = 0; i < 16; ++i) {
    const TRect r = L.Cell(i);
    // The first and the last pixel are both tried, as Right and Bottom lie just outside the cell.
    // Cells 12 to 15 answer 13 to 16, the first months of the next year.
    EXPECT_EQ(cal->MonthAtPos(r.Left, r.Top), i + 1);
    EXPECT_EQ(cal->MonthAtPos(r.Right - 1, r.Bottom - 1), i + 1);
  }
  EXPECT_EQ(cal->MonthAtPos(L.Cell(0).Left, L.Cell(0).Top - 1), -1);
  EXPECT_EQ(cal->DayAtPos(L.Cell(5).Left, L.Cell(5).Top), 0);
  cal->SetMode(TQuorCalendarMode::FcmYear);
  for (int i = 0; i < 16; ++i) {
    const TRect r = cal->Layout().Cell(i);
    // The grid starts three years before the decade: 2024 belongs to 2020, so cell 0 is 2017 and
    // cells 3 to 12 are 2020 to 2029.
    EXPECT_EQ(cal->YearAtPos(r.Left + 1, r.Top + 1), 2017 + i);
  }
  EXPECT_EQ(cal->HeaderText(), "2020 - 2029");
  // Beyond the range the years are not offered.
  SetDate(9995, 1, 1);
  // The decade of 9995 starts at 9990, so cell 0 is 9987, cell 12 is 9999 and cell 13 would be
  // 10000.
  EXPECT_EQ(cal->YearAtPos(cal->Layout().Cell(12).Left + 1, cal->Layout().Cell(12).Top + 1), 9999);
  EXPECT_EQ(cal->YearAtPos(cal->Layout().Cell(13).Left + 1, cal->Layout().Cell(13).Top + 1), -1);
  SetDate(1705, 1, 1);
  EXPECT_EQ(cal->YearAtPos(cal->Layout().Cell(2).Left + 1, cal->Layout().Cell(2).Top + 1), -1);
  EXPECT_EQ(cal->YearAtPos(cal->Layout().Cell(3).Left + 1, cal->Layout().Cell(3).Top + 1), 1700);
}

TEST_F(CalendarTest, ButtonsSitBesideOrRightOfTheHeader) {
  SetDate(2024, 5, 15);
  const CalendarLayout L = cal->Layout();
  const int s = 10;  // MarginSet.Btn at 100 %
  EXPECT_EQ(L.BtnLeft.Left, s);
  EXPECT_EQ(L.BtnRight.Right, cal->Width() - s);
  EXPECT_LT(L.BtnLeft.Right, L.Header.Left);
  EXPECT_GT(L.BtnRight.Left, L.Header.Right);
  cal->SetButtonRight(true);
  const CalendarLayout R = cal->Layout();
  EXPECT_EQ(R.BtnLeft.Right, R.BtnRight.Left - s);
  EXPECT_GT(R.BtnLeft.Left, R.Header.Right);
  cal->SetShowButton(false);
  EXPECT_EQ(cal->BtnLeft(), (TRect{-1, -1, -1, -1}));
}

}  // namespace

namespace {

TEST_F(CalendarTest, WithoutTheHeaderTheGridStartsAtTheTopAndNoButtonShows) {
  SetDate(2024, 5, 15);
  const int withHeader = cal->Layout().GridTop;
  cal->SetShowYearMonth(false);
  const CalendarLayout L = cal->Layout();
  EXPECT_FALSE(L.HeaderShown);
  EXPECT_LT(L.GridTop, withHeader);
  EXPECT_EQ(L.WeekDayY, L.Work.Top + 10);
  EXPECT_EQ(L.BtnLeft, (TRect{-1, -1, -1, -1}));
  // Where the header was, a click changes nothing.
  Click(cal->ClientToScreen({cal->Width() / 2, 6}));
  EXPECT_EQ(cal->Mode(), TQuorCalendarMode::FcmDate);
  EXPECT_TRUE(events.empty());
  // The month and year views always show their header.
  cal->SetMode(TQuorCalendarMode::FcmMonth);
  EXPECT_TRUE(cal->Layout().HeaderShown);
}

}  // namespace

namespace {

TEST_F(CalendarTest, TinyAndOddSizesPaintAndHitTestWithoutACellOutside) {
  const TSize sizes[] = {{1, 1}, {6, 40}, {40, 6}, {30, 30}, {600, 90}, {90, 600}};
  SetDate(2024, 5, 15);
  cal->SetWeekNumbers(true);
  cal->SetShowToday(true);
  cal->SetShowLunar(true);
  for (const TSize& s : sizes) {
    for (TQuorCalendarMode mode :
         {TQuorCalendarMode::FcmDate, TQuorCalendarMode::FcmMonth, TQuorCalendarMode::FcmYear}) {
      SCOPED_TRACE(std::to_string(s.cx) + " x " + std::to_string(s.cy) + " view " +
                   std::to_string(int(mode)));
      cal->SetMode(mode);
      cal->SetBounds(10, 10, s.cx, s.cy);
      TBitmap32 bmp(s.cx, s.cy);
      cal->DrawDirectControl(bmp, cal->ClientRect(), cal->ClientRect());
      const CalendarLayout L = cal->Layout();
      // The scan starts two pixels outside and runs up to the far edges, so points off the
      // calendar are asked too. CellAt may find no cell, but a cell it names must contain the
      // point.
      for (int y = -2; y < s.cy + 2; y += 3)
        for (int x = -2; x < s.cx + 2; x += 3) {
          const int cell = L.CellAt(x, y);
          if (cell >= 0) ASSERT_TRUE(L.Cell(cell).Contains({x, y}));
          const int d = cal->DayAtPos(x, y);
          ASSERT_TRUE(d >= 0 && d <= 31);
        }
    }
  }
}

}  // namespace
