#pragma once

#include "app/task/ShutDownTask.h"

// The action's name in log lines ("shut down", "lock" ...).
const char* ActionName(TShutAction Action);
