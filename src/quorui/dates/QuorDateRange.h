#pragma once

#include "platform/base/DateTime.h"

// The dates the calendar and the date-time picker accept. Both keep to this one
// range so a date chosen in one can always be shown by the other; stepping,
// typing and navigation stop at its ends instead of wrapping round.
inline constexpr int kQuorMinYear = 1700;
inline constexpr int kQuorMaxYear = 9999;

bool QuorYearInRange(int year);
// The year pulled into the range.
int QuorClampYear(int year);
// The first and last moments of the range (1700-01-01 00:00:00, 9999-12-31 23:59:59.999).
TDateTime QuorMinDateTime();
TDateTime QuorMaxDateTime();
// dt pulled into the range; the time of day is kept unless the clamp moved it.
TDateTime QuorClampDateTime(TDateTime dt);
// year, month and day made valid: the year clamped, a month outside 1..12
// becomes 1, the day cut to the month's length (0 and below become 1).
void QuorFitDate(int& year, int& month, int& day);
