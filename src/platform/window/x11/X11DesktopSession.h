#pragma once

#include <memory>
#include <string>

#include "platform/system/session/DesktopSession.h"

// The desktop of an X display (empty: the one $DISPLAY names), reached through
// a connection of its own opened at once, so it serves a program with no
// window open. Without a display named, or once its server went away, every
// query answers that it cannot.
std::unique_ptr<DesktopSession> CreateX11DesktopSession(const std::string& display = {});
