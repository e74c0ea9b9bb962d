#pragma once

#include <chrono>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/gfx/Bitmap32.h"
#include "platform/window/WindowSystem.h"
#include "platform/window/x11/WestonSkip.h"

class XServer;

// The window tests' private Xvfb (with openbox and xcompmgr on request), seen
// without any X header, so that test code can use the control model's names
// (Xlib also has a "Screen").
class XDriver {
 public:
  // What a test needs beside the server itself.
  enum Need { kServer = 0, kWindowManager = 1, kCompositor = 2 };

  XDriver();
  ~XDriver();
  // Starts what needs (Need flags) asks for; the name of the first program
  // that is not available ("Xvfb", "openbox", "xcompmgr"), or empty.
  std::string Start(int needs);
  bool Running() const;
  // Whether the server is the Xwayland of the nested weston (see XServer).
  bool UnderWeston() const;
  // Why the server is not running.
  const std::string& Missing() const;
  bool StartWindowManager();
  bool StartCompositor();
  std::string Name() const;
  // A window system of our own on this server (a connection of its own each call).
  std::unique_ptr<WindowSystem> OpenWindowSystem() const;
  void MoveTo(int x, int y);
  void Button(int button, bool down);
  // Moves to (x, y), presses and releases the first button, then syncs.
  void Click(int x, int y);
  void Key(unsigned long keysym, bool down);
  void Sync();
  uint32_t PixelOf(uint64_t window, int x, int y);
  TBitmap32 ReadWindow(uint64_t window, int width, int height);
  // The window's pixels once they show more than one colour (its first
  // picture has reached it), or what it shows after a generous wait.
  TBitmap32 ShownWindow(uint64_t window, int width, int height);
  // The window the window manager calls active (_NET_ACTIVE_WINDOW of the root), 0 when none.
  uint64_t ActiveWindow();
  // The window that has the X input focus (0: none, 1: the pointer's).
  uint64_t FocusWindow();
  // Gives the window the X input focus, as a desktop does when it activates
  // it (under weston a click through XTest reaches Xwayland, never weston's
  // shell, so it cannot activate anything).
  void GiveFocus(uint64_t window);
  // Where the server has the window's top-left on the screen.
  void RootPosition(uint64_t window, int& x, int& y);
  // Where the server has the window once the window manager stopped moving it
  // (the same place five polls running, the main loop pumped between them;
  // the last place seen after about eight seconds).
  TPoint SettledPosition(uint64_t window);
  // The window's WM_NORMAL_HINTS size limits; a limit the hints leave out reads (0, 0).
  void SizeHints(uint64_t window, TSize& min, TSize& max);
  // Replaces the root window's resources (RESOURCE_MANAGER), as a desktop
  // does when the user changes its scale.
  void SetRootResources(const std::string& text);
  // Starts listening for the window losing the pointer to another client's
  // grab (the window manager taking over a drag).
  void WatchGrabs(uint64_t window);
  // Whether another client grabbed the pointer away from the window since the
  // last call (WatchGrabs first).
  bool GrabbedAway(uint64_t window);

 private:
  std::unique_ptr<XServer> server_;
};

// Runs the main loop until cond holds (or ms pass).
bool LoopUntil(const std::function<bool()>& cond, int ms = 10000);
// Runs the main loop for about ms.
void Pump(int ms);
// Runs the main loop until value() has stayed the same for quietMs (at most
// limitMs): whatever a busy machine still had on its way has arrived by then.
template <class F>
void LoopUntilQuiet(F value, int quietMs = 400, int limitMs = 10000) {
  using Clock = std::chrono::steady_clock;
  auto last = value();
  auto since = Clock::now();
  LoopUntil(
      [&] {
        auto now = value();
        if (now != last) {
          last = now;
          since = Clock::now();
        }
        return Clock::now() - since >= std::chrono::milliseconds(quietMs);
      },
      limitMs);
}
void SaveShot(const TBitmap32& image, const std::string& name);
