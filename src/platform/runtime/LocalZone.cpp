#include "platform/runtime/LocalZone.h"

#include <time.h>

#include <algorithm>
#include <cmath>

void RefreshLocalZone() {
  tzset();
}

int64_t LocalUtcOffset(double unixSeconds) {
  // Moments beyond any zone's rules (and beyond time_t) are taken as UTC.
  constexpr double Limit = 1e15;
  if (!(std::fabs(unixSeconds) < Limit)) return 0;
  const time_t secs = static_cast<time_t>(std::floor(unixSeconds));
  tm local{};
  if (!localtime_r(&secs, &local)) return 0;
  return local.tm_gmtoff;
}

TDateTime UnixToLocalTime(double unixSeconds) {
  return UnixToDateTime(unixSeconds + static_cast<double>(LocalUtcOffset(unixSeconds)));
}

double LocalTimeToUnix(TDateTime local) {
  // The wall time read as if it were UTC; the real moment lies one offset away.
  const double asUtc = DateTimeToUnix(local);
  // Offsets in force a day either side cover any one change of the zone's rules.
  const int64_t before = LocalUtcOffset(asUtc - 86400);
  const int64_t here = LocalUtcOffset(asUtc);
  const int64_t after = LocalUtcOffset(asUtc + 86400);
  bool found = false;
  double earliest = 0;
  for (const int64_t offset : {before, here, after}) {
    const double moment = asUtc - static_cast<double>(offset);
    if (LocalUtcOffset(moment) != offset) continue;
    earliest = found ? std::min(earliest, moment) : moment;
    found = true;
  }
  if (found) return earliest;
  // In a gap: the offset from before it.
  return asUtc - static_cast<double>(before);
}
