// The Composite header wants Xlib's own names, which X11Headers renames: it comes first.
#define Window XWindowId
#include <X11/extensions/Xcomposite.h>
#undef Window

#include "TrayManager.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr int kSlot = 24;  // the icons' side on this panel: a size the icons did not ask for
constexpr long XEMBED_EMBEDDED_NOTIFY = 0;

}  // namespace

TrayManager::TrayManager(const std::string& name, int x, unsigned long background, bool argbVisual)
    : background_(background & 0xFFFFFF) {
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
  int event = 0, error = 0;
  if (argbVisual && XCompositeQueryExtension(display_, &event, &error) &&
      XMatchVisualInfo(display_, DefaultScreen(display_), 32, TrueColor, &argb)) {
    argbVisual_ = argb.visualid;
    XChangeProperty(display_, window_, XInternAtom(display_, "_NET_SYSTEM_TRAY_VISUAL", XFalse), XA_VISUALID,
                    32, PropModeReplace, reinterpret_cast<unsigned char*>(&argbVisual_), 1);
    offersArgb = true;
  }
  XMapWindow(display_, window_);
  Atom selection = XInternAtom(display_, "_NET_SYSTEM_TRAY_S0", XFalse);
  opcode_ = XInternAtom(display_, "_NET_SYSTEM_TRAY_OPCODE", XFalse);
  xembed_ = XInternAtom(display_, "_XEMBED", XFalse);
  XSetSelectionOwner(display_, selection, window_, XCurrentTime);
  XEvent announce{};
  announce.xclient.type = ClientMessage;
  announce.xclient.window = root;
  announce.xclient.message_type = XInternAtom(display_, "MANAGER", XFalse);
  announce.xclient.format = 32;
  announce.xclient.data.l[0] = XCurrentTime;
  announce.xclient.data.l[1] = long(selection);
  announce.xclient.data.l[2] = long(window_);
  XSendEvent(display_, root, XFalse, StructureNotifyMask, &announce);
  XFlush(display_);
}

TrayManager::~TrayManager() {
  if (display_ == nullptr) return;
  XCloseDisplay(display_);
  ForgetX11Connection(display_);
}

void TrayManager::Poll() {
  if (display_ == nullptr || X11ConnectionLost(display_)) return;
  while (XPending(display_) > 0) {
    XEvent e;
    XNextEvent(display_, &e);
    if (e.type == ClientMessage && Atom(e.xclient.message_type) == opcode_ && e.xclient.data.l[1] == 0) {
      const XWindowId icon = XWindowId(e.xclient.data.l[2]);
      requests.push_back(icon);
      Dock(icon);
    } else if (e.type == DestroyNotify) {
      Undock(e.xdestroywindow.window, e.xdestroywindow.event);
    } else if (e.type == ReparentNotify && e.xreparent.parent != e.xreparent.event) {
      Undock(e.xreparent.window, e.xreparent.event);  // the icon left this place
    }
  }
  for (const Docked& d : docked_)
    if (d.alpha) DrawWithAlpha(d);
  XFlush(display_);
}

// Into an embedding window of the icon's own visual (a window with a
// ParentRelative background needs a parent of its depth), mapped, and told.
void TrayManager::Dock(XWindowId icon) {
  X11ErrorTrap trap(display_);  // the icon may be gone already
  XWindowAttributes a{};
  if (!XGetWindowAttributes(display_, icon, &a)) {
    trap.Failed();
    return;
  }
  Docked d;
  d.icon = icon;
  d.x = 4 + (kSlot + 4) * slots_++;
  d.y = 4;
  d.size = kSlot;
  d.alpha = offersArgb && a.visual->visualid == argbVisual_;
  XSetWindowAttributes s{};
  unsigned long mask = CWEventMask;
  s.event_mask = SubstructureNotifyMask;
  if (a.depth == DefaultDepth(display_, DefaultScreen(display_))) {
    s.background_pixmap = ParentRelative;
    mask |= CWBackPixmap;
  } else {
    d.colormap = XCreateColormap(display_, DefaultRootWindow(display_), a.visual, AllocNone);
    s.colormap = d.colormap;
    s.background_pixel = 0;
    s.border_pixel = 0;
    mask |= CWColormap | CWBackPixel | CWBorderPixel;
  }
  d.socket = XCreateWindow(display_, window_, d.x, d.y, unsigned(d.size), unsigned(d.size), 0, a.depth,
                           InputOutput, a.visual, mask, &s);
  // Drawn by the panel, not by the server onto the panel.
  if (d.alpha) XCompositeRedirectWindow(display_, d.socket, CompositeRedirectManual);
  XAddToSaveSet(display_, icon);
  XReparentWindow(display_, icon, d.socket, 0, 0);
  XResizeWindow(display_, icon, unsigned(d.size), unsigned(d.size));
  XMapWindow(display_, icon);
  XMapWindow(display_, d.socket);
  XEvent notify{};
  notify.xclient.type = ClientMessage;
  notify.xclient.window = icon;
  notify.xclient.message_type = xembed_;
  notify.xclient.format = 32;
  notify.xclient.data.l[0] = XCurrentTime;
  notify.xclient.data.l[1] = XEMBED_EMBEDDED_NOTIFY;
  notify.xclient.data.l[3] = long(d.socket);
  XSendEvent(display_, icon, XFalse, NoEventMask, &notify);
  // An icon that asks again has left its old place (now empty) for the new one.
  Undock(icon);
  if (trap.Failed()) {
    XDestroyWindow(display_, d.socket);
    if (d.colormap != 0) XFreeColormap(display_, d.colormap);
    return;
  }
  docked_.push_back(d);
}

void TrayManager::Undock(XWindowId icon, XWindowId socket) {
  for (auto it = docked_.begin(); it != docked_.end(); ++it)
    if (it->icon == icon && (socket == 0 || it->socket == socket)) {
      X11ErrorTrap trap(display_);
      XDestroyWindow(display_, it->socket);
      if (it->colormap != 0) XFreeColormap(display_, it->colormap);
      trap.Failed();
      docked_.erase(it);
      return;
    }
}

// The icon's premultiplied pixels over the panel's colour (Porter-Duff over),
// into the panel under the redirected embedding window.
void TrayManager::DrawWithAlpha(const Docked& d) {
  X11ErrorTrap trap(display_);
  XImage* icon = XGetImage(display_, d.socket, 0, 0, unsigned(d.size), unsigned(d.size), AllPlanes, ZPixmap);
  if (icon == nullptr) {
    trap.Failed();
    return;
  }
  std::vector<uint32_t> pixels(size_t(d.size) * size_t(d.size));
  for (int y = 0; y < d.size; ++y)
    for (int x = 0; x < d.size; ++x) {
      const uint32_t p = uint32_t(XGetPixel(icon, x, y));
      const uint32_t a = p >> 24;
      auto over = [&](int shift) {
        return std::min<uint32_t>(255,
                                  ((p >> shift) & 0xFF) + ((background_ >> shift) & 0xFF) * (255 - a) / 255);
      };
      pixels[size_t(y) * size_t(d.size) + size_t(x)] = over(16) << 16 | over(8) << 8 | over(0);
    }
  XDestroyImage(icon);
  const int screen = DefaultScreen(display_);
  XImage* out = XCreateImage(
      display_, DefaultVisual(display_, screen), unsigned(DefaultDepth(display_, screen)), ZPixmap, 0,
      reinterpret_cast<char*>(pixels.data()), unsigned(d.size), unsigned(d.size), 32, 0);
  if (out != nullptr) {
    // Over the area the redirected window covers, which the server leaves to the panel.
    XGCValues values{};
    values.subwindow_mode = IncludeInferiors;
    GC gc = XCreateGC(display_, window_, GCSubwindowMode, &values);
    XPutImage(display_, window_, gc, out, 0, 0, d.x, d.y, unsigned(d.size), unsigned(d.size));
    XFreeGC(display_, gc);
    out->data = nullptr;  // the vector owns the pixels
    XDestroyImage(out);
  }
  trap.Failed();
}

long TrayManager::EmbedFlags(XWindowId icon) {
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
