#include "platform/window/x11/X11Properties.h"

#include <algorithm>

#include "platform/window/x11/X11Errors.h"

namespace {

// The raw items of a property of exactly this type and format, released with XFree.
struct RawProperty {
  unsigned char* data = nullptr;
  unsigned long count = 0;
  RawProperty(Display* display, XWindowId window, Atom property, Atom type, int format) {
    Atom actualType = XNone;
    int actualFormat = 0;
    unsigned long after = 0;
    if (XGetWindowProperty(display, window, property, 0, 1 << 16, XFalse, type, &actualType, &actualFormat,
                           &count, &after, &data) != Success) {
      data = nullptr;
      count = 0;
    }
    if (actualType != type || actualFormat != format) count = 0;
  }
  ~RawProperty() {
    if (data) XFree(data);
  }
  RawProperty(const RawProperty&) = delete;
  RawProperty& operator=(const RawProperty&) = delete;
};

}  // namespace

std::vector<uint32_t> CardinalProperty(Display* display, XWindowId window, Atom property, Atom type) {
  RawProperty raw(display, window, property, type, 32);
  std::vector<uint32_t> out;
  if (!raw.data) return out;
  const long* items = reinterpret_cast<const long*>(raw.data);
  out.reserve(raw.count);
  for (unsigned long i = 0; i < raw.count; ++i) out.push_back(uint32_t(items[i]));
  return out;
}

void SetCardinalProperty(Display* display, XWindowId window, Atom property, Atom type,
                         const std::vector<long>& items, PropertyWrite mode) {
  // Xlib copies 32-bit items into its output buffer and flushes whenever the
  // buffer fills; once the server is gone a flush leaves the buffer full, and
  // the copy loop spins for ever. A long list (a window icon) therefore goes
  // in pieces that fit an emptied buffer, each after a flush that reached the
  // server, and stops where the connection is found lost.
  constexpr size_t kPieceItems = 1024;  // 4 KiB on the wire; Xlib's buffer holds 16 KiB
  const bool pieces = items.size() > kPieceItems;
  size_t done = 0;
  do {
    if (pieces) {
      XFlush(display);
      if (X11ConnectionLost(display)) return;
    }
    const size_t count = std::min(kPieceItems, items.size() - done);
    const bool replace = done == 0 && mode == PropertyWrite::Replace;
    // Format 32 takes the items as longs, whatever the width of a long.
    XChangeProperty(display, window, property, type, 32, replace ? PropModeReplace : PropModeAppend,
                    reinterpret_cast<const unsigned char*>(items.data() + done), int(count));
    done += count;
  } while (done < items.size());
}

void SetByteProperty(Display* display, XWindowId window, Atom property, Atom type, std::string_view bytes) {
  XChangeProperty(display, window, property, type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
}

std::string ByteProperty(Display* display, XWindowId window, Atom property, Atom type) {
  RawProperty raw(display, window, property, type, 8);
  return raw.data ? std::string(reinterpret_cast<const char*>(raw.data), raw.count) : std::string();
}

void SendToRoot(Display* display, XWindowId about, Atom type, const long (&data)[5]) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = about;
  e.xclient.message_type = type;
  e.xclient.format = 32;
  for (int i = 0; i < 5; ++i) e.xclient.data.l[i] = data[i];
  XSendEvent(display, DefaultRootWindow(display), XFalse, SubstructureNotifyMask | SubstructureRedirectMask,
             &e);
}

namespace {

bool HasWmState(Display* display, XWindowId w) {
  const Atom wmState = XInternAtom(display, "WM_STATE", XFalse);
  Atom type = XNone;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(display, w, wmState, 0, 0, XFalse, AnyPropertyType, &type, &format, &count, &after,
                     &data);
  if (data) XFree(data);
  return type != XNone;
}

}  // namespace

XWindowId ClientWindowInside(Display* display, XWindowId w, int depth) {
  if (HasWmState(display, w)) return w;
  if (depth == 0) return XNone;
  XWindowId rootReturn, parent, *children = nullptr;
  unsigned n = 0;
  XWindowId found = XNone;
  if (XQueryTree(display, w, &rootReturn, &parent, &children, &n) && children) {
    for (unsigned i = n; i-- > 0 && found == XNone;)
      found = ClientWindowInside(display, children[i], depth - 1);
    XFree(children);
  }
  return found;
}

std::vector<XWindowId> ClientWindows(Display* display, XWindowId root) {
  std::vector<XWindowId> list;
  const Atom stacking = XInternAtom(display, "_NET_CLIENT_LIST_STACKING", XFalse);
  for (uint32_t w : CardinalProperty(display, root, stacking, XA_WINDOW)) list.push_back(XWindowId(w));
  if (!list.empty()) return list;
  XWindowId rootReturn, parent, *children = nullptr;
  unsigned n = 0;
  if (XQueryTree(display, root, &rootReturn, &parent, &children, &n)) {
    list.assign(children, children + n);  // bottom first
    if (children) XFree(children);
  }
  // A window manager that lists no clients leaves its frames at the top:
  // the program's window inside tells the title and the process.
  for (XWindowId& w : list)
    if (XWindowId client = ClientWindowInside(display, w, 2)) w = client;
  return list;
}
