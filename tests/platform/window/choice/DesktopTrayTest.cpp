// The desktop's tray as the program opens it, on a private session bus.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/runtime/EventLoop.h"
#include "platform/system/info/EnvGuard.h"
#include "platform/system/power/FakeLogind.h"
#include "platform/system/tray/FakeTrayHost.h"
#include "platform/window/choice/TrayChoice.h"
#include "platform/window/x11/XServer.h"

namespace {

bool Has(FakeTrayHost& host, const std::string& prefix) {
  auto calls = host.Calls();
  return std::any_of(calls.begin(), calls.end(),
                     [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
}

}  // namespace

TEST(DesktopTray, AWatcherOnTheSessionBusIsUsedAndBalloonsReachTheNotifier) {
  PrivateBus daemon;
  FakeTrayHost host(daemon.Address());
  EnvGuard env;
  env.Set("DBUS_SESSION_BUS_ADDRESS", daemon.Address().c_str());
  env.Set("DISPLAY", nullptr);
  std::unique_ptr<TrayBackend> tray = OpenDesktopTray();
  ASSERT_TRUE(tray->HostPresent());
  EXPECT_STREQ(tray->Name(), "StatusNotifierItem");
  TrayIconRecord record;
  ASSERT_TRUE(tray->Notify(TrayMessage::NIM_ADD, record));
  EXPECT_TRUE(WaitUntil([&] { return Has(host, "Register(org.kde.StatusNotifierItem-"); }));
  record.flags |= NIF_INFO;
  record.balloonSerial = 1;
  record.balloonTitle = "title";
  record.balloonText = "text";
  ASSERT_TRUE(tray->Notify(TrayMessage::NIM_MODIFY, record));
  WaitUntil([&] { return Has(host, "Notify(0,,title,text)"); });
  EXPECT_TRUE(Has(host, "Notify(0,,title,text)"));
}

TEST(DesktopTray, NeitherWatcherNorTrayManagerMeansNoHost) {
  PrivateBus daemon;
  XServer server;
  if (!server.Running()) GTEST_SKIP() << "Xvfb is not available";
  EnvGuard env;
  env.Set("DBUS_SESSION_BUS_ADDRESS", daemon.Address().c_str());
  env.Set("DISPLAY", server.Name().c_str());
  std::unique_ptr<TrayBackend> tray = OpenDesktopTray();
  EXPECT_FALSE(tray->HostPresent());
  EXPECT_STREQ(tray->Name(), "none");
  EXPECT_FALSE(tray->Notify(TrayMessage::NIM_ADD, TrayIconRecord()));
}
