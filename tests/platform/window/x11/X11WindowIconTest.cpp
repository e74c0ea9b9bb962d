#include <gtest/gtest.h>

#include <vector>

#include "XServer.h"
#include "platform/window/x11/X11Properties.h"
#include "platform/window/x11/X11WindowSystem.h"

namespace {

// A picture whose every pixel says where it is and how large the picture is,
// with alphas from clear to opaque, so that a swapped size, row or channel shows.
TBitmap32 Marked(int side) {
  TBitmap32 b(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      b.SetPixel(x, y, uint32_t((x * 255 / side) << 24 | side << 16 | y << 8 | x));
  return b;
}

std::vector<uint32_t> IconOf(XServer& server, uint64_t xid) {
  Display* d = server.display();
  return CardinalProperty(d, XWindowId(xid), XInternAtom(d, "_NET_WM_ICON", XFalse), XA_CARDINAL);
}

// The items a window manager reads: each size's width and height, then its
// straight ARGB pixels row by row.
std::vector<uint32_t> Expected(const std::vector<TBitmap32>& sizes) {
  std::vector<uint32_t> out;
  for (const TBitmap32& b : sizes) {
    out.push_back(uint32_t(b.Width()));
    out.push_back(uint32_t(b.Height()));
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) out.push_back(b.Pixel(x, y));
  }
  return out;
}

TEST(X11WindowIcon, TheProgramsPictureReachesEveryNormalWindowAndOnlyThose) {
  XServer server;
  if (!server.Running()) GTEST_SKIP() << server.Missing();
  auto sys = OpenX11WindowSystem({server.Name().c_str(), true});
  ASSERT_TRUE(sys);
  auto make = [&](WindowKind kind) {
    WindowParams p;
    p.kind = kind;
    p.bounds = {10, 10, 60, 60};
    return sys->CreateWindow(p);
  };
  // A window made before the picture is handed down gets it then; one made
  // after gets it at once; pop-ups and hints never carry it.
  auto before = make(WindowKind::Normal);
  EXPECT_TRUE(IconOf(server, X11WindowHandle(*before)).empty());
  const std::vector<TBitmap32> sizes{Marked(16), Marked(24), Marked(48)};
  sys->SetProgramIcon(sizes);
  auto after = make(WindowKind::Normal);
  auto popup = make(WindowKind::Popup);
  auto tip = make(WindowKind::Tooltip);
  // The program's own connection writes; the test reads on another one, so it
  // waits for the server to have taken the writes.
  auto holds = [&](const ::Window& w, const std::vector<uint32_t>& want) {
    return WaitUntil([&] { return IconOf(server, X11WindowHandle(w)) == want; });
  };
  EXPECT_TRUE(holds(*before, Expected(sizes)));
  EXPECT_TRUE(holds(*after, Expected(sizes)));
  EXPECT_TRUE(IconOf(server, X11WindowHandle(*popup)).empty());
  EXPECT_TRUE(IconOf(server, X11WindowHandle(*tip)).empty());

  // Empty pictures are left out; none at all takes the property away.
  after->SetIcon({TBitmap32(), Marked(16)});
  EXPECT_TRUE(holds(*after, Expected({Marked(16)})));
  after->SetIcon({});
  EXPECT_TRUE(holds(*after, {}));
}

}  // namespace
