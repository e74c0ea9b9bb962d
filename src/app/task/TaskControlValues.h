#pragma once

#include "app/task/Config.h"
#include "app/task/TaskLength.h"
#include "platform/base/DateTime.h"

// What the task controls hold when the program starts: the settings read back
// into the pickers, the length boxes and the two check boxes.
struct TTaskControlValues {
  TDateTime SpecialDate = 0;
  TDateTime SpecialTime = 0;
  TTaskLength FromNow{1, 30};
  TDateTime DailyTime = 0;
  TTaskLength Idle{0, 15};
  bool Remind = true;
  bool Redo = false;
};

// Special date: the saved moment's date when it lies after today, else today;
// daily time unless never set (-1: now); the from-now and idle lengths in
// whole hours and minutes; the reminder and "Repeat this task" boxes.
TTaskControlValues SavedTaskControls(const TConfig& Config);
