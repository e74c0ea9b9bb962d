// gtest before Xlib: Xlib's macros (None, Bool) break gtest's headers.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>
// clang-format on

#include <cstdlib>

#include "FakeLogind.h"
#include "platform/system/power/LogindPowerBackend.h"
#include "platform/system/process/XvfbServer.h"

namespace {

TEST(DisplayPowerTest, MonitorOffAndIdleTimeUseTheDisplay) {
  XvfbServer xvfb;
  if (xvfb.Display().empty()) GTEST_SKIP() << "Xvfb did not start";
  PrivateBus bus;
  FakeLogind fake(bus.Address());
  setenv("DISPLAY", xvfb.Display().c_str(), 1);
  LogindPowerBackend backend(bus.Address());

  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  int eventBase = 0, errorBase = 0;
  if (DPMSQueryExtension(display, &eventBase, &errorBase) && DPMSCapable(display)) {
    ASSERT_TRUE(backend.MonitorOff()) << backend.LastError();
    CARD16 level = 0;
    BOOL enabled = False;
    ASSERT_TRUE(DPMSInfo(display, &level, &enabled));
    EXPECT_TRUE(enabled);
    EXPECT_EQ(level, DPMSModeOff);
  } else {
    // Xvfb has no DPMS: a clean, reported failure.
    EXPECT_FALSE(backend.MonitorOff());
    EXPECT_EQ(backend.LastError(), "the display has no power management");
  }
  XCloseDisplay(display);

  fake.idleHint = true;  // must not be used while the display answers
  fake.idleSinceMonotonicUs = 1;
  uint64_t ms = 0;
  ASSERT_TRUE(backend.IdleMilliseconds(ms)) << backend.LastError();
  EXPECT_LT(ms, 60'000u);  // the server started moments ago
  unsetenv("DISPLAY");
}

}  // namespace
