#include "platform/window/x11/X11Properties.h"

std::vector<long> CardinalProperty(Display* display, XWindowId window, Atom property, Atom type) {
  Atom actual;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::vector<long> out;
  if (XGetWindowProperty(display, window, property, 0, 1 << 16, XFalse, type, &actual, &format, &count,
                         &after, &data) == Success &&
      data) {
    if (format == 32) out.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    XFree(data);
  }
  return out;
}

void SetCardinalProperty(Display* display, XWindowId window, Atom property, Atom type,
                         const std::vector<long>& items, PropertyWrite mode) {
  // Format 32 takes the items as longs, whatever the width of a long.
  XChangeProperty(display, window, property, type, 32,
                  mode == PropertyWrite::Append ? PropModeAppend : PropModeReplace,
                  reinterpret_cast<const unsigned char*>(items.data()), int(items.size()));
}

void SetByteProperty(Display* display, XWindowId window, Atom property, Atom type, std::string_view bytes) {
  XChangeProperty(display, window, property, type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
}

std::string ByteProperty(Display* display, XWindowId window, Atom property, Atom type) {
  Atom actual;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string out;
  if (XGetWindowProperty(display, window, property, 0, 1 << 16, XFalse, type, &actual, &format, &count,
                         &after, &data) == Success &&
      data) {
    if (format == 8) out.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  return out;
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
