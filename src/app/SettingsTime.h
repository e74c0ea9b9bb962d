#pragma once

#include <string>
#include <string_view>

#include "app/LocaleIds.h"
#include "platform/base/DateTime.h"

// Times and moments as "config.ini" holds them. They are written in one form
// that does not depend on the locale ("14:30:00", "2026-12-25 14:30:00.000"),
// and read in that form or in the locale forms older files hold ("2:30:00 PM",
// "25.12.2026 14:30:00", "12/25/2026").

// A time of day: the time part of Value as "hh:nn:ss" (24-hour clock).
std::string TimeOfDayText(TDateTime Value);
// A length (From now, idle): whole seconds as "hh:nn:ss"; 24 hours and more
// keep their hours ("24:30:00"), so a day-long count is not saved as 0.
std::string TimeLengthText(TDateTime Value);

// "h:nn[:ss]" with ':' or '.' between the parts and an optional AM/PM marker
// before or after; hours up to MaxHours (inclusive) without a marker. The
// result is a day fraction.
bool ParseSettingsTime(std::string_view Text, int MaxHours, TDateTime& Value);

// "yyyy-mm-dd[ hh:nn[:ss[.zzz]]]", a plain number of days, or a locale date
// with an optional time after it. A date whose year is not first is read in
// Order, unless only the other order gives a valid date.
bool ParseSettingsDateTime(std::string_view Text, TDateOrder Order, TDateTime& Value);
