#pragma once

#include "app/ShutDownTask.h"

// The action's name in log lines ("shut down", "lock" ...).
const char* ActionName(TShutAction Action);
