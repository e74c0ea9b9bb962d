#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "FakeDesktopServices.h"
#include "FakeIdleCompositor.h"
#include "platform/system/idle/ChosenDesktopSession.h"
#include "platform/system/idle/DesktopBus.h"
#include "platform/system/idle/WaylandIdle.h"
#include "power/FakeLogind.h"

namespace {

// An X display as far as the chooser uses it: an idle time or none, a
// monitor that switches off or not.
class FakeDisplay final : public DesktopSession {
 public:
  std::optional<uint64_t> idle;
  bool dpms = false;
  int monitorOffCalls = 0;
  bool IdleMilliseconds(uint64_t& ms) override {
    if (!idle) return false;
    ms = *idle;
    return true;
  }
  bool MonitorOff(std::string& error) override {
    ++monitorOffCalls;
    if (!dpms) error = "the display has no power management";
    return dpms;
  }
  int AskWindowsToClose(const std::vector<pid_t>& pids) override { return int(pids.size()); }
};

bool WaitFor(const std::function<bool()>& cond, int ms = 10000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!cond()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

struct Desktop {
  PrivateBus bus;
  std::vector<std::string> log;
  FakeDisplay* display = nullptr;  // owned by the session

  std::unique_ptr<DesktopSession> Choose(bool wayland, std::unique_ptr<FakeDisplay> fake) {
    display = fake.get();
    DesktopPlaces places;
    places.sessionBus = bus.Address();
    places.wayland = wayland;
    // Never the session's own compositor; the test compositor is reached through a socket pair.
    places.waylandDisplay = "slumbra-test-no-compositor";
    return ChooseDesktopSession(std::move(fake), places, [this](const std::string& l) { log.push_back(l); });
  }
};

}  // namespace

// Which source answers, for each mix of what the desktop offers: the first
// that can, in the order that suits the session, said once in the log.
TEST(DesktopIdle, TheFirstSourceThatAnswersIsUsedAndNamedInTheLog) {
  struct Case {
    const char* name;
    bool wayland;
    std::optional<uint64_t> xIdle;
    bool mutter, screenSaver;
    std::optional<uint64_t> expected;
    const char* logged;
  };
  const Case cases[] = {
      {"X session: the X screen saver first", false, 1500, true, true, 1500, "MIT-SCREEN-SAVER"},
      {"X without the extension: Mutter", false, std::nullopt, true, true, 4200,
       "org.gnome.Mutter.IdleMonitor"},
      {"Wayland: Mutter before the X server's own count", true, 1500, true, true, 4200,
       "org.gnome.Mutter.IdleMonitor"},
      {"Wayland without Mutter: the freedesktop screen saver", true, 1500, false, true, 7000,
       "org.freedesktop.ScreenSaver"},
      {"Wayland with neither: the X server's count after all", true, 1500, false, false, 1500,
       "MIT-SCREEN-SAVER"},
      {"nothing answers: logind is left", true, std::nullopt, false, false, std::nullopt, "logind"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Desktop desktop;
    ASSERT_FALSE(desktop.bus.Address().empty()) << "dbus-daemon is not available";
    std::unique_ptr<FakeDesktopService> mutter, screenSaver;
    if (c.mutter) {
      mutter = std::make_unique<FakeDesktopService>(desktop.bus.Address(), FakeDesktopService::Mutter);
      mutter->idleMs = 4200;
    }
    if (c.screenSaver) {
      screenSaver = std::make_unique<FakeDesktopService>(desktop.bus.Address(),
                                                         FakeDesktopService::FreedesktopScreenSaver);
      screenSaver->idleMs = 7000;
    }
    auto display = std::make_unique<FakeDisplay>();
    display->idle = c.xIdle;
    auto session = desktop.Choose(c.wayland, std::move(display));
    uint64_t ms = 0;
    ASSERT_EQ(session->IdleMilliseconds(ms), c.expected.has_value());
    if (c.expected) {
      EXPECT_EQ(ms, *c.expected);
    }
    ASSERT_EQ(desktop.log.size(), 1u);
    EXPECT_NE(desktop.log[0].find(c.logged), std::string::npos) << desktop.log[0];
    // Asked again, the same source answers and the log says nothing more.
    session->IdleMilliseconds(ms);
    EXPECT_EQ(desktop.log.size(), 1u);
  }
}

// A desktop service that ends, or hangs, hands over to the next source, and
// the log says so once; when it is back it is used again.
TEST(DesktopIdle, ASourceThatGoesAwayOrHangsHandsOverToTheNext) {
  Desktop desktop;
  ASSERT_FALSE(desktop.bus.Address().empty()) << "dbus-daemon is not available";
  auto mutter = std::make_unique<FakeDesktopService>(desktop.bus.Address(), FakeDesktopService::Mutter);
  mutter->idleMs = 100;
  FakeDesktopService screenSaver(desktop.bus.Address(), FakeDesktopService::FreedesktopScreenSaver);
  screenSaver.idleMs = 90'000;
  auto session = desktop.Choose(true, nullptr);
  uint64_t ms = 0;
  ASSERT_TRUE(session->IdleMilliseconds(ms));
  EXPECT_EQ(ms, 100u);

  mutter->hang = true;
  ASSERT_TRUE(session->IdleMilliseconds(ms));
  EXPECT_EQ(ms, 90'000u);
  mutter->hang = false;
  ASSERT_TRUE(session->IdleMilliseconds(ms));
  EXPECT_EQ(ms, 100u);

  mutter->Stop();
  ASSERT_TRUE(session->IdleMilliseconds(ms));
  EXPECT_EQ(ms, 90'000u);
  ASSERT_TRUE(session->IdleMilliseconds(ms));
  ASSERT_EQ(desktop.log.size(), 4u);  // Mutter, the screen saver, Mutter, the screen saver
  EXPECT_NE(desktop.log[1].find("org.freedesktop.ScreenSaver"), std::string::npos) << desktop.log[1];
  EXPECT_NE(desktop.log[3].find("org.freedesktop.ScreenSaver"), std::string::npos) << desktop.log[3];
}

// Switching the monitor off: the display's power management where it has
// it, else the desktop's screen saver (GNOME's, then the freedesktop one),
// each asked once; with none able, the reasons of each.
TEST(DesktopIdle, MonitorOffUsesDpmsElseTheDesktopsScreenSaver) {
  struct Case {
    const char* name;
    bool display, dpms, gnome, gnomeRefuses, freedesktop;
    bool ok;
    std::vector<std::string> gnomeCalls, freedesktopCalls;
  };
  const std::vector<std::string> none;
  const std::vector<std::string> gnomeOn{"org.gnome.ScreenSaver.SetActive(true)"};
  const std::vector<std::string> fdOn{"org.freedesktop.ScreenSaver.SetActive(true)"};
  const Case cases[] = {
      {"DPMS", true, true, true, false, true, true, none, none},
      {"no DPMS: GNOME's screen saver", true, false, true, false, true, true, gnomeOn, none},
      {"GNOME refuses: the freedesktop one", true, false, true, true, true, true, gnomeOn, fdOn},
      {"no display at all", false, false, false, false, true, true, none, fdOn},
      {"nothing can", true, false, false, false, false, false, none, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Desktop desktop;
    std::unique_ptr<FakeDesktopService> gnome, freedesktop;
    if (c.gnome) {
      gnome =
          std::make_unique<FakeDesktopService>(desktop.bus.Address(), FakeDesktopService::GnomeScreenSaver);
      gnome->refuse = c.gnomeRefuses;
    }
    if (c.freedesktop)
      freedesktop = std::make_unique<FakeDesktopService>(desktop.bus.Address(),
                                                         FakeDesktopService::FreedesktopScreenSaver);
    std::unique_ptr<FakeDisplay> display;
    if (c.display) {
      display = std::make_unique<FakeDisplay>();
      display->dpms = c.dpms;
    }
    auto session = desktop.Choose(true, std::move(display));
    std::string error;
    EXPECT_EQ(session->MonitorOff(error), c.ok);
    if (c.display) {
      EXPECT_EQ(desktop.display->monitorOffCalls, 1);
    }
    EXPECT_EQ(gnome ? gnome->Calls() : none, c.gnomeCalls);
    EXPECT_EQ(freedesktop ? freedesktop->Calls() : none, c.freedesktopCalls);
    if (!c.ok) {
      EXPECT_NE(error.find("could not be switched off"), std::string::npos) << error;
      EXPECT_NE(error.find("no power management"), std::string::npos) << error;
      EXPECT_NE(error.find("org.gnome.ScreenSaver"), std::string::npos) << error;
    }
  }
}

// The compositor's idle notification: nothing idle until it says the input
// rested (counted from the rest it was asked for), then the time grows until
// the input comes back.
TEST(WaylandIdle, CountsFromTheCompositorsIdledUntilResumed) {
  FakeIdleCompositor compositor;
  auto source = ConnectWaylandIdleFd(compositor.Connect());
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(compositor.NotificationsAsked(), 1);
  EXPECT_EQ(compositor.TimeoutAsked(), 1000u);
  uint64_t ms = 99;
  std::string error;
  ASSERT_TRUE(source->IdleMilliseconds(ms, error));
  EXPECT_EQ(ms, 0u);

  compositor.Idled();
  ASSERT_TRUE(WaitFor([&] { return source->IdleMilliseconds(ms, error) && ms >= 1000; }));
  uint64_t later = 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  ASSERT_TRUE(source->IdleMilliseconds(later, error));
  EXPECT_GE(later, ms + 30);

  compositor.Resumed();
  ASSERT_TRUE(WaitFor([&] { return source->IdleMilliseconds(ms, error) && ms == 0; }));

  // Going away gives the notification back.
  source.reset();
  EXPECT_TRUE(WaitFor([&] { return compositor.NotificationsLive() == 0; }));
}

TEST(WaylandIdle, ACompositorWithoutTheProtocolOffersNoSource) {
  FakeIdleCompositor compositor(false);
  EXPECT_EQ(ConnectWaylandIdleFd(compositor.Connect()), nullptr);
  EXPECT_EQ(ConnectWaylandIdle("slumbra-test-no-such-socket"), nullptr);
}

// A compositor that goes away stops answering, and the chooser moves on to
// the desktop's bus services.
TEST(WaylandIdle, ACompositorThatQuitsHandsOverToTheBus) {
  FakeIdleCompositor compositor;
  auto source = ConnectWaylandIdleFd(compositor.Connect());
  ASSERT_NE(source, nullptr);
  PrivateBus bus;
  FakeDesktopService mutter(bus.Address(), FakeDesktopService::Mutter);
  mutter.idleMs = 2500;
  std::vector<std::string> log;
  std::vector<std::unique_ptr<DesktopIdleSource>> sources;
  sources.push_back(std::move(source));
  sources.push_back(MutterIdleMonitor(std::make_shared<DesktopBus>(bus.Address())));
  ChosenDesktopSession session(nullptr, std::move(sources), {},
                               [&](const std::string& l) { log.push_back(l); });
  uint64_t ms = 0;
  ASSERT_TRUE(session.IdleMilliseconds(ms));
  EXPECT_EQ(ms, 0u);
  compositor.DropClients();
  ASSERT_TRUE(WaitFor([&] { return session.IdleMilliseconds(ms) && ms == 2500; }));
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[0].find("ext-idle-notify-v1"), std::string::npos) << log[0];
  EXPECT_NE(log[1].find("org.gnome.Mutter.IdleMonitor"), std::string::npos) << log[1];
}
