#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/Bitmap32.h"

#include "WestonSkip.h"
#include "platform/window/x11/X11Headers.h"

// A private Xvfb for one test suite, with a window manager (openbox) or a
// compositor (xcompmgr) started on it when a test needs one. The test's own
// connection drives input through XTest.
//
// With SLUMBRA_TEST_DESKTOP=weston in the environment the tests meet a
// Wayland desktop instead: weston runs nested in the Xvfb (its x11 back end)
// with Xwayland, and the server is the Xwayland one; weston is its window
// manager and compositor. Not running when weston or Xwayland is missing.
class XServer {
 public:
  // extra: more Xvfb arguments ("-extension", "COMPOSITE" leaves the screen without a 32-bit visual).
  explicit XServer(std::vector<std::string> extra = {});
  ~XServer();
  bool Running() const { return display_ != nullptr; }
  // Whether the tests asked for the nested weston.
  static bool WestonWanted();
  // Why a suite is skipped: the missing program, for the test's message.
  const std::string& Missing() const { return missing_; }
  bool UnderWeston() const { return weston_ > 0; }
  const std::string& Name() const { return name_; }
  Display* display() const { return display_; }

  // Starts openbox or xcompmgr and waits until it has taken over (false on a timeout).
  bool StartWindowManager();
  // Starts openbox and returns at once, as a logon starts it beside the
  // programs (false when it could not start).
  bool LaunchWindowManager();
  bool StartCompositor();
  // Stops the window manager where it is and lets it go on, as a loaded
  // machine may keep it from its events for a while.
  void FreezeWindowManager(bool frozen);
  void StopCompositor();
  // Ends the server at once, as a crash would, under every client still on it
  // (this one's own connection is closed first).
  void Kill();

  // Starts another program on the server (a panel, say); 0 when it could not start.
  pid_t Launch(const std::vector<std::string>& argv) { return Spawn(argv); }
  // Ends a program Launch started and waits for it.
  static void End(pid_t& pid);

  // XTest input at screen coordinates.
  void MoveTo(int x, int y);
  void Button(int button, bool down);
  void Key(unsigned long keysym, bool down);
  void Sync() { XSync(display_, XFalse); }

  // The pixel of a window as the server holds it (32 bits with alpha on an ARGB window).
  uint32_t PixelOf(XWindowId w, int x, int y);
  XWindowId Focus();
  // Whether the window is still there (not destroyed by its owner).
  bool WindowExists(XWindowId w);
  // The window's pixels as the server holds them, from (x, y) in the window
  // (the root window: the screen).
  TBitmap32 ReadWindow(XWindowId w, int width, int height, int x = 0, int y = 0);

 private:
  bool WaitForSelection(const char* atom, bool owned, int ms);
  pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
              bool ownGroup = false);
  // Starts weston on the Xvfb and connects to its Xwayland.
  bool StartWeston();

  pid_t xvfb_ = 0, wm_ = 0, compositor_ = 0, weston_ = 0;
  std::string name_;
  std::string missing_ = "Xvfb is not available";
  std::string runtimeDir_;  // weston's XDG_RUNTIME_DIR
  Display* display_ = nullptr;
};

// Runs the main loop until cond holds or ms pass; returns cond().
bool WaitUntil(const std::function<bool()>& cond, int ms = 10000);
// Writes a screenshot for a person to look at under build/screenshots/.
void SaveScreenshot(const TBitmap32& screen, const std::string& name);
