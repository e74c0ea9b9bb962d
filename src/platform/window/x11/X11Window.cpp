#include "platform/window/x11/X11Window.h"

#include <unistd.h>

#include <algorithm>

#include "platform/base/ProgramIdentity.h"
#include "platform/base/Utf.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/window/WindowSystem.h"
#include "platform/window/x11/X11Display.h"
#include "platform/window/x11/X11Errors.h"
#include "platform/window/x11/X11ForeignSite.h"
#include "platform/window/x11/X11Properties.h"
#include "platform/window/x11/X11WindowIcon.h"

#include <X11/keysym.h>

namespace {

constexpr long EventMask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                           PointerMotionMask | EnterWindowMask | LeaveWindowMask | FocusChangeMask |
                           StructureNotifyMask | PropertyChangeMask;

Modifiers ModifiersOf(unsigned state) {
  Modifiers m;
  if (state & ShiftMask) m.flags |= Modifiers::LeftShift;
  if (state & ControlMask) m.flags |= Modifiers::LeftCtrl;
  if (state & Mod1Mask) m.flags |= Modifiers::LeftAlt;
  return m;
}

uint32_t ButtonsOf(unsigned state) {
  uint32_t b = 0;
  if (state & Button1Mask) b |= LeftButtonDown;
  if (state & Button2Mask) b |= MiddleButtonDown;
  if (state & Button3Mask) b |= RightButtonDown;
  return b;
}

// The _NET_WM_MOVERESIZE direction that calls a drag off.
constexpr long kMoveResizeCancel = 11;

// The _NET_WM_MOVERESIZE direction of each drag.
long Direction(DragEdge e) {
  switch (e) {
    case DragEdge::TopLeft:
      return 0;
    case DragEdge::Top:
      return 1;
    case DragEdge::TopRight:
      return 2;
    case DragEdge::Right:
      return 3;
    case DragEdge::BottomRight:
      return 4;
    case DragEdge::Bottom:
      return 5;
    case DragEdge::BottomLeft:
      return 6;
    case DragEdge::Left:
      return 7;
    case DragEdge::Move:
      return 8;
  }
  return 8;
}

}  // namespace

X11Window::X11Window(X11Display& display, const WindowParams& params)
    : ::Window(NextWindowId()),
      display_(display),
      params_(params),
      image_(display.display(), display.root(), display.visual(), display.depth(), display.useShm()),
      bounds_(params.bounds),
      parent_(display.root()) {
  Display* d = display.display();
  const X11Atoms& a = display.atoms();
  XSetWindowAttributes attrs{};
  attrs.colormap = display.colormap();
  attrs.border_pixel = 0;
  attrs.background_pixmap = XNone;
  attrs.override_redirect = params.kind != WindowKind::Normal;
  attrs.event_mask = EventMask;
  xid_ = XCreateWindow(d, display.root(), bounds_.Left, bounds_.Top, unsigned(std::max(1, bounds_.Width())),
                       unsigned(std::max(1, bounds_.Height())), 0, display.depth(), InputOutput,
                       display.visual(),
                       CWColormap | CWBorderPixel | CWBackPixmap | CWOverrideRedirect | CWEventMask, &attrs);

  Atom protocols[] = {a.WM_DELETE_WINDOW, a.WM_TAKE_FOCUS, a.NET_WM_PING};
  XSetWMProtocols(d, xid_, protocols, 3);
  XWMHints* hints = XAllocWMHints();
  hints->flags = InputHint | StateHint;
  hints->input = XTrue;
  hints->initial_state = NormalState;
  XSetWMHints(d, xid_, hints);
  XFree(hints);
  WriteSizeHints();
  std::string name = Program().command, cls = Program().windowClass;
  XClassHint classHint{name.data(), cls.data()};
  if (!name.empty() || !cls.empty()) XSetClassHint(d, xid_, &classHint);
  long pid = getpid();
  SetCardinalProperty(d, xid_, a.NET_WM_PID, XA_CARDINAL, {pid});
  SetCardinalProperty(d, xid_, a.MOTIF_WM_HINTS, a.MOTIF_WM_HINTS, {2, 0, 0, 0, 0});  // decorations: none
  Atom type = params.kind == WindowKind::Normal  ? a.NET_WM_WINDOW_TYPE_NORMAL
              : params.kind == WindowKind::Popup ? a.NET_WM_WINDOW_TYPE_POPUP_MENU
                                                 : a.NET_WM_WINDOW_TYPE_TOOLTIP;
  SetCardinalProperty(d, xid_, a.NET_WM_WINDOW_TYPE, XA_ATOM, {long(type)});
  if (params.owner)
    if (X11Window* owner = display.FindId(params.owner)) XSetTransientForHint(d, xid_, owner->xid());
  if (params.stayOnTop) SetCardinalProperty(d, xid_, a.NET_WM_STATE, XA_ATOM, {long(a.NET_WM_STATE_ABOVE)});
  SetTitle(params.title);
  mapRetry_.SetEnabled(false);
  mapRetry_.OnTimer = [this] { MapRetry(); };

  display.Register(this);
  display.Flush();
}

void X11Window::OpenInputContext() {
  if (icTried_ || params_.kind != WindowKind::Normal) return;
  icTried_ = true;
  XIM im = display_.im();
  if (!im) return;
  Display* d = display_.display();
  // Over-the-spot when the input method offers it, so SetImeSpot places its window.
  XIMStyles* styles = nullptr;
  bool spot = false;
  if (!XGetIMValues(im, XNQueryInputStyle, &styles, nullptr) && styles) {
    for (int i = 0; i < styles->count_styles; ++i)
      if (styles->supported_styles[i] == (XIMPreeditPosition | XIMStatusNothing)) spot = true;
    XFree(styles);
  }
  if (spot) {
    XPoint origin{0, 0};
    XVaNestedList pre = XVaCreateNestedList(0, XNSpotLocation, &origin, nullptr);
    ic_ = XCreateIC(im, XNInputStyle, XIMPreeditPosition | XIMStatusNothing, XNClientWindow, xid_,
                    XNFocusWindow, xid_, XNPreeditAttributes, pre, nullptr);
    XFree(pre);
    icSpot_ = ic_ != nullptr;
  }
  if (!ic_)
    ic_ = XCreateIC(im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, xid_,
                    XNFocusWindow, xid_, nullptr);
  if (ic_) {
    unsigned long filter = 0;
    XGetICValues(ic_, XNFilterEvents, &filter, nullptr);
    XSelectInput(d, xid_, EventMask | long(filter));
  }
  display_.Flush();
}

X11Window::~X11Window() {
  Display* d = display_.display();
  if (captured_ || drag_.active || popupGrabbed_) XUngrabPointer(d, XCurrentTime);
  display_.Unregister(this);
  if (ic_) XDestroyIC(ic_);
  XDestroyWindow(d, xid_);
  FreeWmHintsIcon(d, hintsIcon_);
  // Freeing the image waits on the server, which may read other windows'
  // events into Xlib's queue: the flush below sees that they get handled.
  image_.Resize(0, 0);
  display_.Flush();
}

std::unique_ptr<ForeignSite> X11Window::CreateForeignSite(const TRect& client) {
  return std::make_unique<X11ForeignSite>(display_, *this, client);
}

void X11Window::EmitEvent(const WindowEvent& e) {
  if (const auto* activate = std::get_if<ActivateEvent>(&e)) {
    // Copied: a site may go while it is told.
    const std::set<X11ForeignSite*> sites = sites_;
    for (X11ForeignSite* site : sites)
      if (sites_.count(site)) site->HostActivated(activate->active);
  }
  Emit(e);
}

void X11Window::Present(const TBitmap32& pixels, TPoint position, const TRect* dirty, uint8_t alpha) {
  if (dirty) {
    PresentParts(pixels, position, {*dirty}, alpha);
    return;
  }
  PresentParts(pixels, position, {pixels.BoundsRect()}, alpha);
}

void X11Window::PresentParts(const TBitmap32& pixels, TPoint position, const std::vector<TRect>& parts,
                             uint8_t alpha) {
  Put(pixels, position, &parts, alpha, false);
}

void X11Window::PresentStraight(const TBitmap32& straight, TPoint position, const std::vector<TRect>* parts,
                                uint8_t alpha) {
  Put(straight, position, parts, alpha, true);
}

void X11Window::Put(const TBitmap32& pixels, TPoint position, const std::vector<TRect>* parts, uint8_t alpha,
                    bool premultiply) {
  int w = pixels.Width(), h = pixels.Height();
  if (w <= 0 || h <= 0) return;
  const std::vector<TRect> areas = PresentedAreas({w, h}, parts, image_.Width() != w || image_.Height() != h);
  image_.Resize(w, h);
  for (const TRect& area : areas) {
    if (!premultiply && alpha == 255) {
      image_.WriteAsIs(pixels.PixelPtr(0, 0), w, h, area);
      continue;
    }
    const size_t n = size_t(area.Width());
    image_.Write(area, [&](int y, uint32_t* row) {
      if (premultiply) {
        // Straight into the picture's row, then scaled there.
        PremultiplyRow(pixels.PixelPtr(area.Left, y), row, n);
        if (alpha != 255) ApplyConstantAlpha(row, row, n, alpha);
      } else {
        ApplyConstantAlpha(pixels.PixelPtr(area.Left, y), row, n, alpha);
      }
    });
  }
  TRect target{position.X, position.Y, position.X + w, position.Y + h};
  if (target != bounds_) SetBounds(target);
  // The server takes the requests in order: each area shown has its puts before it.
  for (const TRect& area : areas) image_.Show(xid_, area);
  display_.Flush();
}

void X11Window::SetBounds(const TRect& b) {
  TRect old = bounds_;
  bounds_ = b;
  // The program may give the window a size the user may not (a show animation,
  // a maximise): the window manager must not hold it to the limits meanwhile.
  // Compared with what the hints say, not with the last size: a notice of an
  // earlier size may have come in since the hints were written.
  if (HasSizeLimits() && KeepsToLimits({b.Width(), b.Height()}) != limitsInHints_) WriteSizeHints();
  XMoveResizeWindow(display_.display(), xid_, b.Left, b.Top, unsigned(std::max(1, b.Width())),
                    unsigned(std::max(1, b.Height())));
  const bool moved = old.Left != b.Left || old.Top != b.Top;
  if (moved && visible_ && !iconic_ && parent_ != display_.root() && display_.WmPlacesOnlyOnMap())
    MapAgainAt();
  display_.Flush();
  if (moved) Emit(MoveEvent{{b.Left, b.Top}});
  if (old.Width() != b.Width() || old.Height() != b.Height())
    Emit(SizeEvent{{b.Width(), b.Height()}, iconic_ ? SizeState::Iconified : SizeState::Restored});
}

void X11Window::Configured(TRect b) {
  TRect old = bounds_;
  bounds_ = b;
  if (old.Left != b.Left || old.Top != b.Top) Emit(MoveEvent{{b.Left, b.Top}});
  if (old.Width() != b.Width() || old.Height() != b.Height())
    Emit(SizeEvent{{b.Width(), b.Height()}, iconic_ ? SizeState::Iconified : SizeState::Restored});
}

bool X11Window::RootPosition(TPoint& at) const {
  XWindowId child;
  return XTranslateCoordinates(display_.display(), xid_, display_.root(), 0, 0, &at.X, &at.Y, &child);
}

void X11Window::FollowPosition() {
  if (remapping_) return;  // the old frame's place; the map to come sets the new one
  TPoint at;
  if (RootPosition(at)) Configured({at.X, at.Y, at.X + bounds_.Width(), at.Y + bounds_.Height()});
}

void X11Window::WatchFrames() {
  std::vector<XWindowId> frames;
  Display* d = display_.display();
  X11ErrorTrap trap(d);  // the window manager may drop a frame meanwhile
  for (XWindowId w = parent_; w != display_.root() && w != XNone && frames.size() < 16;) {
    frames.push_back(w);
    XWindowId root = XNone, parent = XNone, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &count)) break;
    if (children) XFree(children);
    w = parent;
  }
  display_.WatchFrames(*this, frames);
}

void X11Window::FrameChanged(const XEvent& e) {
  // A frame that went elsewhere or away changes the windows to watch.
  if (e.type == ReparentNotify || e.type == DestroyNotify) WatchFrames();
  if (e.type == ConfigureNotify || e.type == ReparentNotify) FollowPosition();
}

void X11Window::MapAgainAt() {
  if (remapping_) return;  // the map to come takes the latest place
  remapping_ = true;
  remapMapped_ = false;
  activateOnMap_ = activateOnMap_ || IsActive();
  XWithdrawWindow(display_.display(), xid_, display_.screen());
}

// Mapped once the window manager has let go of the window (given it back to
// the root), else it would take the map for the old frame.
void X11Window::MapAgainNow() {
  if (remapMapped_) return;
  remapMapped_ = true;
  if (!visible_ || iconic_) {
    remapping_ = remapMapped_ = false;
    return;
  }
  Display* d = display_.display();
  WriteSizeHints();
  // It takes the place to map at from the window's last configure notice;
  // inside its frame a move would go to it as a request it answers with the
  // old place, so the move bypasses it this once.
  XSetWindowAttributes attrs{};
  attrs.override_redirect = XTrue;
  XChangeWindowAttributes(d, xid_, CWOverrideRedirect, &attrs);
  XMoveResizeWindow(d, xid_, bounds_.Left, bounds_.Top, unsigned(std::max(1, bounds_.Width())),
                    unsigned(std::max(1, bounds_.Height())));
  attrs.override_redirect = XFalse;
  XChangeWindowAttributes(d, xid_, CWOverrideRedirect, &attrs);
  XMapRaised(d, xid_);
  display_.Flush();
}

void X11Window::Show(bool activate) {
  Display* d = display_.display();
  if (visible_) {
    Raise();
    if (activate) Activate();
    return;
  }
  if (params_.kind == WindowKind::Normal) {
    // A user time of 0 asks the window manager not to focus the new window.
    long t = activate ? long(display_.UserTime()) : 0;
    SetCardinalProperty(d, xid_, display_.atoms().NET_WM_USER_TIME, XA_CARDINAL, {t});
  }
  activateOnMap_ = activate && params_.kind == WindowKind::Normal;
  // The window manager drops a window's states when it is withdrawn; one
  // kept on top is so again each time it is mapped, not only the first.
  if (params_.stayOnTop)
    SetCardinalProperty(d, xid_, display_.atoms().NET_WM_STATE, XA_ATOM,
                        {long(display_.atoms().NET_WM_STATE_ABOVE)});
  visible_ = true;
  wmTook_ = false;
  XMapRaised(d, xid_);
  display_.Flush();
  WatchMap();
  Emit(ShowEvent{true});
}

void X11Window::WatchMap() {
  if (params_.kind != WindowKind::Normal) return;  // never redirected: mapped at once
  mapRetry_.SetInterval(250);
  mapRetry_.SetEnabled(true);
}

void X11Window::MapRetry() {
  // Hidden, taken, being mapped anew, or minimised with no window manager (unmapped on purpose).
  if (!visible_ || wmTook_ || remapping_ || (iconic_ && !display_.HasWindowManager())) {
    mapRetry_.SetEnabled(false);
    return;
  }
  XWindowAttributes attrs{};
  if (XGetWindowAttributes(display_.display(), xid_, &attrs) && attrs.map_state != IsUnmapped) {
    mapRetry_.SetEnabled(false);
    return;
  }
  XMapRaised(display_.display(), xid_);
  display_.Flush();
  mapRetry_.SetInterval(std::min(2000u, mapRetry_.Interval() * 2));
}

void X11Window::Hide() {
  if (!visible_) return;
  visible_ = false;
  mapRetry_.SetEnabled(false);
  remapping_ = remapMapped_ = false;
  activateOnMap_ = false;
  wmTook_ = iconifyWhenTaken_ = false;
  UngrabPointer();
  if (captured_) ReleaseCapture();
  XWithdrawWindow(display_.display(), xid_, display_.screen());
  display_.Flush();
  Emit(ShowEvent{false});
}

void X11Window::Raise() {
  XRaiseWindow(display_.display(), xid_);
  display_.Flush();
}

void X11Window::SetNetState(Atom state, bool on) {
  display_.SendToRoot(xid_, display_.atoms().NET_WM_STATE, on ? 1 : 0, long(state), 0, 1);
}

void X11Window::SetStayOnTop(bool on) {
  params_.stayOnTop = on;
  if (visible_) {
    SetNetState(display_.atoms().NET_WM_STATE_ABOVE, on);
  } else if (on) {
    SetCardinalProperty(display_.display(), xid_, display_.atoms().NET_WM_STATE, XA_ATOM,
                        {long(display_.atoms().NET_WM_STATE_ABOVE)});
  } else {
    XDeleteProperty(display_.display(), xid_, display_.atoms().NET_WM_STATE);
  }
  if (on) XRaiseWindow(display_.display(), xid_);
  display_.Flush();
}

void X11Window::SetIconic(bool iconic) {
  if (iconic_ == iconic) return;
  iconic_ = iconic;
  Emit(SizeEvent{{bounds_.Width(), bounds_.Height()}, iconic ? SizeState::Iconified : SizeState::Restored});
}

void X11Window::Iconify() {
  if (iconic_ || params_.kind != WindowKind::Normal) return;
  if (display_.HasWindowManager() && visible_ && !wmTook_) {
    // Just mapped: the window manager would drop the request for a window it
    // has not taken yet, and the window would stay open.
    iconifyWhenTaken_ = true;
  } else if (display_.HasWindowManager()) {
    XIconifyWindow(display_.display(), xid_, display_.screen());  // WM_CHANGE_STATE to the window manager
  } else {
    XUnmapWindow(display_.display(), xid_);
  }
  display_.Flush();
  SetIconic(true);
}

void X11Window::Restore() {
  if (!iconic_) return;
  iconifyWhenTaken_ = false;
  XMapRaised(display_.display(), xid_);
  activateOnMap_ = true;
  display_.Flush();
  SetIconic(false);
}

void X11Window::Activate() {
  if (params_.kind != WindowKind::Normal || !visible_) return;
  Display* d = display_.display();
  if (display_.WmSupports(display_.atoms().NET_ACTIVE_WINDOW)) {
    X11Window* current = display_.ActiveWindow();
    display_.SendToRoot(xid_, display_.atoms().NET_ACTIVE_WINDOW, 1, long(display_.UserTime()),
                        current ? long(current->xid()) : 0);
    return;
  }
  XWindowAttributes attrs;
  if (!XGetWindowAttributes(d, xid_, &attrs) || attrs.map_state != IsViewable) {
    activateOnMap_ = true;  // focus can go only to a viewable window
    display_.Flush();
    return;
  }
  XRaiseWindow(d, xid_);
  XSetInputFocus(d, xid_, RevertToParent, display_.UserTime());
  display_.Flush();
}

void X11Window::BringToFront() {
  if (params_.kind != WindowKind::Normal || !visible_) return;
  Restore();
  if (!display_.WmSupports(display_.atoms().NET_ACTIVE_WINDOW)) {
    Raise();
    Activate();
    return;
  }
  // Source 2: a pager's request, made for the user. The window manager has
  // handled a map asked for just before, as it reads its requests in order.
  X11Window* current = display_.ActiveWindow();
  display_.SendToRoot(xid_, display_.atoms().NET_ACTIVE_WINDOW, 2, long(display_.UserTime()),
                      current ? long(current->xid()) : 0);
  display_.Flush();
}

bool X11Window::IsActive() const {
  return display_.ActiveWindow() == this;
}

void X11Window::BeginDrag(DragEdge edge) {
  // Asked already: every move until the window manager takes the pointer
  // would ask again, and a second request can restart or end its drag.
  if (wmDragPending_) return;
  Display* d = display_.display();
  XWindowId rootReturn, child;
  int rx, ry, wx, wy;
  unsigned mask;
  if (!XQueryPointer(d, display_.root(), &rootReturn, &child, &rx, &ry, &wx, &wy, &mask)) return;
  display_.Flush();
  if (!(mask & (Button1Mask | Button2Mask | Button3Mask))) return;  // a drag follows a held button
  if (display_.WmSupports(display_.atoms().NET_WM_MOVERESIZE)) {
    // The window manager takes the pointer over; our implicit grab must end first.
    EndPointerGrab(display_.UserTime());
    buttons_ = 0;
    long button = (mask & Button1Mask) ? 1 : (mask & Button2Mask) ? 2 : 3;
    display_.SendToRoot(xid_, display_.atoms().NET_WM_MOVERESIZE, rx, ry, Direction(edge), button, 1);
    wmDragPending_ = true;
    return;
  }
  // No window manager to ask: follow the pointer ourselves until the release.
  if (XGrabPointer(d, xid_, XFalse, ButtonReleaseMask | PointerMotionMask, GrabModeAsync, GrabModeAsync,
                   XNone, XNone, XCurrentTime) != GrabSuccess)
    return;
  drag_ = {true, edge, {rx, ry}, bounds_};
  popupGrabbed_ = false;  // the drag's grab took its place
  display_.Flush();
}

void X11Window::DragMotion(int xRoot, int yRoot) {
  SetBounds(DraggedBounds(drag_.startBounds, drag_.edge, xRoot - drag_.start.X, yRoot - drag_.start.Y));
}

void X11Window::SetCapture() {
  if (captured_) return;
  captured_ = XGrabPointer(
                  display_.display(), xid_, XFalse,
                  ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask,
                  GrabModeAsync, GrabModeAsync, XNone, XNone, XCurrentTime) == GrabSuccess;
  if (captured_) popupGrabbed_ = false;  // the capture took the pop-up grab's place
  display_.Flush();
}

void X11Window::ReleaseCapture() {
  if (!captured_ && !buttons_) return;
  captured_ = false;
  buttons_ = 0;
  EndPointerGrab(XCurrentTime);
  TakePopupGrab();
  display_.Flush();
}

void X11Window::EndPointerGrab(Time t) {
  XUngrabPointer(display_.display(), t);
  popupGrabbed_ = false;
}

void X11Window::GrabPointer() {
  popupGrabWanted_ = true;
  TakePopupGrab();
}

void X11Window::UngrabPointer() {
  popupGrabWanted_ = false;
  if (!popupGrabbed_) return;
  EndPointerGrab(XCurrentTime);
  display_.Flush();
}

void X11Window::LosePopupGrab() {
  if (!WantsPopupGrab()) return;
  UngrabPointer();
  Emit(CaptureLostEvent{});
}

void X11Window::TakePopupGrab() {
  if (!popupGrabWanted_ || popupGrabbed_ || !visible_ || captured_ || drag_.active) return;
  // The press that opened the pop-up keeps its release going where it began
  // (a control there may hold the capture); the grab follows the release.
  if (display_.ButtonsHeld()) return;
  // owner_events: our own windows keep getting their input; what lands
  // elsewhere is reported to this window, relative to it.
  popupGrabbed_ =
      XGrabPointer(display_.display(), xid_, XTrue, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                   GrabModeAsync, GrabModeAsync, XNone, XNone, XCurrentTime) == GrabSuccess;
  display_.Flush();
}

void X11Window::SetCursor(CursorShape shape) {
  XDefineCursor(display_.display(), xid_, display_.CursorFor(shape));
  display_.Flush();
}

void X11Window::SetImeSpot(const TRect& caret) {
  if (!icSpot_) return;
  XPoint spot{short(caret.Left), short(caret.Bottom)};
  XVaNestedList pre = XVaCreateNestedList(0, XNSpotLocation, &spot, nullptr);
  XSetICValues(ic_, XNPreeditAttributes, pre, nullptr);
  XFree(pre);
  display_.Flush();
}

void X11Window::SetTitle(const std::string& title) {
  params_.title = title;
  Display* d = display_.display();
  SetByteProperty(d, xid_, display_.atoms().NET_WM_NAME, display_.atoms().UTF8_STRING, title);
  XStoreName(d, xid_, title.c_str());
  display_.Flush();
}

void X11Window::SetIcon(const std::vector<TBitmap32>& sizes) {
  SetNetWmIcon(display_.display(), xid_, sizes);
  hintsIcon_ = SetWmHintsIcon(display_.display(), xid_, sizes, hintsIcon_);
  display_.Flush();
}

PointerState X11Window::StateOf(int x, int y, int xRoot, int yRoot, unsigned state, Time t) const {
  PointerState s;
  s.client = {x, y};
  s.screen = {xRoot, yRoot};
  s.time = uint32_t(t);
  s.mods = ModifiersOf(state);
  s.buttons = ButtonsOf(state);
  return s;
}

void X11Window::Key(XKeyEvent& e) {
  display_.SetLastTime(e.time);
  bool down = e.type == KeyPress;
  KeySym sym = XLookupKeysym(&e, 0);
  if ((e.state & Mod2Mask) && sym >= XK_KP_Space && sym <= XK_KP_Delete) {
    // Num Lock on: the keypad types digits.
    KeySym shifted = XLookupKeysym(&e, 1);
    if ((shifted >= XK_KP_0 && shifted <= XK_KP_9) || shifted == XK_KP_Decimal) sym = shifted;
  }
  bool repeat = false;
  if (down)
    repeat = !keysDown_.insert(e.keycode).second;
  else
    keysDown_.erase(e.keycode);
  std::weak_ptr<int> alive = alive_;
  Emit(KeyEvent{uint32_t(sym), down, repeat, ModifiersOf(e.state), uint32_t(e.time)});
  if (alive.expired() || !down || sym == XK_Delete || sym == XK_KP_Delete) return;
  if ((e.state & Mod1Mask) && !(e.state & ControlMask)) return;  // Alt shortcuts type nothing

  OpenInputContext();  // a key before any focus notice
  std::string text;
  char buf[64];
  KeySym ignored;
  if (ic_) {
    int status = 0;
    int n = Xutf8LookupString(ic_, &e, buf, sizeof buf, &ignored, &status);
    if (status == XBufferOverflow) {
      std::string big(size_t(n) + 1, '\0');
      n = Xutf8LookupString(ic_, &e, big.data(), int(big.size()), &ignored, &status);
      text.assign(big.data(), size_t(std::max(0, n)));
    } else if (status == XLookupChars || status == XLookupBoth) {
      text.assign(buf, size_t(std::max(0, n)));
    }
  } else {
    int n = XLookupString(&e, buf, sizeof buf, &ignored, nullptr);
    for (int i = 0; i < n; ++i) AppendUtf8(text, char32_t(uint8_t(buf[i])));  // Latin-1
  }
  std::u16string units = Utf8ToUtf16(text);
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size())
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    Emit(CharEvent{c});
    if (alive.expired()) return;
  }
}

void X11Window::Handle(XEvent& e) {
  Display* d = display_.display();
  switch (e.type) {
    case ConfigureNotify: {
      if (remapping_) break;  // the old frame's place; the map to come sets the new one
      if (e.xconfigure.send_event) {
        // Sent by a client: the window manager's notice that it moved the
        // frame (its size says nothing), or anyone's. The server says where.
        FollowPosition();
        break;
      }
      // The server's own: the size, and the place in the parent, which is
      // the window manager's frame once it has taken the window.
      TPoint at{e.xconfigure.x, e.xconfigure.y};
      if (parent_ != display_.root() && !RootPosition(at)) at = {bounds_.Left, bounds_.Top};
      Configured({at.X, at.Y, at.X + e.xconfigure.width, at.Y + e.xconfigure.height});
      break;
    }
    case ReparentNotify:
      if (e.xreparent.window != xid_) break;
      parent_ = e.xreparent.parent;
      WatchFrames();
      FollowPosition();
      break;
    case MapNotify:
      mapRetry_.SetEnabled(false);
      if (remapping_ && remapMapped_) {
        remapping_ = remapMapped_ = false;
        FollowPosition();
      }
      TakePopupGrab();  // not viewable until now
      if (activateOnMap_) {
        activateOnMap_ = false;
        Activate();
      }
      break;
    case PropertyNotify:
      if (e.xproperty.atom == display_.atoms().WM_STATE && remapping_) {
        // Withdrawn: the window manager has let go of it.
        auto state = display_.CardinalProperty(xid_, display_.atoms().WM_STATE, display_.atoms().WM_STATE);
        if (e.xproperty.state == PropertyDelete || (!state.empty() && state[0] == WithdrawnState))
          MapAgainNow();
      } else if (e.xproperty.atom == display_.atoms().WM_STATE && e.xproperty.state == PropertyNewValue) {
        auto state = display_.CardinalProperty(xid_, display_.atoms().WM_STATE, display_.atoms().WM_STATE);
        if (state.empty() || state[0] == WithdrawnState) break;
        wmTook_ = true;
        mapRetry_.SetEnabled(false);
        if (iconifyWhenTaken_ && state[0] == NormalState) {
          iconifyWhenTaken_ = false;
          XIconifyWindow(display_.display(), xid_, display_.screen());
          display_.Flush();
          break;  // still iconic, as the program asked
        }
        iconifyWhenTaken_ = false;
        SetIconic(state[0] == IconicState);
      } else if (e.xproperty.atom == display_.atoms().NET_WM_STATE && display_.HasWindowManager()) {
        // Window managers that keep iconified windows mapped say so here only.
        auto states = display_.CardinalProperty(xid_, display_.atoms().NET_WM_STATE, XA_ATOM);
        bool hidden = std::find(states.begin(), states.end(),
                                uint32_t(display_.atoms().NET_WM_STATE_HIDDEN)) != states.end();
        if (hidden) SetIconic(true);
      }
      break;
    case ButtonPress: {
      display_.SetLastTime(e.xbutton.time);
      wmDragPending_ = false;
      PointerState s = StateOf(e.xbutton.x, e.xbutton.y, e.xbutton.x_root, e.xbutton.y_root, e.xbutton.state,
                               e.xbutton.time);
      // A press off our windows, reported through the pop-up grab, starts no
      // implicit grab of ours.
      unsigned held = buttons_;
      std::weak_ptr<int> alive = alive_;
      bool outside = !TRect{0, 0, bounds_.Width(), bounds_.Height()}.Contains(s.client);
      switch (e.xbutton.button) {
        case Button1:
          buttons_ |= LeftButtonDown;
          Emit(MouseButtonEvent{s, MouseButton::Left, true});
          break;
        case Button2:
          buttons_ |= MiddleButtonDown;
          Emit(MouseButtonEvent{s, MouseButton::Middle, true});
          break;
        case Button3:
          buttons_ |= RightButtonDown;
          Emit(MouseButtonEvent{s, MouseButton::Right, true});
          break;
        // 4 and 5 turn the wheel; 6 and 7 tilt it sideways, which nothing scrolls by.
        case Button4:
          Emit(MouseWheelEvent{s, 120});
          break;
        case Button5:
          Emit(MouseWheelEvent{s, -120});
          break;
      }
      if (outside && !alive.expired()) buttons_ = held;
      break;
    }
    case ButtonRelease: {
      display_.SetLastTime(e.xbutton.time);
      if (wmDragPending_) {
        // Released before the window manager took the pointer: it would start
        // the drag with no button held and leave the window stuck to the
        // pointer. Call it off; the release ends the drag as it would have.
        wmDragPending_ = false;
        display_.SendToRoot(xid_, display_.atoms().NET_WM_MOVERESIZE, e.xbutton.x_root, e.xbutton.y_root,
                            kMoveResizeCancel, long(e.xbutton.button), 1);
        display_.Flush();
        break;
      }
      if (drag_.active) {
        drag_.active = false;
        XUngrabPointer(d, e.xbutton.time);
        TakePopupGrab();
        display_.Flush();
        break;
      }
      TakePopupGrab();  // another program's grab may be over now
      PointerState s = StateOf(e.xbutton.x, e.xbutton.y, e.xbutton.x_root, e.xbutton.y_root, e.xbutton.state,
                               e.xbutton.time);
      MouseButton b;
      uint32_t bit;
      switch (e.xbutton.button) {
        case Button1:
          b = MouseButton::Left, bit = LeftButtonDown;
          break;
        case Button2:
          b = MouseButton::Middle, bit = MiddleButtonDown;
          break;
        case Button3:
          b = MouseButton::Right, bit = RightButtonDown;
          break;
        default:
          return;
      }
      buttons_ &= ~bit;
      Emit(MouseButtonEvent{s, b, false});
      break;
    }
    case MotionNotify:
      TakePopupGrab();
      if (drag_.active) {
        DragMotion(e.xmotion.x_root, e.xmotion.y_root);
        break;
      }
      Emit(MouseMoveEvent{StateOf(e.xmotion.x, e.xmotion.y, e.xmotion.x_root, e.xmotion.y_root,
                                  e.xmotion.state, e.xmotion.time)});
      break;
    case LeaveNotify:
      if (e.xcrossing.mode == NotifyGrab) wmDragPending_ = false;  // the window manager has the pointer
      if (e.xcrossing.detail != NotifyInferior && !drag_.active) Emit(MouseLeaveEvent{});
      break;
    case KeyPress:
    case KeyRelease:
      // An embedded window has the keys, as it would in a window of its own.
      for (X11ForeignSite* site : sites_)
        if (site->ForwardKey(e.xkey)) return;
      Key(e.xkey);
      break;
    case ClientMessage: {
      const X11Atoms& a = display_.atoms();
      if (Atom(e.xclient.message_type) != a.WM_PROTOCOLS) break;
      Atom what = Atom(e.xclient.data.l[0]);
      if (what == a.WM_DELETE_WINDOW) {
        Emit(CloseEvent{});
      } else if (what == a.WM_TAKE_FOCUS) {
        if (params_.kind == WindowKind::Normal) {
          // The offer may cross the window's minimising; the server then
          // refuses the focus, which is no fault of ours.
          X11ErrorTrap trap(d);
          XSetInputFocus(d, xid_, RevertToParent, Time(e.xclient.data.l[1]));
          trap.Failed();
        }
        display_.Flush();
      } else if (what == a.NET_WM_PING) {
        XEvent reply = e;
        reply.xclient.window = display_.root();
        XSendEvent(d, display_.root(), XFalse, SubstructureNotifyMask | SubstructureRedirectMask, &reply);
        display_.Flush();
      }
      break;
    }
  }
}

void X11Window::WriteSizeHints() {
  XSizeHints* size = XAllocSizeHints();
  // We place our windows ourselves.
  size->flags = PPosition | USPosition;
  size->x = bounds_.Left;
  size->y = bounds_.Top;
  const TSize min = MinSize(), max = MaxSize();
  // Limits the window's own size breaks are left out until it keeps to them again.
  const bool within = KeepsToLimits({bounds_.Width(), bounds_.Height()});
  limitsInHints_ = within && HasSizeLimits();
  if (within && (min.cx > 0 || min.cy > 0)) {
    size->flags |= PMinSize;
    size->min_width = std::max(1, int(min.cx));
    size->min_height = std::max(1, int(min.cy));
  }
  if (within && (max.cx > 0 || max.cy > 0)) {
    // A limit given one way only leaves the other as large as X allows.
    size->flags |= PMaxSize;
    size->max_width = max.cx > 0 ? int(max.cx) : 32767;
    size->max_height = max.cy > 0 ? int(max.cy) : 32767;
  }
  XSetWMNormalHints(display_.display(), xid_, size);
  XFree(size);
}

bool X11Window::KeepsToLimits(TSize size) const {
  const TSize min = MinSize(), max = MaxSize();
  return (min.cx <= 0 || size.cx >= min.cx) && (min.cy <= 0 || size.cy >= min.cy) &&
         (max.cx <= 0 || size.cx <= max.cx) && (max.cy <= 0 || size.cy <= max.cy);
}

bool X11Window::HasSizeLimits() const {
  const TSize min = MinSize(), max = MaxSize();
  return min.cx > 0 || min.cy > 0 || max.cx > 0 || max.cy > 0;
}

void X11Window::SetSizeLimits(TSize min, TSize max) {
  if (min == MinSize() && max == MaxSize()) return;
  ::Window::SetSizeLimits(min, max);
  WriteSizeHints();
  display_.Flush();
}
