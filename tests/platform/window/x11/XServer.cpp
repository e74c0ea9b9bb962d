#include "XServer.h"

#include <X11/Xatom.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "ScreenshotFile.h"
#include "platform/gfx/ImageFiles.h"
#include "platform/runtime/EventLoop.h"
#include "platform/window/x11/X11Errors.h"

#define Window XWindowId
#define Bool int
#define Status int
#include <X11/extensions/XTest.h>
#undef Window
#undef Bool
#undef Status

extern char** environ;

namespace {

bool Exists(const char* program) {
  std::string path = std::string("/usr/bin/") + program;
  return access(path.c_str(), X_OK) == 0;
}

void Stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status;
  for (int i = 0; i < 200 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(10000);
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  pid = 0;
}

}  // namespace

pid_t XServer::Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                     bool ownGroup) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "DISPLAY=", 8) != 0) env.emplace_back(*e);
  if (!name_.empty()) env.push_back("DISPLAY=" + name_);
  for (auto& e : extraEnv) {
    std::string key = e.substr(0, e.find('=') + 1);
    env.erase(std::remove_if(env.begin(), env.end(), [&](auto& old) { return old.rfind(key, 0) == 0; }),
              env.end());
    env.push_back(e);
  }
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attrs;
  posix_spawnattr_init(&attrs);
  if (ownGroup) {
    // A group of its own, so that what it starts goes with it (weston's Xwayland).
    posix_spawnattr_setflags(&attrs, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attrs, 0);
  }
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &actions, &attrs, argv.data(), envp.data());
  posix_spawnattr_destroy(&attrs);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : 0;
}

XServer::XServer(std::vector<std::string> extra) {
  if (!Exists("Xvfb")) return;
  // Xvfb picks a free display number and writes it to the pipe.
  int fds[2];
  if (pipe(fds) != 0) return;
  std::vector<std::string> args = {
      "Xvfb",      "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
      "-nolisten", "tcp",        "+extension",           "RANDR"};
  if (extra.empty()) extra = {"+extension", "COMPOSITE"};
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnp(&xvfb_, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) {
    Stop(xvfb_);
    return;
  }
  name_ = ":" + number;
  if (WestonWanted()) {
    if (!StartWeston()) {
      Stop(weston_);
      Stop(xvfb_);
    }
    return;
  }
  display_ = XOpenDisplay(name_.c_str());
}

bool XServer::WestonWanted() {
  const char* desktop = getenv("SLUMBRA_TEST_DESKTOP");
  return desktop != nullptr && std::strcmp(desktop, "weston") == 0;
}

bool XServer::StartWeston() {
  if (!Exists("weston") || !Exists("Xwayland")) {
    missing_ = "weston or Xwayland is not installed";
    return false;
  }
  missing_ = "the nested weston did not start";
  char dir[] = "/tmp/slumbra-weston-XXXXXX";
  if (!mkdtemp(dir)) return false;
  runtimeDir_ = dir;
  const std::string log = runtimeDir_ + "/weston.log";
  // weston's x11 back end opens a window on the Xvfb for its output and takes
  // its input from there; Xwayland starts with the first X client.
  weston_ =
      Spawn({"weston", "--backend=x11-backend.so", "--use-pixman", "--xwayland", "--socket=slumbra-test",
             "--width=1024", "--height=768", "--no-config", "--idle-time=0", "--log=" + log},
            {"XDG_RUNTIME_DIR=" + runtimeDir_, "WAYLAND_DISPLAY=", "WAYLAND_SOCKET="}, true);
  if (!weston_) return false;
  // It says in its log which X display its Xwayland listens on.
  const std::string said = "xserver listening on display ";
  std::string xwayland;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (xwayland.empty() && std::chrono::steady_clock::now() < end) {
    std::string text;
    if (FILE* f = fopen(log.c_str(), "r")) {
      char buffer[4096];
      size_t n;
      while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
      fclose(f);
    }
    size_t at = text.find(said);
    if (at != std::string::npos) {
      size_t from = at + said.size(), to = text.find_first_of("\r\n", from);
      if (to != std::string::npos) xwayland = text.substr(from, to - from);
    }
    if (xwayland.empty()) usleep(20000);
  }
  if (xwayland.empty()) return false;
  name_ = xwayland;
  display_ = XOpenDisplay(name_.c_str());
  // weston's window manager is ready once it owns WM_S0.
  return display_ != nullptr && WaitForSelection("WM_S0", true, 30000);
}

XServer::~XServer() {
  Stop(compositor_);
  Stop(wm_);
  if (display_) XCloseDisplay(display_);
  Stop(weston_);  // its Xwayland goes with it
  Stop(xvfb_);
  std::error_code ignored;
  if (!runtimeDir_.empty()) std::filesystem::remove_all(runtimeDir_, ignored);
}

void XServer::End(pid_t& pid) {
  Stop(pid);
}

void XServer::Kill() {
  if (display_) XCloseDisplay(display_);
  display_ = nullptr;
  // Under weston the server is its Xwayland, in weston's process group.
  if (weston_ > 0) kill(-weston_, SIGKILL);
  Stop(weston_);
  if (xvfb_ > 0) kill(xvfb_, SIGKILL);
  Stop(xvfb_);
}

bool XServer::WaitForSelection(const char* name, bool owned, int ms) {
  Atom a = XInternAtom(display_, name, XFalse);
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if ((XGetSelectionOwner(display_, a) != XNone) == owned) return true;
    usleep(20000);
  }
  return false;
}

void XServer::FreezeWindowManager(bool frozen) {
  if (wm_ > 0) kill(wm_, frozen ? SIGSTOP : SIGCONT);
}

bool XServer::LaunchWindowManager() {
  if (weston_) return true;  // weston's own window manager
  if (!Exists("openbox")) return false;
  wm_ = Spawn({"openbox", "--sm-disable"});
  return wm_ != 0;
}

bool XServer::StartWindowManager() {
  if (weston_) return true;
  if (!LaunchWindowManager() || !WaitForSelection("WM_S0", true, 15000)) return false;
  // Ready once it manages a new window (sets WM_STATE on it); before that it drops map requests.
  XWindowId probe = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 10, 10, 0, 0, 0);
  XMapWindow(display_, probe);
  XSync(display_, XFalse);
  const Atom wmState = XInternAtom(display_, "WM_STATE", XFalse);
  const Atom activeAtom = XInternAtom(display_, "_NET_ACTIVE_WINDOW", XFalse);
  const auto firstLong = [&](XWindowId w, Atom name, Atom kind, long& value) {
    Atom type = XNone;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    XGetWindowProperty(display_, w, name, 0, 1, XFalse, kind, &type, &format, &count, &after, &data);
    if (data && count > 0 && format == 32) value = reinterpret_cast<long*>(data)[0];
    if (data) XFree(data);
    return count > 0;
  };
  const auto active = [&] {
    long value = 0;
    firstLong(DefaultRootWindow(display_), activeAtom, XA_WINDOW, value);
    return XWindowId(value);
  };
  // Ready once it manages a new window (sets WM_STATE on it) and has given
  // it the focus: a naming of the probe as the active window that came
  // later would reach a test's first pop-up as a change of focus.
  bool ready = false;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!ready && std::chrono::steady_clock::now() < end) {
    long state = 0;
    ready = firstLong(probe, wmState, wmState, state) && active() == probe;
    if (!ready) {
      usleep(20000);
      XMapWindow(display_, probe);  // a request made while it was starting may have been dropped
      XSync(display_, XFalse);
    }
  }
  XDestroyWindow(display_, probe);
  XSync(display_, XFalse);
  return ready;
}

bool XServer::StartCompositor() {
  if (weston_) return true;  // weston composites
  if (!Exists("xcompmgr")) return false;
  compositor_ = Spawn({"xcompmgr"});
  return compositor_ != 0;
}

void XServer::StopCompositor() {
  Stop(compositor_);
}

void XServer::MoveTo(int x, int y) {
  XTestFakeMotionEvent(display_, 0, x, y, 0);
  XSync(display_, XFalse);
}

void XServer::Button(int button, bool down) {
  XTestFakeButtonEvent(display_, unsigned(button), down, 0);
  XSync(display_, XFalse);
}

void XServer::Key(unsigned long keysym, bool down) {
  KeyCode code = XKeysymToKeycode(display_, keysym);
  if (code) {
    // Asked of the server, not of this connection's copy: a compositor's
    // Xwayland puts its own layout back when it likes, dropping a key mapped
    // here before, and this connection reads no notice of it.
    int per = 0;
    KeySym* now = XGetKeyboardMapping(display_, code, 1, &per);
    bool there = false;
    for (int i = 0; now && i < per; ++i) there = there || now[i] == keysym;
    if (now) XFree(now);
    if (!there) code = 0;
  }
  if (!code) {
    // A keysym the layout lacks (a dead key, say) goes on a spare key code.
    int low = 0, high = 0, per = 0;
    XDisplayKeycodes(display_, &low, &high);
    KeySym* map = XGetKeyboardMapping(display_, KeyCode(low), high - low + 1, &per);
    for (int k = high; k >= low && !code; --k) {
      bool empty = true;
      for (int i = 0; i < per; ++i) empty = empty && map[(k - low) * per + i] == NoSymbol;
      if (!empty) continue;
      KeySym sym = keysym;
      XChangeKeyboardMapping(display_, k, 1, &sym, 1);
      code = KeyCode(k);
    }
    XFree(map);
    XSync(display_, XFalse);
  }
  XTestFakeKeyEvent(display_, code, down, 0);
  XSync(display_, XFalse);
}

uint32_t XServer::PixelOf(XWindowId w, int x, int y) {
  XImage* img = XGetImage(display_, w, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!img) return 0xDEADBEEF;
  uint32_t p = uint32_t(XGetPixel(img, 0, 0));
  XDestroyImage(img);
  return p;
}

TBitmap32 XServer::ReadWindow(XWindowId w, int width, int height, int x0, int y0) {
  TBitmap32 out;
  XImage* img = XGetImage(display_, w, x0, y0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
  if (!img) return out;
  out.SetSize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) out.SetPixel(x, y, uint32_t(XGetPixel(img, x, y)));
  XDestroyImage(img);
  return out;
}

XWindowId XServer::Focus() {
  XWindowId f = 0;
  int revert;
  XGetInputFocus(display_, &f, &revert);
  return f;
}

bool WaitUntil(const std::function<bool()>& cond, int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!cond()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    EventLoop::Main().ProcessEvents(20);
  }
  return true;
}

void SaveScreenshot(const TBitmap32& screen, const std::string& name) {
  if (screen.Width() == 0) return;  // Xwayland's root window cannot be read: nothing to look at
  WriteScreenshot(screen, name);
}

bool XServer::WindowExists(XWindowId w) {
  X11ErrorTrap trap(display_);
  XWindowAttributes a{};
  return XGetWindowAttributes(display_, w, &a) != 0 && !trap.Failed();
}
