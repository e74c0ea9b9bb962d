/*
 * Checks the words and date formats the calendar shows. CalendarTexts::ForLocale supplies names
 * and a short date format for a named locale and falls back to English; ColumnDayName shortens a
 * day name for its column; the calendar builds its header from these texts, the view and the
 * IsChina setting. German checks come after the others in their tests, because a missing locale
 * skips the rest of the body.
 */
#include <gtest/gtest.h>

#include "CalendarFixture.h"
#include "quorui/dates/QuorCalendarTexts.h"

namespace {

TEST(CalendarTexts, NamesAndShortDateComeFromTheLocaleAsked) {
  const TDateTime date = EncodeDate(2024, 3, 7);
  const CalendarTexts c = CalendarTexts::ForLocale("C.UTF-8");
  EXPECT_EQ(c.ShortDayNames[0], "Sun");
  EXPECT_EQ(c.MonthNames[2], "March");
  EXPECT_EQ(c.ShortDate(date), "03/07/24");
  EXPECT_FALSE(c.Chinese);
  // A locale that cannot be loaded gives the English words, not a mix or nothing.
  const CalendarTexts none = CalendarTexts::ForLocale("xx_YY.UTF-8");
  EXPECT_EQ(none.MonthNames[11], "December");
  EXPECT_EQ(none.ShortDayNames[6], "Sat");
  // Words in a legacy charset would be garbled: the English ones serve.
  const CalendarTexts latin = CalendarTexts::ForLocale("es_ES.ISO-8859-1");
  EXPECT_EQ(latin.MonthNames[0], "January");
  // This comes before any HaveLocale check, so it must hold whether or not the machine has the
  // locale.
  EXPECT_TRUE(CalendarTexts::ForLocale("zh_CN.UTF-8").Chinese);
  if (!HaveLocale("de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  const CalendarTexts de = CalendarTexts::ForLocale("de_DE.UTF-8");
  EXPECT_EQ(de.ShortDayNames[1], "Mo");
  EXPECT_EQ(de.MonthNames[2], "März");
  EXPECT_EQ(de.ShortDate(date), "07.03.2024");
}

TEST(CalendarTexts, ColumnNamesAreCutByCharactersNotBytes) {
  struct Case {
    const char* name;
    bool chinese;
    const char* shown;
  } cases[] = {
      {"星期一", true, "一"}, {"周一", true, "周一"},    {"一", true, "一"},
      {"Mon", false, "Mon"},  {"Montag", false, "Mont"}, {"Ñoñería", false, "Ñoñe"},
  };
  // Chinese names of three characters keep only the last, and shorter ones stay whole. Other names
  // keep four characters: "Ñoñe" is six bytes in UTF-8, so a cut after four bytes would lose
  // letters.
  for (const Case& c : cases) EXPECT_EQ(ColumnDayName(c.name, c.chinese), c.shown) << c.name;
}

TEST(CalendarTexts, ShortDateFormats) {
  CalendarTexts t = CalendarTexts::ForLocale("C.UTF-8");
  struct Case {
    const char* format;
    const char* text;
  } cases[] = {
      {"%d.%m.%Y", "07.03.2024"}, {"%Y年%m月%d日", "2024年03月07日"},
      {"%-d/%-m/%Y", "7/3/2024"}, {"%e %b %Y", " 7 Mar 2024"},
      {"%F", "2024-03-07"},       {"100%%", "100%"},
  };
  for (const Case& c : cases) {
    t.ShortDateFormat = c.format;
    // %e pads a one-digit day with a space, hence the leading blank in " 7 Mar 2024", while %-d
    // drops the padding.
    EXPECT_EQ(t.ShortDate(EncodeDate(2024, 3, 7)), c.text) << c.format;
  }
}

TEST_F(CalendarTest, HeadersAndWeekDayNamesInEnglishGermanAndChinese) {
  SetDate(2024, 5, 15);
  EXPECT_EQ(cal->HeaderText(), "May, 2024");
  EXPECT_EQ(cal->WeekDayName(0), "Sun");
  cal->SetFirstDayOfWeek(TQuorDaysOfWeek::Mon);
  EXPECT_EQ(cal->WeekDayName(6), "Sun");
  if (!HaveLocale("de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  cal->SetLocale("de_DE.UTF-8");
  EXPECT_EQ(cal->HeaderText(), "Mai, 2024");
  EXPECT_EQ(cal->WeekDayName(0), "Mo");
  cal->SetIsChina(true);
  // IsChina decides the form of the header even though the locale is still German.
  EXPECT_EQ(cal->HeaderText(), "2024年05月");
  cal->SetMode(TQuorCalendarMode::FcmMonth);
  EXPECT_EQ(cal->HeaderText(), "2024年");
  cal->SetIsChina(false);
  cal->OnGetWeekDayName = [](TObject*, int column, std::string& name) {
    if (column == 1) name = "custom";
  };
  EXPECT_EQ(cal->WeekDayName(1), "custom");
}

}  // namespace
