// The real program meeting a desktop as a logon start meets it: the window
// manager starting beside the program, and a screen smaller than the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "XServer.h"
#include "e2e/ProgramHarness.h"

namespace {

using namespace std::chrono_literals;

// The program's windows come and go while the test looks at them.
int IgnoreXErrors(Display*, XErrorEvent*) {
  return 0;
}

std::string Name(Display* d, XWindowId w) {
  char* name = nullptr;
  std::string text;
  if (XFetchName(d, w, &name) && name) text = name;
  if (name) XFree(name);
  return text;
}

std::vector<XWindowId> Children(Display* d, XWindowId w) {
  XWindowId root, parent, *children = nullptr;
  unsigned count = 0;
  std::vector<XWindowId> list;
  if (XQueryTree(d, w, &root, &parent, &children, &count) && children)
    list.assign(children, children + count);
  if (children) XFree(children);
  return list;
}

// The program's main window, on the root or inside a window manager's frame; 0 when none.
XWindowId MainWindow(Display* d) {
  for (XWindowId top : Children(d, DefaultRootWindow(d))) {
    if (Name(d, top) == "Slumbra") return top;
    for (XWindowId inner : Children(d, top))
      if (Name(d, inner) == "Slumbra") return inner;
  }
  return 0;
}

bool Viewable(Display* d, XWindowId w) {
  XWindowAttributes a{};
  return w != 0 && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

// The window manager lists the window among the ones it manages.
bool Managed(Display* d, XWindowId w) {
  Atom type;
  int format;
  unsigned long count = 0, rest = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_CLIENT_LIST", XFalse), 0, 1024, XFalse,
                         XA_WINDOW, &type, &format, &count, &rest, &data) == Success &&
      data) {
    const auto* ids = reinterpret_cast<const unsigned long*>(data);
    found = std::find(ids, ids + count, w) != ids + count;
  }
  if (data) XFree(data);
  return found;
}

TRect RootBounds(Display* d, XWindowId w) {
  XWindowAttributes a{};
  XGetWindowAttributes(d, w, &a);
  int x = 0, y = 0;
  XWindowId child;
  XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
  return {x, y, x + a.width, y + a.height};
}

class DesktopStartEndToEnd : public e2e::ProgramTest {
 protected:
  void SetUp() override {
    e2e::ProgramTest::SetUp();
    XSetErrorHandler(IgnoreXErrors);
    std::ofstream(ConfigFile()) << "[Settings]\nLanguage=English\nShowFuture=0\nCheckNewVer=0\nNews=0\n";
  }
  std::string Output(const std::string& name) { return TempFolder::Read(home_ / name); }
};

}  // namespace

// A logon starts the window manager and the program together: whichever
// comes first, and however far the window manager is in its start when the
// program maps its window, the window ends up on the screen, managed.
TEST_F(DesktopStartEndToEnd, TheWindowAppearsWhateverTheWindowManagersTiming) {
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    XServer server;
    if (!server.Running()) GTEST_SKIP() << server.Missing();
    if (server.UnderWeston()) GTEST_SKIP() << "weston's window manager is there before any program";
    const std::string err = "stderr-" + std::to_string(round);
    // The two starts a little apart (a different distance each round, one
    // or the other first), so that the window's map meets the window
    // manager at a different stage of its start.
    const auto apart = std::chrono::milliseconds(60 * (round / 2));
    pid_t program = 0;
    if (round % 2 == 0) {
      program = Start({}, err, e2e::kProgram, server.Name());
      std::this_thread::sleep_for(apart);
      ASSERT_TRUE(server.LaunchWindowManager());
    } else {
      ASSERT_TRUE(server.LaunchWindowManager());
      std::this_thread::sleep_for(apart);
      program = Start({}, err, e2e::kProgram, server.Name());
    }
    ASSERT_GT(program, 0);
    Display* d = server.display();
    XWindowId main = 0;
    const bool shown = e2e::WaitFor(
        [&] {
          main = MainWindow(d);
          return Viewable(d, main) && Managed(d, main);
        },
        60s);
    EXPECT_TRUE(shown) << (main ? "the window is there but was never mapped" : "no window") << "\n"
                       << Output(err);
    EXPECT_EQ(Terminate(program), 0) << Output(err);
    if (!shown) break;
  }
}

// At 192 DPI on a 1600 x 1000 screen the window is larger than the screen:
// it starts with its caption (menu and close buttons) and its top-left on the
// screen, only its shadow allowed past the edges.
TEST_F(DesktopStartEndToEnd, AWindowLargerThanTheScreenStartsWithItsCaptionInReach) {
  XServer server({"+extension", "COMPOSITE", "-screen", "0", "1600x1000x24"});
  if (!server.Running()) GTEST_SKIP() << server.Missing();
  if (server.UnderWeston()) GTEST_SKIP() << "the nested weston keeps its own screen size";
  Display* d = server.display();
  const std::string resources = "Xft.dpi:\t192\n";
  XChangeProperty(d, DefaultRootWindow(d), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(resources.data()), int(resources.size()));
  XSync(d, XFalse);
  ASSERT_TRUE(server.StartWindowManager());
  ASSERT_TRUE(server.StartCompositor());
  const pid_t program = Start({}, "stderr", e2e::kProgram, server.Name());
  XWindowId main = 0;
  ASSERT_TRUE(e2e::WaitFor([&] { return Viewable(d, main = MainWindow(d)); }, 60s)) << Output("stderr");
  // Placed once it is managed; the shadow around the body is at most 24 pixels at this scale.
  constexpr int kShadow = 24;
  TRect r;
  const bool inReach = e2e::WaitFor(
      [&] {
        r = RootBounds(d, main);
        return r.Left >= -kShadow && r.Left <= 0 && r.Top >= -kShadow && r.Top <= 0;
      },
      20s);
  // The screen once the program has drawn (two looks a little apart agree); the root has no alpha.
  auto screen = [&] {
    TBitmap32 shot = server.ReadWindow(DefaultRootWindow(d), 1600, 1000);
    for (int y = 0; y < shot.Height(); ++y)
      for (int x = 0; x < shot.Width(); ++x) shot.SetPixel(x, y, shot.Pixel(x, y) | 0xFF000000u);
    return shot;
  };
  TBitmap32 shot = screen();
  for (int i = 0; i < 30; ++i) {
    e2e::WaitFor([] { return false; }, 150ms);
    TBitmap32 again = screen();
    const bool same = std::equal(shot.Bits(), shot.Bits() + shot.Width() * shot.Height(), again.Bits());
    shot = std::move(again);
    if (same) break;
  }
  SaveScreenshot(shot, "e2e-larger-than-the-screen");
  EXPECT_GT(r.Height(), 1000) << "the window fits: nothing is tested";
  EXPECT_TRUE(inReach) << "at " << r.Left << "," << r.Top << " (" << r.Width() << " x " << r.Height() << ")";
  EXPECT_LE(r.Right, 1600 + kShadow);
  EXPECT_EQ(Terminate(program), 0) << Output("stderr");
}
