/*
 * Maps a plain window over a separate X connection; the constructor blocks until the window is
 * mapped, and a failed connection makes Mapped() return false.
 */
#include "OtherClient.h"

#include "platform/window/x11/X11Headers.h"

struct OtherClient::State {
  Display* display = nullptr;
  XWindowId window = 0;
};

OtherClient::OtherClient(const std::string& display, const TRect& bounds)
    : state_(std::make_unique<State>()) {
  state_->display = XOpenDisplay(display.c_str());
  if (!state_->display) return;
  Display* d = state_->display;
  state_->window = XCreateSimpleWindow(d, DefaultRootWindow(d), bounds.Left, bounds.Top, bounds.Width(),
                                       bounds.Height(), 0, 0, 0x808080);
  XStoreName(d, state_->window, "other program");
  // Selected before mapping, because MapNotify is delivered only to clients that asked for it.
  XSelectInput(d, state_->window, StructureNotifyMask);
  XMapWindow(d, state_->window);
  // Wait for the map, so a click finds the window.
  for (XEvent e;;) {
    XNextEvent(d, &e);
    if (e.type == MapNotify) break;
  }
}

OtherClient::~OtherClient() {
  // Closing the connection also destroys its window on the server.
  if (state_->display) XCloseDisplay(state_->display);
}

bool OtherClient::Mapped() const {
  return state_->display && state_->window;
}
