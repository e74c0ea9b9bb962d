#pragma once

// Every X header comes in through here. Xlib names its window id type
// "Window", which is our window class; inside this folder the X type is XWindowId.
#define Window XWindowId
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/dpms.h>
#include <X11/extensions/scrnsaver.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/Xrender.h>
#undef Window
// Xlib's macros that clash with ordinary names.
#undef None
#undef Bool
#undef Status
#undef True
#undef False
#undef CurrentTime
#undef CursorShape  // a request class of XQueryBestSize
constexpr long XNone = 0L;
constexpr int XTrue = 1;
constexpr int XFalse = 0;
constexpr unsigned long XCurrentTime = 0L;
using XBool = int;
