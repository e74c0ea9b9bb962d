#pragma once

// Skips the test with the reason when it meets the nested weston (an XServer
// or an XDriver that runs one): what a rootless Xwayland or weston cannot do.
#define SKIP_UNDER_WESTON(server, why) \
  if ((server).UnderWeston()) GTEST_SKIP() << "under weston: " << (why)

// The reason of the tests that read the screen back.
inline constexpr const char* kScreenUnreadableUnderWeston =
    "the root window of a rootless Xwayland cannot be read (BadMatch), so the screen is not there to look at";
