// The desktop the window layer picks from the environment: the display that
// $DISPLAY names, or none.
#include <gtest/gtest.h>

#include <string>

#include "platform/system/info/EnvGuard.h"
#include "platform/window/choice/DesktopChoice.h"
#include "platform/window/x11/XServer.h"

namespace {

TEST(DesktopChoice, WithoutADisplayEveryQueryAnswersCannot) {
  for (const char* display : {static_cast<const char*>(nullptr), ""}) {
    SCOPED_TRACE(display == nullptr ? "unset" : "empty");
    EnvGuard env;
    env.Set("DISPLAY", display);
    std::unique_ptr<DesktopSession> desktop = OpenDesktopSession();
    ASSERT_NE(desktop, nullptr);
    uint64_t ms = 12345;
    EXPECT_FALSE(desktop->IdleMilliseconds(ms));
    EXPECT_EQ(ms, 12345u);
    std::string error;
    EXPECT_FALSE(desktop->MonitorOff(error));
    EXPECT_EQ(error, "no display");
    EXPECT_EQ(desktop->AskWindowsToClose({getpid()}), 0);
  }
}

// The display's idle time: the server started moments ago and input just
// arrived, so it is far below a minute.
TEST(DesktopChoice, WithADisplayTheQueriesReachIt) {
  XServer server;
  if (!server.Running()) GTEST_SKIP() << "Xvfb is not available";
  EnvGuard env;
  env.Set("DISPLAY", server.Name().c_str());
  std::unique_ptr<DesktopSession> desktop = OpenDesktopSession();
  server.MoveTo(3, 4);
  server.Sync();
  uint64_t ms = 0;
  ASSERT_TRUE(desktop->IdleMilliseconds(ms));
  EXPECT_LT(ms, 60'000u);
  std::string error;
  if (!desktop->MonitorOff(error)) {
    EXPECT_NE(error, "no display");
  }
}

}  // namespace
