#pragma once

#include <string>

#include "platform/base/DateTime.h"

// Times and moments as "config.ini" holds them. They are written in one form
// that does not depend on the locale ("14:30:00", "2026-12-25 14:30:00.000"),
// and read in that form or in the locale forms older files hold ("2:30:00 PM",
// "25.12.2026 14:30:00", "12/25/2026"): TryStrToTime and TryStrToDateTime.

// A time of day: the time part of Value as "hh:nn:ss" (24-hour clock).
std::string TimeOfDayText(TDateTime Value);
// A length (From now, idle): whole seconds as "hh:nn:ss"; 24 hours and more
// keep their hours ("24:30:00"), so a day-long count is not saved as 0.
std::string TimeLengthText(TDateTime Value);
