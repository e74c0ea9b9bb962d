#pragma once

// EnvGuard, for the tests of this folder and of the program.
#include "platform/system/info/EnvGuard.h"
