#pragma once

#include <string>

#include "platform/base/IniFile.h"

// Reads the task saved as running in "config.ini" (section "Settings") before
// a logon start arms it again, as the program reads it: every value the task
// needs must be there and in range, since the reading falls back to defaults
// (shut down, "now", day 1) that the user never chose. Empty when the task may
// be armed; else what is wrong, for the log.
std::string SavedTaskProblem(const TMemIniFile& Ini);
