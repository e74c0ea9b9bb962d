/*
 * Puts a plain coloured window on the screen over an X connection of its own, so the server sees a
 * separate client. The connection stays open for recolouring and closes with the object; if it
 * cannot be opened, the methods do nothing.
 */
#include "OtherProgramWindow.h"

#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

OtherProgramWindow::OtherProgramWindow(const std::string& name, TRect r, uint32_t rgb) {
  Display* d = XOpenDisplay(name.c_str());
  display_ = d;
  if (!d) return;
  Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), r.Left, r.Top, unsigned(r.Width()),
                                 unsigned(r.Height()), 0, 0, rgb);
  XSizeHints hints{};
  // Marks place and size as the user's choice, which window managers usually respect.
  hints.flags = USPosition | USSize;
  hints.x = r.Left;
  hints.y = r.Top;
  hints.width = r.Width();
  hints.height = r.Height();
  XSetWMNormalHints(d, w, &hints);
  // The parent's process id, so the window does not pass as this process's own.
  const unsigned long pid = static_cast<unsigned long>(getppid());
  XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  XStoreName(d, w, "other program");
  XMapWindow(d, w);
  XSync(d, False);
  id_ = w;
}

OtherProgramWindow::~OtherProgramWindow() {
  if (!display_) return;
  auto* d = static_cast<Display*>(display_);
  XDestroyWindow(d, Window(id_));
  XCloseDisplay(d);
}

void OtherProgramWindow::Recolour(uint32_t rgb) {
  if (!display_) return;
  auto* d = static_cast<Display*>(display_);
  XSetWindowBackground(d, Window(id_), rgb);
  XClearWindow(d, Window(id_));
  XSync(d, False);
}
