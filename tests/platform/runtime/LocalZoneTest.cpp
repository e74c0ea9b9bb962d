#include "platform/runtime/LocalZone.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "platform/runtime/TestClock.h"

namespace {

double Utc(int y, int mo, int d, int h, int mi) {
  return DateTimeToUnix(EncodeDateTime(y, mo, d, h, mi, 0, 0));
}

TEST(LocalZoneTest, WallTimesThatOccurTwiceOrNeverResolveToOneMoment) {
  const char* old = getenv("TZ");
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  const struct {
    const char* zone;
    TDateTime local;
    double utc;
  } cases[] = {
      {"Europe/Berlin", EncodeDateTime(2026, 7, 1, 12, 0, 0, 0), Utc(2026, 7, 1, 10, 0)},
      // The gap of 29 March, 02:00 to 03:00: read with the winter offset.
      {"Europe/Berlin", EncodeDateTime(2026, 3, 29, 2, 30, 0, 0), Utc(2026, 3, 29, 1, 30)},
      // 25 October, 02:00 to 03:00 twice: the first, still summer time.
      {"Europe/Berlin", EncodeDateTime(2026, 10, 25, 2, 30, 0, 0), Utc(2026, 10, 25, 0, 30)},
      {"America/New_York", EncodeDateTime(2026, 3, 8, 2, 15, 0, 0), Utc(2026, 3, 8, 7, 15)},
      {"America/New_York", EncodeDateTime(2026, 11, 1, 1, 30, 0, 0), Utc(2026, 11, 1, 5, 30)},
  };
  for (const auto& c : cases) {
    setenv("TZ", c.zone, 1);
    RefreshLocalZone();
    EXPECT_DOUBLE_EQ(LocalTimeToUnix(c.local), c.utc) << c.zone;
  }

  // A moment no calendar reaches is read as UTC rather than overflowing.
  EXPECT_DOUBLE_EQ(LocalTimeToUnix(1e300), DateTimeToUnix(1e300));

  // A clock that follows the zone jumps with it.
  setenv("TZ", "Europe/Berlin", 1);
  RefreshLocalZone();
  {
    TestClock clock(TestClock::UnixMoment{Utc(2026, 3, 29, 0, 59)});
    EXPECT_EQ(clock.UtcOffsetSeconds(), 3600);
    clock.Advance(60'000);
    EXPECT_DOUBLE_EQ(Now(), EncodeDateTime(2026, 3, 29, 3, 0, 0, 0));
    EXPECT_EQ(clock.UtcOffsetSeconds(), 7200);
    clock.SetWallTime(EncodeDateTime(2026, 3, 30, 8, 0, 0, 0));
    EXPECT_DOUBLE_EQ(clock.UnixNow(), Utc(2026, 3, 30, 6, 0));
  }

  if (saved)
    setenv("TZ", saved->c_str(), 1);
  else
    unsetenv("TZ");
  RefreshLocalZone();
}

}  // namespace
