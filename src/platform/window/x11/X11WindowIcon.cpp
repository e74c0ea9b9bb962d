#include "platform/window/x11/X11WindowIcon.h"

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
