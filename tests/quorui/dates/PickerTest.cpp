/*
 * Drives a TQuorDateTimePicker on the headless desktop and checks its value, text, selected field
 * and event log after steps, typed digits, clicks, held buttons and the drop-down calendar. Most
 * tests set a value, select a field, send input through ws, let Pump deliver it and then read the
 * picker. Fields are numbered by meaning, not by place on screen: 0 is year or hour, 1 month or
 * minute, 2 day or second. The event log lives in the fixture and grows with each report, so tests
 * clear it just before the input they count. The plain TEST cases call the formatting, locale and
 * placement functions directly, without a window.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "PickerFixture.h"
#include "quorui/dates/QuorCalendar.h"
#include "quorui/dates/QuorDateRange.h"
#include "quorui/motion/QuorAutoRepeat.h"

namespace {

// --- Steps ---------------------------------------------------------------------------

struct StepCase {
  const char* name;
  int y, m, d;
  int field;  // 0 year, 1 month, 2 day
  // Just the sign counts: a positive value calls StepUp once, anything else StepDown once.
  int delta;
  const char* expected;  // unchanged when it equals the start
};

// A day step walks the calendar, so January 31 goes to February 1. A month or year step keeps the
// day number and cuts it to the target month: March 31 down gives February 29 in 2024 but February
// 28 in 2023. Month steps carry into the year. A step that would leave the years 1700 to 9999 is
// refused as a whole.
TEST_F(PickerTest, DateStepsKeepToTheMonthsAndTheRange) {
  const StepCase cases[] = {
      {"day up into February", 2024, 1, 31, 2, 1, "2024-02-01"},
      {"day up within January", 2024, 1, 30, 2, 1, "2024-01-31"},
      {"day down into the old year", 2024, 1, 1, 2, -1, "2023-12-31"},
      {"month down to a leap February", 2024, 3, 31, 1, -1, "2024-02-29"},
      {"month down to a short February", 2023, 3, 31, 1, -1, "2023-02-28"},
      {"month up into the new year", 2024, 12, 15, 1, 1, "2025-01-15"},
      {"year up from a leap day", 2024, 2, 29, 0, 1, "2025-02-28"},
      {"year down at the first year", kQuorMinYear, 6, 1, 0, -1, "1700-06-01"},
      {"day down at the first day", kQuorMinYear, 1, 1, 2, -1, "1700-01-01"},
      {"month down at the first month", kQuorMinYear, 1, 9, 1, -1, "1700-01-09"},
      {"year up at the last year", kQuorMaxYear, 3, 3, 0, 1, "9999-03-03"},
      {"day up at the last day", kQuorMaxYear, 12, 31, 2, 1, "9999-12-31"},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    picker->SetDateTime(EncodeDate(c.y, c.m, c.d));
    picker->SelectField(c.field);
    // Setting the start value can log a change of its own, so the log is emptied after the setup
    // and before the step.
    events.clear();
    const std::string start = Ymd(picker->DateTime());
    // The return value must agree with what happened to the date: true along with one change
    // event, false with none.
    const bool moved = c.delta > 0 ? picker->StepUp() : picker->StepDown();
    EXPECT_EQ(Ymd(picker->DateTime()), c.expected);
    const bool changes = start != c.expected;
    EXPECT_EQ(moved, changes);
    EXPECT_EQ(Count("change"), changes ? 1 : 0);
    EXPECT_EQ(picker->SelectedField(), c.field);
  }
}

// Focus alone selects nothing, so the field stays at -1 until the first arrow key. That key both
// selects the day and steps it.
TEST_F(PickerTest, UpAndDownKeysStepTheDayWhenNoFieldIsSelected) {
  picker->SetDateTime(EncodeDate(2024, 1, 31));
  picker->SetFocus();
  Pump();
  events.clear();
  // With this bit the control claims the arrow keys for itself. Without it, dialog-style key
  // handling would use them to move the focus.
  EXPECT_EQ(picker->Perform(WM_GETDLGCODE) & DLGC_WANTARROWS, DLGC_WANTARROWS);
  EXPECT_EQ(picker->SelectedField(), -1);
  Key(keysym::Up);
  EXPECT_EQ(picker->SelectedField(), 2);
  EXPECT_EQ(Ymd(picker->DateTime()), "2024-02-01");
  EXPECT_EQ(picker->Text(), "2024/02/01");
  Key(keysym::Down);
  Key(keysym::Down);
  EXPECT_EQ(Ymd(picker->DateTime()), "2024-01-30");
  // One report for each key: January 31 to February 1, back to January 31, then January 30.
  EXPECT_EQ(Count("change"), 3);
}

// --- Typing --------------------------------------------------------------------------

TEST_F(PickerTest, ATypedYearIsShownOnItsWayAndTakenOnlyInsideTheRange) {
  // The start year differs from 2024, so that reaching 2024 shows up as a change.
  picker->SetDateTime(EncodeDate(2026, 2, 28));
  picker->SetFocus();
  picker->SelectField(0);
  events.clear();
  // Digits enter from the right and the field is padded with zeros. The years 2, 20 and 202 lie
  // below 1700, so they are shown but not put into the value.
  const char* shown[] = {"0002", "0020", "0202", "2024"};
  const char32_t digits[] = U"2024";
  for (int i = 0; i < 4; ++i) {
    Type(std::u32string(1, digits[i]));
    EXPECT_EQ(picker->FieldText(0), shown[i]) << i;
  }
  // The value never left the range on the way: it changed once, to 2024.
  EXPECT_EQ(Ymd(picker->DateTime()), "2024-02-28");
  // Had each digit been pulled into the range as it came, 1700 would have been reported on the way
  // and the count would be higher.
  EXPECT_EQ(Count("change"), 1);
  // A fifth digit starts a new year; leaving the field commits it to the first year of the range.
  Type(U"5");
  EXPECT_EQ(picker->FieldText(0), "0005");
  EXPECT_EQ(Ymd(picker->DateTime()), "2024-02-28");
  // Right commits before it moves on: year 5 is below the range and becomes 1700, month and day
  // stay, and the month is then selected.
  Key(keysym::Right);
  EXPECT_EQ(Ymd(picker->DateTime()), "1700-02-28");
  EXPECT_EQ(picker->FieldText(0), "1700");
  // The commit empties the typed digits, and the field shows the value's own year again.
  EXPECT_EQ(picker->TypedDigits(0), "");
  EXPECT_EQ(picker->SelectedField(), 1);
}

TEST_F(PickerTest, YearZeroTypedIsHeldAndCommittedToTheFirstYear) {
  picker->SetDateTime(EncodeDate(2024, 2, 29));
  picker->SetFocus();
  picker->SelectField(0);
  // A zero is a real typed digit and not an empty entry: the field shows it while the value keeps
  // 2024.
  Type(U"0");
  EXPECT_EQ(picker->FieldText(0), "0000");
  EXPECT_EQ(Ymd(picker->DateTime()), "2024-02-29");
  // Losing the focus commits: the leap day is cut to 1700's February.
  ws.FocusOtherProgram();
  Pump();
  // 1700 can be divided by 100 but not by 400, so it is no leap year and February 29 has to become
  // the 28th.
  EXPECT_EQ(Ymd(picker->DateTime()), "1700-02-28");
  EXPECT_EQ(picker->SelectedField(), -1);
}

// Months and days, unlike years, reach the value while they are being typed. A lone 1 gives
// January at once, although a second digit could still follow.
TEST_F(PickerTest, TypedMonthsAndDaysFallBackToValidOnes) {
  struct Case {
    int field;
    const char32_t* digits;
    const char* expected;
  } cases[] = {
      {1, U"1", "2024-01-31"},   // January keeps the 31st
      {1, U"13", "2024-01-31"},  // 13 is no month: January
      {1, U"2", "2024-02-29"},   // the day is cut to February's length
      {2, U"00", "2024-03-01"},  // day 0 becomes the first
      {2, U"45", "2024-03-31"},  // past the month's end: its last day
      {1, U"00", "2024-01-31"},  // month 0 becomes January
  };
  picker->SetFocus();
  for (const Case& c : cases) {
    // Each case starts again from March 31, the longest day number, so that a change to February
    // has something to cut. 2024 is a leap year, hence the 29th.
    picker->SetDateTime(EncodeDate(2024, 3, 31));
    picker->SelectField(c.field);
    Type(c.digits);
    EXPECT_EQ(Ymd(picker->DateTime()), c.expected) << int(c.field) << " " << c.expected;
    // The value was already right before the commit, and the commit must not move it a second
    // time.
    picker->CommitEdit();
    EXPECT_EQ(Ymd(picker->DateTime()), c.expected);
  }
}

// With month, day, year on screen the field numbers run 1, 2, 0. Left and Right follow that order,
// not the numbers.
TEST_F(PickerTest, LeftAndRightFollowTheFieldsOnScreenAndWrap) {
  locale.ShortDate = "%m/%d/%Y";  // month, day, year
  picker->SetLocale(locale);
  picker->SetDateTime(EncodeDate(2024, 3, 15));
  EXPECT_EQ(picker->DateOrder(), FdoMDY);
  EXPECT_EQ(picker->Text(), "03/15/2024");
  picker->SetFocus();
  picker->SelectField(1);  // the month, first on screen
  Key(keysym::Left);
  // Left from the first field on screen wraps round to the last one, which is the year here.
  EXPECT_EQ(picker->SelectedField(), 0);  // the year, last on screen
  Key(keysym::Right);
  EXPECT_EQ(picker->SelectedField(), 1);
  Key(keysym::Right);
  EXPECT_EQ(picker->SelectedField(), 2);
  // The locale and the text have changed, so the parts are laid out before their rectangles are
  // compared.
  picker->LayoutParts();
  EXPECT_LT(picker->FieldRect(1).Right, picker->FieldRect(2).Left);
  EXPECT_LT(picker->FieldRect(2).Right, picker->FieldRect(0).Left);
}

TEST_F(PickerTest, ClicksSelectTheFieldUnderThemAndElseTheLastField) {
  picker->SetDateTime(EncodeDate(2024, 3, 15));
  picker->LayoutParts();
  const TRect year = picker->FieldRect(0), month = picker->FieldRect(1);
  // The picker is 25 pixels high, so y = 12 is its middle row.
  ClickOn(picker, (month.Left + month.Right) / 2, 12);
  EXPECT_EQ(picker->SelectedField(), 1);
  EXPECT_TRUE(picker->Focused());
  ClickOn(picker, (year.Left + year.Right) / 2, 12);
  EXPECT_EQ(picker->SelectedField(), 0);
  // Typing into the year, then a click past the text: the typing is committed and the day selected.
  Type(U"19");
  // Two pixels inside the right end of the edit area there is no text any more, so no field is hit
  // and the last one, the day, is taken. The typed year 19 is below the range and is committed as
  // 1700.
  ClickOn(picker, picker->EditRight() - 2, 12);
  EXPECT_EQ(picker->SelectedField(), 2);
  EXPECT_EQ(Ymd(picker->DateTime()), "1700-03-15");
}

// --- Times ---------------------------------------------------------------------------

TEST_F(PickerTest, TwelveHourSecondUpAtMidnightGoesToTheNextDayAndReportsTheHalf) {
  // The 12-hour text has no mark for the half of the day, so 11:59:59 could be morning or evening.
  // The ampm event tells the owner which half is meant when a step crosses over.
  picker->SetKind(FtkTime);
  picker->SetTimeFmt12(true);
  picker->SetDateTime(EncodeDateTime(2024, 3, 10, 23, 59, 59, 0));
  EXPECT_EQ(picker->Text(), "11:59:59");
  picker->SetFocus();
  picker->SelectField(2);
  events.clear();
  Key(keysym::Up);
  EXPECT_EQ(Ymd(picker->DateTime()), "2024-03-11");
  EXPECT_EQ(Hms(picker->DateTime()), "00:00:00");
  EXPECT_EQ(picker->Text(), "12:00:00");
  EXPECT_EQ(picker->FieldText(0), "12");
  EXPECT_TRUE(picker->IsAM());
  // The order counts too: the change is reported first, the new half after it.
  EXPECT_EQ(events, (std::vector<std::string>{"change", "ampm"}));
  // And back down across midnight: the evening before, never a time below zero.
  Key(keysym::Down);
  EXPECT_EQ(Ymd(picker->DateTime()), "2024-03-10");
  EXPECT_EQ(Hms(picker->Time()), "23:59:59");
  // Time is a fraction of a day, and 23:59:59 is 86399/86400, just under 1. The bound rejects a
  // result such as -1/86400, which a step back from midnight could leave.
  EXPECT_GT(picker->Time(), 0.99);
  // One report for crossing midnight upwards and one for coming back.
  EXPECT_EQ(Count("ampm"), 2);
  // A step within one half tells nothing of halves.
  Key(keysym::Down);
  EXPECT_EQ(Count("ampm"), 2);
}

// Steps act on the whole date and time, not on one field alone. From midnight on May 1, one minute
// down gives 23:59 on April 30 and does not roll the minutes round within the same hour.
TEST_F(PickerTest, TimeStepsByField) {
  picker->SetKind(FtkTime);
  struct Case {
    int field, delta;
    const char* expected;
  } cases[] = {
      {0, 1, "2024-05-01 01:00:00"}, {0, -1, "2024-04-30 23:00:00"}, {1, -1, "2024-04-30 23:59:00"},
      {1, 1, "2024-05-01 00:01:00"}, {2, -1, "2024-04-30 23:59:59"}, {2, 1, "2024-05-01 00:00:01"},
  };
  for (const Case& c : cases) {
    picker->SetDateTime(EncodeDateTime(2024, 5, 1, 0, 0, 0, 0));
    picker->SelectField(c.field);
    if (c.delta > 0)
      picker->StepUp();
    else
      picker->StepDown();
    EXPECT_EQ(Ymd(picker->DateTime()) + " " + Hms(picker->DateTime()), c.expected);
  }
  // No step leaves the range.
  picker->SetDateTime(EncodeDateTime(kQuorMinYear, 1, 1, 0, 0, 0, 0));
  // One second before the first moment of 1700 is out of range, so the step returns false and the
  // value stays exactly at midnight.
  picker->SelectField(2);
  EXPECT_FALSE(picker->StepDown());
  EXPECT_EQ(picker->DateTime(), EncodeDate(kQuorMinYear, 1, 1));
}

// A typed hour is read in the half the value is in at that time. With 15:00 as the start, 09 means
// 9 + 12 = 21, while 12 means noon. From 03:00, 12 means midnight, hour 0. A 13 is no hour on this
// clock and counts as 1, which is 13:00 from an evening start.
TEST_F(PickerTest, HoursTypedOnTheTwelveHourClockStayInTheHalfShown) {
  picker->SetKind(FtkTime);
  picker->SetTimeFmt12(true);
  picker->SetFocus();
  struct Case {
    int startHour;
    const char32_t* digits;
    const char* expected;
  } cases[] = {
      {15, U"09", "21:00:00"},                           // afternoon stays afternoon
      {8, U"09", "09:00:00"},  {15, U"12", "12:00:00"},  // 12 in the afternoon is noon
      {3, U"12", "00:00:00"},                            // and in the morning midnight
      {20, U"13", "13:00:00"},                           // above 12: one o'clock
  };
  for (const Case& c : cases) {
    picker->SetDateTime(EncodeDateTime(2024, 5, 1, c.startHour, 0, 0, 0));
    picker->SelectField(0);
    Type(c.digits);
    EXPECT_EQ(Hms(picker->DateTime()), c.expected) << c.startHour;
    // Going to another hour, even to midnight, must stay on the same day.
    EXPECT_EQ(Ymd(picker->DateTime()), "2024-05-01");
    picker->CommitEdit();
  }
  // ChangeAM moves to the other half without an event.
  events.clear();
  picker->SetDateTime(EncodeDateTime(2024, 5, 1, 9, 15, 0, 0));
  // The log is cleared again because setting 09:15 has just reported a change.
  events.clear();
  picker->ChangeAM();
  // Twelve hours are added to 09:15 and the day part is left alone.
  EXPECT_EQ(Hms(picker->DateTime()), "21:15:00");
  EXPECT_TRUE(events.empty());
  // A change the 12-hour text does not show is still reported.
  picker->SetDateTime(EncodeDateTime(2024, 5, 1, 9, 15, 0, 0));
  EXPECT_EQ(picker->Text(), "09:15:00");
  // The text reads 09:15:00 both before and after, yet the value went from 21:15 to 09:15.
  // Comparing texts to decide whether to report would miss this change.
  EXPECT_EQ(Count("change"), 1);
}

// The separators include characters with a meaning in search patterns, a letter that is also a
// format letter, and one that is three characters long. Each has to appear in the text unchanged
// and must not disturb where the fields are found.
TEST_F(PickerTest, AnyTimeSeparatorIsTakenAsItStands) {
  picker->SetKind(FtkTime);
  picker->SetDateTime(EncodeDateTime(2024, 5, 1, 14, 5, 9, 0));
  for (const char* sep : {".", "*", "(", "\\", "h", " : "}) {
    SCOPED_TRACE(sep);
    locale.TimeSeparator = sep;
    picker->SetLocale(locale);
    picker->SetTimeFmt12(true);
    EXPECT_EQ(picker->Text(), std::string("02") + sep + "05" + sep + "09");
    const char* fields[] = {"02", "05", "09"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(picker->FieldText(i), fields[i]);
    picker->LayoutParts();
    // The comparison is strict because the separator takes up room between two neighbouring
    // fields.
    EXPECT_LT(picker->FieldRect(0).Right, picker->FieldRect(1).Left);
    EXPECT_LT(picker->FieldRect(1).Right, picker->FieldRect(2).Left);
    picker->SetTimeFmt12(false);
    EXPECT_EQ(picker->Text(), std::string("14") + sep + "05" + sep + "09");
  }
}

TEST_F(PickerTest, AFormatWithoutSecondsHasNoSecondField) {
  picker->SetKind(FtkTime);
  // Here mm follows the hours and so means minutes, not the month.
  picker->SetFormatStr("hh:mm");
  picker->SetDateTime(EncodeDateTime(2024, 5, 1, 14, 5, 9, 0));
  EXPECT_EQ(picker->Text(), "14:05");
  picker->LayoutParts();
  // A left edge of -1 marks a field the format does not show.
  EXPECT_EQ(picker->FieldRect(2).Left, -1);
  picker->SetFocus();
  Key(keysym::Up);
  // With nothing selected, Up takes the last field that is shown. That is the minute here, since
  // there is no second field.
  EXPECT_EQ(picker->SelectedField(), 1);
  // The hidden seconds stay in the value: 14:05:09 becomes 14:06:09.
  EXPECT_EQ(Hms(picker->DateTime()), "14:06:09");
}

// --- Locales -------------------------------------------------------------------------

TEST(PickerLocale, AmericanAndFrenchDatesAndClocks) {
  // These locales come from the system, so the test is skipped where they are not installed.
  DateTimeLocale us, fr;
  if (!LoadDateTimeLocale("en_US.UTF-8", us) || !LoadDateTimeLocale("fr_FR.UTF-8", fr))
    GTEST_SKIP() << "en_US.UTF-8 or fr_FR.UTF-8 is not installed (scripts/install-deps makes them)";
  EXPECT_TRUE(us.Clock12);
  EXPECT_EQ(us.AMString, "AM");
  EXPECT_EQ(us.PMString, "PM");
  EXPECT_FALSE(fr.Clock12);
  EXPECT_EQ(fr.AMString, "");
  EXPECT_EQ(DateOrderOf("", us), FdoMDY);
  EXPECT_EQ(DateOrderOf("", fr), FdoDMY);
  // An explicit pattern decides the order by itself, whatever the locale prefers.
  EXPECT_EQ(DateOrderOf("yyyy-mm-dd", fr), fdoYMD);
  const TDateTime t = EncodeDateTime(2024, 3, 15, 23, 30, 0, 0);
  EXPECT_EQ(FormatPickerDateTime(BuiltInDatePattern(DateOrderOf("", us)), t, us).Text, "03/15/2024");
  EXPECT_EQ(FormatPickerDateTime(BuiltInDatePattern(DateOrderOf("", fr)), t, fr).Text, "15/03/2024");
  // The half-day mark: shown in the American locale, absent (and 24 hours) in the French one.
  EXPECT_EQ(FormatPickerDateTime("hh:mm ampm", t, us).Text, "11:30 PM");
  // French has no half-day marks, so the mark comes out empty, the hour stays on the 24-hour clock
  // and the space before the mark remains.
  EXPECT_EQ(FormatPickerDateTime("hh:mm ampm", t, fr).Text, "23:30 ");
  EXPECT_EQ(FormatPickerDateTime("dd mmmm yyyy", t, fr).Text, "15 mars 2024");
}

// The letters m and mm mean minutes next to hours or seconds and the month elsewhere. The
// characters "/" and ":" are replaced by the locale's separators, here "-" and ".", while quoted
// text is copied as it is.
TEST(PickerFormat, PatternsAndTheirFields) {
  DateTimeLocale l;
  l.DateSeparator = "-";
  l.TimeSeparator = ".";
  const TDateTime t = EncodeDateTime(2024, 3, 5, 7, 8, 9, 0);
  struct Case {
    const char* pattern;
    const char* text;
    int minuteStart;  // -1: no minute field
    int monthStart;
  } cases[] = {
      {"hh:mm:ss", "07.08.09", 3, -1},     {"mm:ss", "08.09", 0, -1},        {"h:m", "7.8", 2, -1},
      {"yyyy/mm/dd", "2024-03-05", -1, 5}, {"d/m/yy", "5-3-24", -1, 2},      {"hh'h'nn", "07h08", 3, -1},
      {"hh \"mm\" mm", "07 mm 08", 6, -1}, {"h:mm am/pm", "7.08 am", 2, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    const FormattedDateTime f = FormatPickerDateTime(c.pattern, t, l);
    EXPECT_EQ(f.Text, c.text);
    // Start counts from 0 in the finished text. In "07 mm 08" the quoted letters are no field, so
    // the minute starts at 6.
    EXPECT_EQ(f.Fields[dfMinute].Start, c.minuteStart);
    EXPECT_EQ(f.Fields[dfMonth].Start, c.monthStart);
  }
  // A half-day mark in the pattern switches to the 12-hour clock, where five past midnight reads
  // 12.05. The next call gets the same hour without a mark, through the last argument.
  EXPECT_EQ(FormatPickerDateTime("h:mm a/p", EncodeDateTime(2024, 3, 5, 0, 5, 0, 0), l).Text, "12.05 a");
  EXPECT_EQ(FormatPickerDateTime("hh:nn", EncodeDateTime(2024, 3, 5, 0, 5, 0, 0), l, true).Text, "12.05");
}

TEST(PickerLocale, GermanDateSeparator) {
  DateTimeLocale de;
  if (!LoadDateTimeLocale("de_DE.UTF-8", de)) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  EXPECT_EQ(de.DateSeparator, ".");
  EXPECT_EQ(de.TimeSeparator, ":");
  const FormattedDateTime f =
      FormatPickerDateTime(BuiltInDatePattern(DateOrderOf("", de)), EncodeDate(2024, 3, 5), de);
  EXPECT_EQ(f.Text, "05.03.2024");
  EXPECT_EQ(f.Fields[dfDay].Start, 0);
  EXPECT_EQ(f.Fields[dfMonth].Start, 3);
  EXPECT_EQ(f.Fields[dfYear].Start, 6);
  // A pattern with dates alone leaves the hour field absent.
  EXPECT_FALSE(f.Fields[dfHour].Present());
}

// --- Change reports ------------------------------------------------------------------

TEST_F(PickerTest, AHiddenPickerReportsEveryChangeOnce) {
  // Reports must come from the change of the value itself and not from painting, which a hidden
  // control does not do.
  picker->SetVisible(false);
  picker->SetDateTime(EncodeDate(2024, 1, 1));
  EXPECT_EQ(Count("change"), 1);
  picker->SetDateTime(EncodeDate(2024, 1, 1));
  // Setting the value it already has reports nothing.
  EXPECT_EQ(Count("change"), 1);
  picker->SelectField(2);
  picker->StepUp();
  EXPECT_EQ(Count("change"), 2);
  // Ticking the box counts as a change even though the date stays the same.
  picker->SetChecked(true);
  EXPECT_EQ(Count("change"), 3);
  // Outside the range the value is pulled in.
  picker->SetDateTime(EncodeDate(1600, 5, 5));
  // A date set from code is pulled to the nearest end of the range, so May 5 becomes January 1. A
  // typed year that is too small keeps its month and day instead.
  EXPECT_EQ(Ymd(picker->DateTime()), "1700-01-01");
}

TEST_F(PickerTest, TheCheckBoxTogglesOnAReleaseOverIt) {
  picker->SetShowCheckBox(true);
  picker->LayoutParts();
  const TRect c = picker->CheckRect();
  ASSERT_GE(c.Left, 0);
  EXPECT_GT(picker->EditLeft(), c.Right);
  const TPoint mid{(c.Left + c.Right) / 2, (c.Top + c.Bottom) / 2};
  ClickOn(picker, mid.X, mid.Y);
  EXPECT_TRUE(picker->Checked());
  EXPECT_EQ(Count("change"), 1);
  // Pressed on the box, released away from it: nothing.
  ws.MoveMouse(picker->ClientToScreen(mid));
  ws.PressButton(MouseButton::Left);
  Pump();
  ws.MoveMouse(picker->ClientToScreen({picker->EditRight() - 2, 12}));
  ws.ReleaseButton(MouseButton::Left);
  Pump();
  EXPECT_TRUE(picker->Checked());
  EXPECT_EQ(Count("change"), 1);
}

// CanEdit blocks digits alone. They are not even held as typed text, so no later commit can bring
// them into the value.
TEST_F(PickerTest, WithoutCanEditDigitsAreIgnored) {
  picker->SetDateTime(EncodeDate(2024, 3, 15));
  picker->CanEdit = false;
  picker->SetFocus();
  picker->SelectField(0);
  events.clear();
  Type(U"1999");
  EXPECT_EQ(Ymd(picker->DateTime()), "2024-03-15");
  EXPECT_EQ(picker->TypedDigits(0), "");
  EXPECT_TRUE(events.empty());
  // The steps still work.
  Key(keysym::Up);
  EXPECT_EQ(Ymd(picker->DateTime()), "2025-03-15");
}

// --- Repeat ----------------------------------------------------------------------------

TEST_F(PickerTest, TimeButtonsRepeatWhileHeldAndStopOnRelease) {
  // The first step comes with the press itself. The repeat then follows the fixture's keyboard
  // settings: nothing at 399 ms, one step at 400 and the next 435 ms later.
  picker->SetKind(FtkTime);
  picker->SetDateTime(EncodeDateTime(2024, 5, 1, 10, 0, 0, 0));
  picker->LayoutParts();
  const TRect up = picker->UpRect();
  ws.MoveMouse(picker->ClientToScreen({(up.Left + up.Right) / 2, (up.Top + up.Bottom) / 2}));
  Pump();
  EXPECT_TRUE(picker->BtnTopMouseOver());
  ws.PressButton(MouseButton::Left);
  Pump();
  EXPECT_TRUE(picker->BtnTopMouseDown());
  EXPECT_EQ(Hms(picker->DateTime()), "10:00:01");  // the second field, at once
  clock.Advance(399);
  EXPECT_EQ(Hms(picker->DateTime()), "10:00:01");
  clock.Advance(1);
  EXPECT_EQ(Hms(picker->DateTime()), "10:00:02");
  clock.Advance(435);
  EXPECT_EQ(Hms(picker->DateTime()), "10:00:03");
  ws.ReleaseButton(MouseButton::Left);
  Pump();
  EXPECT_FALSE(picker->Repeat()->Running());
  // Five seconds would be long enough for eleven more steps if the release had not stopped the
  // repeat.
  clock.Advance(5000);
  EXPECT_EQ(Hms(picker->DateTime()), "10:00:03");
  // The down button, at the end of the range: one try, no repeat.
  picker->SetDateTime(EncodeDateTime(kQuorMinYear, 1, 1, 0, 0, 0, 0));
  const TRect down = picker->DownRect();
  ws.MoveMouse(picker->ClientToScreen({(down.Left + down.Right) / 2, (down.Top + down.Bottom) / 2}));
  ws.PressButton(MouseButton::Left);
  Pump();
  EXPECT_TRUE(picker->BtnBottomMouseDown());
  // The button is still held and drawn as pressed, but the step was refused, so no repeat is
  // started.
  EXPECT_FALSE(picker->Repeat()->Running());
  ws.ReleaseButton(MouseButton::Left);
  Pump();
  EXPECT_EQ(picker->DateTime(), EncodeDate(kQuorMinYear, 1, 1));
}

// --- Drop-down -----------------------------------------------------------------------

TEST(PickerDropPlace, KeptInsideEveryEdgeOfTheWorkArea) {
  const TRect work{0, 0, 800, 600};
  struct Case {
    const char* name;
    TRect control;
    TPoint expected;
    bool above;
  } cases[] = {
      {"room below", {100, 100, 250, 125}, {100, 125}, false},
      {"no room below", {100, 500, 250, 525}, {100, 350}, true},
      {"near the right edge", {700, 100, 850, 125}, {600, 125}, false},
      {"past the left edge", {-50, 100, 100, 125}, {0, 125}, false},
      {"room on neither side, more above", {100, 400, 250, 425}, {100, 0}, true},
      {"room on neither side, more below", {100, 300, 250, 325}, {100, 250}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case's name chooses the sizes: names with "neither" get a drop-down 550 high in an area
    // 800 high, the others 150 in 600. Keep that word when renaming a case.
    const TSize drop{200, std::string(c.name).find("neither") != std::string::npos ? 550 : 150};
    const TRect area =
        std::string(c.name).find("neither") != std::string::npos ? TRect{0, 0, 800, 800} : work;
    // With no room on either side the larger one wins and the result is then pulled inside. A
    // control at 400 to 425 has 400 above and 375 below, so the drop-down goes above, and 400 -
    // 550 = -150 becomes 0.
    const PickerDropPlace p = PlacePickerDropDown(c.control, drop, area);
    EXPECT_EQ(p.Above, c.above);
    EXPECT_EQ(p.TopLeft.X, c.expected.X);
    EXPECT_EQ(p.TopLeft.Y, c.expected.Y);
    EXPECT_GE(p.TopLeft.X, area.Left);
    EXPECT_LE(p.TopLeft.X + drop.cx, area.Right);
    EXPECT_GE(p.TopLeft.Y, area.Top);
    EXPECT_LE(p.TopLeft.Y + drop.cy, area.Bottom);
  }
}

TEST_F(PickerTest, DropDownOpensAboveNearTheBottomOfTheWorkAreaAndTogglesOnTheButton) {
  // The work area ends at 400. The picker stands from 340 to 365 on the screen, and a drop-down
  // 150 high would reach 515, so it has to open above.
  ws.SetMonitors({{{0, 0, 1280, 1024}, {0, 0, 1280, 400}, true}});
  form->SetBounds(100, 300, 400, 90);
  picker->SetBounds(20, 40, 150, 25);
  Pump();
  picker->LayoutParts();
  const TRect b = picker->BtnRect();
  const TPoint onBtn{(b.Left + b.Right) / 2, 12};
  ClickOn(picker, onBtn.X, onBtn.Y);
  ASSERT_TRUE(picker->FormShowing());
  EXPECT_TRUE(picker->DroppedAbove());
  const TPoint top = picker->ClientToScreen({0, 0});
  // The drop-down's lower edge touches the picker's upper edge, with no gap or overlap.
  EXPECT_EQ(picker->DropForm()->Top() + picker->DropForm()->Height(), top.Y);
  EXPECT_EQ(picker->DropForm()->Left(), top.X);
  EXPECT_EQ(picker->DropForm()->Height(), 150);
  EXPECT_EQ(picker->DropForm()->Width(), 150);
  // The owner keeps the activation and the focus.
  EXPECT_EQ(ws.ActiveWindow(), Win(form));
  EXPECT_TRUE(picker->Focused());
  // The button again closes it and tells the window the pop-up went.
  ClickOn(picker, onBtn.X, onBtn.Y);
  EXPECT_FALSE(picker->FormShowing());
  EXPECT_FALSE(window->IsMenuShow());
  // With room below, below.
  ws.SetMonitors({{{0, 0, 1280, 1024}, {0, 0, 1280, 984}, true}});
  ClickOn(picker, onBtn.X, onBtn.Y);
  ASSERT_TRUE(picker->FormShowing());
  EXPECT_FALSE(picker->DroppedAbove());
  EXPECT_EQ(picker->DropForm()->Top(), top.Y + picker->Height());
  // Losing the focus closes it.
  ws.FocusOtherProgram();
  Pump();
  EXPECT_FALSE(picker->FormShowing());
}

// DropAnimate slides the calendar open in 100 ms: frame by frame a growing
// part of its picture shows, the part nearest the picker first.
TEST_F(PickerTest, DropAnimateSlidesTheCalendarOpenFromThePickerOutwards) {
  picker->LayoutParts();
  const TRect b = picker->BtnRect();
  // The point is in the picker's own coordinates, so it stays good when the form moves for the
  // second direction.
  const TPoint onBtn{(b.Left + b.Right) / 2, 12};
  for (bool above : {false, true}) {
    SCOPED_TRACE(above);
    ws.SetMonitors({{{0, 0, 1280, 1024}, {0, 0, 1280, above ? 400 : 984}, true}});
    form->SetBounds(100, above ? 300 : 100, 400, 90);
    Pump();
    picker->DropAnimate = true;
    ClickOn(picker, onBtn.X, onBtn.Y);
    ASSERT_TRUE(picker->FormShowing());
    ASSERT_EQ(picker->DroppedAbove(), above);
    TQuorPickerDropForm* drop = picker->DropForm();
    ASSERT_TRUE(drop->Sliding());
    auto* win = static_cast<HeadlessWindow*>(drop->PlatformWindow());
    const int h = drop->Height();
    // Rows of the window that show something, measured at each frame.
    std::vector<int> shown;
    // At most 30 steps of 10 ms, three times the length of the slide, so a slide that never ends
    // fails the check below instead of hanging the test.
    for (int step = 0; step < 30 && drop->Sliding(); ++step) {
      const int presents = win->PresentCount();
      clock.Advance(10);
      Pump();
      // Steps that presented no new frame are left out, and so is the one in which the slide
      // ended. What remains are pictures taken during the slide.
      if (win->PresentCount() == presents || !drop->Sliding()) continue;
      int rows = 0, first = -1;
      for (int y = 0; y < h; ++y) {
        // One column stands for the whole row, and a pixel of 0 counts as not yet shown.
        if (win->Pixels().Pixel(5, y) == 0) continue;
        ++rows;
        if (first < 0) first = y;
      }
      shown.push_back(rows);
      // Below the picker the picture hangs from the window's top; above it,
      // it rests on the window's bottom.
      if (rows > 0 && rows < h) {
        EXPECT_EQ(first, above ? h - rows : 0);
      }
    }
    EXPECT_FALSE(drop->Sliding());
    ASSERT_GE(shown.size(), 4u);
    // The visible part may stay the same or grow from one frame to the next, but must not shrink.
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_LT(shown.front(), h / 2);
    // At the end the whole calendar shows, as its own picture.
    Pump();
    for (int y = 0; y < h; y += 7) ASSERT_EQ(win->Pixels().Pixel(5, y), drop->Bitmap().Pixel(5, y)) << y;
    // Closing it again lets the next direction start from a closed drop-down.
    ClickOn(picker, onBtn.X, onBtn.Y);
    EXPECT_FALSE(picker->FormShowing());
  }
}

TEST_F(PickerTest, ADayClickedInTheCalendarSetsThePickerAndClosesIt) {
  picker->SetDateTime(EncodeDate(2024, 3, 15));
  int inits = 0;
  // The handler runs once at each opening, after the calendar has been given the picker's date.
  picker->OnInitCalndar = [&](TObject* sender, TQuorCalendar*& cal) {
    EXPECT_EQ(sender, picker);
    EXPECT_EQ(cal, picker->Calendar());
    EXPECT_EQ(cal->Date(), picker->Date());  // set before the handler styles it
    ++inits;
  };
  picker->SetFocus();
  picker->DropDown();
  Pump();
  ASSERT_TRUE(picker->FormShowing());
  EXPECT_EQ(inits, 1);
  TQuorCalendar* cal = picker->Calendar();
  ASSERT_NE(cal, nullptr);
  EXPECT_EQ(cal->BoundsRect(), picker->DropForm()->ClientRect());
  EXPECT_TRUE(window->IsMenuShow());
  // Browsing to the next month moves the picker's date along.
  events.clear();
  // Browsing changes the month and keeps the 15th. It reports a change but must not close the
  // drop-down as a chosen day does.
  cal->GoNext();
  EXPECT_EQ(Ymd(picker->DateTime()), "2024-04-15");
  EXPECT_EQ(Count("change"), 1);
  EXPECT_TRUE(picker->FormShowing());
  TPoint cell{-1, -1};
  // Scans row by row for the first pixel that belongs to the 20th and then moves 3 pixels inwards,
  // off the cell's edge. The check below makes sure that this point is still in the same cell.
  for (int y = 0; y < cal->Height() && cell.X < 0; ++y)
    for (int x = 0; x < cal->Width() && cell.X < 0; ++x)
      if (cal->DayAtPos(x, y) == 20) cell = {x + 3, y + 3};
  ASSERT_EQ(cal->DayAtPos(cell.X, cell.Y), 20);
  ClickOn(cal, cell.X, cell.Y);
  EXPECT_FALSE(picker->FormShowing());
  EXPECT_FALSE(window->IsMenuShow());
  EXPECT_EQ(Ymd(picker->DateTime()), "2024-04-20");
  // One change from browsing to April and one from the click on the 20th.
  EXPECT_EQ(Count("change"), 2);
  // The picker's window kept the activation and the picker the focus.
  EXPECT_EQ(ws.ActiveWindow(), Win(form));
  EXPECT_TRUE(picker->Focused());
  // Keys typed while it shows move it along.
  picker->DropDown();
  // The calendar pointer from the first opening is used on, so the picker has to keep the same
  // calendar from one opening to the next.
  ASSERT_TRUE(picker->FormShowing());
  picker->SelectField(1);
  Key(keysym::Up);
  EXPECT_EQ(cal->Date(), EncodeDate(2024, 5, 20));
  EXPECT_TRUE(picker->FormShowing());
  picker->CloseDropDown();
  // Back to April 20, so that the calendar shows April again and the cell found earlier still
  // holds the 20th.
  picker->SetDateTime(EncodeDate(2024, 4, 20));
  // Without AutoClose the calendar stays open; each opening starts at the picker's date.
  picker->AutoClose = false;
  picker->DropDown();
  // The third opening and the third call of the handler.
  EXPECT_EQ(inits, 3);
  EXPECT_EQ(cal->Date(), EncodeDate(2024, 4, 20));
  ClickOn(cal, cell.X, cell.Y);
  EXPECT_TRUE(picker->FormShowing());
  picker->CloseDropDown();
  EXPECT_FALSE(picker->FormShowing());
  // A time picker has no calendar.
  picker->SetKind(FtkTime);
  picker->DropDown();
  EXPECT_FALSE(picker->FormShowing());
}

TEST_F(PickerTest, TheCalendarRepaintsInItsWindowWithoutAFormComponent) {
  auto* bare = Add(20, 60);
  // Without a form component the calendar has to get its repaints through its own window, which
  // the rising paint count shows.
  bare->SetDDForm(nullptr);
  bare->SetDateTime(EncodeDate(2024, 3, 15));
  bare->DropDown();
  Pump();
  ASSERT_TRUE(bare->FormShowing());
  TQuorCalendar* cal = bare->Calendar();
  const int before = cal->FullPaints();
  EXPECT_GT(before, 0);
  cal->GoNext();
  Pump();
  EXPECT_GT(cal->FullPaints(), before);
  EXPECT_EQ(Ymd(bare->DateTime()), "2024-04-15");
  bare->CloseDropDown();
}

}  // namespace
