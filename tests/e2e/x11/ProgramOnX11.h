#pragma once

// The real program on a private Xvfb under openbox and xcompmgr, with a
// notification area written for the tests and the log power backend, driven
// only by XTest input on the screen.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "TrayManager.h"
#include "XServer.h"
#include "e2e/ProgramHarness.h"
#include "platform/base/Geometry.h"

class ProgramOnX11 : public e2e::ProgramTest {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  Display* X() const { return server->display(); }

  // Starts the program on the server with a settings file holding the lines
  // given (besides the language and the questions a first start asks).
  pid_t StartProgram(const std::string& stderrName);
  // Waits for the program's main window to be mapped; 0 when it never is.
  XWindowId WaitForMainWindow(const std::string& stderrName);

  // The window manager's clients titled so, mapped or not.
  std::vector<XWindowId> Clients(const std::string& title);
  std::string Title(XWindowId w);
  bool Viewable(XWindowId w);
  TPoint RootOf(XWindowId w);
  TRect BoundsOf(XWindowId w);
  XWindowId ActiveWindow();
  // The top-level window (a client or an override-redirect one) that holds
  // the keyboard focus; 0 when none does.
  XWindowId FocusClient();
  // A viewable client other than the ones given (0: none), the newest first.
  XWindowId OtherClient(const std::vector<XWindowId>& known);
  // A viewable window the window manager leaves alone (a menu), other than
  // the test's panel and the ones given; 0: none.
  XWindowId OtherUnmanaged(const std::vector<XWindowId>& known);
  // The window has asked the window manager to keep it above the others.
  bool KeptAbove(XWindowId w);
  // Every mapped window on the screen with its title, class and place, for
  // a failure's message.
  std::string Describe();

  void Click(TPoint p, int button = 1);
  void Tap(unsigned long keysym);
  void Type(const std::string& text);
  std::string Power() { return TempFolder::Read(PowerLog()); }
  std::string Output(const std::string& name) { return TempFolder::Read(home_ / name); }
  // Waits while the test's notification area docks what asks; polls every 50 ms.
  bool Wait(const std::function<bool()>& done, std::chrono::milliseconds limit);
  // The whole screen as a person would see it, into build/screenshots/e2e-<name>.png.
  void Shot(const std::string& name);
  TBitmap32 Screen();
  // The pixels of a part of the screen.
  std::vector<uint32_t> Pixels(TRect r);

  // Starts the program with English settings that ask nothing at the first
  // Start, waits for its main window and for its icon in the panel.
  // False (with the failure added) when either never comes.
  bool StartWithWindow(const std::string& stderrName);
  // A control's centre on the screen, by its name in MainWindowLayout, in the
  // main window or in another window of the program.
  TPoint At(const std::string& name) { return In(main_, name); }
  TPoint In(XWindowId w, const std::string& name);
  // Clicks a control that changes the task and waits until the summary
  // shows the change: the program may be slow to take the input, and a click
  // it dropped while the window was still settling in is made again.
  bool Choose(const std::string& name);
  // Presses a step button the times given, each press waited for in the summary.
  bool Step(const std::string& name, int times);
  // Waits for the program's next window (a client other than those known)
  // to be viewable, active and to hold the focus; 0 when it never is.
  XWindowId WaitForDialog(const std::vector<XWindowId>& known);
  // Replaces the text of the edit centred at the point.
  void Retype(TPoint edit, const std::string& text);

  // The icon docked in the test's notification area (0 before it docks).
  XWindowId TrayIcon() const { return tray_ && !tray_->requests.empty() ? tray_->requests.back() : 0; }

  static XServer* server;
  static bool ready;
  std::unique_ptr<TrayManager> tray_;
  XWindowId main_ = 0;
  pid_t program_ = 0;
};
