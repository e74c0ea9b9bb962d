#pragma once

#include "platform/window/x11/X11Headers.h"

// Catches the X errors of the requests made while it lives (a window that
// vanished, a refused shared-memory segment) instead of ending the program.
class X11ErrorTrap {
 public:
  explicit X11ErrorTrap(Display* display);
  ~X11ErrorTrap();
  // Waits for the server to answer everything sent so far; true when one of those requests failed.
  bool Failed();

 private:
  Display* display_;
  int (*previous_)(Display*, XErrorEvent*);
  int saved_;
};

// Logs X errors outside a trap instead of exiting, as Xlib's own handler would.
void InstallX11ErrorHandler();
