#pragma once

#include <cstdint>

#include "platform/base/DateTime.h"

// The process's local time zone (TZ, else /etc/localtime).

// Re-reads the zone, so a change of the system's zone is seen by a running program.
void RefreshLocalZone();

// The zone's offset from UTC, in seconds, at a moment (Unix seconds).
int64_t LocalUtcOffset(double unixSeconds);

// A moment (Unix seconds) as local wall time.
TDateTime UnixToLocalTime(double unixSeconds);

// Local wall time as a moment (Unix seconds). A wall time that occurs twice
// (the hour after the clocks go back) is its first occurrence. A wall time that
// never occurs (inside the gap when the clocks go forward) is read with the
// offset in force before the gap, so it lands as far past the gap's end as it
// lay past its start: 02:30 in a gap from 02:00 to 03:00 is 03:30.
double LocalTimeToUnix(TDateTime local);
