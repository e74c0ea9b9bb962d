#pragma once

#include <memory>

#include "platform/window/DesktopSession.h"

// The desktop of the environment the program runs in: the X display that
// $DISPLAY names, through a connection of its own opened at once; with
// no display named, a desktop that answers every query with "cannot" (the
// monitor's with the reason "no display").
std::unique_ptr<DesktopSession> OpenDesktopSession();
