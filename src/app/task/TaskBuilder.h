#pragma once

#include <string>

#include "app/task/ShutDownTask.h"
#include "platform/base/DateTime.h"

class ITaskControls;
class ILangTexts;
class TDayPickList;

// Fills Task from the controls for its current kind (IsAt). On a refusal sets
// LastError and returns false. Never changes IsAt, Action, AfterTime, HintMe
// or the program lists.
bool BuildTask(TShutDownTask& Task, ITaskControls& Controls, const TDayPickList& DayList, ILangTexts& Lang,
               std::string& LastError);

// The next run of a Daily, Weekly or Monthly task at or after From; 0 for any
// other kind, and for a Weekly or Monthly task without a chosen day.
TDateTime NextDailyWeeklyMonthlyRun(const TShutDownTask& Task, TDateTime From);

// (hours * 60 + minutes) / 1440; a text that is not a whole number counts as 0.
TDateTime HourMinToTime(const std::string& HourText, const std::string& MinuteText);
