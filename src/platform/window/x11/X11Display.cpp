#include "platform/window/x11/X11Display.h"

#include <poll.h>

#include <algorithm>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/runtime/EventLoop.h"
#include "platform/window/XSettings.h"
#include "platform/window/x11/X11Clipboard.h"
#include "platform/window/x11/X11Errors.h"
#include "platform/window/x11/X11Properties.h"
#include "platform/window/x11/X11Window.h"

#include <X11/keysym.h>

namespace {

// The current desktop's work area from _NET_WORKAREA (x, y, width and height
// for each desktop in turn) and _NET_CURRENT_DESKTOP. Any client can write
// them: nothing when they name no desktop of the list or a rectangle outside
// the X coordinate space.
std::optional<TRect> CurrentWorkArea(const std::vector<uint32_t>& areas,
                                     const std::vector<uint32_t>& current) {
  const size_t desktop = current.empty() ? 0 : current[0];
  if (desktop >= areas.size() / 4) return std::nullopt;
  const uint32_t x = areas[desktop * 4], y = areas[desktop * 4 + 1], w = areas[desktop * 4 + 2],
                 h = areas[desktop * 4 + 3];
  constexpr uint32_t kMost = SHRT_MAX;  // coordinates and sizes on the wire are 16-bit
  if (x > kMost || y > kMost || w == 0 || h == 0 || w > kMost || h > kMost) return std::nullopt;
  return TRect{int(x), int(y), int(x + w), int(y + h)};
}

// A process id as a window states it in _NET_WM_PID; 0 for none or one no process can have.
int ProcessIdOf(const std::vector<uint32_t>& items) {
  return !items.empty() && items[0] > 0 && items[0] <= uint32_t(INT_MAX) ? int(items[0]) : 0;
}

}  // namespace

void X11Atoms::Load(Display* d, int screen) {
  char cm[32], xsettings[32];
  std::snprintf(cm, sizeof cm, "_NET_WM_CM_S%d", screen);
  std::snprintf(xsettings, sizeof xsettings, "_XSETTINGS_S%d", screen);
  const char* names[] = {"WM_PROTOCOLS",
                         "WM_DELETE_WINDOW",
                         "WM_TAKE_FOCUS",
                         "WM_STATE",
                         "WM_CHANGE_STATE",
                         "_NET_WM_PING",
                         "_NET_WM_STATE",
                         "_NET_WM_STATE_ABOVE",
                         "_NET_WM_STATE_HIDDEN",
                         "_NET_ACTIVE_WINDOW",
                         "_NET_WM_MOVERESIZE",
                         "_NET_WM_WINDOW_TYPE",
                         "_NET_WM_WINDOW_TYPE_NORMAL",
                         "_NET_WM_WINDOW_TYPE_POPUP_MENU",
                         "_NET_WM_WINDOW_TYPE_TOOLTIP",
                         "_MOTIF_WM_HINTS",
                         "_NET_WM_PID",
                         "_NET_WM_NAME",
                         "UTF8_STRING",
                         "CLIPBOARD",
                         "TARGETS",
                         "INCR",
                         "TEXT",
                         "_NET_SUPPORTED",
                         "_NET_SUPPORTING_WM_CHECK",
                         "_NET_WORKAREA",
                         "_NET_CURRENT_DESKTOP",
                         "_NET_CLIENT_LIST_STACKING",
                         "_NET_WM_USER_TIME",
                         cm,
                         "SELECTION_DATA",
                         "SERVER_TIME",
                         xsettings,
                         "_XSETTINGS_SETTINGS",
                         "_XEMBED",
                         "_XEMBED_INFO",
                         "_NET_FRAME_EXTENTS"};
  Atom* slots[] = {&WM_PROTOCOLS,
                   &WM_DELETE_WINDOW,
                   &WM_TAKE_FOCUS,
                   &WM_STATE,
                   &WM_CHANGE_STATE,
                   &NET_WM_PING,
                   &NET_WM_STATE,
                   &NET_WM_STATE_ABOVE,
                   &NET_WM_STATE_HIDDEN,
                   &NET_ACTIVE_WINDOW,
                   &NET_WM_MOVERESIZE,
                   &NET_WM_WINDOW_TYPE,
                   &NET_WM_WINDOW_TYPE_NORMAL,
                   &NET_WM_WINDOW_TYPE_POPUP_MENU,
                   &NET_WM_WINDOW_TYPE_TOOLTIP,
                   &MOTIF_WM_HINTS,
                   &NET_WM_PID,
                   &NET_WM_NAME,
                   &UTF8_STRING,
                   &CLIPBOARD,
                   &TARGETS,
                   &INCR,
                   &TEXT,
                   &NET_SUPPORTED,
                   &NET_SUPPORTING_WM_CHECK,
                   &NET_WORKAREA,
                   &NET_CURRENT_DESKTOP,
                   &NET_CLIENT_LIST_STACKING,
                   &NET_WM_USER_TIME,
                   &NET_CM,
                   &SELECTION_DATA,
                   &TIMESTAMP,
                   &XSETTINGS_S,
                   &XSETTINGS_SETTINGS,
                   &XEMBED,
                   &XEMBED_INFO,
                   &NET_FRAME_EXTENTS};
  constexpr int n = sizeof names / sizeof names[0];
  static_assert(n == sizeof slots / sizeof slots[0]);
  Atom atoms[n];
  XInternAtoms(d, const_cast<char**>(names), n, XFalse, atoms);
  for (int i = 0; i < n; ++i) *slots[i] = atoms[i];
}

// Input methods (XMODIFIERS) and compose tables follow the character set of
// the locale; a program left in the C locale gets neither for most
// languages. Only the character type is taken from the environment, and only
// when Xlib supports it.
static void UseDesktopCharacterSet() {
  const char* now = std::setlocale(LC_CTYPE, nullptr);
  if (now && std::strcmp(now, "C") != 0 && std::strcmp(now, "POSIX") != 0) return;
  const std::string saved = now ? now : "C";
  if (!std::setlocale(LC_CTYPE, "") || !XSupportsLocale()) std::setlocale(LC_CTYPE, saved.c_str());
}

X11Display::X11Display(const X11Options& options) : useShm_(options.useShm) {
  InstallX11ErrorHandler();
  display_ = XOpenDisplay(options.display);
  if (!display_) {
    const char* name = options.display ? options.display : std::getenv("DISPLAY");
    throw Exception(std::string("Cannot open the X display \"") + (name ? name : "") + "\"");
  }
  KeepX11ConnectionOnLoss(display_);
  screen_ = DefaultScreen(display_);
  root_ = RootWindow(display_, screen_);
  atoms_.Load(display_, screen_);

  // Per-pixel alpha needs a 32-bit TrueColor visual whose format has alpha.
  XVisualInfo info;
  if (XMatchVisualInfo(display_, screen_, 32, TrueColor, &info)) {
    XRenderPictFormat* format = XRenderFindVisualFormat(display_, info.visual);
    if (format && format->type == PictTypeDirect && format->direct.alphaMask) {
      visual_ = info.visual;
      depth_ = 32;
      argb_ = true;
    }
  }
  if (!argb_) {
    std::fprintf(stderr, "The X screen has no 32-bit visual: windows are drawn opaque\n");
    visual_ = DefaultVisual(display_, screen_);
    depth_ = DefaultDepth(display_, screen_);
  }
  colormap_ = XCreateColormap(display_, root_, visual_, AllocNone);

  // A held key then repeats as presses alone, without releases between them.
  int supported = 0;
  XkbSetDetectableAutoRepeat(display_, XTrue, &supported);

  UseDesktopCharacterSet();

  XSelectInput(display_, root_, PropertyChangeMask);
  UpdateWmSupport();
  activeSeen_ = ReadActiveWindow();
  // Xlib looks an extension up on its first use and keeps the record; a first
  // lookup after the server went away leaves one that crashes XCloseDisplay.
  // The extensions used later on this connection are looked up now, while the
  // server is surely there.
  {
    int eventBase = 0, errorBase = 0;
    XShmQueryExtension(display_);
    XRRQueryExtension(display_, &eventBase, &errorBase);
  }
  int fixesError = 0;
  if (XFixesQueryExtension(display_, &fixesEvent_, &fixesError))
    XFixesSelectSelectionInput(display_, root_, atoms_.NET_CM,
                               XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
  else
    fixesEvent_ = -1;
  if (fixesEvent_ >= 0)
    XFixesSelectSelectionInput(display_, root_, atoms_.XSETTINGS_S,
                               XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
  compositor_ = ReadCompositor();
  WatchXSettings();
  dpi_ = ReadDpi();
  clipboard_ = std::make_unique<X11Clipboard>(*this);
  primary_ = std::make_unique<X11Clipboard>(*this, XA_PRIMARY);
  loopSource_ = EventLoop::Main().AddFd(ConnectionNumber(display_), POLLIN, [this](short) { Pump(); });
  Flush();
}

XIM X11Display::im() {
  if (imTried_ || X11ConnectionLost(display_)) return im_;
  imTried_ = true;
  XSetLocaleModifiers("");
  im_ = XOpenIM(display_, nullptr, nullptr, nullptr);
  if (!im_) {
    XSetLocaleModifiers("@im=none");
    im_ = XOpenIM(display_, nullptr, nullptr, nullptr);
  }
  return im_;
}

X11Display::~X11Display() {
  // Each would reach for this connection as it goes, after it is freed.
  if (!windows_.empty()) std::fprintf(stderr, "%zu windows outlive their X display\n", windows_.size());
  if (loopSource_ >= 0) EventLoop::Main().RemoveFd(loopSource_);
  clipboard_.reset();
  primary_.reset();
  if (timeWindow_) XDestroyWindow(display_, timeWindow_);
  for (auto& [shape, cursor] : cursors_) XFreeCursor(display_, cursor);
  if (im_) XCloseIM(im_);
  XFreeColormap(display_, colormap_);
  XCloseDisplay(display_);  // may find the server gone, too
  ForgetX11Connection(display_);
}

std::unique_ptr<::Window> X11Display::CreateWindow(const WindowParams& params) {
  auto w = std::make_unique<X11Window>(*this, params);
  if (params.kind == WindowKind::Normal && !ProgramIcon().empty()) w->SetIcon(ProgramIcon());
  return w;
}

void X11Display::ProgramIconChanged() {
  for (auto& [xid, w] : windows_)
    if (w->Kind() == WindowKind::Normal) w->SetIcon(ProgramIcon());
}

Time X11Display::UserTime() {
  return lastTime_ ? lastTime_ : ServerTime();
}

Time X11Display::ServerTime() {
  if (!timeWindow_) {
    XSetWindowAttributes attrs{};
    attrs.event_mask = PropertyChangeMask;
    timeWindow_ =
        XCreateWindow(display_, root_, -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent, CWEventMask, &attrs);
  }
  // Appending nothing to a property still makes the server report the time.
  SetCardinalProperty(display_, timeWindow_, atoms_.TIMESTAMP, XA_CARDINAL, {}, PropertyWrite::Append);
  XEvent e;
  if (!X11WaitForEvent(
          display_, &e,
          [](Display*, XEvent* ev, XPointer arg) -> XBool {
            return ev->type == PropertyNotify && ev->xproperty.window == *reinterpret_cast<XWindowId*>(arg);
          },
          reinterpret_cast<XPointer>(&timeWindow_)))
    return lastTime_;  // the display is gone
  lastTime_ = e.xproperty.time;
  Flush();
  return lastTime_;
}

void X11Display::Register(X11Window* w) {
  windows_[w->xid()] = w;
}

void X11Display::Unregister(X11Window* w) {
  WatchFrames(*w, {});
  windows_.erase(w->xid());
  if (active_ != w) return;
  active_ = nullptr;
  std::vector<uint32_t> ids;
  for (auto& [xid, other] : windows_) ids.push_back(other->Id());
  for (uint32_t id : ids)
    if (X11Window* other = FindId(id)) other->EmitEvent(AppActivateEvent{false});
}

void X11Display::WatchFrames(const X11Window& w, const std::vector<XWindowId>& frames) {
  const auto watching = [&](const auto& frame) {
    return std::find(frame.second.begin(), frame.second.end(), w.Id()) != frame.second.end();
  };
  if (frames.empty() && std::none_of(frames_.begin(), frames_.end(), watching)) return;
  X11ErrorTrap trap(display_);  // frames go when their window manager wants
  for (auto it = frames_.begin(); it != frames_.end();) {
    auto& ids = it->second;
    if (std::find(frames.begin(), frames.end(), it->first) == frames.end())
      ids.erase(std::remove(ids.begin(), ids.end(), w.Id()), ids.end());
    if (!ids.empty()) {
      ++it;
      continue;
    }
    XSelectInput(display_, it->first, NoEventMask);
    it = frames_.erase(it);
  }
  for (XWindowId frame : frames) {
    auto& ids = frames_[frame];
    if (ids.empty()) XSelectInput(display_, frame, StructureNotifyMask);
    if (!watching(*frames_.find(frame))) ids.push_back(w.Id());
  }
}

X11Window* X11Display::Find(XWindowId w) const {
  auto it = windows_.find(w);
  return it == windows_.end() ? nullptr : it->second;
}

X11Window* X11Display::FindId(uint32_t id) const {
  for (auto& [xid, w] : windows_)
    if (w->Id() == id) return w;
  return nullptr;
}

void X11Display::Flush() const {
  XFlush(display_);
  if (XQLength(display_) > 0 && !drainPosted_) {
    // Events that a round trip read into Xlib's queue leave the fd quiet: handle them from the loop.
    drainPosted_ = true;
    std::weak_ptr<int> alive = alive_;
    EventLoop::Main().Post([this, alive] {
      if (alive.lock()) const_cast<X11Display*>(this)->Pump();
    });
  }
}

void X11Display::Pump() {
  drainPosted_ = false;
  if (lost_) return;
  // A batch at a time: a client flooding us with events must not hold the
  // loop (a paste waiting in it checks its deadline between batches).
  int batch = 256;
  while (batch-- > 0 && XPending(display_)) {
    XEvent e;
    XNextEvent(display_, &e);
    Dispatch(e);
  }
  if (X11ConnectionLost(display_)) return Lose();
  if (focusCheckDue_ && XQLength(display_) == 0) CheckFocus();
  Flush();  // the rest of a batch comes from the loop
}

void X11Display::Lose() {
  if (lost_) return;
  lost_ = true;
  EventLoop::Main().RemoveFd(loopSource_);
  loopSource_ = -1;
  NotifyDisplayLost(std::string("the connection to the X display \"") + DisplayString(display_) +
                    "\" was lost (its server ended)");
}

void X11Display::Dispatch(XEvent& e) {
  if (XFilterEvent(&e, XNone)) return;  // the input method's
  if (e.type == MappingNotify) {
    XRefreshKeyboardMapping(&e.xmapping);  // a new keyboard layout
    return;
  }
  if (fixesEvent_ >= 0 && e.type == fixesEvent_ + XFixesSelectionNotify &&
      reinterpret_cast<XFixesSelectionNotifyEvent&>(e).selection == atoms_.XSETTINGS_S) {
    // Another settings manager (or none): its settings may say another scale.
    WatchXSettings();
    DpiMaybeChanged();
    return;
  }
  if (fixesEvent_ >= 0 && e.type == fixesEvent_ + XFixesSelectionNotify) {
    bool now = ReadCompositor();
    if (now != compositor_) {
      compositor_ = now;
      NotifyCompositor(now);
    }
    return;
  }
  if (useShm_ && e.type == XShmGetEventBase(display_) + ShmCompletion) {
    // The puts go to each window's picture, not to the window.
    const Drawable into = reinterpret_cast<XShmCompletionEvent&>(e).drawable;
    for (auto& [xid, w] : windows_)
      if (w->ShmCompleted(into)) break;
    return;
  }
  if (e.xany.window == root_) {
    if (e.type == PropertyNotify &&
        (e.xproperty.atom == atoms_.NET_SUPPORTING_WM_CHECK || e.xproperty.atom == atoms_.NET_SUPPORTED))
      UpdateWmSupport();
    if (e.type == PropertyNotify && e.xproperty.atom == XA_RESOURCE_MANAGER) DpiMaybeChanged();
    if (e.type == PropertyNotify && e.xproperty.atom == atoms_.NET_ACTIVE_WINDOW) ActiveWindowNoticed();
    return;
  }
  if (xsettingsOwner_ && e.xany.window == xsettingsOwner_ && !Find(e.xany.window)) {
    if (e.type == PropertyNotify && e.xproperty.atom == atoms_.XSETTINGS_SETTINGS) DpiMaybeChanged();
    return;
  }
  if (auto frame = frames_.find(e.xany.window); frame != frames_.end()) {
    // Handlers may watch other frames or destroy windows: the ids are copied and looked up.
    const std::vector<uint32_t> ids = frame->second;
    for (uint32_t id : ids)
      if (X11Window* inside = FindId(id)) inside->FrameChanged(e);
    return;
  }
  if (clipboard_->Handle(e) || primary_->Handle(e)) return;
  if (auto watcher = watchers_.find(e.xany.window); watcher != watchers_.end()) {
    // The handler may stop the watch: it runs from a copy.
    auto handler = watcher->second;
    handler(e);
    return;
  }
  X11Window* w = Find(e.xany.window);
  if (!w) return;
  switch (e.type) {
    case FocusIn:
      if (e.xfocus.mode == NotifyGrab || e.xfocus.mode == NotifyUngrab || e.xfocus.detail == NotifyPointer)
        return;
      w->OpenInputContext();
      if (w != active_) SetActive(w);
      return;
    case FocusOut:
      if (e.xfocus.mode == NotifyGrab || e.xfocus.mode == NotifyUngrab || e.xfocus.detail == NotifyInferior ||
          e.xfocus.detail == NotifyPointer)
        return;
      // Where the focus went shows once the queue is empty (it may be another window of ours).
      focusCheckDue_ = true;
      return;
  }
  w->Handle(e);
  if (e.type != ButtonRelease) return;
  // A pop-up opened while a button was held takes its grab once the buttons are up.
  std::vector<uint32_t> ids;
  for (auto& [xid, other] : windows_) ids.push_back(other->Id());
  for (uint32_t id : ids)
    if (X11Window* other = FindId(id)) other->TakePopupGrab();
}

XWindowId X11Display::ReadActiveWindow() const {
  auto active = CardinalProperty(root_, atoms_.NET_ACTIVE_WINDOW, XA_WINDOW);
  return active.empty() ? 0 : XWindowId(active[0]);
}

void X11Display::ActiveWindowNoticed() {
  // A window manager writes the property again without a change (openbox
  // does at its start, while a tray menu may already be open): the focus
  // went nowhere, so the grab stays.
  const XWindowId active = ReadActiveWindow();
  const bool changed = active != activeSeen_;
  activeSeen_ = active;
  if (!changed || (active != 0 && Find(active) != nullptr)) return;
  // Another window has the focus, an X one or (on a Wayland desktop, where
  // the press went to the compositor and never to us) none: a pop-up's grab
  // is over.
  std::vector<uint32_t> ids;
  for (auto& [xid, w] : windows_)
    if (w->WantsPopupGrab()) ids.push_back(w->Id());
  for (uint32_t id : ids)
    if (X11Window* w = FindId(id)) w->LosePopupGrab();
}

bool X11Display::ButtonsHeld() const {
  XWindowId rootReturn, child;
  int rx, ry, wx, wy;
  unsigned mask = 0;
  XQueryPointer(display_, root_, &rootReturn, &child, &rx, &ry, &wx, &wy, &mask);
  Flush();  // the round trip may have read events into Xlib's queue
  return mask & (Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask);
}

void X11Display::Watch(XWindowId w, std::function<void(XEvent&)> handler) {
  watchers_[w] = std::move(handler);
}

void X11Display::Unwatch(XWindowId w) {
  watchers_.erase(w);
}

void X11Display::CheckFocus() {
  focusCheckDue_ = false;
  XWindowId focus = 0;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  X11Window* w = Find(focus);
  if (w && w->Kind() != WindowKind::Normal) return;
  if (w != active_) SetActive(w);
  Flush();
}

void X11Display::SetActive(X11Window* w) {
  X11Window* old = active_;
  active_ = w;
  uint32_t oldId = old ? old->Id() : 0, newId = w ? w->Id() : 0;
  // Handlers may destroy windows: look each one up again by id.
  std::vector<uint32_t> all;
  for (auto& [xid, win] : windows_) all.push_back(win->Id());
  if (X11Window* o = FindId(oldId)) o->EmitEvent(ActivateEvent{false, false, newId});
  if (!oldId && newId)
    for (uint32_t id : all)
      if (X11Window* x = FindId(id)) x->EmitEvent(AppActivateEvent{true});
  if (X11Window* n = FindId(newId)) n->EmitEvent(ActivateEvent{true, false, oldId});
  if (oldId && !newId)
    for (uint32_t id : all)
      if (X11Window* x = FindId(id)) x->EmitEvent(AppActivateEvent{false});
}

void X11Display::UpdateWmSupport() {
  wmCheck_ = 0;
  wmPlacesOnlyOnMap_ = false;
  wmSupported_.clear();
  auto check = CardinalProperty(root_, atoms_.NET_SUPPORTING_WM_CHECK, XA_WINDOW);
  if (check.empty()) return;
  // A stale property outlives its window manager: the named window must point at itself.
  X11ErrorTrap trap(display_);
  auto self = CardinalProperty(XWindowId(check[0]), atoms_.NET_SUPPORTING_WM_CHECK, XA_WINDOW);
  if (trap.Failed() || self.empty() || self[0] != check[0]) return;
  wmCheck_ = XWindowId(check[0]);
  wmPlacesOnlyOnMap_ = TextProperty(wmCheck_).rfind("Weston", 0) == 0;
  for (uint32_t a : CardinalProperty(root_, atoms_.NET_SUPPORTED, XA_ATOM)) wmSupported_.push_back(Atom(a));
}

bool X11Display::WmSupports(Atom a) const {
  return wmCheck_ && std::find(wmSupported_.begin(), wmSupported_.end(), a) != wmSupported_.end();
}

bool X11Display::ReadCompositor() const {
  return XGetSelectionOwner(display_, atoms_.NET_CM) != XNone;
}

void X11Display::SendToRoot(XWindowId about, Atom type, long d0, long d1, long d2, long d3, long d4) {
  ::SendToRoot(display_, about, type, {d0, d1, d2, d3, d4});
  Flush();
}

std::vector<uint32_t> X11Display::CardinalProperty(XWindowId w, Atom property, Atom type) const {
  return ::CardinalProperty(display_, w, property, type);
}

std::string X11Display::TextProperty(XWindowId w) const {
  std::string out = ByteProperty(display_, w, atoms_.NET_WM_NAME, atoms_.UTF8_STRING);
  if (!out.empty()) return out;
  char* name = nullptr;
  if (XFetchName(display_, w, &name) && name) {
    out = name;
    XFree(name);
  }
  return out;
}

std::vector<MonitorInfo> X11Display::Monitors() const {
  std::vector<MonitorInfo> out;
  int eventBase, errorBase, major = 0, minor = 0;
  // A lost connection is not asked: the extension's records set up on it
  // would never be freed. The screen's own size still answers.
  if (!DisplayLost() && XRRQueryExtension(display_, &eventBase, &errorBase) &&
      XRRQueryVersion(display_, &major, &minor) && (major > 1 || (major == 1 && minor >= 5))) {
    int n = 0;
    XRRMonitorInfo* list = XRRGetMonitors(display_, root_, XTrue, &n);
    for (int i = 0; i < n; ++i) {
      TRect r{list[i].x, list[i].y, list[i].x + list[i].width, list[i].y + list[i].height};
      out.push_back({r, r, bool(list[i].primary)});
    }
    if (list) XRRFreeMonitors(list);
  }
  if (out.empty()) {
    TRect r{0, 0, DisplayWidth(display_, screen_), DisplayHeight(display_, screen_)};
    out.push_back({r, r, true});
  }
  if (std::none_of(out.begin(), out.end(), [](auto& m) { return m.primary; })) out.front().primary = true;
  std::stable_partition(out.begin(), out.end(), [](auto& m) { return m.primary; });
  // The window manager's work area (panels left out), cut to each monitor.
  if (wmCheck_) {
    if (auto work = CurrentWorkArea(CardinalProperty(root_, atoms_.NET_WORKAREA, XA_CARDINAL),
                                    CardinalProperty(root_, atoms_.NET_CURRENT_DESKTOP, XA_CARDINAL)))
      for (auto& m : out)
        if (!IntersectRect(m.workArea, m.bounds, *work)) m.workArea = m.bounds;
  }
  Flush();
  return out;
}

int X11Display::ReadDpi() const {
  // The desktop puts "Xft.dpi" among the resources on the root window, else
  // its settings manager publishes "Xft/DPI" in 1024ths. Xlib's copy of the
  // resources is the one from when the display opened: the property is read.
  int dpi = XftDpiFromResources(ByteProperty(display_, root_, XA_RESOURCE_MANAGER, XA_STRING));
  if (dpi) return dpi;
  if (auto fine = XSettingsInt(XSettingsBlock(), "Xft/DPI");
      fine && *fine >= 24 * 1024 && *fine <= 960 * 1024)
    return int(std::lround(*fine / 1024.0));
  return 96;
}

void X11Display::WatchXSettings() {
  XWindowId owner = XGetSelectionOwner(display_, atoms_.XSETTINGS_S);
  if (owner == xsettingsOwner_) return;
  xsettingsOwner_ = owner;
  if (owner == XNone) return;
  X11ErrorTrap trap(display_);  // the manager may be gone by now
  XSelectInput(display_, owner, PropertyChangeMask);
  if (trap.Failed()) xsettingsOwner_ = 0;
}

void X11Display::DpiMaybeChanged() {
  const int now = ReadDpi();
  if (now == dpi_) return;
  dpi_ = now;
  NotifyDpi(now);
}

int X11Display::DoubleClickTime() const {
  auto ms = XSettingsInt(XSettingsBlock(), "Net/DoubleClickTime");
  return ms && *ms >= 100 && *ms <= 5000 ? *ms : 500;
}

std::string X11Display::XSettingsBlock() const {
  std::string block;
  XWindowId owner = XGetSelectionOwner(display_, atoms_.XSETTINGS_S);
  if (owner != XNone) {
    X11ErrorTrap trap(display_);  // the manager may be gone by now
    block = ByteProperty(display_, owner, atoms_.XSETTINGS_SETTINGS, atoms_.XSETTINGS_SETTINGS);
  }
  Flush();
  return block;
}

KeyRepeat X11Display::KeyRepeatSettings() const {
  KeyRepeat r;
  XkbDescPtr xkb = XkbAllocKeyboard();
  if (xkb && XkbGetControls(display_, XkbRepeatKeysMask, xkb) == Success && xkb->ctrls) {
    r.delayMs = int(xkb->ctrls->repeat_delay);
    if (xkb->ctrls->repeat_interval) r.ratePerSecond = 1000.0 / xkb->ctrls->repeat_interval;
  }
  if (xkb) XkbFreeKeyboard(xkb, 0, XTrue);
  Flush();
  return r;
}

Modifiers X11Display::ModifierState() const {
  char keys[32];
  XQueryKeymap(display_, keys);
  struct {
    KeySym sym;
    uint32_t flag;
  } table[] = {{XK_Shift_L, Modifiers::LeftShift},  {XK_Shift_R, Modifiers::RightShift},
               {XK_Control_L, Modifiers::LeftCtrl}, {XK_Control_R, Modifiers::RightCtrl},
               {XK_Alt_L, Modifiers::LeftAlt},      {XK_Alt_R, Modifiers::RightAlt}};
  Modifiers m;
  for (auto& t : table) {
    KeyCode code = XKeysymToKeycode(display_, t.sym);
    if (code && (keys[code / 8] & (1 << (code % 8)))) m.flags |= t.flag;
  }
  Flush();
  return m;
}

TPoint X11Display::CursorPos() const {
  XWindowId rootReturn, child;
  int rx = 0, ry = 0, wx, wy;
  unsigned mask;
  XQueryPointer(display_, root_, &rootReturn, &child, &rx, &ry, &wx, &wy, &mask);
  Flush();
  return {rx, ry};
}

::Cursor X11Display::CursorFor(CursorShape shape) {
  auto it = cursors_.find(shape);
  if (it != cursors_.end()) return it->second;
  unsigned glyph = XC_left_ptr;
  switch (shape) {
    case CursorShape::Arrow:
      glyph = XC_left_ptr;
      break;
    case CursorShape::IBeam:
      glyph = XC_xterm;
      break;
    case CursorShape::Cross:
      glyph = XC_crosshair;
      break;
    case CursorShape::Hand:
      glyph = XC_hand2;
      break;
    case CursorShape::SizeWE:
      glyph = XC_sb_h_double_arrow;
      break;
    case CursorShape::SizeNS:
      glyph = XC_sb_v_double_arrow;
      break;
    case CursorShape::SizeNWSE:
      glyph = XC_bottom_right_corner;
      break;
    case CursorShape::SizeNESW:
      glyph = XC_bottom_left_corner;
      break;
    case CursorShape::SizeAll:
      glyph = XC_fleur;
      break;
    case CursorShape::Wait:
      glyph = XC_watch;
      break;
  }
  ::Cursor c = XCreateFontCursor(display_, glyph);
  cursors_[shape] = c;
  return c;
}

void X11Display::SetClipboardText(const std::string& utf8) {
  clipboard_->SetText(utf8);
}
std::string X11Display::ClipboardText(int timeoutMs) {
  return clipboard_->Text(timeoutMs);
}
void X11Display::SetPrimaryText(const std::string& utf8) {
  primary_->SetText(utf8);
}
std::string X11Display::PrimaryText(int timeoutMs) {
  return primary_->Text(timeoutMs);
}
bool X11Display::HasClipboardText() {
  bool has = clipboard_->HasText();
  Flush();
  return has;
}

TBitmap32 X11Display::CaptureScreen() {
  int w = DisplayWidth(display_, screen_), h = DisplayHeight(display_, screen_);
  TBitmap32 out;
  XImage* img = XGetImage(display_, root_, 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
  Flush();
  if (!img) return out;
  out.SetSize(w, h);
  auto channel = [](unsigned long pixel, unsigned long mask) -> uint32_t {
    if (!mask) return 0;
    int shift = __builtin_ctzl(mask);
    unsigned long max = mask >> shift;
    return uint32_t(((pixel & mask) >> shift) * 255 / max);
  };
  bool plain = img->bits_per_pixel == 32 && img->red_mask == 0xff0000 && img->green_mask == 0xff00 &&
               img->blue_mask == 0xff && img->byte_order == LSBFirst;
  for (int y = 0; y < h; ++y) {
    TColor32* row = out.ScanLine(y);
    if (plain) {
      auto* src = reinterpret_cast<const uint32_t*>(img->data + size_t(y) * size_t(img->bytes_per_line));
      for (int x = 0; x < w; ++x) row[x] = src[x] | 0xFF000000u;
    } else {
      for (int x = 0; x < w; ++x) {
        unsigned long p = XGetPixel(img, x, y);
        row[x] = 0xFF000000u | channel(p, img->red_mask) << 16 | channel(p, img->green_mask) << 8 |
                 channel(p, img->blue_mask);
      }
    }
  }
  XDestroyImage(img);
  return out;
}

std::vector<TopLevelInfo> X11Display::TopLevelWindows() {
  X11ErrorTrap trap(display_);  // windows of other programs may vanish meanwhile
  const std::vector<XWindowId> list = ClientWindows(display_, root_);
  std::vector<TopLevelInfo> out;
  for (XWindowId w : list) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display_, w, &a) || a.map_state != IsViewable || a.c_class == InputOnly)
      continue;
    int x = 0, y = 0;
    XWindowId child;
    XTranslateCoordinates(display_, w, root_, 0, 0, &x, &y, &child);
    const TRect bounds{x, y, x + a.width, y + a.height};
    TRect frame = bounds;
    // Left, right, top, bottom: the window manager's decoration around the client.
    std::vector<uint32_t> ext = CardinalProperty(w, atoms_.NET_FRAME_EXTENTS, XA_CARDINAL);
    if (ext.size() == 4 && std::all_of(ext.begin(), ext.end(), [](uint32_t v) { return v < 4096; }))
      frame = {x - int(ext[0]), y - int(ext[2]), x + a.width + int(ext[1]), y + a.height + int(ext[3])};
    out.push_back({uint64_t(w), bounds, frame,
                   ProcessIdOf(CardinalProperty(w, atoms_.NET_WM_PID, XA_CARDINAL)), TextProperty(w)});
  }
  Flush();
  return out;
}

std::unique_ptr<WindowSystem> OpenX11WindowSystem(const X11Options& options) {
  return std::make_unique<X11Display>(options);
}

uint64_t X11WindowHandle(const ::Window& window) {
  auto* w = dynamic_cast<const X11Window*>(&window);
  return w ? uint64_t(w->xid()) : 0;
}
