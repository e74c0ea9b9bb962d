#pragma once

#include <memory>
#include <string>

#include "platform/system/idle/DesktopIdleSources.h"

// The compositor's idle notification (ext-idle-notify-v1) over a Wayland
// connection of its own, read on a thread of its own. The compositor tells
// only when the input has rested for a while and when it comes back, so the
// idle time counts from then: up to a second short, and from the start of the
// program at most. Null when there is no compositor or it lacks the protocol.
// name "" is $WAYLAND_DISPLAY.
std::unique_ptr<DesktopIdleSource> ConnectWaylandIdle(const std::string& name = {});
// The same over a connected socket (takes the descriptor), for tests.
std::unique_ptr<DesktopIdleSource> ConnectWaylandIdleFd(int fd);
