#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/DateTime.h"

// What the task does. The ordinal is stored in "config.ini" ("Action") and is
// the Tag of each action radio item, so the order must not change.
enum TShutAction : int {
  csShutdown = 0,
  csReboot = 1,
  csLoginoff = 2,
  csHibernation = 3,
  cssleep = 4,
  csLock = 5,  // lock the session and switch the monitor off
  csKill = 6,  // close the chosen applications
};

// When the task runs. Stored as its ordinal in "TimeCase"; also the Tag of each
// trigger check box.
enum TShutTime : int {
  stNone = 0,
  stSpacial = 1,  // once, at a date and time
  stFromnow = 2,  // once, after a countdown
  stDaily = 3,
  stOnidle = 4,
  stWeekly = 5,
  stMonthly = 6,
  stRepeat = 7,  // every hours and minutes
};

// Day sets keep bit n for day n (week days 1 = Sunday .. 7 = Saturday, month
// days 1..31); bit 0 means "no day". Unsigned, because day 31 is bit 31.
using TDaySet = uint32_t;

// The exclusion rule's postponement in minutes: what its up-down offers and
// shows before anyone touches it.
constexpr int MinSkipMinutes = 1;
constexpr int MaxSkipMinutes = 30;
constexpr int DefaultSkipMinutes = 10;

// The one task the program holds.
struct TShutDownTask {
  TShutTime IsAt = stNone;
  bool HintMe = false;  // the warning is still due for this run
  // Next run for the timed kinds; the arming moment for the countdown and idle kinds.
  TDateTime at = 0;
  int64_t IntervalTime = 0;  // seconds: countdown length, or required idle time
  int64_t AfterTime = 0;     // seconds left of the countdown, or idle seconds required
  TShutAction Action = csShutdown;
  TDateTime dailyTime = 0;  // time of day (a day fraction) of Daily, Weekly, Monthly
  TDaySet weekly = 0;
  TDaySet monthly = 0;
  // The applications to close, by identity (see ProcessIdentity: the image
  // path of a plain program); absent until first used.
  std::optional<std::vector<std::string>> closeProcess;
  bool enableSkip = false;  // exclusion rules are on
  std::optional<std::vector<std::string>> skipProcess;
  // As the rule's controls start: "Postpone" chosen, by their default minutes.
  int skipAct = 1;  // 0 skip this run, 1 postpone it
  int skipTime = DefaultSkipMinutes;
};

// Daily, Weekly, Monthly and Execute at set intervals come back by themselves.
inline bool IsRecurringKind(TShutTime kind) {
  return kind == stDaily || kind == stWeekly || kind == stMonthly || kind == stRepeat;
}

// Kinds that run at a moment on the calendar.
inline bool IsTimedKind(TShutTime kind) {
  return kind == stSpacial || kind == stDaily || kind == stWeekly || kind == stMonthly;
}

// Kinds that count seconds down.
inline bool IsCountdownKind(TShutTime kind) {
  return kind == stFromnow || kind == stRepeat;
}
