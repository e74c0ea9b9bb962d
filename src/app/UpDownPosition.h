#pragma once

#include "platform/base/DateTime.h"

// An up-down box whose position can be set.
class IUpDownPosition {
 public:
  virtual ~IUpDownPosition() = default;
  virtual void SetPosition(int Position) = 0;
};

// Sets the hour and minute up-downs to the length Time (a day fraction); a
// length of a whole day or more keeps its hours (24:00 stays 24 hours).
void SetUpDownTime(IUpDownPosition& HourUpDown, IUpDownPosition& MinuteUpDown, TDateTime Time);
