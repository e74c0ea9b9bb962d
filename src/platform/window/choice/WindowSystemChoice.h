#pragma once

#include <memory>

#include "platform/window/WindowSystem.h"

// The display of the environment the program runs in: the X display that
// $DISPLAY names; nullptr with no display named. Throws Exception when the
// named display cannot be opened.
std::unique_ptr<WindowSystem> OpenWindowSystem();
