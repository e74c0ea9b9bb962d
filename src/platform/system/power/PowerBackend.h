#pragma once

#include "platform/system/power/IdleSource.h"
#include "platform/system/power/KeepAwakeInhibitor.h"
#include "platform/system/power/PowerControl.h"
#include "platform/system/power/ProcessClosing.h"

// One backend serves every concern of the power layer: the actions, the
// keep-awake request, the idle time and closing programs. Users take only
// the part they need.
class PowerBackend : public PowerControl,
                     public KeepAwakeInhibitor,
                     public IdleSource,
                     public ProcessClosing {};
