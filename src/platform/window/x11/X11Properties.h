#pragma once

#include <string>
#include <vector>

#include "platform/window/x11/X11Headers.h"

// The 32-bit items of a window property of the given type (AnyPropertyType
// for any); empty when the property is missing or of another format. Xlib
// hands the items over as longs.
std::vector<long> CardinalProperty(Display* display, XWindowId window, Atom property, Atom type);

// The bytes of an 8-bit window property of the given type; empty when it is
// missing or of another format.
std::string ByteProperty(Display* display, XWindowId window, Atom property, Atom type);

// A client message about `about` sent to the root window, as window managers
// expect requests from clients and pagers.
void SendToRoot(Display* display, XWindowId about, Atom type, const long (&data)[5]);
