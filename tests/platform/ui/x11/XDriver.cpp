/*
 * Runs a private X server for the display tests, sends it input and asks it about its windows.
 * Many calls pass straight to the XServer it owns; the others use Xlib on that server's
 * connection, which is not the one the tested window system uses. Xlib buffers requests, so
 * changes made here end with a sync before the program can be expected to see them. The free
 * functions at the end run the main loop, which gives the program its turn to react.
 */
#include "XDriver.h"

#include <chrono>

#include "ScreenshotFile.h"
#include "platform/runtime/EventLoop.h"
#include "platform/window/x11/X11WindowSystem.h"
#include "platform/window/x11/XServer.h"

XDriver::XDriver() : server_(std::make_unique<XServer>()) {}
// Defined here because the header only declares XServer, and unique_ptr needs the whole type to
// delete it.
XDriver::~XDriver() = default;
std::string XDriver::Start(int needs) {
  // Stops at the first thing missing: without openbox, a request for both helpers returns
  // "openbox" and the compositor is not tried.
  if (!Running()) return XServer::WestonWanted() ? "a nested weston with Xwayland" : "Xvfb";
  if ((needs & kWindowManager) && !StartWindowManager()) return "openbox";
  if ((needs & kCompositor) && !StartCompositor()) return "xcompmgr";
  return {};
}
bool XDriver::Running() const {
  return server_->Running();
}
bool XDriver::UnderWeston() const {
  return server_->UnderWeston();
}
const std::string& XDriver::Missing() const {
  return server_->Missing();
}
bool XDriver::StartWindowManager() {
  return server_->StartWindowManager();
}
bool XDriver::StartCompositor() {
  return server_->StartCompositor();
}
std::string XDriver::Name() const {
  return server_->Name();
}
std::unique_ptr<WindowSystem> XDriver::OpenWindowSystem() const {
  return OpenX11WindowSystem({server_->Name().c_str()});
}
void XDriver::MoveTo(int x, int y) {
  server_->MoveTo(x, y);
}
void XDriver::Button(int button, bool down) {
  server_->Button(button, down);
}
void XDriver::Click(int x, int y) {
  server_->MoveTo(x, y);
  server_->Button(1, true);
  server_->Button(1, false);
  server_->Sync();
}
void XDriver::Key(unsigned long keysym, bool down) {
  server_->Key(keysym, down);
}
void XDriver::Sync() {
  server_->Sync();
}
uint32_t XDriver::PixelOf(uint64_t window, int x, int y) {
  return server_->PixelOf(XWindowId(window), x, y);
}
TBitmap32 XDriver::ReadWindow(uint64_t window, int width, int height) {
  return server_->ReadWindow(XWindowId(window), width, height);
}
uint64_t XDriver::ActiveWindow() {
  Display* d = server_->display();
  Atom type = XNone;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  uint64_t active = 0;
  // Asks for a single item. Xlib returns format 32 data as an array of long, even where long has
  // 64 bits, so it is read as unsigned long. A missing property gives a count of 0 and leaves
  // active at 0.
  if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_ACTIVE_WINDOW", XFalse), 0, 1, XFalse,
                         XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
      data && count == 1 && format == 32)
    active = *reinterpret_cast<unsigned long*>(data);
  if (data) XFree(data);
  return active;
}
uint64_t XDriver::FocusWindow() {
  return server_->Focus();
}
void XDriver::GiveFocus(uint64_t window) {
  XSetInputFocus(server_->display(), XWindowId(window), RevertToParent, XCurrentTime);
  XSync(server_->display(), XFalse);
}
void XDriver::WatchGrabs(uint64_t window) {
  // Replaces what this connection selected on the window before; the selections of other clients
  // stay as they are.
  XSelectInput(server_->display(), XWindowId(window), LeaveWindowMask);
  XSync(server_->display(), XFalse);
}
bool XDriver::GrabbedAway(uint64_t window) {
  Display* d = server_->display();
  // Fetches what the server has already sent, so that the loop below finds it. The loop takes out
  // every leave event, also those of plain pointer moves, so the next call reports only newer
  // grabs.
  XSync(d, XFalse);
  bool grabbed = false;
  XEvent e;
  while (XCheckTypedWindowEvent(d, XWindowId(window), LeaveNotify, &e))
    grabbed |= e.xcrossing.mode == NotifyGrab;
  return grabbed;
}
void XDriver::RootPosition(uint64_t window, int& x, int& y) {
  XWindowId child;
  // Translates the window's own (0, 0) to the root, which also holds when the window manager has
  // put the window inside a frame.
  XTranslateCoordinates(server_->display(), XWindowId(window), DefaultRootWindow(server_->display()), 0, 0,
                        &x, &y, &child);
}
void XDriver::SizeHints(uint64_t window, TSize& min, TSize& max) {
  // Cleared first, so that a limit without its flag, or a window without hints, reads (0, 0).
  min = max = {0, 0};
  XSizeHints* hints = XAllocSizeHints();
  long supplied = 0;
  if (XGetWMNormalHints(server_->display(), XWindowId(window), hints, &supplied)) {
    if (hints->flags & PMinSize) min = {hints->min_width, hints->min_height};
    if (hints->flags & PMaxSize) max = {hints->max_width, hints->max_height};
  }
  XFree(hints);
}
void XDriver::SetRootResources(const std::string& text) {
  Display* d = server_->display();
  XChangeProperty(d, DefaultRootWindow(d), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
  XSync(d, XFalse);
}
TPoint XDriver::SettledPosition(uint64_t window) {
  TPoint at{-1, -1};
  // settled counts polls that match the one before, and a move sets it back to 0. A window at rest
  // takes six polls of 40 ms: one to learn the place and five to confirm it. The limit is 200
  // polls.
  for (int settled = 0, rounds = 0; settled < 5 && rounds < 200; ++rounds) {
    Pump(40);
    TPoint now;
    RootPosition(window, now.X, now.Y);
    settled = now == at ? settled + 1 : 0;
    at = now;
  }
  return at;
}

TBitmap32 XDriver::ShownWindow(uint64_t window, int width, int height) {
  // Kept outside the lambda so that the last picture read is returned even when the wait runs out.
  TBitmap32 shot;
  LoopUntil([&] {
    shot = ReadWindow(window, width, height);
    return BlankScreenshotReason(shot).empty();
  });
  return shot;
}

bool LoopUntil(const std::function<bool()>& cond, int ms) {
  return WaitUntil(cond, ms);
}
void Pump(int ms) {
  // The steady clock keeps a change of the wall clock from altering the wait.
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) EventLoop::Main().ProcessEvents(10);
}
void SaveShot(const TBitmap32& image, const std::string& name) {
  SaveScreenshot(image, name);
}
