#pragma once

#include <string>

#include "platform/runtime/LoopHelpers.h"
#include "platform/ui/x11/XDriver.h"

// Starts the display for a test of pages the web helper shows: an Xvfb with a
// window manager whose desktop scale is percent. Gives the reason to skip the
// test when that cannot be (no helper built, no Xvfb or window manager, or the
// nested weston, whose screen cannot be read back), else "".
inline std::string StartWebPageDisplay(XDriver& x, int percent) {
  if (std::string(SLUMBRA_WEBHELPER).empty()) return "the web helper is not built (no WebKitGTK 4.1)";
  if (std::string missing = x.Start(XDriver::kWindowManager); !missing.empty())
    return missing + " is not available";
  if (x.UnderWeston()) return std::string("under weston: ") + kScreenUnreadableUnderWeston;
  x.SetRootResources("Xft.dpi:\t" + std::to_string(96 * percent / 100) + "\n");
  ResetLoop();
  return "";
}
