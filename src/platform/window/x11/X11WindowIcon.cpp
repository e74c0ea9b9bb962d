#include "platform/window/x11/X11WindowIcon.h"

#include <algorithm>
#include <cstdlib>

#include "platform/window/x11/X11Errors.h"
#include "platform/window/x11/X11Properties.h"

std::vector<long> NetWmIconItems(const std::vector<TBitmap32>& sizes) {
  std::vector<long> items;
  for (const TBitmap32& b : sizes) {
    if (b.Empty()) continue;
    items.push_back(b.Width());
    items.push_back(b.Height());
    // The property holds straight ARGB, as TBitmap32 does.
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) items.push_back(long(b.Pixel(x, y)));
  }
  return items;
}

void SetNetWmIcon(Display* display, XWindowId window, const std::vector<TBitmap32>& sizes) {
  const Atom icon = XInternAtom(display, "_NET_WM_ICON", XFalse);
  const std::vector<long> items = NetWmIconItems(sizes);
  if (items.empty())
    XDeleteProperty(display, window, icon);
  else
    SetCardinalProperty(display, window, icon, XA_CARDINAL, items);
}

const TBitmap32* WmHintsIconPicture(const std::vector<TBitmap32>& sizes) {
  const TBitmap32 *best = nullptr, *smallest = nullptr;
  for (const TBitmap32& b : sizes) {
    if (b.Empty()) continue;
    const long area = long(b.Width()) * b.Height();
    if (!smallest || area < long(smallest->Width()) * smallest->Height()) smallest = &b;
    if (b.Width() <= 64 && b.Height() <= 64 && (!best || area > long(best->Width()) * best->Height()))
      best = &b;
  }
  return best ? best : smallest;
}

std::vector<unsigned char> IconMaskBits(const TBitmap32& picture) {
  const int stride = (picture.Width() + 7) / 8;
  std::vector<unsigned char> bits(size_t(stride) * size_t(picture.Height()), 0);
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x)
      if ((picture.Pixel(x, y) >> 24) >= 128) bits[size_t(y) * stride + x / 8] |= uint8_t(1u << (x % 8));
  return bits;
}

namespace {

// The shift that puts an 8-bit channel at the top of a visual's mask.
int ShiftOf(unsigned long mask, int& width) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  width = 0;
  while (mask & 1) {
    mask >>= 1;
    ++width;
  }
  return shift;
}

unsigned long Channel(uint32_t value8, unsigned long mask) {
  int width = 0;
  const int shift = ShiftOf(mask, width);
  if (width == 0) return 0;
  const unsigned long v = width >= 8 ? value8 << (width - 8) : value8 >> (8 - width);
  return (v << shift) & mask;
}

// The picture's colours in a pixmap of the screen's own depth, which window
// managers draw with the screen's own visual; the alpha goes to the mask.
Pixmap PicturePixmap(Display* display, XWindowId root, const TBitmap32& picture) {
  const int screen = DefaultScreen(display);
  Visual* visual = DefaultVisual(display, screen);
  const int depth = DefaultDepth(display, screen);
  const unsigned w = unsigned(picture.Width()), h = unsigned(picture.Height());
  XImage* image = XCreateImage(display, visual, unsigned(depth), ZPixmap, 0, nullptr, w, h, 32, 0);
  if (!image) return XNone;
  image->data = static_cast<char*>(malloc(size_t(image->bytes_per_line) * h));
  if (!image->data) {
    XDestroyImage(image);
    return XNone;
  }
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      const uint32_t p = picture.Pixel(x, y);
      XPutPixel(image, x, y,
                Channel((p >> 16) & 0xFF, visual->red_mask) | Channel((p >> 8) & 0xFF, visual->green_mask) |
                    Channel(p & 0xFF, visual->blue_mask));
    }
  const Pixmap pixmap = XCreatePixmap(display, root, w, h, unsigned(depth));
  GC gc = XCreateGC(display, pixmap, 0, nullptr);
  // In bands that fit Xlib's emptied buffer, each after a flush that reached
  // the server: a write past the buffer never returns on a lost connection.
  const int band = std::max(1, 4096 / std::max(1, image->bytes_per_line));
  for (int y = 0; y < int(h); y += band) {
    XFlush(display);
    if (X11ConnectionLost(display)) break;
    XPutImage(display, pixmap, gc, image, 0, y, 0, y, w, unsigned(std::min(band, int(h) - y)));
  }
  XFreeGC(display, gc);
  XDestroyImage(image);  // frees the pixel data too
  return pixmap;
}

}  // namespace

void FreeWmHintsIcon(Display* display, WmHintsIcon icon) {
  if (X11ConnectionLost(display)) return;
  if (icon.picture != XNone) XFreePixmap(display, icon.picture);
  if (icon.mask != XNone) XFreePixmap(display, icon.mask);
}

WmHintsIcon SetWmHintsIcon(Display* display, XWindowId window, const std::vector<TBitmap32>& sizes,
                           WmHintsIcon old) {
  // The picture goes to the server in writes of its own, as the property above.
  if (X11ConnectionLost(display)) return old;
  WmHintsIcon now;
  if (const TBitmap32* picture = WmHintsIconPicture(sizes)) {
    const XWindowId root = DefaultRootWindow(display);
    now.picture = PicturePixmap(display, root, *picture);
    std::vector<unsigned char> bits = IconMaskBits(*picture);
    now.mask = XCreateBitmapFromData(display, root, reinterpret_cast<const char*>(bits.data()),
                                     unsigned(picture->Width()), unsigned(picture->Height()));
  }
  // The window's other hints (input, first state) stay as they were.
  XWMHints* hints = XGetWMHints(display, window);
  if (!hints) hints = XAllocWMHints();
  if (hints) {
    hints->flags &= ~(IconPixmapHint | IconMaskHint);
    if (now.picture != XNone && now.mask != XNone) {
      hints->flags |= IconPixmapHint | IconMaskHint;
      hints->icon_pixmap = now.picture;
      hints->icon_mask = now.mask;
    }
    XSetWMHints(display, window, hints);
    XFree(hints);
  }
  FreeWmHintsIcon(display, old);
  return now;
}
