#include "platform/window/x11/X11Errors.h"

#include <cstdio>

namespace {

int trappedError = 0;

int TrapHandler(Display*, XErrorEvent* e) {
  trappedError = e->error_code;
  return 0;
}

int LogHandler(Display* d, XErrorEvent* e) {
  char text[256];
  XGetErrorText(d, e->error_code, text, sizeof text);
  std::fprintf(stderr, "X error: %s (request %d.%d)\n", text, e->request_code, e->minor_code);
  return 0;
}

}  // namespace

X11ErrorTrap::X11ErrorTrap(Display* display) : display_(display), saved_(trappedError) {
  XSync(display_, XFalse);
  trappedError = 0;
  previous_ = XSetErrorHandler(TrapHandler);
}

X11ErrorTrap::~X11ErrorTrap() {
  XSync(display_, XFalse);
  XSetErrorHandler(previous_);
  trappedError = saved_;
}

bool X11ErrorTrap::Failed() {
  XSync(display_, XFalse);
  return trappedError != 0;
}

void InstallX11ErrorHandler() {
  XSetErrorHandler(LogHandler);
}
