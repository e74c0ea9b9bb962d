#include "app/UpDownPosition.h"

#include <cstdint>

#include "platform/base/Rounding.h"

void SetUpDownTime(IUpDownPosition& HourUpDown, IUpDownPosition& MinuteUpDown, TDateTime Time) {
  // Whole minutes of the length, so 1.0 (24 hours) is not read back as 0:00.
  const int64_t totalMinutes = Round(Time * MinsPerDay);
  HourUpDown.SetPosition(static_cast<int>(totalMinutes / 60));
  MinuteUpDown.SetPosition(static_cast<int>(totalMinutes % 60));
}
