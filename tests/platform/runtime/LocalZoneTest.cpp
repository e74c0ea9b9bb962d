#include "platform/runtime/LocalZone.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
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

// The offset asked once a second, in order and out of it, around the change
// to summer time (29 March 2026, 01:00 UTC, Berlin): every answer is the
// offset in force at that second, whatever was asked before; a zone read
// again answers with its own rules at once.
TEST(LocalZoneTest, OffsetsAskedSecondBySecondFollowEveryChange) {
  const std::optional<std::string> saved =
      getenv("TZ") ? std::optional<std::string>(getenv("TZ")) : std::nullopt;
  setenv("TZ", "Europe/Berlin", 1);
  RefreshLocalZone();
  const double change = std::round(Utc(2026, 3, 29, 1, 0));
  const struct {
    double at;
    int64_t offset;
  } asked[] = {
      {change - 120, 3600}, {change - 119, 3600}, {change - 61, 3600}, {change - 60, 3600},
      {change - 30, 3600},  {change - 1, 3600},   {change, 7200},      {change + 0.5, 7200},
      {change - 0.5, 3600}, {change + 59, 7200},  {change - 90, 3600}, {change + 1, 7200},
  };
  for (const auto& a : asked) EXPECT_EQ(LocalUtcOffset(a.at), a.offset) << a.at - change;
  // Second by second across the change, as a clock asks.
  for (int s = -150; s <= 150; ++s) EXPECT_EQ(LocalUtcOffset(change + s), s < 0 ? 3600 : 7200) << s;

  setenv("TZ", "America/New_York", 1);
  RefreshLocalZone();
  EXPECT_EQ(LocalUtcOffset(change - 1), -4 * 3600);  // summer time there since 8 March
  setenv("TZ", "Europe/Berlin", 1);
  RefreshLocalZone();
  EXPECT_EQ(LocalUtcOffset(change - 1), 3600);

  if (saved)
    setenv("TZ", saved->c_str(), 1);
  else
    unsetenv("TZ");
  RefreshLocalZone();
}

}  // namespace
