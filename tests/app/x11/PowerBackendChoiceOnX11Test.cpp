// The backends the program picks read the desktop of $DISPLAY, with no window
// of the program open.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <vector>

#include "app/power/PowerBackendChoice.h"
#include "platform/system/TempFolderTest.h"
#include "platform/system/info/EnvGuard.h"
#include "platform/system/power/FakeLogind.h"
#include "platform/window/x11/XServer.h"

namespace {

class PowerBackendChoiceOnX11 : public TempFolderTest {
 protected:
  void SetUp() override {
    if (!server_.Running()) GTEST_SKIP() << server_.Missing();
    env_.Set("DISPLAY", server_.Name().c_str());
    // The desktop's screen saver is looked for on a bus with nothing on it, never the session's.
    env_.Set("DBUS_SESSION_BUS_ADDRESS", session_.Address().c_str());
    env_.Set("WAYLAND_DISPLAY", nullptr);
    env_.Set("XDG_SESSION_TYPE", nullptr);
  }
  XServer server_;
  PrivateBus session_;
  EnvGuard env_;
};

// Idle time from the display: logind's hint says ten minutes, the display
// (started moments ago, input just now) far less.
TEST_F(PowerBackendChoiceOnX11, BothBackendsReadTheIdleTimeFromTheDisplay) {
  SKIP_UNDER_WESTON(server_, "Xwayland has no MIT-SCREEN-SAVER: the display has no idle time to read");
  PrivateBus bus;
  FakeLogind fake(bus.Address());
  env_.Set("DBUS_SYSTEM_BUS_ADDRESS", bus.Address().c_str());
  env_.Set("XDG_SESSION_ID", FakeLogind::kSessionId);
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  fake.idleHint = true;
  fake.idleSinceMonotonicUs = static_cast<uint64_t>(now.tv_sec) * 1000000u - 600'000'000u;
  server_.MoveTo(5, 5);

  for (const std::string& choice : std::vector<std::string>{"logind", "log:" + dir_ + "/actions.log"}) {
    SCOPED_TRACE(choice);
    std::string error;
    std::unique_ptr<PowerBackend> backend = CreatePowerBackend(choice, &error);
    ASSERT_NE(backend, nullptr) << error;
    uint64_t ms = 0;
    ASSERT_TRUE(backend->IdleMilliseconds(ms)) << backend->LastError();
    EXPECT_LT(ms, 60'000u);
  }
}

// The real backend switches the monitor off through the display (Xvfb may
// have no power management: then it says so, which still shows it reached the
// display); the log backend only writes a line and leaves the monitor alone.
TEST_F(PowerBackendChoiceOnX11, MonitorOffReachesTheDisplayOnlyFromTheRealBackend) {
  PrivateBus bus;
  FakeLogind fake(bus.Address());
  env_.Set("DBUS_SYSTEM_BUS_ADDRESS", bus.Address().c_str());
  Display* d = server_.display();
  int eventBase = 0, errorBase = 0;
  const bool capable = DPMSQueryExtension(d, &eventBase, &errorBase) && DPMSCapable(d);
  CARD16 level = 0;
  BOOL enabled = 0;

  const std::string log = dir_ + "/actions.log";
  std::unique_ptr<PowerBackend> logOnly = CreatePowerBackend("log:" + log);
  ASSERT_TRUE(logOnly->MonitorOff()) << logOnly->LastError();
  EXPECT_EQ(TempFolder::Read(log), "monitor-off\n");
  if (capable) {
    ASSERT_TRUE(DPMSInfo(d, &level, &enabled));
    EXPECT_NE(level, DPMSModeOff);
  }

  std::unique_ptr<PowerBackend> real = CreatePowerBackend("logind");
  if (capable) {
    ASSERT_TRUE(real->MonitorOff()) << real->LastError();
    ASSERT_TRUE(DPMSInfo(d, &level, &enabled));
    EXPECT_EQ(level, DPMSModeOff);
  } else {
    EXPECT_FALSE(real->MonitorOff());
    EXPECT_NE(real->LastError().find("the display has no power management"), std::string::npos)
        << real->LastError();
  }
}

}  // namespace
