/*
 * Checks a list of day check boxes that is filled from a bit set and reports its checked items as
 * text joined by semicolons and as bits again. Each list test fills first, since the fill sets
 * both the number of items and what is checked, then compares text, bits and the count of change
 * notices. The later tests set LC_ALL before asking for day names, because the names follow the
 * environment.
 */
#include <gtest/gtest.h>

#include <locale.h>

#include "app/TaskMoments.h"
#include "app/task/DayPickList.h"
#include "public/TestEnv.h"

namespace {

// Sunday comes first, so item 0 stands for day bit 1 and item 6 for bit 7. The locale tests also
// expect exactly these names as the fallback.
const TDayPickList::TDayNames kNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

TEST(DayPickList, FillsFromTheDayBits) {
  const struct {
    const char* name;
    bool weekly;
    TDaySet bits;
    const char* text;
    TDaySet checkedBits;
  } cases[] = {
      {"week: Sunday and Wednesday", true, Day(1) | Day(4), "Sun;Wed", Day(1) | Day(4)},
      {"week: all", true, 0xFE, "Sun;Mon;Tue;Wed;Thu;Fri;Sat", 0xFE},
      {"week: none checks Sunday", true, 0, "Sun", Day(1)},
      {"week: the 'no day' bit checks Sunday", true, Day(0), "Sun", Day(1)},
      {"month: 1, 15 and 31", false, Day(1) | Day(15) | Day(31), "1;15;31", Day(1) | Day(15) | Day(31)},
      {"month: 31 only stays checked", false, Day(31), "31", 0x80000000u},
      {"month: none checks day 1", false, 0, "1", Day(1)},
  };
  for (const auto& c : cases) {
    TDayPickList list(kNames);
    int changes = 0;
    // Attached before the fill, so that a notice sent during it would be counted.
    list.OnChange = [&] { ++changes; };
    c.weekly ? list.FillWeekDayList(c.bits) : list.FillMonthDayList(c.bits);
    EXPECT_EQ(list.Count(), c.weekly ? 7 : 31) << c.name;
    EXPECT_EQ(list.Text(), c.text) << c.name;
    EXPECT_EQ(list.CheckedBits(), c.checkedBits) << c.name;
    EXPECT_EQ(changes, 0) << c.name << ": a fill is not a user change";
  }
}

TEST(DayPickList, TheLastCheckedItemStaysChecked) {
  TDayPickList list(kNames);
  int changes = 0;
  list.OnChange = [&] { ++changes; };
  list.FillWeekDayList(Day(1) | Day(7));

  list.ItemClick(0);  // Sunday off
  EXPECT_EQ(list.Text(), "Sat");
  EXPECT_EQ(changes, 1);

  list.ItemClick(6);  // the only checked one: nothing happens
  EXPECT_FALSE(list.SetChecked(6, false));
  EXPECT_TRUE(list.Checked(6));
  EXPECT_EQ(list.Text(), "Sat");
  EXPECT_EQ(changes, 1);

  list.ItemClick(2);
  EXPECT_EQ(list.Text(), "Tue;Sat");
  // Tuesday is checked now, so Saturday may go. The count reaches 3: Sunday off, Tuesday on,
  // Saturday off.
  EXPECT_TRUE(list.SetChecked(6, false));
  EXPECT_EQ(list.Text(), "Tue");
  EXPECT_EQ(changes, 3);

  EXPECT_TRUE(list.SetChecked(2, true));  // no change, no notice
  EXPECT_EQ(changes, 3);
  // A week has items 0 to 6, so 7 is the first index out of range.
  EXPECT_THROW(list.SetChecked(7, true), std::out_of_range);
}

// Only probes: the locale object is freed again and never made current.
bool LocaleInstalled(const char* name) {
  const locale_t loc = newlocale(LC_TIME_MASK, name, static_cast<locale_t>(nullptr));
  if (loc == static_cast<locale_t>(nullptr)) return false;
  freelocale(loc);
  return true;
}

TEST(DayPickList, DayNamesFallBackToEnglish) {
  // The process's own locale stays "C" here: only the user's setting counts.
  for (const char* locale : {"C", "xx_NOWHERE.UTF-8"}) {
    EnvGuard env;
    env.Set("LC_ALL", locale);
    EXPECT_EQ(LocaleShortDayNames(), kNames) << locale;
  }
}

TEST(DayPickList, DayNamesComeFromTheUsersLocale) {
  // The skip leaves the whole test, so the legacy charset check below does not run either.
  if (!LocaleInstalled("de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  {
    EnvGuard env;  // LC_ALL, as the user's session would set it
    env.Set("LC_ALL", "de_DE.UTF-8");
    const TDayPickList::TDayNames german{"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    EXPECT_EQ(LocaleShortDayNames(), german);
    TDayPickList list;
    list.FillWeekDayList(Day(1) | Day(7));
    EXPECT_EQ(list.Text(), "So;Sa");
  }
  // Names in a legacy charset ("s\xe1b") are not shown garbled.
  if (LocaleInstalled("es_ES.ISO-8859-1")) {
    EnvGuard env;
    env.Set("LC_ALL", "es_ES.ISO-8859-1");
    // One undecodable name is enough: all seven fall back, not just the bad ones.
    EXPECT_EQ(LocaleShortDayNames(), kNames);
  }
}

}  // namespace
