// The desktop's tray as the program opens it, on a private session bus.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/runtime/EventLoop.h"
#include "platform/system/info/EnvGuard.h"
#include "platform/system/power/FakeLogind.h"
#include "platform/system/tray/FakeTrayHost.h"
#include "platform/window/choice/TrayChoice.h"
#include "platform/window/x11/TrayManager.h"
#include "platform/window/x11/XServer.h"

namespace {

// Searching backwards from position 0 can match only at the start of a call. Callers can so leave
// out the part of a registration that varies. The list is kept in a local, so both iterators
// belong to the same one.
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
  // With no display there is no XEmbed tray to fall back on, so only the watcher can take the
  // icon.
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
  // The result is dropped because the next line checks the same condition and reports it.
  WaitUntil([&] { return Has(host, "Notify(0,,title,text)"); });
  EXPECT_TRUE(Has(host, "Notify(0,,title,text)"));
}

// Both the bus and the display can be reached, but nobody offers a tray on either. The answer must
// come from looking for a host, not from a failed connection.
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

// A panel's watcher that goes away and comes back (restarted, or killed and
// replaced) gets the icon registered again each time. With an XEmbed tray
// there too, the icon waits there meanwhile and leaves it once the watcher is
// back: it is always in exactly one place.
TEST(DesktopTray, TheIconFollowsAWatcherThatGoesAndComesBack) {
  for (bool withXEmbed : {false, true}) {
    SCOPED_TRACE(withXEmbed ? "with an XEmbed tray" : "a watcher only");
    PrivateBus daemon;
    XServer server;
    if (!server.Running()) GTEST_SKIP() << server.Missing();
    std::unique_ptr<TrayManager> panel;
    // The panel is there before the tray is opened, yet the watcher must still be the one that
    // gets the icon.
    if (withXEmbed) panel = std::make_unique<TrayManager>(server.Name(), 0);
    auto host = std::make_unique<FakeTrayHost>(daemon.Address());
    EnvGuard env;
    env.Set("DBUS_SESSION_BUS_ADDRESS", daemon.Address().c_str());
    env.Set("DISPLAY", server.Name().c_str());
    std::unique_ptr<TrayBackend> tray = OpenDesktopTray();
    ASSERT_TRUE(WaitUntil([&] { return tray->HostPresent(); }));
    TrayIconRecord record;
    int started = 0, lost = 0;
    // As the component does for a shown icon.
    tray->OnHostStarted = [&] {
      ++started;
      // Deleting first keeps the icon from being added twice when the back end has changed under
      // it.
      tray->Notify(TrayMessage::NIM_DELETE, record);
      tray->Notify(TrayMessage::NIM_ADD, record);
    };
    tray->OnHostLost = [&] { ++lost; };
    ASSERT_TRUE(tray->Notify(TrayMessage::NIM_ADD, record));
    ASSERT_TRUE(WaitUntil([&] { return Has(*host, "Register(org.kde.StatusNotifierItem-"); }));
    for (int round = 1; round <= 2; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      // Destroying the fake host plays the watcher going away; the bus itself stays up, so a new
      // one can appear at the same address.
      host.reset();
      if (withXEmbed) {
        // Docked in the XEmbed tray meanwhile.
        EXPECT_TRUE(WaitUntil([&] {
          panel->Poll();
          // Each loss docks the icon with a new request: one in round 1, two in round 2. The
          // newest window must also still exist, since a request alone does not show that the icon
          // stayed. Poll lets the panel take in what has arrived.
          return panel->requests.size() == size_t(round) && server.WindowExists(panel->requests.back());
        }));
        EXPECT_STREQ(tray->Name(), "XEmbed");
      } else {
        EXPECT_TRUE(WaitUntil([&] { return lost == round; }));
        EXPECT_STREQ(tray->Name(), "none");
      }
      // The new host starts with its own list of calls, so a registration found there was made
      // after the return and is not left over from the round before.
      host = std::make_unique<FakeTrayHost>(daemon.Address());
      EXPECT_TRUE(WaitUntil([&] { return Has(*host, "Register(org.kde.StatusNotifierItem-"); }))
          << "not registered with the watcher that came back";
      EXPECT_STREQ(tray->Name(), "StatusNotifierItem");
      if (withXEmbed)
        EXPECT_TRUE(WaitUntil([&] {
          panel->Poll();
          // The icon's window must be gone from the display, or it would show in two trays at
          // once.
          return !server.WindowExists(panel->requests.back());
        })) << "still in the XEmbed tray";
    }
    // One side is a std::string, so the text is compared and not the pointers.
    EXPECT_EQ(tray->Name(), std::string("StatusNotifierItem"));
    // Falling back to XEmbed is not a loss, so the count stays 0 there. With a watcher only, each
    // of the two rounds reports one.
    EXPECT_EQ(lost, withXEmbed ? 0 : 2);
  }
}
