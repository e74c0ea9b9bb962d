/*
 * Plays mouse input against the calendar and checks the date, the view, the hover and press
 * states, and the order of the events. Press and Release move the mouse first and pump after each
 * step, so the calendar has handled the input before anything is compared. A press is remembered
 * in DayDown or BtnDown and acts only when the left button is released over the same target. The
 * fixture's SetDate empties the event log, so what the log holds afterwards comes from the clicks
 * alone.
 */
#include <gtest/gtest.h>

#include "CalendarFixture.h"

namespace {

using Mode = TQuorCalendarMode;

// The cell of day d of the shown month.
int CellOfDay(TQuorCalendar* cal, int d) {
  // FirstCellDay is the running day number of cell 0, which is 1 or less. For May 2024 with Sunday
  // first it is -2, so day 20 is in cell 20 + 2 = 22.
  return d - cal->Layout().FirstCellDay;
}

TEST_F(CalendarTest, AClickOnADayChoosesIt) {
  SetDate(2024, 5, 15);
  Click(OnCell(CellOfDay(cal, 20)));
  EXPECT_EQ(DateText(), "2024-5-20");
  // The change of date is reported before the click that caused it; the month, year and button
  // clicks keep the same order.
  EXPECT_EQ(events, (std::vector<std::string>{"change", "day"}));
  EXPECT_EQ(cal->DayDown(), TQuorCalendar::kNoDay);
}

TEST_F(CalendarTest, ClicksThatChooseNoDay) {
  struct Case {
    const char* what;
    MouseButton button;
    int pressCell, releaseCell;  // -1: the first cell, a day of April
  } cases[] = {
      {"a blank cell of the month before", MouseButton::Left, -1, -1},
      {"the right button", MouseButton::Right, 20, 20},
      {"the middle button", MouseButton::Middle, 20, 20},
      {"released over another day", MouseButton::Left, 20, 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetDate(2024, 5, 15);
    ASSERT_GT(cal->Layout().FirstCellDay, -6);  // May 2024 starts on a Wednesday: blanks before it
    Press(OnCell(c.pressCell < 0 ? 0 : CellOfDay(cal, c.pressCell)), c.button);
    Release(OnCell(c.releaseCell < 0 ? 0 : CellOfDay(cal, c.releaseCell)), c.button);
    EXPECT_EQ(DateText(), "2024-5-15");
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(cal->DayDown(), TQuorCalendar::kNoDay);
  }
  // A right press leaves no press behind for a later left release to act on.
  Press(OnCell(CellOfDay(cal, 20)), MouseButton::Right);
  Release(OnCell(CellOfDay(cal, 20)), MouseButton::Right);
  ws.MoveMouse(OnCell(CellOfDay(cal, 20)));
  ws.ReleaseButton(MouseButton::Left);
  Pump();
  EXPECT_EQ(DateText(), "2024-5-15");
}

TEST_F(CalendarTest, TheHeaderOpensTheMonthThenTheYearViewAndChoicesComeBack) {
  SetDate(2024, 1, 31);
  Click(Mid(cal->YearMonthRect()));
  EXPECT_EQ(cal->Mode(), Mode::FcmMonth);
  EXPECT_EQ(cal->HeaderText(), "2024");
  Click(Mid(cal->YearMonthRect()));
  EXPECT_EQ(cal->Mode(), Mode::FcmYear);
  // The year view's header does nothing.
  Click(Mid(cal->YearMonthRect()));
  EXPECT_EQ(cal->Mode(), Mode::FcmYear);
  EXPECT_TRUE(events.empty());
  // 2023 (cell 6 of 2017..2032), then February: 31 January becomes 28 February 2023.
  Click(OnCell(6));
  // A choice leads back one view, from years to months and from months to days. January has 31
  // days in 2023 too, so the day is cut only when February is chosen.
  EXPECT_EQ(cal->Mode(), Mode::FcmMonth);
  EXPECT_EQ(DateText(), "2023-1-31");
  Click(OnCell(1));
  EXPECT_EQ(cal->Mode(), Mode::FcmDate);
  EXPECT_EQ(DateText(), "2023-2-28");
  EXPECT_EQ(events, (std::vector<std::string>{"change", "year", "change", "month"}));
  // The cells after December are the next year's first months.
  cal->SetMode(Mode::FcmMonth);
  // Cell 13 stands for month 14, February of the next year. The day stays 28 although that
  // February has 29 days, as the earlier cut is not undone.
  Click(OnCell(13));
  EXPECT_EQ(DateText(), "2024-2-28");
}

TEST_F(CalendarTest, OnYearMonthClickReplacesTheViewChange) {
  int clicks = 0;
  cal->OnYearMonthClick = [&](TObject*) { ++clicks; };
  // With a handler attached the header no longer opens the month view, so the second click meets
  // the same header and counts again.
  Click(Mid(cal->YearMonthRect()));
  Click(Mid(cal->YearMonthRect()));
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(cal->Mode(), Mode::FcmDate);
}

TEST_F(CalendarTest, TheButtonsStepOnReleaseOverTheSameButton) {
  SetDate(2024, 5, 15);
  Click(Mid(cal->BtnRight()));
  EXPECT_EQ(DateText(), "2024-6-15");
  Click(Mid(cal->BtnLeft()));
  Click(Mid(cal->BtnLeft()));
  EXPECT_EQ(DateText(), "2024-4-15");
  EXPECT_EQ(events, (std::vector<std::string>{"change", "btn", "change", "btn", "change", "btn"}));
  // Pressed on one button, released on the other: no step.
  events.clear();
  Press(Mid(cal->BtnLeft()));
  // Buttons are numbered 0 for left and 1 for right; -1 means that none is held.
  EXPECT_EQ(cal->BtnDown(), 0);
  Release(Mid(cal->BtnRight()));
  EXPECT_EQ(cal->BtnDown(), -1);
  EXPECT_EQ(DateText(), "2024-4-15");
  EXPECT_TRUE(events.empty());
}

TEST_F(CalendarTest, TheTodayLineChoosesToday) {
  cal->SetShowToday(true);
  SetDate(2024, 5, 15);
  Click(cal->ClientToScreen({cal->Width() / 2, cal->Height() - 3}));
  // Today is the day of the fixture's test clock, not the machine's, which keeps both the date and
  // the text below fixed.
  EXPECT_EQ(DateText(), "2026-1-5");
  EXPECT_EQ(events, (std::vector<std::string>{"change", "day"}));
  EXPECT_EQ(cal->TodayText(), "Today 01/05/26");
}

TEST_F(CalendarTest, HoverFollowsTheMouseAndLeavingClearsIt) {
  SetDate(2024, 5, 15);
  ws.MoveMouse(OnCell(CellOfDay(cal, 9)));
  Pump();
  EXPECT_EQ(cal->DayOver(), 9);
  ws.MoveMouse(OnCell(0));
  Pump();
  EXPECT_EQ(cal->DayOver(), TQuorCalendar::kNoDay);
  ws.MoveMouse(Mid(cal->BtnRight()));
  Pump();
  EXPECT_EQ(cal->BtnOver(), 1);
  ws.MoveMouse(Mid(cal->YearMonthRect()));
  Pump();
  EXPECT_TRUE(cal->YearMonthOver());
  // The form's corner is at (100, 100), so this screen point lies outside it and the header,
  // button and day must all lose their hover state.
  ws.MoveMouse({5, 5});
  Pump();
  EXPECT_FALSE(cal->YearMonthOver());
  EXPECT_EQ(cal->BtnOver(), -1);
  EXPECT_EQ(cal->DayOver(), TQuorCalendar::kNoDay);
}

}  // namespace

namespace {

TEST_F(CalendarTest, EnteringAndLeavingStayTheCalendarsOwnBusiness) {
  int entered = 0, left = 0;
  cal->OnMouseEnter = [&](TObject*) { ++entered; };
  cal->OnMouseLeave = [&](TObject*) { ++left; };
  SetDate(2024, 5, 15);
  // A press that leaves the calendar is dropped, so coming back and releasing does nothing.
  Press(OnCell(CellOfDay(cal, 20)));
  EXPECT_EQ(cal->DayDown(), 20);
  ws.MoveMouse({5, 5});
  Pump();
  EXPECT_EQ(cal->DayDown(), TQuorCalendar::kNoDay);
  EXPECT_EQ(cal->DayOver(), TQuorCalendar::kNoDay);
  Release(OnCell(CellOfDay(cal, 20)));
  EXPECT_EQ(DateText(), "2024-5-15");
  // The calendar has dropped its press on leaving, yet neither handler was called: it does not
  // pass entering and leaving on to them.
  EXPECT_EQ(entered, 0);
  EXPECT_EQ(left, 0);
  // The handlers refer to counters local to this test, while the calendar lives on after the body
  // ends.
  cal->OnMouseEnter = cal->OnMouseLeave = nullptr;
}

TEST_F(CalendarTest, TodayDefaultAndTheChangedMark) {
  SetDate(2024, 5, 15);
  cal->GetHasChanged();
  cal->SetTodayDefault(true);
  EXPECT_EQ(DateText(), "2026-1-5");
  EXPECT_TRUE(cal->GetHasChanged());
  // A calendar still being built marks nothing; once loaded TodayDefault gives today again.
  auto* built = new TQuorCalendar(form);
  built->BeginLoading();
  built->SetTodayDefault(true);
  // Until Loaded() runs, this date neither sets the changed mark nor cancels TodayDefault, which
  // then replaces 2020 with the test clock's day.
  built->SetDate(EncodeDate(2020, 1, 1));
  EXPECT_FALSE(built->GetHasChanged());
  built->Loaded();
  EXPECT_EQ(DateOf(built->Date()), EncodeDate(2026, 1, 5));
  EXPECT_TRUE(built->GetHasChanged());
}

}  // namespace
