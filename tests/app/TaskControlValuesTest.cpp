#include <gtest/gtest.h>

#include "app/TaskMoments.h"
#include "app/task/TaskControlValues.h"
#include "platform/runtime/TestClock.h"

// The settings come back into the task controls as the task's values: a
// special date in the past gives way to today, a daily time never set is now,
// and the lengths split into whole hours and minutes (a full day stays 24).
TEST(SavedTaskControls, RestoresTheTaskValuesFromTheSettings) {
  TestClock clock{At(2026, 4, 30, 10, 0, 30)};
  const struct {
    const char* name;
    TDateTime special, daily, fromNow, idle;
    TDateTime wantDate, wantDaily;
    TTaskLength wantFromNow, wantIdle;
  } cases[] = {
      {"a later date is kept",
       At(2026, 5, 1, 14, 30),
       8 * OneHour,
       0.0625,
       15 / MinsPerDay,
       At(2026, 5, 1, 0, 0),
       8 * OneHour,
       {1, 30},
       {0, 15}},
      {"a past date gives today",
       At(2026, 4, 1, 14, 30),
       -1.0,
       1.0,
       0,
       At(2026, 4, 30, 0, 0),
       At(2026, 4, 30, 10, 0, 30),
       {24, 0},
       {0, 0}},
  };
  for (const auto& c : cases) {
    TConfig config;
    config.SpecialTime = c.special;
    config.DialyTime = c.daily;
    config.FromTime = c.fromNow;
    config.IdleTime = c.idle;
    config.FiveRember = false;
    config.bRedo = true;
    const TTaskControlValues v = SavedTaskControls(config);
    EXPECT_EQ(v.SpecialDate, c.wantDate) << c.name;
    EXPECT_EQ(v.SpecialTime, c.special) << c.name;
    EXPECT_EQ(v.DailyTime, c.wantDaily) << c.name;
    EXPECT_EQ(v.FromNow, c.wantFromNow) << c.name;
    EXPECT_EQ(v.Idle, c.wantIdle) << c.name;
    EXPECT_FALSE(v.Remind) << c.name;
    EXPECT_TRUE(v.Redo) << c.name;
  }
}
