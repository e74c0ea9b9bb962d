#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include <X11/keysym.h>

#include "XServer.h"
#include "platform/base/ProgramIdentityGuard.h"
#include "platform/runtime/EventLoop.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowMessages.h"
#include "platform/window/XSettingsBlock.h"
#include "platform/window/x11/X11DesktopSession.h"
#include "platform/window/x11/X11WindowSystem.h"

namespace {

// The messages one window received, through the translator.
struct MessageLog {
  WindowMessages translator;
  std::vector<TMessage> got;
  std::function<void(const TMessage&)> onMessage;
  void Attach(::Window& w, const WindowSystem& sys) {
    translator.SetSettings({sys.DoubleClickTime(), sys.DoubleClickSize()});
    w.SetEventHandler([this](const WindowEvent& e) {
      for (auto& m : translator.Translate(e)) {
        got.push_back(m);
        if (onMessage) onMessage(m);
      }
    });
  }
  int Count(uint32_t msg) const {
    return int(std::count_if(got.begin(), got.end(), [&](const TMessage& m) { return m.Msg == msg; }));
  }
  const TMessage* Last(uint32_t msg) const {
    for (auto it = got.rbegin(); it != got.rend(); ++it)
      if (it->Msg == msg) return &*it;
    return nullptr;
  }
};

TBitmap32 Gradient(int w, int h) {
  TBitmap32 b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.SetPixel(x, y, 0xFF000080u | uint32_t(x * 4 & 0xff) << 16 | uint32_t(y * 5 & 0xff) << 8);
  return b;
}

std::unique_ptr<::Window> MakeWindow(WindowSystem& sys, TRect bounds, WindowKind kind = WindowKind::Normal,
                                     uint32_t owner = 0) {
  WindowParams p;
  p.kind = kind;
  p.bounds = bounds;
  p.owner = owner;
  p.title = "Slumbra test";
  return sys.CreateWindow(p);
}

std::string Text(const TRect& r) {
  return std::to_string(r.Left) + "," + std::to_string(r.Top) + " " + std::to_string(r.Width()) + "x" +
         std::to_string(r.Height());
}

// Where the server has a window: its top-left on the screen and its size.
TRect ServerBounds(Display* d, XWindowId w) {
  XWindowId root, child;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border, depth;
  XGetGeometry(d, w, &root, &x, &y, &width, &height, &border, &depth);
  XTranslateCoordinates(d, w, root, 0, 0, &x, &y, &child);
  return {x, y, x + int(width), y + int(height)};
}

// Whether a window manager runs and has put the window in a frame of its own.
bool FramedIfManaged(Display* d, XWindowId w) {
  if (XGetSelectionOwner(d, XInternAtom(d, "WM_S0", XFalse)) == XNone) return true;
  XWindowId root, parent = 0, *children = nullptr;
  unsigned n = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &n) && children) XFree(children);
  return parent != 0 && parent != root;
}

// Waits until the window is where it was asked to be, by the server's word and
// its own, in the window manager's frame: the window is at the asked place
// before it is framed, and weston maps the frame at the corner and places it after.
::testing::AssertionResult Placed(::Window& w, const TRect& asked, Display* d) {
  const XWindowId xid = XWindowId(X11WindowHandle(w));
  if (WaitUntil(
          [&] { return FramedIfManaged(d, xid) && w.Bounds() == asked && ServerBounds(d, xid) == asked; }))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "asked for " << Text(asked) << ", reported " << Text(w.Bounds())
                                       << ", the server's " << Text(ServerBounds(d, xid));
}

// One window with a gradient in it, shown and active, and the messages it gets.
struct Scene {
  std::unique_ptr<WindowSystem> sys;
  std::unique_ptr<::Window> w;
  MessageLog log;
  // Fails when the window did not become active, saying where the server's focus is.
  ::testing::AssertionResult ShowActive(std::unique_ptr<WindowSystem> system, TRect bounds, XServer& x) {
    sys = std::move(system);
    w = MakeWindow(*sys, bounds);
    log.Attach(*w, *sys);
    w->Present(Gradient(bounds.Width(), bounds.Height()), {bounds.Left, bounds.Top}, nullptr, 255);
    w->Show(true);
    if (auto placed = Placed(*w, bounds, x.display()); !placed) return placed;
    if (WaitUntil([&] { return w->IsActive(); })) return ::testing::AssertionSuccess();
    XWindowId xid = XWindowId(X11WindowHandle(*w));
    XWindowAttributes attrs{};
    XGetWindowAttributes(x.display(), xid, &attrs);
    return ::testing::AssertionFailure()
           << "never active: window " << xid << " map state " << attrs.map_state << ", server focus "
           << x.Focus() << ", WM_ACTIVATE messages " << log.Count(WM_ACTIVATE);
  }
};

// A suite on a bare Xvfb (no window manager, no compositor).
class X11Bare : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server = new XServer; }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    if (!server->Running()) GTEST_SKIP() << server->Missing();
  }
  std::unique_ptr<WindowSystem> Open(bool shm = true) { return OpenX11WindowSystem({server->Name().c_str(), shm}); }
  static XServer* server;
};
XServer* X11Bare::server = nullptr;

// A suite under openbox.
class X11Managed : public X11Bare {
 protected:
  static void SetUpTestSuite() {
    server = new XServer;
    managed = server->Running() && server->StartWindowManager();
  }
  static void TearDownTestSuite() { X11Bare::TearDownTestSuite(); }
  void SetUp() override {
    X11Bare::SetUp();
    if (!managed) GTEST_SKIP() << "openbox is not available";
  }
  static bool managed;
};
bool X11Managed::managed = false;

TEST_F(X11Bare, PresentedPixelsAreReadBackWholeAndAfterADirtyPresent) {
  {
    auto sys = Open();
    ASSERT_TRUE(sys->HasAlphaVisual());
    auto w = MakeWindow(*sys, {40, 50, 104, 98});
    TBitmap32 first = Gradient(64, 48);
    w->Present(first, {40, 50}, nullptr, 255);  // before mapping: the expose shows it
    w->Show(false);
    XWindowId xid = XWindowId(X11WindowHandle(*w));
    ASSERT_NE(xid, 0u);
    ASSERT_TRUE(Placed(*w, {40, 50, 104, 98}, server->display()));
    ASSERT_TRUE(WaitUntil([&] { return server->PixelOf(xid, 63, 47) == first.Pixel(63, 47); }));
    TBitmap32 seen = server->ReadWindow(xid, 64, 48);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) ASSERT_EQ(seen.Pixel(x, y), first.Pixel(x, y)) << x << "," << y;

    // Only the dirty rectangle reaches the screen.
    TBitmap32 second = first;
    second.FillRect(0, 0, 64, 48, 0x80400000);  // half-transparent red, premultiplied
    TRect dirty{10, 8, 30, 20};
    w->Present(second, {40, 50}, &dirty, 255);
    ASSERT_TRUE(WaitUntil([&] { return server->PixelOf(xid, 10, 8) == 0x80400000u; }));
    seen = server->ReadWindow(xid, 64, 48);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x)
        ASSERT_EQ(seen.Pixel(x, y), dirty.Contains({x, y}) ? 0x80400000u : first.Pixel(x, y))
            << x << "," << y;

    // The constant alpha scales every channel; a new position moves the window.
    w->Present(first, {60, 70}, nullptr, 128);
    uint32_t expected;
    uint32_t corner = first.Pixel(63, 47);
    ApplyConstantAlpha(&corner, &expected, 1, 128);
    ASSERT_TRUE(WaitUntil([&] { return server->PixelOf(xid, 63, 47) == expected; }));
    EXPECT_TRUE(Placed(*w, Rect(60, 70, 124, 118), server->display()));
    if (server->UnderWeston()) return;  // a rootless Xwayland's screen cannot be read back
    TBitmap32 screen = sys->CaptureScreen();
    ASSERT_EQ(screen.Width(), 1024);
    EXPECT_EQ(screen.Pixel(60 + 63, 70 + 47), expected | 0xFF000000u);  // no compositor: alpha is not shown
    SaveScreenshot(screen, "x11_present");
  }
}

// The server keeps the picture: a window shown again, with or without a new
// picture given while it was hidden, shows it without the program's loop
// running (a program busy just then shows no hole or stale picture).
TEST_F(X11Bare, AWindowShownAgainShowsItsPictureWithoutTheProgram) {
  auto sys = Open();
  auto w = MakeWindow(*sys, {40, 50, 104, 98});
  const TBitmap32 first = Gradient(64, 48);
  w->Present(first, {40, 50}, nullptr, 255);
  w->Show(false);
  const XWindowId xid = XWindowId(X11WindowHandle(*w));
  ASSERT_TRUE(Placed(*w, {40, 50, 104, 98}, server->display()));
  ASSERT_TRUE(WaitUntil([&] { return server->PixelOf(xid, 63, 47) == first.Pixel(63, 47); }));
  // Waits for the server to map the window, reading nothing of our own connection.
  auto viewable = [&] {
    for (int i = 0; i < 500; ++i) {
      XWindowAttributes attrs{};
      if (XGetWindowAttributes(server->display(), xid, &attrs) && attrs.map_state == IsViewable) return true;
      usleep(10000);
    }
    return false;
  };
  TBitmap32 second(64, 48);
  second.FillRect(0, 0, 64, 48, 0xFF306090u);
  const TBitmap32* pictures[] = {&first, &second};
  for (const TBitmap32* picture : pictures) {
    w->Hide();
    ASSERT_TRUE(WaitUntil([&] {
      XWindowAttributes attrs{};
      return XGetWindowAttributes(server->display(), xid, &attrs) && attrs.map_state == IsUnmapped;
    }));
    if (picture == &second) w->Present(second, {40, 50}, nullptr, 255);
    w->Show(false);
    ASSERT_TRUE(viewable());
    const TBitmap32 seen = server->ReadWindow(xid, 64, 48);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) ASSERT_EQ(seen.Pixel(x, y), picture->Pixel(x, y)) << x << "," << y;
  }
}

// Shared-memory segments of at least bytes this process has attached.
int SharedSegments(size_t bytes) {
  std::ifstream maps("/proc/self/maps");
  int count = 0;
  for (std::string line; std::getline(maps, line);) {
    if (line.find("SYSV") == std::string::npos) continue;
    unsigned long from = 0, to = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx", &from, &to) == 2 && to - from >= bytes) ++count;
  }
  return count;
}

// A window that sends its whole picture again and again (an animation) gets
// a shared-memory segment for it, where the server offers one; either way
// every picture arrives whole, and the segment goes with the window.
TEST_F(X11Bare, AnAnimatingWindowSharesMemoryAndEveryFrameArrives) {
  constexpr int W = 400, H = 300;
  for (bool shm : {true, false}) {
    SCOPED_TRACE(shm ? "MIT-SHM offered" : "plain puts only");
    auto sys = Open(shm);
    auto w = MakeWindow(*sys, {20, 20, 20 + W, 20 + H});
    const XWindowId xid = XWindowId(X11WindowHandle(*w));
    w->Show(false);
    ASSERT_TRUE(Placed(*w, {20, 20, 20 + W, 20 + H}, server->display()));
    TBitmap32 frame(W, H);
    for (int i = 0; i < 4; ++i) {
      frame.FillRect(0, 0, W, H, 0xFF000000u | uint32_t(40 * i) << 8);
      frame.FillRect(i * 50, 10, i * 50 + 40, 60, 0xFFFF0000u);
      if (i % 2)
        w->PresentStraight(frame, {20, 20}, nullptr, 255);
      else
        w->Present(frame, {20, 20}, nullptr, 255);
      // Every seventh pixel each way, once the frame has arrived.
      auto arrived = [&] {
        const TBitmap32 seen = server->ReadWindow(xid, W, H);
        for (int y = 0; y < H; y += 7)
          for (int x = 0; x < W; x += 7)
            if (seen.Pixel(x, y) != frame.Pixel(x, y)) return false;
        return true;
      };
      ASSERT_TRUE(WaitUntil(arrived)) << "frame " << i;
      // The first whole picture goes without a segment.
      if (i == 0) EXPECT_EQ(SharedSegments(size_t(W) * H * 4), 0);
    }
    EXPECT_EQ(SharedSegments(size_t(W) * H * 4), shm ? 1 : 0);
    // A small part afterwards goes the same way and leaves the rest alone.
    const TRect dirty{100, 100, 120, 110};
    frame.FillRect(0, 0, W, H, 0xFF123456u);
    w->Present(frame, {20, 20}, &dirty, 255);
    ASSERT_TRUE(WaitUntil([&] { return server->PixelOf(xid, 100, 100) == 0xFF123456u; }));
    EXPECT_NE(server->PixelOf(xid, 99, 100), 0xFF123456u);
    w.reset();
    sys.reset();
    EXPECT_EQ(SharedSegments(size_t(W) * H * 4), 0);
  }
}

// Straight pixels reach the screen premultiplied, scaled by the constant
// alpha, and only in the parts asked for.
TEST_F(X11Bare, StraightPixelsArePremultipliedOnTheWay) {
  {
    auto sys = Open();
    auto w = MakeWindow(*sys, {40, 50, 104, 98});
    TBitmap32 straight(64, 48);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x)
        straight.SetPixel(x, y, Color32(uint8_t(x * 4), 200, uint8_t(y * 5), uint8_t(x * 4 + 3)));
    auto expected = [&](int x, int y, uint8_t alpha) {
      uint32_t p = 0, out = 0;
      const TColor32 c = straight.Pixel(x, y);
      PremultiplyRow(&c, &p, 1);
      ApplyConstantAlpha(&p, &out, 1, alpha);
      return out;
    };
    w->PresentStraight(straight, {40, 50}, nullptr, 255);
    w->Show(false);
    XWindowId xid = XWindowId(X11WindowHandle(*w));
    ASSERT_TRUE(Placed(*w, {40, 50, 104, 98}, server->display()));
    ASSERT_TRUE(WaitUntil([&] { return server->PixelOf(xid, 63, 47) == expected(63, 47, 255); }));
    TBitmap32 seen = server->ReadWindow(xid, 64, 48);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) ASSERT_EQ(seen.Pixel(x, y), expected(x, y, 255)) << x << "," << y;

    const std::vector<TRect> parts{{0, 0, 8, 8}, {40, 30, 64, 48}};
    w->PresentStraight(straight, {40, 50}, &parts, 128);
    ASSERT_TRUE(WaitUntil([&] { return server->PixelOf(xid, 63, 47) == expected(63, 47, 128); }));
    seen = server->ReadWindow(xid, 64, 48);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) {
        const bool inside = parts[0].Contains({x, y}) || parts[1].Contains({x, y});
        ASSERT_EQ(seen.Pixel(x, y), expected(x, y, inside ? 128 : 255)) << x << "," << y;
      }
  }
}

TEST(X11Opaque, WithoutA32BitVisualWindowsFallBackToOpaque) {
  XServer server({"-extension", "COMPOSITE"});
  if (!server.Running()) GTEST_SKIP() << server.Missing();
  SKIP_UNDER_WESTON(server, "Xwayland always offers a 32-bit visual; the screen without one is an Xvfb's");
  auto sys = OpenX11WindowSystem({server.Name().c_str()});
  EXPECT_FALSE(sys->HasAlphaVisual());
  auto w = MakeWindow(*sys, {10, 10, 74, 58});
  TBitmap32 pixels = Gradient(64, 48);
  pixels.FillRect(0, 0, 8, 8, 0x80400000);  // translucent: shown as its premultiplied colour
  w->Present(pixels, {10, 10}, nullptr, 255);
  w->Show(false);
  XWindowId xid = XWindowId(X11WindowHandle(*w));
  ASSERT_TRUE(WaitUntil([&] { return server.PixelOf(xid, 63, 47) == (pixels.Pixel(63, 47) & 0xFFFFFFu); }));
  EXPECT_EQ(server.PixelOf(xid, 1, 1), 0x400000u);
}

TEST_F(X11Bare, CompositorPresenceAndItsChanges) {
  SKIP_UNDER_WESTON(*server, "weston composites throughout; no compositor comes or goes under it");
  auto sys = Open();
  EXPECT_FALSE(sys->CompositorActive());
  std::vector<bool> notices;
  sys->SetCompositorListener([&](bool on) { notices.push_back(on); });
  if (!server->StartCompositor()) GTEST_SKIP() << "xcompmgr is not available";
  ASSERT_TRUE(WaitUntil([&] { return sys->CompositorActive(); }));
  server->StopCompositor();
  ASSERT_TRUE(WaitUntil([&] { return !sys->CompositorActive(); }));
  EXPECT_EQ(notices, (std::vector<bool>{true, false}));
}

TEST(X11Composited, PerPixelAlphaShowsUnderACompositor) {
  XServer server;
  if (!server.Running()) GTEST_SKIP() << server.Missing();
  SKIP_UNDER_WESTON(server, "the composited screen of a rootless Xwayland cannot be read back through X");
  if (!server.StartCompositor()) GTEST_SKIP() << "xcompmgr is not available";
  auto sys = OpenX11WindowSystem({server.Name().c_str()});
  ASSERT_TRUE(WaitUntil([&] { return sys->CompositorActive(); }));
  auto back = MakeWindow(*sys, {50, 50, 250, 250});
  TBitmap32 blue(200, 200);
  blue.Clear(0xFF0000FF);
  back->Present(blue, {50, 50}, nullptr, 255);
  back->Show(false);
  auto glass = MakeWindow(*sys, {100, 100, 200, 200}, WindowKind::Popup);
  TBitmap32 red(100, 100);
  red.Clear(0x80800000);  // half-transparent red, premultiplied
  glass->Present(red, {100, 100}, nullptr, 255);
  glass->Show(false);
  // Red over blue, half and half; the compositor may round either way.
  auto near = [](uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8)
      if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > 2) return false;
    return true;
  };
  ASSERT_TRUE(WaitUntil([&] { return near(sys->CaptureScreen().Pixel(150, 150), 0xFF80007F); }));
  TBitmap32 screen = sys->CaptureScreen();
  EXPECT_TRUE(near(screen.Pixel(60, 60), 0xFF0000FF));
  SaveScreenshot(screen, "x11_alpha_under_compositor");
}

TEST_F(X11Bare, ClickAndKeysArriveAsMessagesInClientCoordinates) {
  Scene scene;
  ASSERT_TRUE(scene.ShowActive(Open(), {100, 100, 300, 250}, *server));
  auto& log = scene.log;
  EXPECT_EQ(log.Count(WM_ACTIVATE), 1);
  EXPECT_EQ(log.Count(WM_ACTIVATEAPP), 1);

  server->MoveTo(130, 140);
  for (int i = 0; i < 2; ++i) {
    server->Button(1, true);
    server->Button(1, false);
  }
  ASSERT_TRUE(WaitUntil([&] { return log.Count(WM_LBUTTONUP) == 2; }));
  ASSERT_EQ(log.Count(WM_LBUTTONDOWN), 1);
  ASSERT_EQ(log.Count(WM_LBUTTONDBLCLK), 1);
  const TMessage* down = log.Last(WM_LBUTTONDOWN);
  EXPECT_EQ(GetXLParam(down->LParam), 30);
  EXPECT_EQ(GetYLParam(down->LParam), 40);
  EXPECT_EQ(down->WParam, MK_LBUTTON);

  const size_t beforeWheel = log.got.size();
  for (int tilt : {6, 7}) {  // the wheel tilted sideways scrolls nothing
    server->Button(tilt, true);
    server->Button(tilt, false);
  }
  server->Button(4, true);
  server->Button(4, false);
  server->Key(XK_Shift_L, true);
  server->Key(XK_a, true);
  server->Key(XK_a, false);
  server->Key(XK_Shift_L, false);
  server->Key(XK_Left, true);
  server->Key(XK_Left, false);
  ASSERT_TRUE(WaitUntil([&] { return log.Count(WM_KEYUP) == 3; }));
  ASSERT_EQ(log.Count(WM_MOUSEWHEEL), 1);
  EXPECT_EQ(GetWheelDelta(log.Last(WM_MOUSEWHEEL)->WParam), 120);
  ASSERT_GT(log.got.size(), beforeWheel);
  EXPECT_EQ(log.got[beforeWheel].Msg, WM_MOUSEWHEEL);  // nothing came of the tilts
  std::vector<WPARAM> downs;
  for (auto& m : log.got)
    if (m.Msg == WM_KEYDOWN) downs.push_back(m.WParam);
  EXPECT_EQ(downs, (std::vector<WPARAM>{VK_SHIFT, 'A', VK_LEFT}));
  ASSERT_EQ(log.Count(WM_CHAR), 1);
  EXPECT_EQ(log.Last(WM_CHAR)->WParam, WPARAM('A'));

  // The control characters the edit acts on.
  log.got.clear();
  server->Key(XK_Control_L, true);
  for (unsigned long k : {XK_v, XK_z}) {
    server->Key(k, true);
    server->Key(k, false);
  }
  server->Key(XK_Control_L, false);
  for (unsigned long k : {XK_BackSpace, XK_Tab, XK_Return, XK_Escape, XK_Delete}) {
    server->Key(k, true);
    server->Key(k, false);
  }
  ASSERT_TRUE(WaitUntil([&] { return log.Count(WM_KEYUP) == 8; }));
  std::vector<WPARAM> chars;
  for (auto& m : log.got)
    if (m.Msg == WM_CHAR) chars.push_back(m.WParam);
  EXPECT_EQ(chars, (std::vector<WPARAM>{22, 26, 8, 9, 13, 27}));  // Delete types nothing

  // Leaving the window is reported; with capture the moves outside still come, in client coordinates.
  server->MoveTo(700, 600);
  ASSERT_TRUE(WaitUntil([&] { return log.Count(WM_MOUSELEAVE) == 1; }));
  scene.w->SetCapture();
  EXPECT_TRUE(scene.w->HasCapture());
  server->MoveTo(710, 620);
  ASSERT_TRUE(WaitUntil([&] {
    const TMessage* m = log.Last(WM_MOUSEMOVE);
    return m && GetXLParam(m->LParam) == 610 && GetYLParam(m->LParam) == 520;
  }));
  scene.w->ReleaseCapture();
  EXPECT_FALSE(scene.w->HasCapture());
}

TEST_F(X11Bare, ClipboardRoundTripBetweenTwoConnections) {
  auto a = Open();
  auto b = Open();
  const std::string text = "Grüße \xF0\x9F\x98\x80";
  a->SetClipboardText(text);
  EXPECT_TRUE(b->HasClipboardText());
  EXPECT_EQ(b->ClipboardText(), text);
  b->SetClipboardText("back");
  ASSERT_TRUE(WaitUntil([&] { return a->ClipboardText() == "back"; }));
  const std::string big(1 << 20, 'y');  // past one plain request
  a->SetClipboardText(big);
  EXPECT_EQ(b->ClipboardText(), big);

  // An owner that never answers makes the read fail, and the loop kept running meanwhile.
  Display* d = server->display();
  XWindowId silent = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(d, XInternAtom(d, "CLIPBOARD", XFalse), silent, XCurrentTime);
  server->Sync();
  int ticks = 0;
  EventLoop::Main().Post([&] { ++ticks; });
  EXPECT_THROW(b->ClipboardText(300), EClipboardError);
  EXPECT_EQ(ticks, 1);
  XDestroyWindow(d, silent);
  server->Sync();
}

// Another program that owns the clipboard and hands it over in pieces (the
// INCR protocol): its own connection, used from a thread of its own, since the
// reader waits in its loop meanwhile.
struct IncrOwner {
  Display* d;
  Atom clipboard, incr, utf8;
  XWindowId w;
  XWindowId requestor = 0;  // the reader's window and property, once it asked
  Atom property = XNone;

  explicit IncrOwner(const std::string& name) : d(XOpenDisplay(name.c_str())) {
    clipboard = XInternAtom(d, "CLIPBOARD", XFalse);
    incr = XInternAtom(d, "INCR", XFalse);
    utf8 = XInternAtom(d, "UTF8_STRING", XFalse);
    w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(d, clipboard, w, XCurrentTime);
    XSync(d, XFalse);
  }
  ~IncrOwner() {
    XDestroyWindow(d, w);
    XSync(d, XFalse);
    XCloseDisplay(d);
  }
  // Answers the reader's request with the announcement of size bytes.
  void Announce(const XSelectionRequestEvent& r, long size) {
    requestor = r.requestor;
    property = r.property;
    XSelectInput(d, requestor, PropertyChangeMask);
    XChangeProperty(d, requestor, property, incr, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&size), 1);
    XEvent reply{};
    reply.xselection = {SelectionNotify, 0, XTrue, d, requestor, clipboard, utf8, property, XCurrentTime};
    XSendEvent(d, requestor, XFalse, 0, &reply);
  }
  // The reader deleted the property: it took the last piece (or the announcement).
  bool Taken(const XEvent& e) const {
    return e.type == PropertyNotify && requestor && e.xproperty.window == requestor &&
           e.xproperty.atom == property && e.xproperty.state == PropertyDelete;
  }
  // Answers a request for another target (weston's window manager asks for
  // TARGETS to bridge the clipboard) with nothing, so that only the reader reads.
  void Refuse(const XSelectionRequestEvent& r) {
    XEvent reply{};
    reply.xselection = {SelectionNotify, 0, XTrue, d, r.requestor, clipboard, r.target, XNone, r.time};
    XSendEvent(d, r.requestor, XFalse, 0, &reply);
  }
  void Send(const char* data, size_t n, int mode = PropModeReplace) {
    XChangeProperty(d, requestor, property, utf8, 8, mode, reinterpret_cast<const unsigned char*>(data),
                    int(n));
  }
};

TEST_F(X11Bare, ClipboardTextArrivesInPieces) {
  const std::string text(300000, 'x');
  std::atomic<bool> owning{false};
  std::thread owner([&] {
    IncrOwner o(server->Name());
    owning = true;
    size_t sent = 0;
    bool done = false;
    while (!done) {
      XEvent e;
      XNextEvent(o.d, &e);
      if (e.type == SelectionRequest && e.xselectionrequest.target != o.utf8) {
        o.Refuse(e.xselectionrequest);
      } else if (e.type == SelectionRequest) {
        o.Announce(e.xselectionrequest, long(text.size()));
      } else if (o.Taken(e)) {
        // The next piece, or an empty one at the end.
        size_t n = std::min<size_t>(100000, text.size() - sent);
        o.Send(text.data() + sent, n);
        sent += n;
        done = n == 0;
      }
      XFlush(o.d);
    }
  });
  while (!owning) usleep(1000);
  auto sys = Open();
  std::string got;
  EXPECT_NO_THROW(got = sys->ClipboardText(5000));
  owner.join();
  EXPECT_EQ(got.size(), text.size());
  EXPECT_EQ(got, text);
}

// An owner that never ends its transfer: it sends a piece each time the
// reader took the last (answering), or one after another without waiting
// (flooding). It stops when told, and by itself after 25 s or 64 MiB.
class EndlessOwner {
 public:
  enum Mode { Answering, Flooding };
  EndlessOwner(const std::string& display, Mode mode, size_t pieceBytes)
      : thread_([this, display, mode, pieceBytes] { Run(display, mode, pieceBytes); }) {
    while (!owning_) usleep(1000);
  }
  ~EndlessOwner() {
    stop_ = true;
    thread_.join();
  }
  // Bytes of the pieces the reader took so far.
  size_t Taken() const { return taken_; }

 private:
  void Run(const std::string& name, Mode mode, size_t pieceBytes) {
    IncrOwner o(name);
    owning_ = true;
    const std::string piece(pieceBytes, 'z');
    size_t sent = 0, pieces = 0;
    bool flooding = false;  // once the reader took the announcement
    auto send = [&] {
      o.Send(piece.data(), piece.size(), mode == Flooding ? PropModeAppend : PropModeReplace);
      sent += piece.size();
      ++pieces;
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(25);
    while (!stop_ && std::chrono::steady_clock::now() < end && sent < (size_t(64) << 20)) {
      while (XPending(o.d)) {
        XEvent e;
        XNextEvent(o.d, &e);
        if (e.type == SelectionRequest && !o.requestor) {
          o.Announce(e.xselectionrequest, long(64) << 20);
        } else if (o.Taken(e)) {
          flooding = mode == Flooding;
          if (mode == Flooding) continue;
          if (pieces > 0) taken_ += piece.size();  // the first deletion took the announcement
          send();
        }
      }
      if (flooding) send();
      XFlush(o.d);
      if (mode == Answering) {
        pollfd fd{ConnectionNumber(o.d), POLLIN, 0};
        poll(&fd, 1, 20);
      }
    }
  }

  std::atomic<bool> owning_{false}, stop_{false};
  std::atomic<size_t> taken_{0};
  std::thread thread_;
};

// An owner that never ends its transfer neither holds the paste past its
// deadline nor makes the reader keep more than the cap; the read fails.
TEST_F(X11Bare, AnEndlessClipboardTransferFailsInTimeAndWithinTheCap) {
  struct Case {
    const char* name;
    EndlessOwner::Mode mode;
    size_t pieceBytes;
  };
  const Case cases[] = {
      {"large pieces, each after the last was taken", EndlessOwner::Answering, 256 << 10},
      {"one-byte pieces flooding without waiting", EndlessOwner::Flooding, 1},
  };
  auto sys = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EndlessOwner owner(server->Name(), c.mode, c.pieceBytes);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(sys->ClipboardText(1000), EClipboardError);
    const auto took = std::chrono::steady_clock::now() - start;
    // Generous for a loaded machine; an owner that held the read would hold it 25 s.
    EXPECT_LT(took, std::chrono::seconds(10));
    EXPECT_LE(owner.Taken(), (size_t(4) << 20) + c.pieceBytes);
  }
  // A well-behaved owner is read again afterwards.
  auto other = Open();
  other->SetClipboardText("after");
  EXPECT_EQ(sys->ClipboardText(10000), "after");  // behind what the flood left in the queue
}

// The X server going away under the program: the window system says so once,
// from the loop, and what is asked of it afterwards answers at once, neither
// hanging in a wait for the server nor ending the process.
TEST(X11Lost, TheServerGoingAwayIsToldOnceAndLaterCallsAnswerEmpty) {
  XServer server;
  if (!server.Running()) GTEST_SKIP() << server.Missing();
  const std::string name = server.Name();
  auto sys = OpenX11WindowSystem({name.c_str()});
  std::vector<std::string> told;
  sys->SetDisplayLostListener([&](const std::string& reason) { told.push_back(reason); });
  auto w = MakeWindow(*sys, {10, 10, 74, 58});
  w->Present(Gradient(64, 48), {10, 10}, nullptr, 255);
  w->Show(false);
  sys->SetClipboardText("mine");
  EXPECT_FALSE(sys->DisplayLost());
  // The desktop's own connection (idle time, monitor) goes with it.
  auto desktop = CreateX11DesktopSession(name);
  uint64_t idle = 0;
  EXPECT_EQ(desktop->IdleMilliseconds(idle), !server.UnderWeston());  // Xwayland has no MIT-SCREEN-SAVER

  server.Kill();
  EXPECT_FALSE(desktop->IdleMilliseconds(idle));
  std::string error;
  EXPECT_FALSE(desktop->MonitorOff(error));
  EXPECT_EQ(desktop->AskWindowsToClose({getpid()}), 0);
  desktop.reset();
  ASSERT_TRUE(WaitUntil([&] { return !told.empty(); }));
  EXPECT_TRUE(sys->DisplayLost());
  EXPECT_NE(told[0].find("\"" + name + "\""), std::string::npos) << told[0];

  w->Present(Gradient(64, 48), {10, 10}, nullptr, 255);  // waits for the last present to be taken
  w->Present(Gradient(64, 48), {10, 10}, nullptr, 255);
  EXPECT_THROW(sys->ClipboardText(300), EClipboardError);
  EXPECT_THROW(sys->SetClipboardText("gone"), EClipboardError);  // asks the server's time
  EXPECT_FALSE(sys->HasClipboardText());
  EXPECT_TRUE(sys->TopLevelWindows().empty());
  EXPECT_FALSE(sys->Monitors().empty());
  auto late = MakeWindow(*sys, {0, 0, 20, 20});
  late->Show(true);
  WaitUntil([] { return false; }, 300);
  late.reset();
  w.reset();
  sys.reset();
  EXPECT_EQ(told.size(), 1u);
}

TEST_F(X11Bare, DisplayFacts) {
  Display* d = server->display();
  XChangeProperty(d, DefaultRootWindow(d), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>("Xft.antialias:\t1\nXft.dpi:\t120\n"), 30);
  XkbSetAutoRepeatRate(d, XkbUseCoreKbd, 250, 40);
  server->Sync();
  auto sys = Open();
  EXPECT_EQ(sys->DoubleClickTime(), 500);  // no settings manager
  // A settings manager publishes its settings on the window that owns _XSETTINGS_S0.
  XWindowId manager = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  Atom settings = XInternAtom(d, "_XSETTINGS_SETTINGS", XFalse);
  std::string block = SettingsBlock(false, 320);
  XChangeProperty(d, manager, settings, settings, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(block.data()), int(block.size()));
  XSetSelectionOwner(d, XInternAtom(d, "_XSETTINGS_S0", XFalse), manager, XCurrentTime);
  server->Sync();
  EXPECT_EQ(sys->DoubleClickTime(), 320);
  XDestroyWindow(d, manager);
  server->Sync();
  EXPECT_EQ(sys->DoubleClickTime(), 500);

  auto monitors = sys->Monitors();
  ASSERT_FALSE(monitors.empty());
  EXPECT_TRUE(monitors[0].primary);
  EXPECT_EQ(monitors[0].bounds, Rect(0, 0, 1024, 768));
  EXPECT_EQ(monitors[0].workArea, monitors[0].bounds);  // no window manager
  EXPECT_EQ(sys->Dpi(), 120);
  if (server->UnderWeston()) {
    // weston hands Xwayland its own key repeat as the keyboard enters, maybe
    // over the one set above: the program tells what the server has.
    unsigned delay = 0, interval = 0;
    EXPECT_TRUE(WaitUntil([&] {
      XkbGetAutoRepeatRate(d, XkbUseCoreKbd, &delay, &interval);
      return sys->KeyRepeatSettings().delayMs == int(delay);
    })) << sys->KeyRepeatSettings().delayMs
        << " against the server's " << delay;
  } else {
    EXPECT_EQ(sys->KeyRepeatSettings().delayMs, 250);
    EXPECT_EQ(sys->KeyboardDelay(), 0);
    EXPECT_EQ(sys->KeyboardSpeed(), 25);
  }

  server->Key(XK_Shift_R, true);
  server->Key(XK_Control_L, true);
  EXPECT_EQ(sys->ModifierState().flags, uint32_t(Modifiers::RightShift | Modifiers::LeftCtrl));
  server->Key(XK_Shift_R, false);
  server->Key(XK_Control_L, false);
  server->MoveTo(17, 23);
  EXPECT_EQ(sys->CursorPos(), (TPoint{17, 23}));

  ProgramIdentityGuard identity({.command = "prog", .windowClass = "Prog"});
  auto w = MakeWindow(*sys, {200, 210, 260, 250});
  w->Present(Gradient(60, 40), {200, 210}, nullptr, 255);
  w->Show(false);
  (void)sys->CursorPos();  // a round trip: the server has made the window before the other connection asks
  // The window's class is the program's, as a desktop groups and matches windows by it.
  XClassHint hint{};
  ASSERT_TRUE(XGetClassHint(server->display(), XWindowId(X11WindowHandle(*w)), &hint));
  EXPECT_STREQ(hint.res_name, "prog");
  EXPECT_STREQ(hint.res_class, "Prog");
  XFree(hint.res_name);
  XFree(hint.res_class);
  ASSERT_TRUE(Placed(*w, Rect(200, 210, 260, 250), d));
  ASSERT_TRUE(WaitUntil([&] {
    for (auto& t : sys->TopLevelWindows())
      if (t.id == X11WindowHandle(*w)) return true;
    return false;
  }));
  auto list = sys->TopLevelWindows();
  auto mine = std::find_if(list.begin(), list.end(), [&](auto& t) { return t.id == X11WindowHandle(*w); });
  ASSERT_NE(mine, list.end()) << "the window left the list of top-levels";
  EXPECT_EQ(mine->bounds, Rect(200, 210, 260, 250))
      << Text(mine->bounds) << " reported " << Text(w->Bounds());
  EXPECT_EQ(mine->pid, int(getpid()));
  EXPECT_EQ(mine->title, "Slumbra test");
}

// The desktop's scale is watched: the root window's resources, else the
// settings manager's Xft/DPI, also when a manager starts or changes its settings.
TEST_F(X11Bare, DesktopScaleChangesAreReported) {
  Display* d = server->display();
  XDeleteProperty(d, DefaultRootWindow(d), XA_RESOURCE_MANAGER);  // the server is shared
  server->Sync();
  auto sys = Open();
  ASSERT_EQ(sys->Dpi(), 96);
  std::vector<int> seen;
  sys->SetDpiListener([&](const WindowSystem::DpiChangeEvent& e) { seen.push_back(e.dpi); });
  auto resources = [&](const std::string& text) {
    XChangeProperty(d, DefaultRootWindow(d), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    server->Sync();
  };
  resources("Xft.antialias:\t1\nXft.dpi:\t120\n");
  ASSERT_TRUE(WaitUntil([&] { return seen.size() == 1; }));
  EXPECT_EQ(seen, std::vector<int>{120});
  resources("Xft.antialias:\t0\nXft.dpi:\t120\n");  // the same scale: nothing to tell
  resources("Xft.antialias:\t0\n");                 // none: the settings manager's, else 96
  ASSERT_TRUE(WaitUntil([&] { return seen.size() == 2; }));
  EXPECT_EQ(seen, (std::vector<int>{120, 96}));

  XWindowId manager = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  Atom settings = XInternAtom(d, "_XSETTINGS_SETTINGS", XFalse);
  auto publish = [&](uint32_t dpi1024) {
    std::string block = SettingsBlock(false, 400, dpi1024);
    XChangeProperty(d, manager, settings, settings, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(block.data()), int(block.size()));
    server->Sync();
  };
  publish(144 * 1024);
  XSetSelectionOwner(d, XInternAtom(d, "_XSETTINGS_S0", XFalse), manager, XCurrentTime);
  server->Sync();
  ASSERT_TRUE(WaitUntil([&] { return seen.size() == 3; }));
  EXPECT_EQ(seen.back(), 144);
  publish(168 * 1024);  // the running manager's settings change
  ASSERT_TRUE(WaitUntil([&] { return seen.size() == 4; }));
  EXPECT_EQ(seen.back(), 168);
  EXPECT_EQ(sys->Dpi(), 168);
  XDestroyWindow(d, manager);  // the manager goes: back to 96
  server->Sync();
  ASSERT_TRUE(WaitUntil([&] { return seen.size() == 5; }));
  EXPECT_EQ(seen.back(), 96);
}

// Size limits reach the window manager in WM_NORMAL_HINTS; a size the program
// gives the window outside them leaves them out until it keeps to them again.
// The window manager names the active window on the root. Another one, or
// none (a Wayland desktop's own window, reached by a press that never came to
// us), ends a pop-up's grab and tells it so, once; our own changes nothing.
TEST_F(X11Bare, AnotherActiveWindowEndsThePopupGrab) {
  SKIP_UNDER_WESTON(*server, "weston keeps the root's active window itself and writes it over the test's");
  auto sys = Open();
  Display* d = server->display();
  auto main = MakeWindow(*sys, {100, 100, 300, 300});
  main->Present(Gradient(200, 200), {100, 100}, nullptr, 255);
  main->Show(false);
  auto popup = MakeWindow(*sys, {150, 150, 250, 250}, WindowKind::Popup);
  MessageLog log;
  log.Attach(*popup, *sys);
  popup->Present(Gradient(100, 100), {150, 150}, nullptr, 255);
  popup->Show(false);
  popup->GrabPointer();
  ASSERT_TRUE(WaitUntil([&] { return popup->HasPointerGrab(); }));
  Atom active = XInternAtom(d, "_NET_ACTIVE_WINDOW", XFalse);
  auto name = [&](XWindowId w) {
    long value = long(w);
    XChangeProperty(d, DefaultRootWindow(d), active, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&value), 1);
    server->Sync();
  };
  // Everything the server sent before this has been read: a change of the
  // desktop's resources comes after it, and shows as a new scale. No waiting
  // for a time, which a busy machine may need more of.
  int dpi = 96;
  auto allRead = [&] {
    dpi = dpi == 96 ? 97 : 96;
    const std::string resources = "Xft.dpi:\t" + std::to_string(dpi) + "\n";
    XChangeProperty(d, DefaultRootWindow(d), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.data()), int(resources.size()));
    server->Sync();
    return WaitUntil([&] { return sys->Dpi() == dpi; });
  };
  name(XWindowId(X11WindowHandle(*main)));
  ASSERT_TRUE(allRead());
  EXPECT_TRUE(popup->HasPointerGrab());
  EXPECT_EQ(log.Count(WM_CAPTURECHANGED), 0);

  for (XWindowId other :
       {XWindowId(XNone), XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0)}) {
    SCOPED_TRACE(other);
    const int before = log.Count(WM_CAPTURECHANGED);
    name(other);
    ASSERT_TRUE(allRead());
    EXPECT_EQ(log.Count(WM_CAPTURECHANGED), before + 1);
    EXPECT_FALSE(popup->HasPointerGrab());
    // The grab is really gone: another client can take the pointer.
    EXPECT_EQ(XGrabPointer(d, DefaultRootWindow(d), XFalse, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                           XNone, XNone, XCurrentTime),
              GrabSuccess);
    XUngrabPointer(d, XCurrentTime);
    server->Sync();
    popup->GrabPointer();
    ASSERT_TRUE(WaitUntil([&] { return popup->HasPointerGrab(); }));
    // The same window named again (a window manager starting writes its
    // "none" over the "none" there) is no change of focus: the grab stays.
    const int kept = log.Count(WM_CAPTURECHANGED);
    name(other);
    ASSERT_TRUE(allRead());
    EXPECT_TRUE(popup->HasPointerGrab());
    EXPECT_EQ(log.Count(WM_CAPTURECHANGED), kept);
  }
  popup->UngrabPointer();
  const int before = log.Count(WM_CAPTURECHANGED);
  name(XNone);  // no grab wanted: nothing to tell
  ASSERT_TRUE(allRead());
  EXPECT_EQ(log.Count(WM_CAPTURECHANGED), before);
}

TEST_F(X11Bare, SizeLimitsGoIntoTheNormalHints) {
  auto sys = Open();
  auto w = MakeWindow(*sys, {100, 100, 300, 250});
  auto hints = [&] {
    server->Sync();
    XSizeHints* h = XAllocSizeHints();
    long supplied = 0;
    std::vector<int> out;
    if (XGetWMNormalHints(server->display(), XWindowId(X11WindowHandle(*w)), h, &supplied)) {
      EXPECT_TRUE(h->flags & USPosition);
      if (h->flags & PMinSize) out.insert(out.end(), {h->min_width, h->min_height});
      if (h->flags & PMaxSize) out.insert(out.end(), {h->max_width, h->max_height});
    }
    XFree(h);
    return out;
  };
  // Our requests and the reading connection's are not ordered: wait for the hints.
  auto expect = [&](const std::vector<int>& want) {
    std::vector<int> got;
    EXPECT_TRUE(WaitUntil([&] { return (got = hints()) == want; })) << ::testing::PrintToString(got);
  };
  expect(std::vector<int>{});
  w->SetSizeLimits({150, 100}, {400, 0});
  expect(std::vector<int>{150, 100, 400, 32767});
  w->SetSizeLimits({250, 180}, {250, 180});  // fixed at another size than the window's for now
  expect(std::vector<int>{});
  w->SetBounds({100, 100, 350, 280});
  expect(std::vector<int>{250, 180, 250, 180});
  w->SetBounds({100, 100, 700, 580});  // maximised by the program
  expect(std::vector<int>{});
  w->SetBounds({100, 100, 350, 280});
  expect(std::vector<int>{250, 180, 250, 180});
  w->SetSizeLimits({}, {});
  expect(std::vector<int>{});
}

TEST_F(X11Bare, CaptionDragFollowsThePointerWithoutAWindowManager) {
  SKIP_UNDER_WESTON(*server, "weston manages every window: there is no desktop without a window manager");
  Scene scene;
  ASSERT_TRUE(scene.ShowActive(Open(), {100, 100, 300, 200}, *server));
  auto& w = scene.w;
  auto& log = scene.log;
  log.onMessage = [&](const TMessage& m) {
    if (m.Msg == WM_LBUTTONDOWN) w->BeginDrag(*DragEdgeOfSysCommand(SC_MOVE | WPARAM(HTCAPTION)));
  };
  server->MoveTo(150, 110);
  server->Button(1, true);
  ASSERT_TRUE(WaitUntil([&] { return log.Count(WM_LBUTTONDOWN) == 1; }));
  for (int i = 1; i <= 5; ++i) server->MoveTo(150 + i * 20, 110 + i * 10);
  server->Button(1, false);
  ASSERT_TRUE(WaitUntil([&] { return w->Bounds() == Rect(200, 150, 400, 250); }));
  EXPECT_GE(log.Count(WM_MOVE), 1);
  EXPECT_EQ(log.Count(WM_LBUTTONUP), 0);  // the release ended the drag
}

// A second start of the program asks the first one's window to the front: it
// comes back from under another program's window and from the task bar.
TEST_F(X11Managed, BringToFrontActivatesACoveredOrMinimisedWindow) {
  SKIP_UNDER_WESTON(*server,
                    "weston's window manager does not act on a program's _NET_ACTIVE_WINDOW request");
  auto sys = Open();
  auto main = MakeWindow(*sys, {100, 100, 300, 300});
  main->Present(Gradient(200, 200), {100, 100}, nullptr, 255);
  main->Show(true);
  const XWindowId mainXid = XWindowId(X11WindowHandle(*main));
  ASSERT_TRUE(WaitUntil([&] { return main->IsActive() && server->Focus() == mainXid; }));

  auto otherSys = Open();  // another program, on a connection of its own
  auto other = MakeWindow(*otherSys, {150, 150, 350, 350});
  other->Present(Gradient(200, 200), {150, 150}, nullptr, 255);
  other->Show(true);
  ASSERT_TRUE(WaitUntil([&] { return other->IsActive() && !main->IsActive(); }))
      << "focus " << server->Focus();

  main->BringToFront();
  EXPECT_TRUE(WaitUntil([&] { return main->IsActive() && server->Focus() == mainXid; }))
      << "focus " << server->Focus() << " main " << mainXid;
  // The other program hears of its focus loss on its own connection, maybe later.
  EXPECT_TRUE(WaitUntil([&] { return !other->IsActive(); }));

  main->Iconify();
  ASSERT_TRUE(WaitUntil([&] { return main->IsIconic() && !main->IsActive(); }));
  main->BringToFront();
  EXPECT_TRUE(WaitUntil([&] { return main->IsActive() && !main->IsIconic() && server->Focus() == mainXid; }))
      << "focus " << server->Focus() << " iconic " << main->IsIconic();
  SaveScreenshot(sys->CaptureScreen(), "x11_bring_to_front");
}

TEST_F(X11Managed, APopupLeavesTheFocusAndAnotherProgramDeactivates) {
  auto sys = Open();
  auto main = MakeWindow(*sys, {100, 100, 300, 300});
  MessageLog log, popLog;
  log.Attach(*main, *sys);
  main->Present(Gradient(200, 200), {100, 100}, nullptr, 255);
  main->Show(true);
  bool ok =
      WaitUntil([&] { return main->IsActive() && server->Focus() == XWindowId(X11WindowHandle(*main)); });
  ASSERT_TRUE(ok) << main->IsActive() << " focus " << server->Focus() << " main " << X11WindowHandle(*main);

  auto pop = MakeWindow(*sys, {310, 100, 410, 200}, WindowKind::Popup, main->Id());
  popLog.Attach(*pop, *sys);
  pop->Present(Gradient(100, 100), {310, 100}, nullptr, 255);
  pop->Show(false);
  // The press goes on another connection: it must not reach the server before the map.
  ASSERT_TRUE(WaitUntil([&] {
    XWindowAttributes attrs{};
    return XGetWindowAttributes(server->display(), XWindowId(X11WindowHandle(*pop)), &attrs) &&
           attrs.map_state == IsViewable;
  }));
  server->MoveTo(350, 150);
  server->Button(1, true);
  server->Button(1, false);
  ASSERT_TRUE(WaitUntil([&] { return popLog.Count(WM_LBUTTONUP) == 1; }));
  EXPECT_TRUE(main->IsActive());
  EXPECT_EQ(server->Focus(), XWindowId(X11WindowHandle(*main)));
  EXPECT_EQ(popLog.Count(WM_ACTIVATE), 0);
  EXPECT_EQ(log.Count(WM_ACTIVATEAPP), 1);

  // A normal window shown without activation leaves the focus too; weston
  // focuses every window it maps (it reads no _NET_WM_USER_TIME): left out there.
  if (!server->UnderWeston()) {
    auto quiet = MakeWindow(*sys, {500, 100, 600, 200});
    MessageLog quietLog;
    quietLog.Attach(*quiet, *sys);
    quiet->Present(Gradient(100, 100), {500, 100}, nullptr, 255);
    quiet->Show(false);
    const uint32_t shown = Gradient(100, 100).Pixel(5, 5);
    ASSERT_TRUE(
        WaitUntil([&] { return server->PixelOf(XWindowId(X11WindowHandle(*quiet)), 5, 5) == shown; }));
    EXPECT_EQ(server->Focus(), XWindowId(X11WindowHandle(*main)));
    EXPECT_TRUE(main->IsActive());
    EXPECT_EQ(quietLog.Count(WM_ACTIVATE), 0);
  }

  // Another program's window takes the focus.
  Display* d = server->display();
  XWindowId other = XCreateSimpleWindow(d, DefaultRootWindow(d), 600, 400, 100, 100, 0, 0, 0xffffff);
  XMapWindow(d, other);
  server->Sync();
  ASSERT_TRUE(WaitUntil([&] {
    XSetInputFocus(d, other, RevertToParent, XCurrentTime);  // once mapped
    server->Sync();
    return log.Count(WM_ACTIVATEAPP) == 2;
  }));
  EXPECT_EQ(log.Last(WM_ACTIVATEAPP)->WParam, 0u);
  EXPECT_EQ(log.Last(WM_ACTIVATE)->WParam, WA_INACTIVE);
  EXPECT_FALSE(sys->AppActive());
  SaveScreenshot(sys->CaptureScreen(), "x11_popup_beside_window");
  XDestroyWindow(d, other);
  server->Sync();
  SKIP_UNDER_WESTON(*server,
                    "the window shown without activation was left out: weston focuses every window it maps "
                    "and reads no _NET_WM_USER_TIME");
}

// The window manager moves the window from the request on. It takes the
// pointer over when it gets to the request, which under load may be well
// after the press: the pointer only moves once it has (the server tells the
// window it lost the pointer to a grab), or the window manager would never
// see the moves, nor perhaps the release. The position comes back to the
// program only through the window manager's notice when the move ends.
TEST_F(X11Managed, ACaptionDragMovesTheWindow) {
  SKIP_UNDER_WESTON(*server, "XTest input never reaches the compositor's move, so it cannot drag a window");
  Scene scene;
  ASSERT_TRUE(scene.ShowActive(Open(), {100, 100, 300, 200}, *server));
  auto& sys = scene.sys;
  auto& w = scene.w;
  auto& log = scene.log;
  Display* d = server->display();
  const XWindowId xid = XWindowId(X11WindowHandle(*w));
  XSelectInput(d, xid, LeaveWindowMask);
  // Whether the pointer was grabbed away from the window since the last call.
  auto grabbedAway = [&] {
    bool grabbed = false;
    XEvent e;
    while (XCheckTypedWindowEvent(d, xid, LeaveNotify, &e)) grabbed |= e.xcrossing.mode == NotifyGrab;
    return grabbed;
  };
  log.onMessage = [&](const TMessage& m) {
    if (m.Msg != WM_LBUTTONDOWN) return;
    server->Sync();
    grabbedAway();  // the window manager's own click handling is over by now
    w->BeginDrag(*DragEdgeOfSysCommand(SC_MOVE | WPARAM(HTCAPTION)));  // as a form does
  };
  server->MoveTo(150, 110);
  server->Button(1, true);
  ASSERT_TRUE(WaitUntil([&] { return log.Count(WM_LBUTTONDOWN) == 1; }));
  ASSERT_TRUE(WaitUntil(grabbedAway)) << "the window manager never took the pointer";
  for (int i = 1; i <= 10; ++i) server->MoveTo(150 + i * 10, 110 + i * 8);
  server->Button(1, false);
  ASSERT_TRUE(WaitUntil([&] { return w->Bounds().Left == 200 && w->Bounds().Top == 180; }))
      << w->Bounds().Left << "," << w->Bounds().Top;
  int x = 0, y = 0;
  XWindowId child;
  XTranslateCoordinates(d, xid, DefaultRootWindow(d), 0, 0, &x, &y, &child);
  EXPECT_EQ((TPoint{x, y}), (TPoint{200, 180}));  // where the server has it
  EXPECT_GE(log.Count(WM_MOVE), 1);
  XSelectInput(d, xid, NoEventMask);
  SaveScreenshot(sys->CaptureScreen(), "x11_caption_drag");
}

// A release the program sees came before the window manager took the pointer
// for the drag: left alone, the window manager would start a drag with no
// button held once it gets to the request, and the window would stick to the
// pointer. The program calls the drag off, so the pointer comes back free.
TEST_F(X11Managed, AReleaseBeforeTheWindowManagerTakesOverCallsTheDragOff) {
  SKIP_UNDER_WESTON(*server,
                    "weston's window manager cannot be held apart from the compositor, and XTest input "
                    "never reaches its move");
  Scene scene;
  ASSERT_TRUE(scene.ShowActive(Open(), {100, 100, 300, 200}, *server));
  auto& w = scene.w;
  auto& log = scene.log;
  Display* d = server->display();
  const XWindowId xid = XWindowId(X11WindowHandle(*w));
  XSelectInput(d, xid, EnterWindowMask);
  log.onMessage = [&](const TMessage& m) {
    if (m.Msg != WM_LBUTTONDOWN) return;
    server->FreezeWindowManager(true);
    w->BeginDrag(*DragEdgeOfSysCommand(SC_MOVE | WPARAM(HTCAPTION)));
  };
  server->MoveTo(150, 110);
  server->Button(1, true);
  ASSERT_TRUE(WaitUntil([&] { return log.Count(WM_LBUTTONDOWN) == 1; }));
  server->Button(1, false);
  server->Key(XK_a, true);  // comes after the release, so once it is in the release was seen
  server->Key(XK_a, false);
  bool seen = WaitUntil([&] { return log.Count(WM_KEYDOWN) == 1; });
  server->FreezeWindowManager(false);
  ASSERT_TRUE(seen);
  EXPECT_EQ(log.Count(WM_LBUTTONUP), 0);  // the release ended the drag

  // The window manager starts the drag, takes the pointer, and gives it back.
  bool given = WaitUntil([&] {
    XEvent e;
    bool back = false;
    while (XCheckTypedWindowEvent(d, xid, EnterNotify, &e)) back |= e.xcrossing.mode == NotifyUngrab;
    return back;
  });
  XSelectInput(d, xid, NoEventMask);
  ASSERT_TRUE(given) << "the window manager kept the pointer";
  ASSERT_EQ(XGrabPointer(d, DefaultRootWindow(d), XFalse, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                         XNone, XNone, XCurrentTime),
            GrabSuccess);
  XUngrabPointer(d, XCurrentTime);
  server->Sync();
}

// Asks the window to close, as the window manager's close button does.
void SendClose(XServer& server, XWindowId w) {
  Display* d = server.display();
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = w;
  close.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", XFalse);
  close.xclient.format = 32;
  close.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", XFalse));
  XSendEvent(d, w, XFalse, 0, &close);
  server.Sync();
}

// Any client can send a window a ConfigureNotify of its own making. The
// window manager's says where it moved the frame to, never a size; the
// window takes neither from it, the server says where it is.
void ForeignConfigureNoticesChangeNothing(XServer& server, std::unique_ptr<WindowSystem> system) {
  Scene scene;
  ASSERT_TRUE(scene.ShowActive(std::move(system), {100, 100, 500, 400}, server));
  auto& w = scene.w;
  auto& log = scene.log;
  Display* d = server.display();
  const XWindowId xid = XWindowId(X11WindowHandle(*w));
  ASSERT_TRUE(WaitUntil([&] { return w->Bounds() == ServerBounds(d, xid); }))
      << Text(w->Bounds()) << " against the server's " << Text(ServerBounds(d, xid));
  const int moves = log.Count(WM_MOVE), sizes = log.Count(WM_SIZE);
  struct Notice {
    int x, y, width, height;
  } notices[] = {{-32768, -32768, 65535, 65535}, {0, 0, 1, 1}, {100, 100, 401, 300}};
  for (const Notice& n : notices) {
    XEvent e{};
    e.xconfigure.type = ConfigureNotify;
    e.xconfigure.event = e.xconfigure.window = xid;
    e.xconfigure.x = n.x;
    e.xconfigure.y = n.y;
    e.xconfigure.width = n.width;
    e.xconfigure.height = n.height;
    XSendEvent(d, xid, XFalse, StructureNotifyMask, &e);
  }
  SendClose(server, xid);  // once it is in, so are they
  ASSERT_TRUE(WaitUntil([&] { return log.Count(WM_CLOSE) == 1; }));
  EXPECT_EQ(w->Bounds(), Rect(100, 100, 500, 400));
  EXPECT_EQ(w->Bounds(), ServerBounds(d, xid));
  EXPECT_EQ(log.Count(WM_SIZE), sizes);
  EXPECT_EQ(log.Count(WM_MOVE), moves);
}

TEST_F(X11Bare, ForeignConfigureNoticesChangeNothing) {
  ForeignConfigureNoticesChangeNothing(*server, Open());
}

TEST_F(X11Managed, ForeignConfigureNoticesChangeNothing) {
  ForeignConfigureNoticesChangeNothing(*server, Open());
}

// The window manager puts the window in a frame of its own, which it places
// before or after it puts the window in (as it gets to it): the window's
// place on the screen follows the frame. A fresh window each time, as the
// order differs from run to run.
TEST_F(X11Managed, TheWindowsPlaceFollowsTheWindowManagersFrame) {
  auto sys = Open();
  Display* d = server->display();
  for (int run = 0; run < 8; ++run) {
    SCOPED_TRACE(run);
    const TRect asked = Rect(60 + run, 40, 460 + run, 340);
    auto w = MakeWindow(*sys, asked);
    w->Present(Gradient(400, 300), {asked.Left, asked.Top}, nullptr, 255);
    w->Show(run % 2 == 0);
    const XWindowId xid = XWindowId(X11WindowHandle(*w));
    // Framed: the window's parent is no longer the root.
    auto framed = [&] {
      XWindowId root, parent = 0, *children = nullptr;
      unsigned n = 0;
      if (XQueryTree(d, xid, &root, &parent, &children, &n) && children) XFree(children);
      return parent != 0 && parent != root;
    };
    ASSERT_TRUE(WaitUntil([&] { return framed() && ServerBounds(d, xid) == asked; }))
        << Text(ServerBounds(d, xid));
    EXPECT_TRUE(WaitUntil([&] { return w->Bounds() == asked; })) << Text(w->Bounds());
  }
}

// A window placed by the program is where it says, and stays there once the
// window manager has framed it; moved after it is on the screen, it goes
// there, and at no time does it report a place the server does not give it.
TEST_F(X11Managed, APlacedWindowKeepsItsPlaceAndMovesWhenAsked) {
  auto sys = Open();
  Display* d = server->display();
  const TRect asked = Rect(200, 150, 500, 350);
  auto w = MakeWindow(*sys, asked);
  MessageLog log;
  log.Attach(*w, *sys);
  w->Present(Gradient(300, 200), {asked.Left, asked.Top}, nullptr, 255);
  w->Show(true);
  const XWindowId xid = XWindowId(X11WindowHandle(*w));
  std::vector<TRect> reported;
  auto settled = [&](const TRect& where) {
    // Settled: the server has it there and it has said so for a while.
    return WaitUntil([&] {
      reported.push_back(w->Bounds());
      return ServerBounds(d, xid) == where && w->Bounds() == where && reported.size() > 25 &&
             std::all_of(reported.end() - 25, reported.end(), [&](const TRect& r) { return r == where; });
    });
  };
  ASSERT_TRUE(settled(asked)) << Text(w->Bounds()) << " against the server's " << Text(ServerBounds(d, xid));
  for (const TRect& r : reported)
    EXPECT_TRUE(r == asked || r.Width() == asked.Width()) << "reported " << Text(r);

  const TRect moved = Rect(320, 240, 620, 440);
  reported.clear();
  w->SetBounds(moved);
  ASSERT_TRUE(settled(moved)) << Text(w->Bounds()) << " against the server's " << Text(ServerBounds(d, xid));
  for (const TRect& r : reported) EXPECT_TRUE(r == asked || r == moved) << "reported " << Text(r);
  // The moves told: to the new place last.
  ASSERT_GE(log.Count(WM_MOVE), 1);
  const TMessage* last = log.Last(WM_MOVE);
  EXPECT_EQ(int16_t(last->LParam & 0xFFFF), 320);
  EXPECT_EQ(int16_t(last->LParam >> 16), 240);
}

TEST_F(X11Managed, AWindowIconifiedAsSoonAsItIsShownEndsIconic) {
  SKIP_UNDER_WESTON(
      *server, "weston's window manager leaves a window asked to minimise (WM_CHANGE_STATE) in NormalState");
  auto sys = Open();
  auto w = MakeWindow(*sys, {100, 100, 300, 250});
  MessageLog log;
  log.Attach(*w, *sys);
  w->Present(Gradient(200, 150), {100, 100}, nullptr, 255);
  w->Show(true);
  const size_t before = log.got.size();
  w->Iconify();  // before the window manager has taken the window, or activated it
  EXPECT_TRUE(w->IsIconic());
  Display* d = server->display();
  const XWindowId xid = XWindowId(X11WindowHandle(*w));
  const Atom wmState = XInternAtom(d, "WM_STATE", XFalse);
  auto state = [&] {
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    long value = -1;
    if (XGetWindowProperty(d, xid, wmState, 0, 2, XFalse, wmState, &type, &format, &count, &after, &data) ==
            Success &&
        count > 0)
      value = reinterpret_cast<long*>(data)[0];
    if (data) XFree(data);
    return value;
  };
  ASSERT_TRUE(WaitUntil([&] { return state() == IconicState; })) << "WM_STATE " << state();
  EXPECT_TRUE(w->IsIconic());
  // The program is never told that the window came back meanwhile.
  for (size_t i = before; i < log.got.size(); ++i)
    EXPECT_FALSE(log.got[i].Msg == WM_SIZE && log.got[i].WParam != SIZE_MINIMIZED) << "message " << i;
  w->Restore();
  EXPECT_TRUE(WaitUntil([&] { return state() == NormalState && !w->IsIconic(); }))
      << "WM_STATE " << state() << ", iconic " << w->IsIconic();
}

TEST_F(X11Managed, StatesThroughTheWindowManager) {
  SKIP_UNDER_WESTON(*server,
                    "weston leaves the X focus on a window it minimised (the program stays active) and does "
                    "not offer _NET_WM_STATE_ABOVE");
  Scene scene;
  ASSERT_TRUE(scene.ShowActive(Open(), {100, 100, 200, 200}, *server));
  auto& sys = scene.sys;
  auto& w = scene.w;
  auto& log = scene.log;
  w->Iconify();
  EXPECT_TRUE(w->IsIconic());
  ASSERT_TRUE(WaitUntil([&] { return !sys->AppActive(); }));
  w->Restore();
  EXPECT_FALSE(w->IsIconic());
  ASSERT_TRUE(WaitUntil([&] { return w->IsActive(); }));
  int minimized = 0;
  for (auto& m : log.got)
    if (m.Msg == WM_SIZE && m.WParam == SIZE_MINIMIZED) ++minimized;
  EXPECT_EQ(minimized, 1);

  // Stay-on-top goes to the window manager as _NET_WM_STATE_ABOVE, and its close button arrives as WM_CLOSE.
  Display* d = server->display();
  XWindowId xid = XWindowId(X11WindowHandle(*w));
  auto above = [&] {
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    XGetWindowProperty(d, xid, XInternAtom(d, "_NET_WM_STATE", XFalse), 0, 32, XFalse, XA_ATOM, &type,
                       &format, &count, &after, &data);
    bool found = false;
    for (unsigned long i = 0; i < count; ++i)
      found |= reinterpret_cast<Atom*>(data)[i] == XInternAtom(d, "_NET_WM_STATE_ABOVE", XFalse);
    if (data) XFree(data);
    return found;
  };
  w->SetStayOnTop(true);
  ASSERT_TRUE(WaitUntil(above));
  w->SetStayOnTop(false);
  ASSERT_TRUE(WaitUntil([&] { return !above(); }));
  // Hidden and shown again it is still on top: the window manager drops the
  // state when the window is withdrawn.
  w->SetStayOnTop(true);
  ASSERT_TRUE(WaitUntil(above));
  w->Hide();
  ASSERT_TRUE(WaitUntil([&] {
    XWindowAttributes a{};
    return XGetWindowAttributes(d, xid, &a) && a.map_state == IsUnmapped && !above();
  }));
  w->Show(true);
  EXPECT_TRUE(WaitUntil(above));
  w->SetStayOnTop(false);
  ASSERT_TRUE(WaitUntil([&] { return !above(); }));
  SendClose(*server, xid);
  ASSERT_TRUE(WaitUntil([&] { return log.Count(WM_CLOSE) == 1; }));

  auto monitors = sys->Monitors();
  TRect work = monitors[0].workArea;
  TRect inside;
  EXPECT_TRUE(IntersectRect(inside, work, monitors[0].bounds) && inside == work);
}

}  // namespace
