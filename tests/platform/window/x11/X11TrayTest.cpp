// The XEmbed tray back end on a private Xvfb, with tray managers written here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "TrayManager.h"
#include "XServer.h"
#include "platform/window/x11/X11Errors.h"
#include "platform/window/x11/X11Tray.h"

namespace {

class X11TrayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server = new XServer; }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    if (!server->Running()) GTEST_SKIP() << server->Missing();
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
    // An orange square in a dark frame, so that a picture of it shows where it lies.
    for (int i = 0; i < 256; ++i) {
      const int x = i % 16, y = i / 16;
      const bool frame = x < 2 || y < 2 || x > 13 || y > 13;
      record.icon.Bits()[i] = frame ? 0xFF203040 : 0xFFE05020;
    }
  }
  // The docked icon's place as the screen shows it (the panel's part included).
  TBitmap32 OnScreen(TrayManager& manager) {
    Display* d = server->display();
    int x = 0, y = 0;
    XWindowId child;
    manager.Poll();
    if (!XTranslateCoordinates(d, tray->IconWindow(), DefaultRootWindow(d), 0, 0, &x, &y, &child)) return {};
    return server->ReadWindow(DefaultRootWindow(d), 22, 22, x, y);
  }
  // Waits until the screen shows colour at each of `at` and the panel at each of `clear`.
  ::testing::AssertionResult Shows(TrayManager& manager, uint32_t colour, std::vector<std::pair<int, int>> at,
                                   std::vector<std::pair<int, int>> clear) {
    TBitmap32 seen;
    auto matches = [&] {
      seen = OnScreen(manager);
      if (seen.Empty()) return false;
      for (auto [x, y] : at)
        if ((*seen.PixelPtr(x, y) & 0xFFFFFF) != colour) return false;
      for (auto [x, y] : clear)
        if ((*seen.PixelPtr(x, y) & 0xFFFFFF) != manager.Background()) return false;
      return true;
    };
    if (WaitUntil(matches)) return ::testing::AssertionSuccess();
    auto result = ::testing::AssertionFailure() << std::hex;
    if (seen.Empty()) return result << "the icon's place cannot be read";
    for (auto [x, y] : at) result << " (" << x << "," << y << ")=" << (*seen.PixelPtr(x, y) & 0xFFFFFF);
    for (auto [x, y] : clear) result << " [" << x << "," << y << "]=" << (*seen.PixelPtr(x, y) & 0xFFFFFF);
    return result << " want " << colour << " and the panel's " << manager.Background();
  }
  // The panel around the icon from the screen, four times as large, for a person to look at.
  void ShootPanel(TrayManager& manager, const std::string& name) {
    Display* d = server->display();
    int x = 0, y = 0;
    XWindowId child;
    XTranslateCoordinates(d, manager.Window(), DefaultRootWindow(d), 0, 0, &x, &y, &child);
    const TBitmap32 shot = server->ReadWindow(DefaultRootWindow(d), 40, 30, x, y);
    if (shot.Empty()) return;
    TBitmap32 zoomed(160, 120);
    for (int zy = 0; zy < 120; ++zy)
      for (int zx = 0; zx < 160; ++zx) *zoomed.PixelPtr(zx, zy) = *shot.PixelPtr(zx / 4, zy / 4) | 0xFF000000;
    SaveScreenshot(zoomed, name);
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

  // The docked icon sits at (4, 4) in the manager's window, where the window manager put that.
  Display* d = server->display();
  int x = 0, y = 0;
  XWindowId child;
  ASSERT_TRUE(WaitUntil([&] {
    XWindowAttributes a{};
    return XGetWindowAttributes(d, tray->IconWindow(), &a) && a.map_state == IsViewable;
  }));
  XTranslateCoordinates(d, tray->IconWindow(), DefaultRootWindow(d), 6, 8, &x, &y, &child);
  const std::string at = "@" + std::to_string(x) + "," + std::to_string(y);
  events.clear();
  server->MoveTo(x, y);
  server->Button(1, true);
  server->Button(1, false);
  server->Button(3, true);
  server->Button(3, false);
  server->Sync();
  ASSERT_TRUE(WaitUntil([&] { return events.size() >= 4; }));
  EXPECT_EQ(events, (std::vector<std::string>{"down0" + at, "up0" + at, "down1" + at, "up1" + at}));
  // The icon's window has no alpha of its own: it shows opaque.
  TBitmap32 shot = server->ReadWindow(tray->IconWindow(), 22, 22);
  for (int i = 0; i < shot.Width() * shot.Height(); ++i) shot.Bits()[i] |= 0xFF000000u;
  SaveScreenshot(shot, "tray-xembed-icon");
  EXPECT_EQ(server->PixelOf(tray->IconWindow(), 11, 11) & 0xFFFFFF, 0xE05020u);

  ASSERT_TRUE(tray->Notify(TrayMessage::NIM_DELETE, record));
  EXPECT_EQ(tray->IconWindow(), 0u);
  EXPECT_FALSE(tray->Notify(TrayMessage::NIM_MODIFY, record));
}

namespace {

// Each channel of a within tolerance of b.
bool Near(uint32_t a, uint32_t b, int tolerance = 3) {
  for (int shift : {0, 8, 16, 24})
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
  return true;
}

// A side x side picture: colour in the given half, clear in the other.
TBitmap32 Half(int side, uint32_t colour, bool left) {
  TBitmap32 picture(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) *picture.PixelPtr(x, y) = ((x < side / 2) == left) ? colour : 0x00000000;
  return picture;
}

}  // namespace

// The icon's own picture, shrunk to the icon window, with its transparent
// and translucent parts showing the panel: blended over the panel's colour
// on a plain tray, kept with its alpha where the tray offers a visual with one.
TEST_F(X11TrayTest, TheIconShowsItsPictureOverThePanel) {
  // 44 x 44: the left half opaque red, the top right clear, the bottom right half-transparent green.
  record.icon.SetSize(44, 44);
  for (int y = 0; y < 44; ++y)
    for (int x = 0; x < 44; ++x)
      *record.icon.PixelPtr(x, y) = x < 22 ? 0xFFE02020 : y < 22 ? 0x00000000 : 0x8000FF00;
  const uint32_t panel = 0x3050A0;
  {
    TrayManager plain(server->Name(), 0, panel);
    ASSERT_TRUE(Saw("host started"));
    ASSERT_TRUE(plain.WaitForRequests(1));
    const XWindowId icon = tray->IconWindow();
    // Painted once the tray has mapped it: the red half shows.
    ASSERT_TRUE(WaitUntil([&] { return (server->PixelOf(icon, 5, 5) & 0xFFFFFF) == 0xE02020; }));
    // The panel as it shows on the screen, four times as large (its window has no alpha of its own).
    const TBitmap32 panelShot = server->ReadWindow(plain.Window(), 40, 30);
    TBitmap32 zoomed(160, 120);
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 160; ++x) *zoomed.PixelPtr(x, y) = *panelShot.PixelPtr(x / 4, y / 4) | 0xFF000000;
    SaveScreenshot(zoomed, "tray-xembed");
    EXPECT_EQ(server->PixelOf(icon, 16, 5) & 0xFFFFFF, panel);  // the panel through the clear part
    // Green at half strength over the panel.
    const uint32_t a = 0x80;
    auto over = [&](uint32_t c, uint32_t u) { return (c * a / 255 + u * (255 - a) / 255) & 0xFF; };
    const uint32_t blended = over(0x00, 0x30) << 16 | over(0xFF, 0x50) << 8 | over(0x00, 0xA0);
    EXPECT_TRUE(Near(server->PixelOf(icon, 16, 16) & 0xFFFFFF, blended))
        << std::hex << server->PixelOf(icon, 16, 16) << " vs " << blended;
  }
  ASSERT_TRUE(Saw("host lost"));
  events.clear();
  TrayManager compositing(server->Name(), 0, panel, true);
  if (!compositing.offersArgb) GTEST_SKIP() << "the server has no 32-bit visual";
  ASSERT_TRUE(Saw("host started"));
  ASSERT_TRUE(compositing.WaitForRequests(1));
  const XWindowId icon = tray->IconWindow();
  ASSERT_TRUE(WaitUntil([&] { return server->PixelOf(icon, 5, 5) == 0xFFE02020; }));
  EXPECT_EQ(server->PixelOf(icon, 16, 5), 0u);  // clear stays clear for the tray to blend
  EXPECT_TRUE(Near(server->PixelOf(icon, 16, 16), 0x80008000)) << std::hex << server->PixelOf(icon, 16, 16);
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

// What the panel shows at the icon's place: the picture, its clear parts the
// panel's colour, and each new picture (an animation's next frame) in place
// of the last. The same on a plain panel and on one offering a visual with
// alpha, and again on a panel that replaces the first (the icon starts afresh).
TEST_F(X11TrayTest, TheScreenShowsTheIconsPictureAndEachNewOne) {
  SKIP_UNDER_WESTON(*server, kScreenUnreadableUnderWeston);
  const uint32_t red = 0xE02020, blue = 0x2040E0;
  const std::vector<std::pair<int, int>> left{{2, 2}, {5, 11}, {9, 20}}, right{{13, 2}, {16, 11}, {20, 20}};
  const struct {
    const char* name;
    bool argb;
    unsigned long panel;
  } panels[] = {{"plain", false, 0x3050A0}, {"argb", true, 0x30A050}};
  std::unique_ptr<TrayManager> previous;
  for (const auto& p : panels) {
    SCOPED_TRACE(p.name);
    record.icon = Half(44, 0xFF000000 | red, true);
    events.clear();
    // Each panel takes the selection from the one before, as a restarted panel does.
    auto manager = std::make_unique<TrayManager>(server->Name(), 300 * (p.argb ? 1 : 0), p.panel, p.argb);
    if (p.argb && !manager->offersArgb) GTEST_SKIP() << "the server has no 32-bit visual or no Composite";
    previous.reset();
    ASSERT_TRUE(Saw("host started"));
    ASSERT_TRUE(manager->WaitForRequests(1));
    EXPECT_TRUE(Shows(*manager, red, left, right)) << "the first picture";
    ShootPanel(*manager, std::string("tray-docked-") + p.name);

    record.icon = Half(44, 0xFF000000 | blue, false);
    ASSERT_TRUE(tray->Notify(TrayMessage::NIM_MODIFY, record));
    EXPECT_TRUE(Shows(*manager, blue, right, left)) << "the next picture";
    ShootPanel(*manager, std::string("tray-docked-") + p.name + "-next");
    previous = std::move(manager);
  }
}

// A panel written by others (trayer, a GTK panel) sizes each icon's place
// from the icon's size hints: the icon shows whole, not as a one-pixel sliver.
TEST_F(X11TrayTest, AnotherPanelDocksTheIconAtItsFullSize) {
  if (access("/usr/bin/trayer", X_OK) != 0) GTEST_SKIP() << "trayer is not installed";
  SKIP_UNDER_WESTON(*server, kScreenUnreadableUnderWeston);
  pid_t panel =
      server->Launch({"trayer", "--edge", "top", "--align", "left", "--widthtype", "pixel", "--width", "120",
                      "--height", "26", "--SetDockType", "false", "--transparent", "false"});
  ASSERT_GT(panel, 0);
  ASSERT_TRUE(Saw("host started"));
  const XWindowId icon = tray->IconWindow();
  ASSERT_NE(icon, 0u);
  Display* d = server->display();
  XWindowAttributes a{};
  const bool shown = WaitUntil([&] {
    X11ErrorTrap trap(d);
    return XGetWindowAttributes(d, icon, &a) && a.map_state == IsViewable && a.width >= 16 && a.height >= 16;
  });
  int x = 0, y = 0;
  XWindowId child;
  XTranslateCoordinates(d, icon, DefaultRootWindow(d), 0, 0, &x, &y, &child);
  EXPECT_TRUE(shown) << "docked " << a.width << " x " << a.height;
  // The middle of the place shows the icon's colour on the screen.
  EXPECT_TRUE(WaitUntil([&] {
    const TBitmap32 seen = server->ReadWindow(DefaultRootWindow(d), 1, 1, x + a.width / 2, y + a.height / 2);
    return !seen.Empty() && (*seen.PixelPtr(0, 0) & 0xFFFFFF) == 0xE05020;
  }));
  // The panel from the screen once the icon is drawn, four times as large, for a person to look at.
  const TBitmap32 shot = server->ReadWindow(DefaultRootWindow(d), 120, 26);
  if (!shot.Empty()) {
    TBitmap32 zoomed(480, 104);
    for (int zy = 0; zy < 104; ++zy)
      for (int zx = 0; zx < 480; ++zx) *zoomed.PixelPtr(zx, zy) = *shot.PixelPtr(zx / 4, zy / 4) | 0xFF000000;
    SaveScreenshot(zoomed, "tray-trayer");
  }
  XServer::End(panel);
  EXPECT_TRUE(Saw("host lost"));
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
  if (!own.Running()) GTEST_SKIP() << own.Missing();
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
