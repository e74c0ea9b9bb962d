#pragma once

#include <memory>

#include "platform/system/session/DesktopSession.h"

// The desktop of the environment the program runs in: the X display that
// $DISPLAY names, through a connection of its own opened at once, with the
// Wayland compositor's and the session bus's idle time and screen saver
// around it (chosen at run time, see ChooseDesktopSession). Where nothing
// answers, every query says "cannot" with the reasons.
std::unique_ptr<DesktopSession> OpenDesktopSession();
