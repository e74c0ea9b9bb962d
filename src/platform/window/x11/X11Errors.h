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
