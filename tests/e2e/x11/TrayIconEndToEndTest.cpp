// The real program's icon in the notification area: the program's picture
// where the panel docked it, and again on a panel that replaces the first.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "ProgramOnX11.h"

namespace {

using namespace std::chrono_literals;

class TrayIconEndToEnd : public ProgramOnX11 {
 protected:
  // The icon's place on the screen, as the panel shows it.
  std::vector<uint32_t> IconPixels() {
    const TRect r = BoundsOf(TrayIcon());
    return r.Width() > 0 && r.Height() > 0 ? Pixels(r) : std::vector<uint32_t>();
  }
  // How many of the pixels are the colour (each channel within a few steps).
  static int Count(const std::vector<uint32_t>& pixels, uint32_t colour) {
    int n = 0;
    for (uint32_t p : pixels) {
      bool near = true;
      for (int shift : {0, 8, 16})
        near = near && std::abs(int((p >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) <= 6;
      n += near ? 1 : 0;
    }
    return n;
  }
  // The logo: mostly its blue badge, with the light crescent on it; some of
  // the panel shows at the badge's round corners.
  ::testing::AssertionResult ShowsTheLogo(unsigned long panel) {
    std::vector<uint32_t> seen;
    const auto logo = [&] {
      seen = IconPixels();
      const int n = int(seen.size());
      return n > 0 && Count(seen, 0x3B5B85) > n / 4 && Count(seen, 0xEEF3FA) > n / 20 &&
             Count(seen, panel) < n / 10;
    };
    if (Wait(logo, 20s)) return ::testing::AssertionSuccess();
    std::ostringstream what;
    what << seen.size() << " pixels: " << Count(seen, 0x3B5B85) << " badge, " << Count(seen, 0xEEF3FA)
         << " crescent, " << Count(seen, panel) << " panel" << Describe();
    return ::testing::AssertionFailure() << what.str();
  }
  // The panel from the screen, three times as large, into build/screenshots/<name>.png.
  void ShootPanel(const std::string& name) {
    const TRect r = BoundsOf(tray_->Window());
    const std::vector<uint32_t> panel = Pixels(r);
    if (panel.empty()) return;
    TBitmap32 zoomed(r.Width() * 3, r.Height() * 3);
    for (int y = 0; y < zoomed.Height(); ++y)
      for (int x = 0; x < zoomed.Width(); ++x)
        *zoomed.PixelPtr(x, y) = panel[size_t(y / 3) * size_t(r.Width()) + size_t(x / 3)] | 0xFF000000;
    SaveScreenshot(zoomed, name);
  }
};

}  // namespace

TEST_F(TrayIconEndToEnd, TheProgramsPictureShowsInThePanelAndInTheOneReplacingIt) {
  if (!StartWithWindow("tray-icon.err")) return;
  EXPECT_TRUE(ShowsTheLogo(tray_->Background())) << "on the first panel";
  ShootPanel("tray-docked-program");

  // Started, a task hides the window to the tray; the icon keeps the program's picture.
  ASSERT_TRUE(Choose("lock"));
  ASSERT_TRUE(Choose("fromnow"));
  Click(At("start"));
  ASSERT_TRUE(Wait([&] { return !Viewable(main_); }, 20s)) << "the window did not hide" << Describe();
  EXPECT_TRUE(ShowsTheLogo(tray_->Background())) << "with the window hidden to the tray";
  Shot("hidden-to-the-tray");

  // A panel offering a visual with alpha takes the selection over; the first one goes.
  const XWindowId first = TrayIcon();
  auto second = std::make_unique<TrayManager>(server->Name(), 700, 0xD0D0D0, true);
  tray_.swap(second);
  second.reset();
  ASSERT_TRUE(Wait([&] { return TrayIcon() != 0 && Viewable(TrayIcon()); }, 20s))
      << "the icon never docked again" << Describe();
  EXPECT_NE(TrayIcon(), first);
  EXPECT_TRUE(ShowsTheLogo(tray_->Background())) << "on the panel that replaced it";
  ShootPanel("tray-docked-program-argb");
}

namespace {

// The window's WM_STATE as the window manager set it (-1: none).
long WmState(Display* d, XWindowId w) {
  Atom wmState = XInternAtom(d, "WM_STATE", XFalse), type;
  int format;
  unsigned long count = 0, rest = 0;
  unsigned char* data = nullptr;
  long state = -1;
  if (XGetWindowProperty(d, w, wmState, 0, 2, XFalse, wmState, &type, &format, &count, &rest, &data) ==
          Success &&
      data && count > 0)
    state = long(reinterpret_cast<const unsigned long*>(data)[0]);
  if (data) XFree(data);
  return state;
}

}  // namespace

// Started at logon the window waits hidden behind the icon. When the panel
// quits, the window must not be lost with it: it waits minimised on the task
// bar, and goes back behind the icon once a panel is there again.
TEST_F(TrayIconEndToEnd, TheWindowStaysReachableWhenThePanelGoesWhileItIsHidden) {
  std::ofstream(ConfigFile(), std::ios::app)
      << "[Settings]\nLanguage=English\nShowFuture=0\nCheckNewVer=0\nNews=0\n";
  program_ = Start({"-a"}, "tray-gone.err", e2e::kProgram, server->Name());
  ASSERT_GT(program_, 0);
  ASSERT_TRUE(Wait([&] { return TrayIcon() != 0 && Viewable(TrayIcon()); }, 60s))
      << "the icon never docked" << Output("tray-gone.err") << Describe();
  EXPECT_TRUE(Clients("Slumbra").empty() || !Viewable(Clients("Slumbra")[0])) << "the window shows";

  tray_.reset();  // the panel quits
  XWindowId main = 0;
  ASSERT_TRUE(Wait(
      [&] {
        const std::vector<XWindowId> mains = Clients("Slumbra");
        main = mains.empty() ? 0 : mains[0];
        return main != 0 && WmState(X(), main) == IconicState;
      },
      30s))
      << "the window is neither shown nor minimised" << Output("tray-gone.err") << Describe();

  tray_ = std::make_unique<TrayManager>(server->Name(), 900);
  EXPECT_TRUE(Wait([&] { return TrayIcon() != 0 && Viewable(TrayIcon()); }, 30s))
      << "the icon never docked again" << Describe();
  EXPECT_TRUE(Wait([&] { return Clients("Slumbra").empty() && !Viewable(main); }, 30s))
      << "the window did not go back to the tray" << Describe();
}
