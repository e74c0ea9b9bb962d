/*
 * Turns the calendar's size, settings and measured texts into rectangles and a grid of cells, and
 * maps points back to cells, days and ISO week numbers. ComputeCalendarLayout cuts the week column
 * and the today line off the work area before it places the header and the grid, which start from
 * what is left. Cell and CellAt share one origin and cell size, so what is painted and what is hit
 * agree, and DayOfCell turns an index into a day.
 */
#include "quorui/dates/QuorCalendarLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/base/DateTime.h"

int FirstCellDay(int FirstWeekDay, int FirstDayOfWeek) {
  // DayOfWeek counts Sunday as 1, FirstDayOfWeek as 0. A month starting on Saturday in a
  // Sunday-first grid gives k = 0, raised to 7, so the first cell is day -5 and the 1st sits in
  // the seventh column. The result runs from -5 to 1.
  int k = (FirstWeekDay - FirstDayOfWeek + 7) % 7;
  if (k == 0) k = 7;
  return 2 - k;
}

double IsoThursdayOf(double Date) {
  const double day = std::floor(Date);
  // The remainder is 0 for Monday and 6 for Sunday, so this lands on the Thursday of the
  // Monday-based week.
  return day + 3 - (DayOfWeek(day) + 5) % 7;
}

int IsoWeekOf(double Date) {
  const double thursday = IsoThursdayOf(Date);
  // A week belongs to the year of its Thursday. For 1 January 2021, a Friday, that is 31 December
  // 2020, 365 days into its year: 1 + 365 / 7 = 53.
  return 1 + int(thursday - EncodeDate(YearOf(thursday), 1, 1)) / 7;
}

CalendarLayout ComputeCalendarLayout(const CalendarLayoutInput& In) {
  CalendarLayout L;
  L.Mode = In.Mode;
  const int inL = std::max(In.Padding.Left, In.Border), inT = std::max(In.Padding.Top, In.Border);
  const int inR = std::max(In.Padding.Right, In.Border), inB = std::max(In.Padding.Bottom, In.Border);
  L.Work = {inL, inT, In.Width - inR, In.Height - inB};
  const bool days = In.Mode == CalendarLayoutInput::Days;

  if (days && In.WeekNumbers) {
    L.WeekColumnWidth = (In.Width - inL - inR) / 8;
    L.Work.Left += L.WeekColumnWidth;
  }
  if (days && In.ShowToday) {
    L.BottomOffset = In.LineHeight + In.TodayMargin;
    L.Work.Bottom -= L.BottomOffset;
  }

  L.HeaderShown = !days || In.ShowYearMonth;
  if (L.HeaderShown) {
    const int top = L.Work.Top + In.Margin;
    const int left = In.ButtonRight ? L.Work.Left + In.Margin : (In.Width - In.HeaderText.cx) / 2;
    L.Header = {left, top, left + In.HeaderText.cx, top + In.HeaderText.cy};
  } else {
    // Without the header the grid starts from the work area's top.
    L.Header = {L.Work.Left, L.Work.Top, L.Work.Left, L.Work.Top};
  }

  if (In.ShowYearMonth && In.ShowButton) {
    const int bw = In.Button.cx, bh = In.Button.cy;
    const int top = L.Header.Top + (L.Header.Height() - bh) / 2;
    const int right = In.Width - In.Padding.Right - In.BtnMargin;
    L.BtnRight = {right - bw, top, right, top + bh};
    // Both buttons sit at the right, one BtnMargin apart: width 200, no padding, margin 10 and
    // button width 10 give 160 to 170 and 180 to 190.
    const int left = In.ButtonRight ? In.Width - In.Padding.Right - 2 * In.BtnMargin - 2 * bw
                                    : In.Padding.Left + In.BtnMargin;
    L.BtnLeft = {left, top, left + bw, top + bh};
  }

  if (days) {
    L.Cols = 7;
    L.Rows = 6;
    // The cells start one pixel in; the last column must not reach over the border.
    L.CellW = std::max(0, (L.Work.Width() - 1) / 7);
    L.WeekDayX = L.Work.Left + In.S1;
    L.WeekDayY = L.Header.Bottom + In.S10;
    L.BevelTop = L.WeekDayY + In.LineHeight + 1;
    L.TodayAt = {L.Work.Left + In.Margin, L.Work.Bottom};
    L.CellH = std::max(0, (L.Work.Bottom - L.BevelTop - In.S10) / 6);
    L.GridLeft = L.Work.Left + 1;
    L.GridTop = L.BevelTop + In.S3;
    L.FirstCellDay = FirstCellDay(DayOfWeek(EncodeDate(In.Year, In.Month, 1)), In.FirstDayOfWeek);
    L.DaysInMonth = DaysInAMonth(In.Year, In.Month);
  } else {
    L.Cols = 4;
    L.Rows = 4;
    L.CellW = std::max(0, (L.Work.Width() - inL - inR) / 4);
    L.CellH = std::max(0, (L.Work.Bottom - L.Header.Bottom - In.S10) / 4);
    L.GridLeft = L.Work.Left + inL;
    L.GridTop = L.Work.Top + In.HeaderText.cy + In.S10;
  }
  return L;
}

TRect CalendarLayout::Cell(int Index) const {
  const int r = Index / Cols, c = Index % Cols;
  const int left = GridLeft + c * CellW, top = GridTop + r * CellH;
  return {left, top, left + CellW, top + CellH};
}

int CalendarLayout::CellAt(int X, int Y) const {
  // Guards the divisions below when the control is too small for a grid.
  if (CellW <= 0 || CellH <= 0) return -1;
  if (Mode == CalendarLayoutInput::Days && !Work.Contains({X, Y})) return -1;
  // Tested before dividing, because division rounds towards zero and would put points just outside
  // into column or row 0.
  if (X < GridLeft || Y < GridTop) return -1;
  const int c = (X - GridLeft) / CellW, r = (Y - GridTop) / CellH;
  if (c >= Cols || r >= Rows) return -1;
  return r * Cols + c;
}

int CalendarLayout::DayOfCell(int Index) const {
  if (Index < 0 || Index >= Cols * Rows) return 0;
  const int d = FirstCellDay + Index;
  return d >= 1 && d <= DaysInMonth ? d : 0;
}

TRect CalendarLayout::WeekNumberRect(int Row) const {
  const TRect first = Cell(Row * Cols);
  return {Work.Left - WeekColumnWidth - 2, first.Top, Work.Left - 2, first.Bottom};
}

std::array<int, 6> CalendarWeekNumbers(int Year, int Month, int FirstDayOfWeek) {
  std::array<int, 6> weeks{};
  const int firstCell = FirstCellDay(DayOfWeek(EncodeDate(Year, Month, 1)), FirstDayOfWeek);
  const int days = DaysInAMonth(Year, Month);
  double previous = -1e9;
  for (int row = 0; row < 6; ++row) {
    const int first = std::max(1, firstCell + 7 * row), last = std::min(days, firstCell + 7 * row + 6);
    if (first > last) continue;
    // A Sunday-first row has its Sunday in the ISO week before, so its last day decides.
    double thursday = IsoThursdayOf(EncodeDate(Year, Month, FirstDayOfWeek == 0 ? last : first));
    // A cut row can repeat the week above. In May 2026, Sunday first, the 31st stands alone and
    // yields 28 May again; adding 7 gives 4 June, week 23 after 22.
    if (thursday <= previous) thursday = previous + 7;
    previous = thursday;
    weeks[size_t(row)] = IsoWeekOf(thursday);
  }
  return weeks;
}
