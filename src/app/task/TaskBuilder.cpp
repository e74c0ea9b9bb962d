#include "app/task/TaskBuilder.h"

#include <cstdint>

#include "app/task/DayPickList.h"
#include "app/task/LangTexts.h"
#include "app/task/SchedulerPorts.h"
#include "platform/base/Rounding.h"
#include "platform/runtime/Clock.h"

namespace {

bool DayChosen(TDaySet days, int day) {
  return day >= 1 && day <= 31 && ((days >> day) & 1u) != 0;
}

// Times of day compared to the millisecond: the fraction of a full date
// carries rounding noise that would make equal times unequal.
int64_t TimeOfDayMs(TDateTime t) {
  return Round(Frac(t) * MSecsPerDay);
}

// The moment's time of day is later than the given time of day.
bool LaterInTheDay(TDateTime moment, TDateTime timeOfDay) {
  return TimeOfDayMs(moment) > TimeOfDayMs(timeOfDay);
}

std::string ErrorDateText(ILangTexts& Lang) {
  return Lang.ReadLangText("Slumbra", "ErrorDate", "The date is earlier than today.");
}

// A countdown, interval or idle time in seconds; false when it is no time at
// all or has a negative part, which would act at once (and, repeating, again
// every second).
bool ReadLength(const TTaskLength& Length, ILangTexts& Lang, int64_t& Seconds, std::string& LastError) {
  const int64_t minutes = int64_t{Length.Hours} * 60 + Length.Minutes;
  if (Length.Hours < 0 || Length.Minutes < 0 || Length.Minutes > 59 || minutes <= 0) {
    LastError = Lang.ReadLangText("Slumbra", "ErrorLength", "The time must be at least one minute.");
    return false;
  }
  Seconds = minutes * 60;
  return true;
}

// The moment to the millisecond, so its date, week day and time of day all
// come from one rounding (23:59:59.9996 is midnight of the next day for each).
TDateTime ToMillisecond(TDateTime moment) {
  return static_cast<double>(Round(moment * MSecsPerDay)) / MSecsPerDay;
}

TDateTime NextWeeklyRun(const TShutDownTask& Task, TDateTime From) {
  const TDateTime today = Trunc(From);
  const int w0 = DayOfWeek(From);
  for (int i = LaterInTheDay(From, Task.dailyTime) ? w0 + 1 : w0; i <= 14; ++i) {
    const int day = ((i - 1) % 7) + 1;
    if (DayChosen(Task.weekly, day)) return today + (i - w0) + Task.dailyTime;
  }
  return 0;
}

// Looks as many months ahead as needed: any chosen day occurs within a year
// (day 31 within two months), so the search ends; without one there is no run.
TDateTime NextMonthlyRun(const TShutDownTask& Task, TDateTime From) {
  int year = 0, month = 0, day = 0;
  DecodeDate(From, year, month, day);
  TDateTime monthStart = Trunc(From) - day;  // day 0 of the month searched
  int first = LaterInTheDay(From, Task.dailyTime) ? day + 1 : day;
  for (int k = 0; k <= 12; ++k) {
    const int days = DaysInAMonth(year, month);
    for (int n = first; n <= days; ++n)
      if (DayChosen(Task.monthly, n)) return monthStart + n + Task.dailyTime;
    monthStart += days;
    first = 1;
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  return 0;
}

}  // namespace

TDateTime HourMinToTime(const std::string& HourText, const std::string& MinuteText) {
  return TaskLengthTime(ReadTaskLength(HourText, MinuteText));
}

TDateTime NextDailyWeeklyMonthlyRun(const TShutDownTask& Task, TDateTime From) {
  From = ToMillisecond(From);
  switch (Task.IsAt) {
    case stDaily:
      return Trunc(From) + (LaterInTheDay(From, Task.dailyTime) ? 1 : 0) + Task.dailyTime;
    case stWeekly:
      return NextWeeklyRun(Task, From);
    case stMonthly:
      return NextMonthlyRun(Task, From);
    default:
      return 0;
  }
}

bool BuildTask(TShutDownTask& Task, ITaskControls& Controls, const TDayPickList& DayList, ILangTexts& Lang,
               std::string& LastError) {
  const TDateTime now = Now();
  const TDateTime today = Trunc(now);
  switch (Task.IsAt) {
    case stSpacial: {
      const TDateTime date = Trunc(Controls.SpecialDate());
      const TDateTime time = Frac(Controls.SpecialTime());
      // Kept even when refused: the summary shows the chosen moment.
      Task.at = date + time;
      if (today > date) {
        LastError = ErrorDateText(Lang);
        return false;
      }
      if (date == today && LaterInTheDay(now, time)) {
        LastError = Lang.ReadLangText("Slumbra", "ErrorTime", "The time is earlier than the current time.");
        return false;
      }
      return true;
    }
    case stFromnow:
    case stRepeat:
      Task.at = now;
      return ReadLength(Controls.FromNowLength(), Lang, Task.IntervalTime, LastError);
    case stOnidle:
      Task.at = now;
      return ReadLength(Controls.IdleLength(), Lang, Task.IntervalTime, LastError);
    case stDaily:
    case stWeekly:
    case stMonthly:
      Task.dailyTime = Frac(Controls.DailyTime());
      if (Task.IsAt != stDaily) {
        TDaySet& days = Task.IsAt == stWeekly ? Task.weekly : Task.monthly;
        days = DayList.CheckedBits();
        if (days == 0) {
          LastError = ErrorDateText(Lang);
          return false;
        }
      }
      Task.at = NextDailyWeeklyMonthlyRun(Task, now);
      return true;
    default:
      return true;
  }
}
