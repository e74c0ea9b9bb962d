// On a Wayland desktop (the nested weston) the X server keeps no idle time;
// the program's power backend finds the desktop's own on the session bus, and
// the scheduler's idle task runs on it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/SchedulerHarness.h"
#include "app/power/PowerBackendChoice.h"
#include "app/power/SystemIdleInput.h"
#include "platform/system/idle/FakeDesktopServices.h"
#include "platform/system/info/EnvGuard.h"
#include "platform/system/power/FakeLogind.h"
#include "platform/ui/x11/XDriver.h"

namespace {

TEST(IdleTaskOnWeston, AnIdleTaskOfAMinuteFiresOnceAfterAMinuteWithoutInput) {
  XDriver server;
  if (!server.Running()) GTEST_SKIP() << server.Missing();
  if (!server.UnderWeston()) GTEST_SKIP() << "needs the nested weston (ctest -L wayland)";
  PrivateBus session, system;
  FakeDesktopService mutter(session.Address(), FakeDesktopService::Mutter);
  FakeLogind logind(system.Address());
  EnvGuard env;
  env.Set("DISPLAY", server.Name().c_str());
  env.Set("DBUS_SESSION_BUS_ADDRESS", session.Address().c_str());
  env.Set("DBUS_SYSTEM_BUS_ADDRESS", system.Address().c_str());
  env.Set("XDG_SESSION_ID", FakeLogind::kSessionId);
  env.Set("XDG_SESSION_TYPE", "wayland");
  // The compositor's own idle notification is left out (weston has none to
  // offer); it has tests of its own against a fake compositor.
  env.Set("WAYLAND_DISPLAY", "slumbra-test-no-compositor");
  std::string error;
  std::unique_ptr<PowerBackend> backend = CreatePowerBackend("logind", &error);
  ASSERT_NE(backend, nullptr) << error;

  // The scheduler as the program has it: its idle input reads the backend.
  Harness h;
  TSystemIdleInput input(*backend);
  h.scheduler = std::make_unique<TSlumbraScheduler>(
      h.config, TSchedulerPorts{&h.controls, &h.summary, &h.warning, &h.processes, &input, &h.power, &h.logon,
                                nullptr, [&h](const std::string& line) { h.log.push_back(line); }});
  h.controls.idle.Hours = 0;
  h.controls.idle.Minutes = 1;
  // The desktop's idle time follows the test clock; input sets it back to 0.
  uint64_t idleMs = 0;
  auto idleFor = [&](int seconds) {
    for (int i = 0; i < seconds; ++i) {
      idleMs += 1000;
      mutter.idleMs = idleMs;
      h.Seconds(1);
    }
  };
  ASSERT_TRUE(h.Arm(stOnidle, csLock));
  idleFor(40);
  idleMs = 0;  // the user moved the mouse
  idleFor(59);
  EXPECT_TRUE(h.power.calls.empty()) << "fired before a minute without input";
  idleFor(1);
  ASSERT_EQ(h.power.calls.size(), 1u);
  EXPECT_EQ(h.power.calls[0].action, csLock);
  idleFor(180);
  EXPECT_EQ(h.power.calls.size(), 1u) << "fired again";
  EXPECT_FALSE(mutter.Calls().empty());
}

}  // namespace
