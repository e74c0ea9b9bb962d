#include "platform/window/x11/X11DesktopSession.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <future>
#include <mutex>
#include <system_error>

#include "platform/window/x11/X11Errors.h"
#include "platform/window/x11/X11Headers.h"
#include "platform/window/x11/X11Properties.h"

namespace {

class X11DesktopSession final : public DesktopSession {
 public:
  // Opened at once: a server that went away while a connection is being
  // opened ends the process inside Xlib, so that moment is kept to the start.
  // The connection opens beside the program's own, which it does not hold up.
  explicit X11DesktopSession(std::string name) : name_(std::move(name)) {
    try {
      opening_ = std::async(std::launch::async, [this] { return Connect(); });
    } catch (const std::system_error&) {
      display_ = Connect();  // no thread to be had
    }
  }
  ~X11DesktopSession() override {
    if (opening_.valid()) display_ = opening_.get();
    if (display_ == nullptr) return;
    XCloseDisplay(display_);  // may find the server gone, too
    ForgetX11Connection(display_);
  }

  bool IdleMilliseconds(uint64_t& ms) override;
  bool MonitorOff(std::string& error) override;
  int AskWindowsToClose(const std::vector<pid_t>& pids) override;

 private:
  Display* Connect() const;
  Display* Open();

  std::mutex lock_;  // one thread at a time on the connection
  std::string name_;
  std::future<Display*> opening_;
  Display* display_ = nullptr;
};

// The display, or nullptr where it cannot be reached.
Display* X11DesktopSession::Connect() const {
  const char* name = name_.empty() ? getenv("DISPLAY") : name_.c_str();
  if (name == nullptr || *name == '\0') return nullptr;
  Display* display = XOpenDisplay(name);
  if (display == nullptr) return nullptr;
  KeepX11ConnectionOnLoss(display);
  // Xlib looks an extension up on its first use and keeps the answer; a
  // lookup that meets a server gone away leaves a record that crashes
  // XCloseDisplay (Xwayland has neither extension), so both are looked
  // up now, while the server is there.
  int eventBase = 0, errorBase = 0;
  XScreenSaverQueryExtension(display, &eventBase, &errorBase);
  DPMSQueryExtension(display, &eventBase, &errorBase);
  return display;
}

// Opened once (under lock_); a display that cannot be reached is not tried
// again, and one whose server went away answers nothing more.
Display* X11DesktopSession::Open() {
  if (opening_.valid()) display_ = opening_.get();
  return display_ != nullptr && !X11ConnectionLost(display_) ? display_ : nullptr;
}

bool X11DesktopSession::IdleMilliseconds(uint64_t& ms) {
  std::lock_guard<std::mutex> hold(lock_);
  Display* display = Open();
  int eventBase = 0, errorBase = 0;
  if (display == nullptr || !XScreenSaverQueryExtension(display, &eventBase, &errorBase)) return false;
  XScreenSaverInfo* info = XScreenSaverAllocInfo();
  if (info == nullptr) return false;
  bool ok = XScreenSaverQueryInfo(display, DefaultRootWindow(display), info) != 0;
  if (ok) ms = info->idle;
  XFree(info);
  return ok;
}

bool X11DesktopSession::MonitorOff(std::string& error) {
  std::lock_guard<std::mutex> hold(lock_);
  Display* display = Open();
  if (display == nullptr) {
    error = "no display";
    return false;
  }
  int eventBase = 0, errorBase = 0;
  if (!DPMSQueryExtension(display, &eventBase, &errorBase) || !DPMSCapable(display)) {
    error = "the display has no power management";
    return false;
  }
  X11ErrorTrap trap(display);
  DPMSEnable(display);  // forcing a level needs DPMS on
  if (!DPMSForceLevel(display, DPMSModeOff) || trap.Failed()) {
    error = "the display refused to switch off";
    return false;
  }
  return true;
}

int X11DesktopSession::AskWindowsToClose(const std::vector<pid_t>& pids) {
  std::lock_guard<std::mutex> hold(lock_);
  Display* display = Open();
  if (display == nullptr || pids.empty()) return 0;
  // A window may vanish between listing and asking; that is not an error here.
  X11ErrorTrap trap(display);
  XWindowId root = DefaultRootWindow(display);
  Atom wmPid = XInternAtom(display, "_NET_WM_PID", XFalse);
  Atom closeWindow = XInternAtom(display, "_NET_CLOSE_WINDOW", XFalse);
  Atom protocols = XInternAtom(display, "WM_PROTOCOLS", XFalse);
  Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", XFalse);
  // A window manager that closes windows for pagers says so; weston does not,
  // and its windows are asked as their close button would.
  const std::vector<uint32_t> supported =
      CardinalProperty(display, root, XInternAtom(display, "_NET_SUPPORTED", XFalse), XA_ATOM);
  const bool wmCloses =
      std::find(supported.begin(), supported.end(), uint32_t(closeWindow)) != supported.end();
  int asked = 0;
  for (XWindowId window : ClientWindows(display, root)) {
    // Any client can claim any number: only a process id that can be one is compared.
    std::vector<uint32_t> owner = CardinalProperty(display, window, wmPid, XA_CARDINAL);
    if (owner.empty() || owner[0] == 0 || owner[0] > uint32_t(INT_MAX) ||
        std::find(pids.begin(), pids.end(), pid_t(owner[0])) == pids.end())
      continue;
    if (wmCloses) {
      // Source 2: a pager or tool acting for the user.
      SendToRoot(display, window, closeWindow, {long(XCurrentTime), 2, 0, 0, 0});
    } else {
      // Only a window that takes the request: to the others it means nothing.
      const std::vector<uint32_t> takes = CardinalProperty(display, window, protocols, XA_ATOM);
      if (std::find(takes.begin(), takes.end(), uint32_t(deleteWindow)) == takes.end()) continue;
      XEvent close{};
      close.xclient.type = ClientMessage;
      close.xclient.window = window;
      close.xclient.message_type = protocols;
      close.xclient.format = 32;
      close.xclient.data.l[0] = long(deleteWindow);
      close.xclient.data.l[1] = long(XCurrentTime);
      XSendEvent(display, window, XFalse, NoEventMask, &close);
    }
    ++asked;
  }
  XSync(display, XFalse);
  return asked;
}

}  // namespace

std::unique_ptr<DesktopSession> CreateX11DesktopSession(const std::string& display) {
  return std::make_unique<X11DesktopSession>(display);
}
