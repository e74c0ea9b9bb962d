/*
 * Turns the saved configuration into starting values for the task controls, reading the clock so
 * that no past date is offered.
 */
#include "app/task/TaskControlValues.h"

#include "platform/runtime/Clock.h"

TTaskControlValues SavedTaskControls(const TConfig& Config) {
  TTaskControlValues values;
  const TDateTime today = DateOf(Now());
  const TDateTime savedDate = DateOf(Config.SpecialTime);
  values.SpecialDate = savedDate > today ? savedDate : today;
  // Keeps its date part too, unlike SpecialDate.
  values.SpecialTime = Config.SpecialTime;
  values.DailyTime = Config.DialyTime != -1.0 ? Config.DialyTime : Now();
  values.FromNow = TaskLengthOf(Config.FromTime);
  values.Idle = TaskLengthOf(Config.IdleTime);
  values.Remind = Config.FiveRember;
  values.Redo = Config.bRedo;
  return values;
}
