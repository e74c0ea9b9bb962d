#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/x11/X11Headers.h"

// The 32-bit items of a window property of exactly the given type, as the
// unsigned numbers the server holds (Xlib hands them over as sign-extended
// longs); empty when the property is missing or of another type or format.
// Any client may have written it: callers check the count and range of what
// they use.
std::vector<uint32_t> CardinalProperty(Display* display, XWindowId window, Atom property, Atom type);

enum class PropertyWrite { Replace, Append };
// Writes 32-bit items (atoms, windows, cardinals) of the given type into a
// window property, replacing it or appending to it. Appending nothing still
// reaches the server, which answers with a PropertyNotify and its time.
void SetCardinalProperty(Display* display, XWindowId window, Atom property, Atom type,
                         const std::vector<long>& items, PropertyWrite mode = PropertyWrite::Replace);
// Replaces a window property with 8-bit data (text in the type's encoding).
void SetByteProperty(Display* display, XWindowId window, Atom property, Atom type, std::string_view bytes);

// The bytes of an 8-bit window property of exactly the given type; empty when
// it is missing or of another type or format.
std::string ByteProperty(Display* display, XWindowId window, Atom property, Atom type);

// A client message about `about` sent to the root window, as window managers
// expect requests from clients and pagers.
void SendToRoot(Display* display, XWindowId about, Atom type, const long (&data)[5]);

// The program's own window at or inside w, the topmost up to depth levels
// down: a program's window carries WM_STATE once managed, a window manager's
// frame around it does not (nor its title, nor its process). None if none.
XWindowId ClientWindowInside(Display* display, XWindowId w, int depth);

// The programs' top-level windows, bottom first: the window manager's list
// where it keeps one, else the root's children, each frame replaced by the
// client inside (weston keeps no list).
std::vector<XWindowId> ClientWindows(Display* display, XWindowId root);
