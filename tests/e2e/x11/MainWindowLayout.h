#pragma once

#include <map>
#include <string>

#include "platform/base/Geometry.h"

// Where the main window's controls are, from its window's top-left corner:
// the same window built on the headless window system at the program's scale
// (96 DPI), in its language (English) and locale (C). Kept apart from the X
// test, whose headers clash with the class library's names.
std::map<std::string, TPoint> MainWindowLayout();
