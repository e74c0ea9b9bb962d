/*
 * Acts as a second X client with its own connection: it makes one plain window, moves it into a
 * given parent, and reads the window tree, sizes and screen pixels. Without a connection the calls
 * return false, 0 or an empty size. InsideOf can be true only after EmbedInto, which stores the
 * window it asks about.
 */
#include "ForeignChild.h"

#include "platform/window/x11/X11Headers.h"

struct ForeignChild::State {
  Display* display = nullptr;
  XWindowId window = 0;
};

ForeignChild::ForeignChild(const std::string& display) : state_(std::make_unique<State>()) {
  state_->display = XOpenDisplay(display.c_str());
}

ForeignChild::~ForeignChild() {
  // Closing the connection also makes the server destroy the window created on it.
  if (state_->display) XCloseDisplay(state_->display);
}

bool ForeignChild::Connected() const {
  return state_->display != nullptr;
}

bool ForeignChild::EmbedInto(uint64_t parent, const TRect& r, uint32_t rgb) {
  Display* d = state_->display;
  if (!d) return false;
  // Made on the root in the screen's own depth, then taken into the parent, as an embedder does.
  state_->window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, unsigned(r.Width()),
                                       unsigned(r.Height()), 0, 0, rgb);
  XSetWindowAttributes a;
  // Set before mapping, so that a window manager does not intercept the map request.
  a.override_redirect = XTrue;
  XChangeWindowAttributes(d, state_->window, CWOverrideRedirect, &a);
  XReparentWindow(d, state_->window, XWindowId(parent), r.Left, r.Top);
  XMapWindow(d, state_->window);
  // Xlib buffers requests; the round trip has the server handle them before the caller looks at
  // the result over another connection.
  XSync(d, XFalse);
  return true;
}

bool ForeignChild::InsideOf(uint64_t parent) const {
  Display* d = state_->display;
  if (!d || !state_->window) return false;
  XWindowId root = 0, up = 0;
  XWindowId* children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, state_->window, &root, &up, &children, &n)) return false;
  if (children) XFree(children);
  return up == XWindowId(parent);
}

uint32_t ForeignChild::ScreenPixel(int x, int y) const {
  Display* d = state_->display;
  if (!d) return 0;
  XImage* img = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!img) return 0;
  const uint32_t p = uint32_t(XGetPixel(img, 0, 0)) & 0xFFFFFF;
  XDestroyImage(img);
  return p;
}

TSize ForeignChild::TopFrameSize(uint64_t window) const {
  Display* d = state_->display;
  if (!d) return {};
  XWindowId w = XWindowId(window);
  // Climbs until the parent is the root. For a window inside a frame the first pass moves w to the
  // frame and the second stops there; an unframed window stops at once.
  for (;;) {
    XWindowId root = 0, up = 0;
    XWindowId* children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &root, &up, &children, &n)) return {};
    if (children) XFree(children);
    if (up == root || up == 0) break;
    w = up;
  }
  XWindowAttributes at;
  if (!XGetWindowAttributes(d, w, &at)) return {};
  return {at.width, at.height};
}
