#pragma once

// TempFolder, shared with the tests of the layers below.
#include "platform/system/info/TempFolder.h"
