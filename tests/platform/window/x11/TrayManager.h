#pragma once

// A system tray written for the tests, on a private Xvfb.
#include <string>
#include <vector>

#include "XServer.h"
#include "platform/window/x11/X11Errors.h"

// A system tray as a desktop panel runs one: owns the selection, announces
// itself with MANAGER and docks the icons that ask, as children of its window.
class TrayManager {
 public:
  // background: the panel's colour; argbVisual: offer the icons a visual
  // with alpha (_NET_SYSTEM_TRAY_VISUAL), as compositing panels do.
  explicit TrayManager(const std::string& name, int x, unsigned long background = 0x202020,
                       bool argbVisual = false) {
    display_ = XOpenDisplay(name.c_str());
    if (display_ == nullptr) return;
    KeepX11ConnectionOnLoss(display_);  // one test ends the server under it
    XWindowId root = DefaultRootWindow(display_);
    window_ = XCreateSimpleWindow(display_, root, x, 0, 120, 40, 0, 0, background);
    // A panel stays where it is put and never takes the focus from the
    // windows a test types into: a window manager leaves it alone.
    XSetWindowAttributes unmanaged{};
    unmanaged.override_redirect = XTrue;
    XChangeWindowAttributes(display_, window_, CWOverrideRedirect, &unmanaged);
    XVisualInfo argb;
    if (argbVisual && XMatchVisualInfo(display_, DefaultScreen(display_), 32, TrueColor, &argb)) {
      unsigned long id = argb.visualid;
      XChangeProperty(display_, window_, XInternAtom(display_, "_NET_SYSTEM_TRAY_VISUAL", XFalse),
                      XA_VISUALID, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&id), 1);
      offersArgb = true;
    }
    XMapWindow(display_, window_);
    Atom selection = XInternAtom(display_, "_NET_SYSTEM_TRAY_S0", XFalse);
    opcode_ = XInternAtom(display_, "_NET_SYSTEM_TRAY_OPCODE", XFalse);
    XSetSelectionOwner(display_, selection, window_, XCurrentTime);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = root;
    event.xclient.message_type = XInternAtom(display_, "MANAGER", XFalse);
    event.xclient.format = 32;
    event.xclient.data.l[0] = XCurrentTime;
    event.xclient.data.l[1] = long(selection);
    event.xclient.data.l[2] = long(window_);
    XSendEvent(display_, root, XFalse, StructureNotifyMask, &event);
    XFlush(display_);
  }
  ~TrayManager() {
    if (display_ == nullptr) return;
    XCloseDisplay(display_);
    ForgetX11Connection(display_);
  }

  // Reads what arrived; docks each icon that asked.
  void Poll() {
    while (display_ != nullptr && XPending(display_) > 0) {
      XEvent e;
      XNextEvent(display_, &e);
      if (e.type == ClientMessage && Atom(e.xclient.message_type) == opcode_ && e.xclient.data.l[1] == 0) {
        XWindowId icon = XWindowId(e.xclient.data.l[2]);
        requests.push_back(icon);
        XAddToSaveSet(display_, icon);
        XReparentWindow(display_, icon, window_, 4 + 26 * int(requests.size() - 1), 4);
        XMapWindow(display_, icon);
        XFlush(display_);
      }
    }
  }
  bool WaitForRequests(size_t n) {
    return WaitUntil([&] {
      Poll();
      return requests.size() >= n;
    });
  }
  // The icon's XEmbed flags (-1 when it has none).
  long EmbedFlags(XWindowId icon) {
    Atom info = XInternAtom(display_, "_XEMBED_INFO", XFalse);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long flags = -1;
    if (XGetWindowProperty(display_, icon, info, 0, 2, XFalse, info, &type, &format, &count, &after, &data) ==
            Success &&
        count == 2)
      flags = reinterpret_cast<long*>(data)[1];
    if (data != nullptr) XFree(data);
    return flags;
  }

  XWindowId Window() const { return window_; }

  std::vector<XWindowId> requests;
  bool offersArgb = false;

 private:
  Display* display_ = nullptr;
  XWindowId window_ = 0;
  Atom opcode_ = 0;
};
