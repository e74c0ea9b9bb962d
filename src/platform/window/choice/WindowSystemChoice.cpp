/*
 * An empty $DISPLAY counts as unset: both give nullptr before X11 is tried.
 */
#include "platform/window/choice/WindowSystemChoice.h"

#include <cstdlib>

#include "platform/window/x11/X11WindowSystem.h"

std::unique_ptr<WindowSystem> OpenWindowSystem() {
  const char* display = getenv("DISPLAY");
  if (display == nullptr || *display == '\0') return nullptr;
  return OpenX11WindowSystem();
}
