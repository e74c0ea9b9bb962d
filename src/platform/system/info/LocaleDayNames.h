#pragma once

#include <array>
#include <string>

// The short week-day names of the user's own time locale (LC_ALL, LC_TIME,
// LANG), Sunday first, whatever locale the process runs in. False when that
// locale cannot be loaded or gives a name that is empty or not UTF-8 (names in
// a legacy charset would be garbled): all seven or none.
bool UserShortDayNames(std::array<std::string, 7>& names);
