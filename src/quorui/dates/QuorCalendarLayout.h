#pragma once

#include <array>

#include "platform/base/Geometry.h"
#include "platform/ui/UiTypes.h"

// What the calendar's layout depends on, measured and scaled already.
struct CalendarLayoutInput {
  enum View { Days, Months, Years };
  View Mode = Days;
  int Width = 0, Height = 0;
  TPadding Padding;
  int Border = 0;
  // MarginSet's Margin, Today and Btn, and the scaled sizes 1, 3 and 10.
  int Margin = 4, TodayMargin = 5, BtnMargin = 10;
  int S1 = 1, S3 = 3, S10 = 10;
  // The header text's and one line's ("Wq") size.
  TSize HeaderText;
  int LineHeight = 0;
  TSize Button;
  bool ShowYearMonth = true, ShowButton = true, ButtonRight = false, WeekNumbers = false, ShowToday = false;
  // The shown month and the first week day (0 Sunday .. 6 Saturday).
  int Year = 2000, Month = 1, FirstDayOfWeek = 0;
};

// Where everything of the calendar lies, in control coordinates. The painter
// draws from it and the hit tests read it, so a click always lands on what
// was drawn there.
struct CalendarLayout {
  CalendarLayoutInput::View Mode = CalendarLayoutInput::Days;
  // The work area: in the day view without the week-number column and the today line.
  TRect Work;
  // The header text; empty (zero height at the work area's top) when not shown.
  TRect Header;
  bool HeaderShown = false;
  TRect BtnLeft{-1, -1, -1, -1}, BtnRight{-1, -1, -1, -1};
  // Day view: the week-day names' row, the grid's reference line, the week
  // column's width (0 without it), the today line and the height it takes.
  int WeekDayX = 0, WeekDayY = 0, BevelTop = 0, WeekColumnWidth = 0, BottomOffset = 0;
  TPoint TodayAt;
  // The grid: Cols x Rows cells of CellW x CellH from (GridLeft, GridTop).
  int Cols = 7, Rows = 6, CellW = 0, CellH = 0, GridLeft = 0, GridTop = 0;
  // Day view: the day number of the first cell (1 or below) and the month's length.
  int FirstCellDay = 1, DaysInMonth = 0;

  TRect Cell(int Index) const;
  // The cell under the point (day view: only inside the work area), else -1.
  int CellAt(int X, int Y) const;
  // Day view: the day in cell Index, 0 when that is not a day of the month.
  int DayOfCell(int Index) const;
  // Day view: where the week number of row Row (0-based) is drawn.
  TRect WeekNumberRect(int Row) const;
};

CalendarLayout ComputeCalendarLayout(const CalendarLayoutInput& In);

// The day number of the day view's first cell for a month whose first day is
// FirstWeekDay (1 Sunday .. 7 Saturday) when rows start on FirstDayOfWeek
// (0 Sunday .. 6 Saturday): day 1 always lies in the first row.
int FirstCellDay(int FirstWeekDay, int FirstDayOfWeek);

// The week numbers of the day view's six rows for Year-Month with rows
// starting on FirstDayOfWeek (0 Sunday); 0 for a row without a day of the
// month. A row takes the ISO week of its first day of the month, of its last
// with Sunday first (its Monday-to-Saturday part); a row that would repeat
// the week above it shows the week after that one, across the year's end too.
std::array<int, 6> CalendarWeekNumbers(int Year, int Month, int FirstDayOfWeek);

// The ISO 8601 week number of a date (weeks from Monday; week 1 holds the
// year's first Thursday), 1 to 53, and that week's Thursday.
int IsoWeekOf(double Date);
double IsoThursdayOf(double Date);
