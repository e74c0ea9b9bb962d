// The XEmbed tray back end on a private Xvfb, with tray managers written here.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "XServer.h"
#include "platform/window/x11/X11Errors.h"
#include "platform/window/x11/X11Tray.h"

namespace {

// A system tray as a desktop panel runs one: owns the selection, announces
// itself with MANAGER and docks the icons that ask, as children of its window.
class TrayManager {
 public:
  explicit TrayManager(const std::string& name, int x) {
    display_ = XOpenDisplay(name.c_str());
    if (display_ == nullptr) return;
    KeepX11ConnectionOnLoss(display_);  // one test ends the server under it
    XWindowId root = DefaultRootWindow(display_);
    window_ = XCreateSimpleWindow(display_, root, x, 0, 120, 40, 0, 0, 0x202020);
    XMapWindow(display_, window_);
    Atom selection = XInternAtom(display_, "_NET_SYSTEM_TRAY_S0", XFalse);
    opcode_ = XInternAtom(display_, "_NET_SYSTEM_TRAY_OPCODE", XFalse);
    XSetSelectionOwner(display_, selection, window_, XCurrentTime);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = root;
    event.xclient.message_type = XInternAtom(display_, "MANAGER", XFalse);
    event.xclient.format = 32;
    event.xclient.data.l[0] = XCurrentTime;
    event.xclient.data.l[1] = long(selection);
    event.xclient.data.l[2] = long(window_);
    XSendEvent(display_, root, XFalse, StructureNotifyMask, &event);
    XFlush(display_);
  }
  ~TrayManager() {
    if (display_ == nullptr) return;
    XCloseDisplay(display_);
    ForgetX11Connection(display_);
  }

  // Reads what arrived; docks each icon that asked.
  void Poll() {
    while (display_ != nullptr && XPending(display_) > 0) {
      XEvent e;
      XNextEvent(display_, &e);
      if (e.type == ClientMessage && Atom(e.xclient.message_type) == opcode_ && e.xclient.data.l[1] == 0) {
        XWindowId icon = XWindowId(e.xclient.data.l[2]);
        requests.push_back(icon);
        XAddToSaveSet(display_, icon);
        XReparentWindow(display_, icon, window_, 4 + 26 * int(requests.size() - 1), 4);
        XMapWindow(display_, icon);
        XFlush(display_);
      }
    }
  }
  bool WaitForRequests(size_t n) {
    return WaitUntil([&] {
      Poll();
      return requests.size() >= n;
    });
  }
  // The icon's XEmbed flags (-1 when it has none).
  long EmbedFlags(XWindowId icon) {
    Atom info = XInternAtom(display_, "_XEMBED_INFO", XFalse);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long flags = -1;
    if (XGetWindowProperty(display_, icon, info, 0, 2, XFalse, info, &type, &format, &count, &after, &data) ==
            Success &&
        count == 2)
      flags = reinterpret_cast<long*>(data)[1];
    if (data != nullptr) XFree(data);
    return flags;
  }

  std::vector<XWindowId> requests;

 private:
  Display* display_ = nullptr;
  XWindowId window_ = 0;
  Atom opcode_ = 0;
};

class X11TrayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server = new XServer; }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    if (!server->Running()) GTEST_SKIP() << "Xvfb is not available";
    tray = std::make_unique<X11Tray>(server->Name());
    tray->OnHostStarted = [this] {
      events.push_back("host started");
      // As the component does for a shown icon.
      tray->Notify(TrayMessage::NIM_DELETE, record);
      tray->Notify(TrayMessage::NIM_ADD, record);
    };
    tray->OnHostLost = [this] { events.push_back("host lost"); };
    tray->OnInput = [this](const TrayInput& input) {
      static const char* kinds[] = {"move", "down", "up", "double", "hidden", "timeout", "clicked"};
      if (input.kind == TrayInput::MouseMove) return;
      events.push_back(std::string(kinds[input.kind]) + std::to_string(int(input.button)) + "@" +
                       std::to_string(input.x) + "," + std::to_string(input.y));
    };
    record.icon.SetSize(16, 16);
    for (int i = 0; i < 256; ++i) record.icon.Bits()[i] = 0xFFE05020;
  }
  bool Saw(const std::string& event) {
    return WaitUntil([&] { return std::find(events.begin(), events.end(), event) != events.end(); });
  }

  static XServer* server;
  std::unique_ptr<X11Tray> tray;
  TrayIconRecord record;
  std::vector<std::string> events;
};
XServer* X11TrayTest::server = nullptr;

}  // namespace

TEST_F(X11TrayTest, DocksWhenAManagerAppearsAndPassesClicks) {
  EXPECT_FALSE(tray->HostPresent());
  EXPECT_FALSE(tray->Notify(TrayMessage::NIM_ADD, record));
  EXPECT_EQ(tray->IconWindow(), 0u);

  TrayManager manager(server->Name(), 0);
  ASSERT_TRUE(Saw("host started"));
  EXPECT_TRUE(tray->HostPresent());
  ASSERT_TRUE(manager.WaitForRequests(1));
  EXPECT_EQ(manager.requests, (std::vector<XWindowId>{tray->IconWindow()}));
  EXPECT_EQ(manager.EmbedFlags(tray->IconWindow()), 1);  // XEMBED_MAPPED

  // The docked icon sits at (4, 4) in the manager's window at the screen's corner.
  events.clear();
  server->MoveTo(10, 12);
  server->Button(1, true);
  server->Button(1, false);
  server->Button(3, true);
  server->Button(3, false);
  server->Sync();
  ASSERT_TRUE(WaitUntil([&] { return events.size() >= 4; }));
  EXPECT_EQ(events, (std::vector<std::string>{"down0@10,12", "up0@10,12", "down1@10,12", "up1@10,12"}));
  SaveScreenshot(server->ReadWindow(tray->IconWindow(), 22, 22), "tray-xembed-icon");
  EXPECT_EQ(server->PixelOf(tray->IconWindow(), 11, 11) & 0xFFFFFF, 0xE05020u);

  ASSERT_TRUE(tray->Notify(TrayMessage::NIM_DELETE, record));
  EXPECT_EQ(tray->IconWindow(), 0u);
  EXPECT_FALSE(tray->Notify(TrayMessage::NIM_MODIFY, record));
}

TEST_F(X11TrayTest, ASecondManagerReplacingTheFirstGetsTheIconAgain) {
  auto first = std::make_unique<TrayManager>(server->Name(), 0);
  ASSERT_TRUE(Saw("host started"));
  ASSERT_TRUE(first->WaitForRequests(1));
  events.clear();
  TrayManager second(server->Name(), 200);
  first.reset();
  ASSERT_TRUE(Saw("host started"));
  ASSERT_TRUE(second.WaitForRequests(1));
  EXPECT_EQ(second.requests, (std::vector<XWindowId>{tray->IconWindow()}));
  EXPECT_TRUE(tray->HostPresent());
}

TEST_F(X11TrayTest, AManagerThatQuitsLeavesNoHost) {
  auto manager = std::make_unique<TrayManager>(server->Name(), 0);
  ASSERT_TRUE(Saw("host started"));
  manager.reset();
  ASSERT_TRUE(Saw("host lost"));
  EXPECT_FALSE(tray->HostPresent());
  EXPECT_FALSE(tray->Notify(TrayMessage::NIM_ADD, record));
}

TEST(X11TrayServerLoss, AServerThatGoesTakesTheHostWithIt) {
  XServer own;
  if (!own.Running()) GTEST_SKIP() << "Xvfb is not available";
  X11Tray tray(own.Name());
  std::vector<std::string> events;
  tray.OnHostStarted = [&] { events.push_back("started"); };
  tray.OnHostLost = [&] { events.push_back("lost"); };
  TrayManager manager(own.Name(), 0);
  ASSERT_TRUE(WaitUntil([&] { return !events.empty(); }));
  TrayIconRecord record;
  ASSERT_TRUE(tray.Notify(TrayMessage::NIM_ADD, record));
  own.Kill();
  ASSERT_TRUE(WaitUntil([&] { return events.size() >= 2; }));
  EXPECT_EQ(events, (std::vector<std::string>{"started", "lost"}));
  EXPECT_FALSE(tray.HostPresent());
  EXPECT_FALSE(tray.Notify(TrayMessage::NIM_ADD, record));
}
