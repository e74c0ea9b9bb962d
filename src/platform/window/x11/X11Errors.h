#pragma once

#include "platform/window/x11/X11Headers.h"

// Catches the X errors of the requests made on one connection while it lives
// (a window that vanished, a refused shared-memory segment) instead of ending
// the program. Traps on different connections may live on different threads
// at once: each connection's errors land in its own trap.
class X11ErrorTrap {
 public:
  explicit X11ErrorTrap(Display* display);
  ~X11ErrorTrap();
  X11ErrorTrap(const X11ErrorTrap&) = delete;
  X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;
  // Waits for the server to answer everything sent so far; true when one of those requests failed.
  bool Failed();

 private:
  Display* display_;
  int saved_;  // the code an enclosing trap on the same connection had caught; -1 without one
};

// Logs X errors outside a trap instead of exiting, as Xlib's own handler would.
void InstallX11ErrorHandler();

// A connection of ours outlives its X server: when the server goes away Xlib
// marks the connection lost and returns to the caller, instead of ending the
// process. Every later request on it fails or answers empty; its owner checks
// X11ConnectionLost and stops using it. Call right after XOpenDisplay, and
// Forget right after XCloseDisplay (which may meet the loss too).
void KeepX11ConnectionOnLoss(Display* display);
void ForgetX11Connection(Display* display);
bool X11ConnectionLost(Display* display);

// Waits for the first event that accepts takes, as XIfEvent does; false when
// the connection is lost first (XIfEvent would spin for ever then).
bool X11WaitForEvent(Display* display, XEvent* event, XBool (*accepts)(Display*, XEvent*, XPointer),
                     XPointer arg);
