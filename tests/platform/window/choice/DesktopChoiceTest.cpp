// The desktop the window layer picks from the environment: the display that
// $DISPLAY names, or none.
#include <gtest/gtest.h>

#include <string>

#include "platform/system/info/EnvGuard.h"
#include "platform/system/power/FakeLogind.h"
#include "platform/window/choice/DesktopChoice.h"
#include "platform/window/x11/XServer.h"

namespace {

// The desktop's services are looked for on a bus of the test's own with
// nothing on it, never on the session's.
void NoDesktopServices(EnvGuard& env, const PrivateBus& bus) {
  env.Set("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str());
  env.Set("WAYLAND_DISPLAY", nullptr);
  env.Set("XDG_SESSION_TYPE", nullptr);
}

TEST(DesktopChoice, WithoutADisplayEveryQueryAnswersCannot) {
  PrivateBus bus;
  for (const char* display : {static_cast<const char*>(nullptr), ""}) {
    SCOPED_TRACE(display == nullptr ? "unset" : "empty");
    EnvGuard env;
    NoDesktopServices(env, bus);
    env.Set("DISPLAY", display);
    std::unique_ptr<DesktopSession> desktop = OpenDesktopSession();
    ASSERT_NE(desktop, nullptr);
    uint64_t ms = 12345;
    EXPECT_FALSE(desktop->IdleMilliseconds(ms));
    EXPECT_EQ(ms, 12345u);
    std::string error;
    EXPECT_FALSE(desktop->MonitorOff(error));
    EXPECT_NE(error.find("could not be switched off"), std::string::npos) << error;
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
    EXPECT_EQ(desktop->AskWindowsToClose({getpid()}), 0);
  }
}

// The display's idle time: the server started moments ago and input just
// arrived, so it is far below a minute.
TEST(DesktopChoice, WithADisplayTheQueriesReachIt) {
  XServer server;
  if (!server.Running()) GTEST_SKIP() << server.Missing();
  SKIP_UNDER_WESTON(server, "Xwayland has no MIT-SCREEN-SAVER: the display has no idle time to reach");
  PrivateBus bus;
  EnvGuard env;
  NoDesktopServices(env, bus);
  env.Set("DISPLAY", server.Name().c_str());
  std::unique_ptr<DesktopSession> desktop = OpenDesktopSession();
  server.MoveTo(3, 4);
  server.Sync();
  uint64_t ms = 0;
  ASSERT_TRUE(desktop->IdleMilliseconds(ms));
  EXPECT_LT(ms, 60'000u);
  std::string error;
  if (!desktop->MonitorOff(error)) {
    EXPECT_NE(error.find("no power management"), std::string::npos) << error;
  }
}

}  // namespace
