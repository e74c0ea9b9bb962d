#include "platform/window/x11/X11Errors.h"

#include <poll.h>

#include <cstdio>
#include <map>
#include <mutex>

namespace {

// Xlib has one error handler for the whole process, so the handler finds the
// trap by connection: the window system's and the desktop session's
// connections are used from different threads.
std::mutex trapsLock;
std::map<Display*, int> traps;  // connection -> the last error code caught, 0 for none
std::map<Display*, bool> kept;  // connections that outlive their server -> lost yet
XIOErrorHandler xlibIOHandler = nullptr;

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

// Xlib calls this when the connection breaks, then the connection's exit
// handler. Connections of ours are marked lost; any other gets Xlib's own
// handling (a message, then the end of the process).
int IOHandler(Display* d) {
  {
    std::lock_guard<std::mutex> hold(trapsLock);
    auto conn = kept.find(d);
    if (conn != kept.end()) {
      conn->second = true;  // its owner tells the user
      return 0;
    }
  }
  return xlibIOHandler ? xlibIOHandler(d) : 0;
}

// Returning lets Xlib return to its caller with the request failed.
void KeepRunning(Display*, void*) {}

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

void KeepX11ConnectionOnLoss(Display* display) {
  std::lock_guard<std::mutex> hold(trapsLock);
  XIOErrorHandler previous = XSetIOErrorHandler(IOHandler);
  if (previous != IOHandler) xlibIOHandler = previous;
  XSetIOErrorExitHandler(display, KeepRunning, nullptr);
  kept[display] = false;
}

void ForgetX11Connection(Display* display) {
  std::lock_guard<std::mutex> hold(trapsLock);
  kept.erase(display);
}

bool X11ConnectionLost(Display* display) {
  std::lock_guard<std::mutex> hold(trapsLock);
  auto conn = kept.find(display);
  return conn != kept.end() && conn->second;
}

bool X11WaitForEvent(Display* display, XEvent* event, XBool (*accepts)(Display*, XEvent*, XPointer),
                     XPointer arg) {
  XFlush(display);
  for (;;) {
    if (XCheckIfEvent(display, event, accepts, arg)) return true;
    if (X11ConnectionLost(display)) return false;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, 1000);
    // Reads what came (a broken connection is found here, on this or the next round).
    XEventsQueued(display, QueuedAfterReading);
  }
}
