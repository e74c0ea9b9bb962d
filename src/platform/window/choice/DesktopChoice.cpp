/*
 * Creates an X11 session only when DISPLAY is set and not empty; otherwise ChooseDesktopSession is
 * given a null one.
 */
#include "platform/window/choice/DesktopChoice.h"

#include <cstdlib>

#include "platform/system/idle/ChosenDesktopSession.h"
#include "platform/window/x11/X11DesktopSession.h"

std::unique_ptr<DesktopSession> OpenDesktopSession() {
  const char* display = getenv("DISPLAY");
  std::unique_ptr<DesktopSession> x11;
  if (display != nullptr && *display != '\0') x11 = CreateX11DesktopSession();
  return ChooseDesktopSession(std::move(x11));
}
