/*
 * Answers idle and monitor requests through one X connection that Open creates on first need and
 * the destructor closes. Both requests check for the needed server extension before using it.
 */
#include "platform/system/power/X11Session.h"

#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>
#include <X11/extensions/scrnsaver.h>

#include <cstdlib>

X11Session::~X11Session() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

_XDisplay* X11Session::Open() {
  // The attempt is made once, even if it fails: later calls return the same display or null
  // without trying to connect again.
  if (!tried_) {
    tried_ = true;
    const char* name = getenv("DISPLAY");
    if (name != nullptr && *name != '\0') display_ = XOpenDisplay(nullptr);
  }
  return display_;
}

bool X11Session::IdleMilliseconds(uint64_t& ms) {
  Display* display = Open();
  int eventBase = 0, errorBase = 0;
  if (display == nullptr || !XScreenSaverQueryExtension(display, &eventBase, &errorBase)) return false;
  XScreenSaverInfo* info = XScreenSaverAllocInfo();
  if (info == nullptr) return false;
  bool ok = XScreenSaverQueryInfo(display, DefaultRootWindow(display), info) != 0;
  // The caller's value is written only on success, so a fallback source finds it untouched.
  if (ok) ms = info->idle;
  XFree(info);
  return ok;
}

bool X11Session::MonitorOff(const char** error) {
  Display* display = Open();
  if (display == nullptr) {
    *error = "no display";
    return false;
  }
  int eventBase = 0, errorBase = 0;
  if (!DPMSQueryExtension(display, &eventBase, &errorBase) || !DPMSCapable(display)) {
    *error = "the display has no power management";
    return false;
  }
  DPMSEnable(display);  // forcing a level needs DPMS on
  if (!DPMSForceLevel(display, DPMSModeOff)) {
    *error = "the display refused to switch off";
    return false;
  }
  // Xlib buffers requests; this sends them and waits until the server has handled them.
  XSync(display, False);
  return true;
}
