#include "platform/runtime/LocalZone.h"

#include <time.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// Bumped each time the zone is read again: every kept offset is then stale.
std::atomic<uint64_t> zoneGeneration{0};

int64_t OffsetAt(time_t secs) {
  tm local{};
  if (!localtime_r(&secs, &local)) return 0;
  return local.tm_gmtoff;
}

// Offsets found lately, each for the minute it holds for: a clock asks once
// a second, a daily moment is converted each tick (with the days either side
// of it), and going through the zone's rules was most of what a tick cost. A
// minute whose two ends agree has no change of offset in it (no zone changes
// its offset twice within a minute).
struct KeptOffset {
  uint64_t generation = UINT64_MAX;
  time_t from = 0, to = 0;  // [from, to]
  int64_t offset = 0;
};
constexpr time_t kKeptSpan = 60;
constexpr int kKeptCount = 8;
struct KeptOffsets {
  KeptOffset entries[kKeptCount];
  int next = 0;  // the one to replace next
};

}  // namespace

void RefreshLocalZone() {
  tzset();
  zoneGeneration.fetch_add(1, std::memory_order_relaxed);
}

int64_t LocalUtcOffset(double unixSeconds) {
  // Moments beyond any zone's rules (and beyond time_t) are taken as UTC.
  constexpr double Limit = 1e15;
  if (!(std::fabs(unixSeconds) < Limit)) return 0;
  const time_t secs = static_cast<time_t>(std::floor(unixSeconds));
  thread_local KeptOffsets kept;
  const uint64_t generation = zoneGeneration.load(std::memory_order_relaxed);
  for (const KeptOffset& k : kept.entries)
    if (k.generation == generation && secs >= k.from && secs <= k.to) return k.offset;
  const int64_t offset = OffsetAt(secs);
  if (OffsetAt(secs + kKeptSpan) == offset) {
    kept.entries[kept.next] = {generation, secs, secs + kKeptSpan, offset};
    kept.next = (kept.next + 1) % kKeptCount;
  }
  return offset;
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
