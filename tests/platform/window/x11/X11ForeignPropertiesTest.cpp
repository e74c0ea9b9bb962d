// Another client on the display writes what it likes into the root window and
// into its own windows. The test is that client: on a bare Xvfb it plays the
// window manager (_NET_SUPPORTING_WM_CHECK names a window of its own that
// names itself) and writes the desktop's properties as a faulty or hostile
// one might.
#include <gtest/gtest.h>

#include <optional>

#include "XServer.h"
#include "platform/window/x11/X11WindowSystem.h"

namespace {

class X11ForeignProperties : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server->Running()) GTEST_SKIP() << server->Missing();
    d = server->display();
    root = DefaultRootWindow(d);
    check = XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0);
    const Atom wmCheck = Intern("_NET_SUPPORTING_WM_CHECK");
    Set(check, wmCheck, XA_WINDOW, 32, std::vector<long>{long(check)});
    Set(root, wmCheck, XA_WINDOW, 32, std::vector<long>{long(check)});
    server->Sync();
    sys = OpenX11WindowSystem({server->Name().c_str()});
  }
  Atom Intern(const char* name) { return XInternAtom(d, name, XFalse); }
  // Writes items of any format (each item fits the format) or, given nullopt, deletes the property.
  void Set(XWindowId w, Atom property, Atom type, int format, const std::optional<std::vector<long>>& items) {
    if (!items) {
      XDeleteProperty(d, w, property);
      return;
    }
    std::vector<unsigned char> bytes;
    std::vector<short> shorts;
    for (long v : *items) {
      bytes.push_back(static_cast<unsigned char>(v));
      shorts.push_back(static_cast<short>(v));
    }
    const unsigned char* data = format == 32   ? reinterpret_cast<const unsigned char*>(items->data())
                                : format == 16 ? reinterpret_cast<const unsigned char*>(shorts.data())
                                               : bytes.data();
    XChangeProperty(d, w, property, type, format, PropModeReplace, data, int(items->size()));
  }

  // A server of its own: what one case writes on the root stays there.
  std::unique_ptr<XServer> server = std::make_unique<XServer>();
  Display* d = nullptr;
  XWindowId root = 0, check = 0;
  std::unique_ptr<WindowSystem> sys;
};

// _NET_CURRENT_DESKTOP picks four items of _NET_WORKAREA. A desktop the list
// does not hold, a list cut short, a rectangle outside the X coordinate space
// or items of another type or format leave the work area the whole monitor.
TEST_F(X11ForeignProperties, TheWorkAreaIsTakenOnlyFromADesktopTheListHolds) {
  const Atom area = Intern("_NET_WORKAREA"), current = Intern("_NET_CURRENT_DESKTOP");
  using Items = std::optional<std::vector<long>>;
  const std::vector<long> two = {0, 24, 1024, 744, 10, 20, 500, 400};  // two desktops
  const TRect screen = Rect(0, 0, 1024, 768), first = Rect(0, 24, 1024, 768), second = Rect(10, 20, 510, 420);
  struct Case {
    const char* what;
    Items desktop;
    Items areas;
    TRect expected;
    Atom desktopType = XA_CARDINAL;
    int desktopFormat = 32;
    Atom areaType = XA_CARDINAL;
    int areaFormat = 32;
  } cases[] = {
      {"the second desktop", Items{{1}}, two, second},
      {"no current desktop: the first", std::nullopt, two, first},
      {"desktop 0xFFFFFFFF, no work area", Items{{0xFFFFFFFFL}}, std::nullopt, screen},
      {"desktop 0xFFFFFFFF", Items{{0xFFFFFFFFL}}, two, screen},
      {"desktop 0x80000000", Items{{0x80000000L}}, two, screen},
      {"a desktop past the list", Items{{2}}, two, screen},
      {"a work area cut short", Items{{1}}, Items{{0, 24, 1024, 744, 10, 20, 500}}, screen},
      {"a work area of three items", Items{{0}}, Items{{0, 24, 1024}}, screen},
      {"a position off the coordinate space", Items{{0}}, Items{{0xFFFFFFF0L, 0, 0x7FFFFFFFL, 100}}, screen},
      {"a size off the coordinate space", Items{{0}}, Items{{0, 30, 0xFFFFFFFFL, 0xFFFFFFFFL}}, screen},
      {"an empty rectangle", Items{{0}}, Items{{0, 24, 0, 0}}, screen},
      {"a work area of atoms", Items{{0}}, two, screen, XA_CARDINAL, 32, XA_ATOM},
      {"a work area in 16-bit items", Items{{0}}, two, screen, XA_CARDINAL, 32, XA_CARDINAL, 16},
      {"a desktop in 8-bit items: the first", Items{{1}}, two, first, XA_CARDINAL, 8},
      {"a desktop of text: the first", Items{{1}}, two, first, XA_STRING, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Set(root, current, c.desktopType, c.desktopFormat, c.desktop);
    Set(root, area, c.areaType, c.areaFormat, c.areas);
    server->Sync();
    auto monitors = sys->Monitors();
    ASSERT_EQ(monitors.size(), 1u);
    EXPECT_EQ(monitors[0].bounds, screen);
    EXPECT_EQ(monitors[0].workArea, c.expected);
  }

  // Without a window manager that points at itself, nobody's work area is taken.
  Set(root, current, XA_CARDINAL, 32, Items{{1}});
  Set(root, area, XA_CARDINAL, 32, two);
  Set(check, Intern("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW, 32, Items{{0xFFFFFFFFL}});
  server->Sync();
  auto other = OpenX11WindowSystem({server->Name().c_str()});
  EXPECT_EQ(other->Monitors().at(0).workArea, screen);
}

// A window states its process in _NET_WM_PID; a number no process can have is no process.
TEST_F(X11ForeignProperties, AWindowsProcessIdIsTakenOnlyWhenItCanBeOne) {
  const Atom pid = Intern("_NET_WM_PID");
  struct Case {
    const char* what;
    std::vector<long> items;
    int format;
    int expected;
  } cases[] = {
      {"a process", {4242}, 32, 4242},
      {"0xFFFFFFFF", {0xFFFFFFFFL}, 32, 0},
      {"0x80000000", {0x80000000L}, 32, 0},
      {"zero", {0}, 32, 0},
      {"16-bit", {4242}, 16, 0},
      {"none", {}, 32, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Override-redirect, as a window manager would place a window of its own choosing.
    XSetWindowAttributes attrs{};
    attrs.override_redirect = XTrue;
    XWindowId w = XCreateWindow(d, root, 30, 40, 50, 60, 0, CopyFromParent, InputOutput, nullptr,
                                CWOverrideRedirect, &attrs);
    Set(w, pid, XA_CARDINAL, c.format, c.items);
    XMapWindow(d, w);
    server->Sync();
    bool found = false;
    for (const TopLevelInfo& t : sys->TopLevelWindows()) {
      if (t.id != uint64_t(w)) continue;
      found = true;
      EXPECT_EQ(t.pid, c.expected);
      EXPECT_EQ(t.bounds, Rect(30, 40, 80, 100));
    }
    EXPECT_TRUE(found);
    XDestroyWindow(d, w);
    server->Sync();
  }
}

}  // namespace
