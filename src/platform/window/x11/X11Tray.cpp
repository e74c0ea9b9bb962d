#include "platform/window/x11/X11Tray.h"

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/runtime/EventLoop.h"
#include "platform/window/x11/X11Errors.h"
#include "platform/window/x11/X11Headers.h"

namespace {

constexpr long SYSTEM_TRAY_REQUEST_DOCK = 0;
constexpr long XEMBED_MAPPED = 1;
constexpr int kIconSize = 22;

}  // namespace

struct X11Tray::State {
  X11Tray* owner = nullptr;
  Display* display = nullptr;
  XWindowId root = 0;
  XWindowId manager = 0;
  XWindowId icon = 0;
  Atom selection = 0, opcode = 0, managerAtom = 0, xembedInfo = 0, netWmName = 0, utf8 = 0, trayVisual = 0;
  // The icon window's own colour map when it takes the tray's ARGB visual.
  Colormap colormap = 0;
  bool argb = false;
  int loopId = 0;
  TrayIconRecord record;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);

  bool Open(const std::string& name) {
    const char* display_name = name.empty() ? getenv("DISPLAY") : name.c_str();
    if (display_name == nullptr || *display_name == '\0') return false;
    display = XOpenDisplay(display_name);
    if (display == nullptr) return false;
    KeepX11ConnectionOnLoss(display);
    int screen = DefaultScreen(display);
    root = RootWindow(display, screen);
    std::string selectionName = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
    // One round trip for all of them.
    char* names[] = {selectionName.data(),
                     const_cast<char*>("_NET_SYSTEM_TRAY_OPCODE"),
                     const_cast<char*>("MANAGER"),
                     const_cast<char*>("_XEMBED_INFO"),
                     const_cast<char*>("_NET_WM_NAME"),
                     const_cast<char*>("UTF8_STRING"),
                     const_cast<char*>("_NET_SYSTEM_TRAY_VISUAL")};
    Atom atoms[7] = {};
    XInternAtoms(display, names, 7, XFalse, atoms);
    selection = atoms[0];
    opcode = atoms[1];
    managerAtom = atoms[2];
    xembedInfo = atoms[3];
    netWmName = atoms[4];
    utf8 = atoms[5];
    trayVisual = atoms[6];
    // MANAGER messages go to the root window with StructureNotifyMask.
    XSelectInput(display, root, StructureNotifyMask);
    FindManager();
    std::weak_ptr<bool> weak = alive;
    loopId = EventLoop::Main().AddFd(ConnectionNumber(display), POLLIN, [this, weak](short) {
      if (!weak.expired()) Process();
    });
    return true;
  }

  void Close() {
    alive.reset();
    if (loopId != 0) EventLoop::Main().RemoveFd(loopId);
    if (display == nullptr) return;
    DestroyIcon();
    XCloseDisplay(display);
    ForgetX11Connection(display);
    display = nullptr;
  }

  bool Usable() const { return display != nullptr && !X11ConnectionLost(display); }

  // The manager now, watched so that its end is seen.
  void FindManager() {
    X11ErrorTrap trap(display);
    manager = XGetSelectionOwner(display, selection);
    if (manager != 0) XSelectInput(display, manager, StructureNotifyMask);
    if (trap.Failed()) manager = 0;  // it went between the two calls
  }

  bool Dock() {
    if (manager == 0) return false;
    if (icon == 0) CreateIcon();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = manager;
    event.xclient.message_type = opcode;
    event.xclient.format = 32;
    event.xclient.data.l[0] = XCurrentTime;
    event.xclient.data.l[1] = SYSTEM_TRAY_REQUEST_DOCK;
    event.xclient.data.l[2] = long(icon);
    X11ErrorTrap trap(display);
    XSendEvent(display, manager, XFalse, NoEventMask, &event);
    return !trap.Failed();
  }

  // The visual the tray asks its icons to use (_NET_SYSTEM_TRAY_VISUAL), when it is one with alpha.
  bool TrayArgbVisual(XVisualInfo& info) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    X11ErrorTrap trap(display);
    bool found = false;
    if (XGetWindowProperty(display, manager, trayVisual, 0, 1, XFalse, XA_VISUALID, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr && format == 32 && count == 1) {
      XVisualInfo want{};
      want.visualid = VisualID(*reinterpret_cast<unsigned long*>(data));
      int n = 0;
      if (XVisualInfo* list = XGetVisualInfo(display, VisualIDMask, &want, &n)) {
        if (n > 0 && list[0].depth == 32) {
          info = list[0];
          found = true;
        }
        XFree(list);
      }
    }
    if (data != nullptr) XFree(data);
    return !trap.Failed() && found;
  }

  // With the tray's ARGB visual the icon keeps its own alpha and the tray
  // blends it; otherwise the window shows the tray's background through
  // ParentRelative and the icon is blended over that when painted.
  void CreateIcon() {
    XSetWindowAttributes attributes{};
    attributes.event_mask =
        ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | StructureNotifyMask;
    unsigned long mask = CWEventMask;
    XVisualInfo info{};
    argb = TrayArgbVisual(info);
    if (argb) {
      colormap = XCreateColormap(display, root, info.visual, AllocNone);
      attributes.colormap = colormap;
      attributes.background_pixel = 0;
      attributes.border_pixel = 0;
      mask |= CWColormap | CWBackPixel | CWBorderPixel;
      icon = XCreateWindow(display, root, 0, 0, kIconSize, kIconSize, 0, 32, InputOutput, info.visual, mask,
                           &attributes);
    } else {
      attributes.background_pixmap = ParentRelative;
      mask |= CWBackPixmap;
      icon = XCreateWindow(display, root, 0, 0, kIconSize, kIconSize, 0, CopyFromParent, InputOutput,
                           CopyFromParent, mask, &attributes);
    }
    long embed[2] = {0, XEMBED_MAPPED};
    XChangeProperty(display, icon, xembedInfo, xembedInfo, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(embed), 2);
    // Panels size the place they give an icon from its size hints, not from
    // the window: without them some dock it a pixel wide.
    XSizeHints* hints = XAllocSizeHints();
    if (hints != nullptr) {
      hints->flags = PMinSize | PBaseSize;
      hints->min_width = hints->base_width = kIconSize;
      hints->min_height = hints->base_height = kIconSize;
      XSetWMNormalHints(display, icon, hints);
      XFree(hints);
    }
    SetName();
  }

  void DestroyIcon() {
    if (icon == 0) return;
    X11ErrorTrap trap(display);
    XDestroyWindow(display, icon);
    if (colormap != 0) XFreeColormap(display, colormap);
    trap.Failed();
    icon = 0;
    colormap = 0;
  }

  void SetName() {
    if (icon == 0) return;
    const std::string& tip = (record.flags & NIF_TIP) != 0 ? record.tip : std::string();
    XChangeProperty(display, icon, netWmName, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(tip.data()), int(tip.size()));
  }

  // The icon scaled to the window: premultiplied into an ARGB window, else
  // blended over the tray's background as the window shows it.
  void Paint() {
    if (icon == 0 || record.icon.Empty()) return;
    X11ErrorTrap trap(display);  // the tray may have destroyed the window
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, icon, &attributes) || attributes.width <= 0 || attributes.height <= 0)
      return;
    const int w = attributes.width, h = attributes.height;
    if (attributes.depth != 24 && attributes.depth != 32) return;
    std::vector<uint32_t> scaled = ScaledPremultiplied(w, h);
    std::vector<uint32_t> pixels(size_t(w) * h);
    XImage* back = nullptr;
    if (attributes.depth != 32 && attributes.map_state == IsViewable) {
      XClearWindow(display, icon);
      back = XGetImage(display, icon, 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint32_t p = scaled[size_t(y) * w + x];
        if (attributes.depth == 32) {
          pixels[size_t(y) * w + x] = p;
          continue;
        }
        const uint32_t under = back != nullptr ? uint32_t(XGetPixel(back, x, y)) : 0x404040;
        const uint32_t a = p >> 24;
        auto over = [&](int shift) {
          return (((p >> shift) & 0xFF) + ((under >> shift) & 0xFF) * (255 - a) / 255) & 0xFF;
        };
        pixels[size_t(y) * w + x] = over(16) << 16 | over(8) << 8 | over(0);
      }
    if (back != nullptr) XDestroyImage(back);
    XImage* image = XCreateImage(display, attributes.visual, attributes.depth, ZPixmap, 0,
                                 reinterpret_cast<char*>(pixels.data()), w, h, 32, 0);
    if (image == nullptr) return;
    GC gc = XCreateGC(display, icon, 0, nullptr);
    XPutImage(display, icon, gc, image, 0, 0, 0, 0, w, h);
    XFreeGC(display, gc);
    image->data = nullptr;  // the vector owns the pixels
    XDestroyImage(image);
    trap.Failed();
  }

  // The straight-alpha icon at w x h, premultiplied: each pixel the average
  // of the source pixels it covers, so a larger icon shrinks without jagged edges.
  std::vector<uint32_t> ScaledPremultiplied(int w, int h) const {
    const TBitmap32& src = record.icon;
    const int sw = src.Width(), sh = src.Height();
    std::vector<uint32_t> out(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
      const int y0 = y * sh / h, y1 = std::max(y0 + 1, (y + 1) * sh / h);
      for (int x = 0; x < w; ++x) {
        const int x0 = x * sw / w, x1 = std::max(x0 + 1, (x + 1) * sw / w);
        uint64_t sum[4] = {0, 0, 0, 0};
        for (int sy = y0; sy < y1; ++sy)
          for (int sx = x0; sx < x1; ++sx) {
            const uint32_t p = *src.PixelPtr(sx, sy);
            const uint32_t a = p >> 24;
            sum[0] += a;
            sum[1] += ((p >> 16) & 0xFF) * a / 255;
            sum[2] += ((p >> 8) & 0xFF) * a / 255;
            sum[3] += (p & 0xFF) * a / 255;
          }
        const uint64_t n = uint64_t(x1 - x0) * uint64_t(y1 - y0);
        out[size_t(y) * w + x] = uint32_t(sum[0] / n) << 24 | uint32_t(sum[1] / n) << 16 |
                                 uint32_t(sum[2] / n) << 8 | uint32_t(sum[3] / n);
      }
    }
    return out;
  }

  static uint32_t Shift(unsigned int state) {
    return ((state & ShiftMask) ? 1u : 0u) | ((state & Mod1Mask) ? 2u : 0u) |
           ((state & ControlMask) ? 4u : 0u);
  }

  void Button(const XButtonEvent& e, TrayInput::Kind kind) {
    if (e.button < 1 || e.button > 3) return;  // the wheel is no click
    TrayInput input;
    input.kind = kind;
    input.button = e.button == 1 ? TrayButton::Left : e.button == 3 ? TrayButton::Right : TrayButton::Middle;
    input.x = e.x_root;
    input.y = e.y_root;
    input.shift = Shift(e.state);
    owner->Raise(input);
  }

  void Handle(const XEvent& e) {
    switch (e.type) {
      case ClientMessage:
        if (e.xclient.window == root && Atom(e.xclient.message_type) == managerAtom &&
            Atom(e.xclient.data.l[1]) == selection) {
          FindManager();
          if (manager != 0) {
            // The old icon window belonged to the old manager's tray: start afresh.
            DestroyIcon();
            owner->RaiseHostStarted();
          }
        }
        break;
      case DestroyNotify:
        if (e.xdestroywindow.window == icon) icon = 0;  // it went with a tray that kept it
        if (e.xdestroywindow.window == manager && manager != 0) {
          manager = 0;
          // A tray that quits hands its icons back to the root window: ours must not stay there.
          DestroyIcon();
          owner->RaiseHostLost();
        }
        break;
      case Expose:
        if (e.xexpose.window == icon && e.xexpose.count == 0) Paint();
        break;
      case ButtonPress:
        if (e.xbutton.window == icon) Button(e.xbutton, TrayInput::ButtonDown);
        break;
      case ButtonRelease:
        if (e.xbutton.window == icon) Button(e.xbutton, TrayInput::ButtonUp);
        break;
      case MotionNotify:
        if (e.xmotion.window == icon) {
          TrayInput input;
          input.x = e.xmotion.x_root;
          input.y = e.xmotion.y_root;
          input.shift = Shift(e.xmotion.state);
          owner->Raise(input);
        }
        break;
      default:
        break;
    }
  }

  void Process() {
    if (!Usable()) {
      Lost();
      return;
    }
    std::weak_ptr<bool> weak = alive;
    while (XPending(display) > 0) {
      XEvent e;
      XNextEvent(display, &e);
      Handle(e);
      if (weak.expired()) return;  // a handler may have ended us
      if (!Usable()) return Lost();
    }
  }

  // The server went away: its socket would keep the loop awake, and the tray is gone with it.
  void Lost() {
    if (loopId == 0) return;
    EventLoop::Main().RemoveFd(loopId);
    loopId = 0;
    icon = 0;
    if (manager != 0) {
      manager = 0;
      owner->RaiseHostLost();
    }
  }

  // Events our own requests read stay in Xlib's queue with the socket quiet.
  void ScheduleProcess() {
    XFlush(display);
    std::weak_ptr<bool> weak = alive;
    EventLoop::Main().Post([this, weak] {
      if (!weak.expired()) Process();
    });
  }
};

X11Tray::X11Tray(const std::string& display) : s_(std::make_unique<State>()) {
  s_->owner = this;
  s_->Open(display);
}

X11Tray::~X11Tray() {
  s_->Close();
}

bool X11Tray::HostPresent() const {
  return s_->Usable() && s_->manager != 0;
}

unsigned long X11Tray::IconWindow() const {
  return s_->icon;
}

bool X11Tray::Apply(TrayMessage message, const TrayIconRecord& record) {
  if (!s_->Usable()) return false;
  s_->record = record;
  bool ok = false;
  switch (message) {
    case TrayMessage::NIM_ADD:
      ok = s_->Dock();
      if (!ok) s_->DestroyIcon();
      break;
    case TrayMessage::NIM_MODIFY:
      ok = s_->icon != 0;
      if (ok) {
        s_->SetName();
        s_->Paint();
      }
      break;
    case TrayMessage::NIM_DELETE:
      ok = s_->icon != 0;
      s_->DestroyIcon();
      break;
  }
  s_->ScheduleProcess();
  return ok;
}
