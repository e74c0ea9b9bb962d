#include "platform/window/x11/X11Errors.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace {

// Xlib has one error handler for the whole process, so the handler finds the
// trap by connection: the window system's and the desktop session's
// connections are used from different threads.
std::mutex trapsLock;
std::map<Display*, int> traps;  // connection -> the last error code caught, 0 for none

int Handler(Display* d, XErrorEvent* e) {
  {
    std::lock_guard<std::mutex> hold(trapsLock);
    auto trap = traps.find(d);
    if (trap != traps.end()) {
      trap->second = e->error_code;
      return 0;
    }
  }
  char text[256];
  XGetErrorText(d, e->error_code, text, sizeof text);
  std::fprintf(stderr, "X error: %s (request %d.%d)\n", text, e->request_code, e->minor_code);
  return 0;
}

}  // namespace

X11ErrorTrap::X11ErrorTrap(Display* display) : display_(display) {
  InstallX11ErrorHandler();
  XSync(display_, XFalse);  // earlier requests' errors are not ours
  std::lock_guard<std::mutex> hold(trapsLock);
  auto [trap, fresh] = traps.try_emplace(display_, 0);
  saved_ = fresh ? -1 : trap->second;
  trap->second = 0;
}

X11ErrorTrap::~X11ErrorTrap() {
  XSync(display_, XFalse);
  std::lock_guard<std::mutex> hold(trapsLock);
  if (saved_ < 0)
    traps.erase(display_);
  else
    traps[display_] = saved_;
}

bool X11ErrorTrap::Failed() {
  XSync(display_, XFalse);
  std::lock_guard<std::mutex> hold(trapsLock);
  return traps[display_] != 0;
}

void InstallX11ErrorHandler() {
  XSetErrorHandler(Handler);
}
