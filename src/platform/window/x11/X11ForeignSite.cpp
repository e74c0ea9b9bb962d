/*
 * Hosts another program's window inside one of ours by the XEmbed protocol: a socket window is
 * made in the host window, and the first window created in or moved into it becomes the plug. The
 * socket's events adopt, resize and release the plug, while the plug's own events report its
 * property changes and its end. Adoption sizes the plug, sends the opening messages and maps it as
 * its XEMBED_INFO asks; after that the host passes on activation and keys. The plug belongs to
 * another client and can vanish at any moment, so requests on it run under error traps.
 */
#include "platform/window/x11/X11ForeignSite.h"

#include <algorithm>

#include "platform/window/x11/X11Display.h"
#include "platform/window/x11/X11Errors.h"
#include "platform/window/x11/X11Window.h"

namespace {

// The XEmbed messages and flags this side uses.
enum : long {
  EmbedNotify = 0,
  EmbedWindowActivate = 1,
  EmbedWindowDeactivate = 2,
  EmbedRequestFocus = 3,
  EmbedFocusIn = 4,
  // From here on the values are no message codes: a detail sent with EmbedFocusIn, the version
  // sent with EmbedNotify, and a bit in the second item of XEMBED_INFO.
  EmbedFocusCurrent = 0,
  XEmbedVersion = 0,
  XEmbedMapped = 1,
};

}  // namespace

X11ForeignSite::X11ForeignSite(X11Display& display, X11Window& host, const TRect& client)
    : display_(display), host_(host), area_(client) {
  Display* d = display.display();
  // The plug comes with the screen's default visual; the socket has it too, so
  // the two match whatever visual the host window has.
  XSetWindowAttributes attrs{};
  attrs.background_pixel = WhitePixel(d, display.screen());
  // Set because the socket's depth may differ from the host's: the default border is copied from
  // the parent, and the server refuses that across depths.
  attrs.border_pixel = 0;
  attrs.colormap = DefaultColormap(d, display.screen());
  // Redirected: the plug's own moves, sizes and maps come to us as requests,
  // so it always fills the socket.
  attrs.event_mask = SubstructureNotifyMask | SubstructureRedirectMask | StructureNotifyMask;
  socket_ = XCreateWindow(d, host.xid(), client.Left, client.Top, unsigned(std::max(1, client.Width())),
                          unsigned(std::max(1, client.Height())), 0, DefaultDepth(d, display.screen()),
                          InputOutput, DefaultVisual(d, display.screen()),
                          CWBackPixel | CWBorderPixel | CWColormap | CWEventMask, &attrs);
  display.Watch(socket_, [this](XEvent& e) { SocketEvent(e); });
  XMapWindow(d, socket_);
  host.AddSite(this);
  display.Flush();
}

X11ForeignSite::~X11ForeignSite() {
  host_.RemoveSite(this);
  Display* d = display_.display();
  // Release is not used here, so OnEmbeddedChanged stays silent during destruction.
  if (plug_) {
    display_.Unwatch(plug_);
    X11ErrorTrap trap(d);
    // Back to the root, unmapped: the other program sees its window leave and ends it.
    XUnmapWindow(d, plug_);
    // Must come before the socket is destroyed, as destroying a window destroys its children too,
    // whichever client made them.
    XReparentWindow(d, plug_, display_.root(), 0, 0);
    XSync(d, XFalse);
  }
  display_.Unwatch(socket_);
  XDestroyWindow(d, socket_);
  display_.Flush();
}

std::string X11ForeignSite::DisplayName() const {
  return DisplayString(display_.display());
}

void X11ForeignSite::SetArea(const TRect& client) {
  area_ = client;
  Display* d = display_.display();
  const unsigned w = unsigned(std::max(1, client.Width())), h = unsigned(std::max(1, client.Height()));
  XMoveResizeWindow(d, socket_, client.Left, client.Top, w, h);
  if (plug_) FillSocket();
  display_.Flush();
}

void X11ForeignSite::FillSocket() {
  Display* d = display_.display();
  const int w = std::max(1, area_.Width()), h = std::max(1, area_.Height());
  X11ErrorTrap trap(d);
  XMoveResizeWindow(d, plug_, 0, 0, unsigned(w), unsigned(h));
  // Told even when nothing changed, as a refused request is answered.
  XEvent c{};
  c.xconfigure.type = ConfigureNotify;
  c.xconfigure.event = plug_;
  c.xconfigure.window = plug_;
  c.xconfigure.width = w;
  c.xconfigure.height = h;
  c.xconfigure.above = XNone;
  XSendEvent(d, plug_, XFalse, StructureNotifyMask, &c);
  display_.Flush();
}

void X11ForeignSite::SocketEvent(XEvent& e) {
  switch (e.type) {
    case CreateNotify:
      if (e.xcreatewindow.parent == socket_ && !plug_) Adopt(e.xcreatewindow.window);
      break;
    case ReparentNotify:
      if (e.xreparent.parent == socket_ && !plug_)
        Adopt(e.xreparent.window);
      else if (e.xreparent.window == plug_ && e.xreparent.parent != socket_)
        Release(false);
      break;
    case DestroyNotify:
      if (e.xdestroywindow.window == plug_) Release(true);
      break;
    case ConfigureRequest:
      // The geometry asked for is ignored: in an 800x600 area, a plug asking for 300x200 is set to
      // 800x600 again.
      if (e.xconfigurerequest.window == plug_) FillSocket();
      break;
    case MapRequest:
      if (e.xmaprequest.window == plug_) {
        // Forces FollowInfo past its no-change test, so a plug that unmapped itself can be mapped
        // again. If its flags say unmapped, the request is dropped.
        plugMapped_ = false;
        FollowInfo();
      }
      break;
    case ClientMessage:
      if (e.xclient.message_type == display_.atoms().XEMBED && e.xclient.data.l[1] == EmbedRequestFocus)
        Send(EmbedFocusIn, EmbedFocusCurrent);
      break;
    default:
      break;
  }
}

void X11ForeignSite::PlugEvent(XEvent& e) {
  if (e.type == PropertyNotify && e.xproperty.atom == display_.atoms().XEMBED_INFO) FollowInfo();
  // The socket's handler can report the same destruction; Release does nothing once plug_ is 0.
  if (e.type == DestroyNotify) Release(true);
}

void X11ForeignSite::Adopt(XWindowId plug) {
  plug_ = plug;
  Display* d = display_.display();
  X11ErrorTrap trap(d);
  // Selected before FollowInfo reads the property, so a change made after the read still arrives
  // as an event.
  XSelectInput(d, plug_, PropertyChangeMask | StructureNotifyMask);
  display_.Watch(plug_, [this](XEvent& e) { PlugEvent(e); });
  FillSocket();
  Send(EmbedNotify, 0, long(socket_), XEmbedVersion);
  if (host_.IsActive()) Send(EmbedWindowActivate);
  // The page is all there is in its window: it has the keys from the start.
  Send(EmbedFocusIn, EmbedFocusCurrent);
  FollowInfo();
  XSync(d, XFalse);
  // The calls above open traps of their own, which put this trap's code back when they end. A plug
  // already gone makes XSelectInput fail, and that error survives them to be seen here.
  if (trap.Failed()) {
    // It went before we could take it.
    display_.Unwatch(plug);
    plug_ = 0;
    return;
  }
  if (OnEmbeddedChanged) OnEmbeddedChanged(true);
}

void X11ForeignSite::Release(bool destroyed) {
  if (!plug_) return;
  display_.Unwatch(plug_);
  // A destroyed window's id is no longer valid, so only a plug that moved elsewhere has its events
  // deselected.
  if (!destroyed) {
    X11ErrorTrap trap(display_.display());
    XSelectInput(display_.display(), plug_, NoEventMask);
    display_.Flush();
  }
  plug_ = 0;
  plugMapped_ = false;
  // Comes last, when plug_ is already 0 and the socket can take another plug.
  if (OnEmbeddedChanged) OnEmbeddedChanged(false);
}

void X11ForeignSite::FollowInfo() {
  // _XEMBED_INFO: version and flags; without it the plug is taken as mapped.
  std::vector<uint32_t> info =
      display_.CardinalProperty(plug_, display_.atoms().XEMBED_INFO, display_.atoms().XEMBED_INFO);
  // Items {0, 1} mean mapped and {0, 0} unmapped; a lone {0} or an empty list counts as mapped.
  const bool mapped = info.size() < 2 || (info[1] & XEmbedMapped);
  if (mapped == plugMapped_) return;
  plugMapped_ = mapped;
  X11ErrorTrap trap(display_.display());
  if (mapped)
    XMapWindow(display_.display(), plug_);
  else
    XUnmapWindow(display_.display(), plug_);
  display_.Flush();
}

void X11ForeignSite::HostActivated(bool active) {
  if (!plug_) return;
  Send(active ? EmbedWindowActivate : EmbedWindowDeactivate);
  if (active) Send(EmbedFocusIn, EmbedFocusCurrent);
}

// True means the key was sent, not that the plug used it; false leaves the key to the caller.
bool X11ForeignSite::ForwardKey(const XKeyEvent& e) {
  if (!plug_ || !plugMapped_) return false;
  XEvent copy{};
  copy.xkey = e;
  copy.xkey.window = plug_;
  copy.xkey.subwindow = XNone;
  copy.xkey.send_event = XTrue;
  X11ErrorTrap trap(display_.display());
  // With an empty event mask the server delivers to the client that created the window, whatever
  // events it selected.
  XSendEvent(display_.display(), plug_, XFalse, NoEventMask, &copy);
  display_.Flush();
  return true;
}

void X11ForeignSite::Send(long message, long detail, long data1, long data2) {
  if (!plug_) return;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = plug_;
  e.xclient.message_type = display_.atoms().XEMBED;
  e.xclient.format = 32;
  // The slots are time, message, detail and two data values; SocketEvent reads the plug's own
  // messages by the same layout.
  e.xclient.data.l[0] = long(display_.lastTime());
  e.xclient.data.l[1] = message;
  e.xclient.data.l[2] = detail;
  e.xclient.data.l[3] = data1;
  e.xclient.data.l[4] = data2;
  X11ErrorTrap trap(display_.display());
  XSendEvent(display_.display(), plug_, XFalse, NoEventMask, &e);
  display_.Flush();
}
