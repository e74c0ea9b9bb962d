#include <gtest/gtest.h>

#include <vector>

#include "XServer.h"
#include "platform/window/x11/X11Errors.h"
#include "platform/window/x11/X11Properties.h"
#include "platform/window/x11/X11WindowIcon.h"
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
  auto sys = OpenX11WindowSystem({server.Name().c_str()});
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

// WM_HINTS's icon, as an older window manager reads it from the server.
struct HintsIcon {
  bool input = false;  // the other hints stay
  bool named = false;  // both the picture and its mask are named
  Pixmap picture = 0, mask = 0;
};

HintsIcon HintsIconOf(XServer& server, uint64_t xid) {
  HintsIcon out;
  XWMHints* h = XGetWMHints(server.display(), XWindowId(xid));
  if (!h) return out;
  out.input = (h->flags & InputHint) && h->input;
  out.named = (h->flags & IconPixmapHint) && (h->flags & IconMaskHint);
  if (out.named) {
    out.picture = h->icon_pixmap;
    out.mask = h->icon_mask;
  }
  XFree(h);
  return out;
}

// The pixmap's size, depth and pixels read back; empty when it is gone.
struct PixmapContents {
  int width = 0, height = 0, depth = 0;
  std::vector<unsigned long> pixels;
};

PixmapContents Read(Display* d, Pixmap p) {
  PixmapContents out;
  X11ErrorTrap trap(d);
  XWindowId root;
  int x, y;
  unsigned w = 0, h = 0, border, depth = 0;
  if (!XGetGeometry(d, p, &root, &x, &y, &w, &h, &border, &depth) || trap.Failed()) return {};
  XImage* img = XGetImage(d, p, 0, 0, w, h, AllPlanes, ZPixmap);
  if (!img) return {};
  out = {int(w), int(h), int(depth), {}};
  for (unsigned yy = 0; yy < h; ++yy)
    for (unsigned xx = 0; xx < w; ++xx) out.pixels.push_back(XGetPixel(img, int(xx), int(yy)));
  XDestroyImage(img);
  return out;
}

TEST(X11WindowIcon, OlderWindowManagersGetOnePictureOfAtMost64PixelsWithItsShape) {
  XServer server;
  if (!server.Running()) GTEST_SKIP() << server.Missing();
  Display* d = server.display();
  Visual* v = DefaultVisual(d, DefaultScreen(d));
  ASSERT_EQ(v->red_mask, 0xFF0000ul) << "the test reads a 24-bit TrueColor screen";
  auto sys = OpenX11WindowSystem({server.Name().c_str()});
  ASSERT_TRUE(sys);
  WindowParams p;
  p.bounds = {10, 10, 60, 60};
  auto win = sys->CreateWindow(p);
  const uint64_t xid = X11WindowHandle(*win);
  EXPECT_FALSE(HintsIconOf(server, xid).named);

  win->SetIcon({Marked(16), Marked(48), Marked(128)});
  ASSERT_TRUE(WaitUntil([&] { return HintsIconOf(server, xid).named; }));
  const HintsIcon first = HintsIconOf(server, xid);
  EXPECT_TRUE(first.input) << "the icon took the other hints away";
  const PixmapContents picture = Read(d, first.picture);
  ASSERT_EQ(picture.width, 48);
  ASSERT_EQ(picture.height, 48);
  EXPECT_EQ(picture.depth, DefaultDepth(d, DefaultScreen(d)));
  const TBitmap32 want = Marked(48);
  const PixmapContents mask = Read(d, first.mask);
  ASSERT_EQ(mask.width, 48);
  EXPECT_EQ(mask.depth, 1);
  int wrongColour = 0, wrongShape = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) {
      const uint32_t px = want.Pixel(x, y);
      wrongColour += picture.pixels[size_t(y * 48 + x)] != (px & 0xFFFFFFu);
      wrongShape += mask.pixels[size_t(y * 48 + x)] != ((px >> 24) >= 128 ? 1u : 0u);
    }
  EXPECT_EQ(wrongColour, 0);
  EXPECT_EQ(wrongShape, 0);

  // A new picture replaces the old pixmaps, which go; none takes the icon
  // out of the hints and frees what it named.
  win->SetIcon({Marked(24)});
  ASSERT_TRUE(WaitUntil([&] { return HintsIconOf(server, xid).picture != first.picture; }));
  const HintsIcon second = HintsIconOf(server, xid);
  EXPECT_EQ(Read(d, second.picture).width, 24);
  EXPECT_EQ(Read(d, first.picture).width, 0) << "the replaced picture was kept";
  EXPECT_EQ(Read(d, first.mask).width, 0) << "the replaced mask was kept";
  win->SetIcon({});
  ASSERT_TRUE(WaitUntil([&] { return !HintsIconOf(server, xid).named; }));
  EXPECT_TRUE(HintsIconOf(server, xid).input);
  EXPECT_EQ(Read(d, second.picture).width, 0);
  EXPECT_EQ(Read(d, second.mask).width, 0);
}

TEST(X11WindowIcon, TheHintsPictureIsTheLargestUpTo64ElseTheSmallest) {
  struct Case {
    std::vector<int> sides;  // 0: an empty picture
    int chosen;              // 0: none
  } cases[] = {{{16, 24, 48}, 48}, {{48, 16}, 48}, {{16, 64, 128}, 64}, {{256, 128}, 128}, {{0, 32}, 32},
               {{0}, 0},           {{}, 0}};
  for (const Case& c : cases) {
    std::vector<TBitmap32> sizes;
    for (int s : c.sides) sizes.push_back(s ? Marked(s) : TBitmap32());
    const TBitmap32* got = WmHintsIconPicture(sizes);
    EXPECT_EQ(got ? got->Width() : 0, c.chosen)
        << c.sides.size() << " pictures, first " << (c.sides.empty() ? -1 : c.sides[0]);
  }
}

TEST(X11WindowIcon, TheMaskShowsThePixelsAtLeastHalfOpaqueFirstPixelInTheLowestBit) {
  TBitmap32 b(10, 2);  // 10 wide: two bytes a row, the second padded
  b.Clear(0x7F000000u);
  b.SetPixel(0, 0, 0x80FFFFFFu);
  b.SetPixel(9, 0, 0xFF000000u);
  b.SetPixel(3, 1, 0xFFFFFFFFu);
  EXPECT_EQ(IconMaskBits(b), (std::vector<unsigned char>{0x01, 0x02, 0x08, 0x00}));
}

}  // namespace
