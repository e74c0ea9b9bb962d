#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "FakeTrayHost.h"
#include "platform/runtime/EventLoop.h"
#include "platform/system/power/FakeLogind.h"
#include "platform/system/tray/DesktopNotifications.h"
#include "platform/system/tray/StatusNotifierTray.h"

namespace {

// A second client on the bus, as a tray host would read and click the item.
// Its calls go out without blocking so the main loop can serve the item.
struct HostClient {
  explicit HostClient(const std::string& address) {
    sd_bus_new(&bus);
    sd_bus_set_address(bus, address.c_str());
    sd_bus_set_bus_client(bus, 1);
    sd_bus_start(bus);
  }
  ~HostClient() { sd_bus_flush_close_unref(bus); }

  // Runs the main loop and this client until done() holds (generous bound).
  bool PumpUntil(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      EventLoop::Main().ProcessEvents(10);
      while (sd_bus_process(bus, nullptr) > 0) {
      }
    }
    return true;
  }

  // Calls and waits for the answer while the loop runs; the reply or nullptr.
  template <typename... Args>
  sd_bus_message* Call(const std::string& service, const char* interface, const char* member,
                       const char* types, Args... args) {
    struct Wait {
      bool done = false;
      sd_bus_message* reply = nullptr;
    } wait;
    sd_bus_slot* slot = nullptr;
    auto handler = [](sd_bus_message* m, void* data, sd_bus_error*) -> int {
      auto* w = static_cast<Wait*>(data);
      w->done = true;
      if (!sd_bus_message_is_method_error(m, nullptr)) w->reply = sd_bus_message_ref(m);
      return 0;
    };
    if (sd_bus_call_method_async(bus, &slot, service.c_str(), StatusNotifierTray::kItemPath, interface,
                                 member, handler, &wait, types, args...) < 0)
      return nullptr;
    PumpUntil([&] { return wait.done; });
    sd_bus_slot_unref(slot);
    return wait.reply;
  }

  sd_bus_message* Property(const std::string& service, const char* name, const char* signature) {
    sd_bus_message* reply = Call(service, "org.freedesktop.DBus.Properties", "Get", "ss",
                                 StatusNotifierTray::kItemInterface, name);
    if (reply != nullptr) sd_bus_message_enter_container(reply, 'v', signature);
    return reply;
  }

  std::string StringProperty(const std::string& service, const char* name) {
    sd_bus_message* reply = Property(service, name, "s");
    const char* value = nullptr;
    if (reply == nullptr || sd_bus_message_read(reply, "s", &value) < 0) value = "<none>";
    std::string result = value;
    sd_bus_message_unref(reply);
    return result;
  }

  sd_bus* bus = nullptr;
};

struct TrayOnBus : ::testing::Test {
  PrivateBus daemon;
  SessionBus bus{daemon.Address()};
  StatusNotifierTray tray{bus};
  HostClient client{daemon.Address()};
  std::vector<std::string> events;
  TrayIconRecord record;

  void SetUp() override {
    ASSERT_TRUE(bus.Connected());
    tray.OnInput = [this](const TrayInput& input) {
      static const char* kinds[] = {"move", "down", "up", "double", "hidden", "timeout", "clicked"};
      static const char* buttons[] = {"L", "R", "M"};
      events.push_back(std::string(kinds[input.kind]) + buttons[int(input.button)] + "@" +
                       std::to_string(input.x) + "," + std::to_string(input.y));
    };
    tray.OnHostStarted = [this] { events.push_back("host started"); };
    tray.OnHostLost = [this] { events.push_back("host lost"); };
    record.icon.SetSize(2, 1);
    record.icon.Bits()[0] = 0x80112233;
    record.icon.Bits()[1] = 0xFF000000;
    record.tip = "Shut down at 22:00";
    record.flags |= NIF_TIP;
  }

  bool Saw(const std::string& event) {
    return client.PumpUntil([&] { return std::find(events.begin(), events.end(), event) != events.end(); });
  }
  // Adds the item and waits until the watcher has it: the item's name is on the bus from then on.
  bool Add(FakeTrayHost& host) {
    if (!tray.Notify(TrayMessage::NIM_ADD, record)) return false;
    const std::string registered = "Register(" + tray.ServiceName() + ")";
    return client.PumpUntil([&] { return HostSaw(host, registered); });
  }
  static bool HostSaw(FakeTrayHost& host, const std::string& call) {
    auto calls = host.Calls();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }
};

}  // namespace

TEST_F(TrayOnBus, WaitsForAWatcherThenRegistersWithIt) {
  EXPECT_FALSE(tray.HostPresent());
  EXPECT_FALSE(tray.Notify(TrayMessage::NIM_ADD, record));
  EXPECT_TRUE(tray.ServiceName().empty());
  FakeTrayHost host(daemon.Address());
  ASSERT_TRUE(Saw("host started"));
  EXPECT_TRUE(tray.HostPresent());
  ASSERT_TRUE(tray.Notify(TrayMessage::NIM_ADD, record));
  EXPECT_FALSE(tray.Notify(TrayMessage::NIM_ADD, record));  // once is enough
  ASSERT_TRUE(client.PumpUntil([&] { return !host.Calls().empty(); }));
  EXPECT_EQ(host.Calls(), (std::vector<std::string>{"Register(" + tray.ServiceName() + ")"}));
}

// Adding never waits for the watcher's answer: a watcher that holds its
// answer leaves the item added at once, with the main loop free meanwhile;
// one that refuses makes the item give its name up and tell the owner once.
TEST_F(TrayOnBus, RegisteringWaitsForNoAnswerAndReportsARefusal) {
  FakeTrayHost host(daemon.Address());
  ASSERT_TRUE(Saw("host started"));
  int failures = 0;
  tray.OnAddFailed = [&] { ++failures; };

  host.SetRegisterAnswer(FakeTrayHost::Answer::Hold);
  ASSERT_TRUE(tray.Notify(TrayMessage::NIM_ADD, record));
  // The watcher got the call and has not answered, yet the loop turns and the item serves the host.
  ASSERT_TRUE(client.PumpUntil([&] { return !host.Calls().empty(); }));
  EXPECT_EQ(client.StringProperty(tray.ServiceName(), "Status"), "Active");
  host.ReleaseHeld();
  ASSERT_TRUE(tray.Notify(TrayMessage::NIM_DELETE, record));
  EXPECT_TRUE(tray.ServiceName().empty());

  host.SetRegisterAnswer(FakeTrayHost::Answer::Refuse);
  ASSERT_TRUE(tray.Notify(TrayMessage::NIM_ADD, record));
  const std::string refusedName = tray.ServiceName();
  ASSERT_TRUE(client.PumpUntil([&] { return failures > 0; }));
  EXPECT_EQ(failures, 1);
  EXPECT_TRUE(tray.ServiceName().empty());
  EXPECT_FALSE(tray.Notify(TrayMessage::NIM_MODIFY, record));  // not added any more
  // Until the watcher restarts it counts as no host: the owner does not offer the icon again.
  EXPECT_FALSE(tray.HostPresent());
  EXPECT_FALSE(tray.Notify(TrayMessage::NIM_ADD, record));
  // The refused item's name is given up on the bus too.
  EXPECT_TRUE(client.PumpUntil([&] {
    int has = 1;
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    if (sd_bus_call_method(client.bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "NameHasOwner", &error, &reply, "s",
                           refusedName.c_str()) >= 0)
      sd_bus_message_read(reply, "b", &has);
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return has == 0;
  }));
  EXPECT_EQ(host.Calls().size(), 2u);
}

TEST_F(TrayOnBus, ExposesItsProperties) {
  FakeTrayHost host(daemon.Address());
  ASSERT_TRUE(Saw("host started"));
  ASSERT_TRUE(Add(host));
  const std::string& item = tray.ServiceName();
  EXPECT_EQ(client.StringProperty(item, "Category"), "ApplicationStatus");
  EXPECT_EQ(client.StringProperty(item, "Status"), "Active");
  EXPECT_NE(client.StringProperty(item, "Id"), "<none>");
  EXPECT_NE(client.StringProperty(item, "Title"), "<none>");

  sd_bus_message* pixmaps = client.Property(item, "IconPixmap", "a(iiay)");
  ASSERT_NE(pixmaps, nullptr);
  ASSERT_GT(sd_bus_message_enter_container(pixmaps, 'a', "(iiay)"), 0);
  ASSERT_GT(sd_bus_message_enter_container(pixmaps, 'r', "iiay"), 0);
  int width = 0, height = 0;
  ASSERT_GE(sd_bus_message_read(pixmaps, "ii", &width, &height), 0);
  const void* bytes = nullptr;
  size_t size = 0;
  ASSERT_GE(sd_bus_message_read_array(pixmaps, 'y', &bytes, &size), 0);
  EXPECT_EQ(width, 2);
  EXPECT_EQ(height, 1);
  // ARGB32 big-endian, straight alpha.
  EXPECT_EQ(
      std::vector<uint8_t>(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size),
      (std::vector<uint8_t>{0x80, 0x11, 0x22, 0x33, 0xFF, 0, 0, 0}));
  sd_bus_message_unref(pixmaps);

  sd_bus_message* tip = client.Property(item, "ToolTip", "(sa(iiay)ss)");
  ASSERT_NE(tip, nullptr);
  ASSERT_GT(sd_bus_message_enter_container(tip, 'r', "sa(iiay)ss"), 0);
  ASSERT_GE(sd_bus_message_skip(tip, "sa(iiay)"), 0);
  const char *title = nullptr, *text = nullptr;
  ASSERT_GE(sd_bus_message_read(tip, "ss", &title, &text), 0);
  EXPECT_STREQ(title, "Shut down at 22:00");
  sd_bus_message_unref(tip);

  // Removed, the name goes and nothing answers under it.
  ASSERT_TRUE(tray.Notify(TrayMessage::NIM_DELETE, record));
  EXPECT_EQ(client.StringProperty(item, "Status"), "<none>");
  EXPECT_FALSE(tray.Notify(TrayMessage::NIM_MODIFY, record));
}

TEST_F(TrayOnBus, AnswersTheHostsClicksAsPressAndRelease) {
  FakeTrayHost host(daemon.Address());
  ASSERT_TRUE(Saw("host started"));
  ASSERT_TRUE(Add(host));
  events.clear();
  struct Case {
    const char* method;
    std::vector<std::string> events;
  } cases[] = {
      {"Activate", {"downL@5,6", "upL@5,6"}},
      {"ContextMenu", {"downR@5,6", "upR@5,6"}},
      {"SecondaryActivate", {"downM@5,6", "upM@5,6"}},
  };
  for (const Case& c : cases) {
    events.clear();
    sd_bus_message* reply =
        client.Call(tray.ServiceName(), StatusNotifierTray::kItemInterface, c.method, "ii", 5, 6);
    EXPECT_NE(reply, nullptr) << c.method;
    sd_bus_message_unref(reply);
    client.PumpUntil([&] { return events.size() >= 2; });
    EXPECT_EQ(events, c.events) << c.method;
  }
  events.clear();
  sd_bus_message* reply =
      client.Call(tray.ServiceName(), StatusNotifierTray::kItemInterface, "Scroll", "is", 3, "vertical");
  EXPECT_NE(reply, nullptr);
  sd_bus_message_unref(reply);
  EXPECT_TRUE(events.empty());
}

TEST_F(TrayOnBus, RegistersAgainWhenTheWatcherRestarts) {
  // Re-adding on a restart is the owner's part; here it is done as the component does it.
  tray.OnHostStarted = [this] {
    events.push_back("host started");
    tray.Notify(TrayMessage::NIM_DELETE, record);
    tray.Notify(TrayMessage::NIM_ADD, record);
  };
  auto first = std::make_unique<FakeTrayHost>(daemon.Address());
  ASSERT_TRUE(Saw("host started"));
  ASSERT_FALSE(tray.ServiceName().empty());
  const std::string registered = "Register(" + tray.ServiceName() + ")";
  EXPECT_TRUE(client.PumpUntil([&] { return HostSaw(*first, registered); }));
  first.reset();
  ASSERT_TRUE(Saw("host lost"));
  EXPECT_FALSE(tray.HostPresent());
  events.clear();
  FakeTrayHost second(daemon.Address());
  ASSERT_TRUE(Saw("host started"));
  ASSERT_TRUE(client.PumpUntil([&] { return !second.Calls().empty(); }));
  EXPECT_EQ(second.Calls(), (std::vector<std::string>{"Register(" + tray.ServiceName() + ")"}));
  EXPECT_EQ(client.StringProperty(tray.ServiceName(), "Status"), "Active");
}

// A watcher that goes takes the item's registration with it: the item no
// longer counts as added, and an add once a watcher is back registers it with
// that one, with no removal asked for first.
TEST_F(TrayOnBus, AWatcherThatGoesTakesTheRegistrationWithIt) {
  auto first = std::make_unique<FakeTrayHost>(daemon.Address());
  ASSERT_TRUE(Saw("host started"));
  ASSERT_TRUE(Add(*first));
  first.reset();
  ASSERT_TRUE(Saw("host lost"));
  EXPECT_TRUE(tray.ServiceName().empty());
  EXPECT_FALSE(tray.Notify(TrayMessage::NIM_MODIFY, record));  // nothing shown to change
  events.clear();
  FakeTrayHost second(daemon.Address());
  ASSERT_TRUE(Saw("host started"));
  ASSERT_TRUE(Add(second));
  EXPECT_EQ(client.StringProperty(tray.ServiceName(), "Status"), "Active");
}

TEST_F(TrayOnBus, BalloonsGoToTheNotificationServiceAndComeBack) {
  FakeTrayHost host(daemon.Address());
  DesktopNotifications balloons(bus);
  tray.SetBalloons(&balloons);
  ASSERT_TRUE(Saw("host started"));
  ASSERT_TRUE(Add(host));
  record.flags |= NIF_INFO;
  record.balloonTitle = "Slumbra";
  record.balloonText = "Still running";
  record.balloonFlags = 0x81;
  record.balloonSerial = 1;
  ASSERT_TRUE(tray.Notify(TrayMessage::NIM_MODIFY, record));
  ASSERT_TRUE(tray.Notify(TrayMessage::NIM_MODIFY, record));  // the same balloon is not shown twice
  ASSERT_TRUE(client.PumpUntil(
      [&] { return HostSaw(host, "Notify(0,dialog-information,Slumbra,Still running)=41"); }));
  // The next balloon replaces the one shown, once its id has come back.
  ASSERT_TRUE(client.PumpUntil([&] { return balloons.ShownId() == 41; }));
  record.balloonSerial = 2;
  record.balloonText = "Again";
  ASSERT_TRUE(tray.Notify(TrayMessage::NIM_MODIFY, record));
  ASSERT_TRUE(
      client.PumpUntil([&] { return HostSaw(host, "Notify(41,dialog-information,Slumbra,Again)=41"); }));
  EXPECT_EQ(host.Calls().size(), 3u);
  events.clear();
  host.EmitActionInvoked(99, "default");  // someone else's notification
  host.EmitActionInvoked(41, "default");
  ASSERT_TRUE(Saw("clickedL@0,0"));
  host.EmitNotificationClosed(41, 1);
  ASSERT_TRUE(Saw("timeoutL@0,0"));
  EXPECT_EQ(events, (std::vector<std::string>{"clickedL@0,0", "timeoutL@0,0"}));
  tray.SetBalloons(nullptr);
}
