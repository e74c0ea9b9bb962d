/*
 * Common ground for the UI tests: a control that logs the events reaching it, a plain form for
 * tests on a real server, and a fixture with an application on a headless window system. A test
 * puts Probe controls on a form, hands them a log, causes input and compares the entries. The main
 * loop is shared by the whole process, so the fixture resets it at both ends of a test.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/EventLoop.h"
#include "platform/runtime/EventLoopImpl.h"
#include "platform/runtime/LoopHelpers.h"
#include "platform/runtime/TestClock.h"
#include "platform/ui/Application.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/Form.h"
#include "platform/ui/GraphicControl.h"
#include "platform/window/KeySyms.h"
#include "platform/window/headless/HeadlessWindow.h"
#include "platform/window/headless/HeadlessWindowSystem.h"

// A control that writes what reaches it into a shared log ("name:event").
class Probe : public TCustomControl {
 public:
  Probe(TComponent* owner, TWinControl* parent, const std::string& name, TRect bounds,
        std::vector<std::string>* log, TColor color = clRed)
      : TCustomControl(owner), log_(log) {
    SetName(name);
    SetParent(parent);
    SetBoundsRect(bounds);
    SetColor(color);
    // A press with ssDouble logs "down2", so a double click at (5, 6) on A reads "A:down2@5,6".
    OnMouseDown = [this](TObject*, TMouseButton, TShiftState s, int x, int y) {
      Log("down" + std::string(s & ssDouble ? "2" : "") + "@" + std::to_string(x) + "," + std::to_string(y));
    };
    OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int x, int y) {
      Log("up@" + std::to_string(x) + "," + std::to_string(y));
    };
    OnMouseMove = [this](TObject*, TShiftState, int, int) { Log("move"); };
    OnClick = [this](TObject*) { Log("click"); };
    OnMouseEnter = [this](TObject*) { Log("enter"); };
    OnMouseLeave = [this](TObject*) { Log("leave"); };
    OnEnter = [this](TObject*) { Log("focus"); };
    OnExit = [this](TObject*) { Log("blur"); };
    OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) { Log("key" + std::to_string(key)); };
    OnKeyPress = [this](TObject*, char16_t& ch) { Log("char" + std::to_string(int(ch))); };
    OnMouseWheel = [this](TObject*, TShiftState, int delta, TPoint, bool& handled) {
      Log("wheel" + std::to_string(delta));
      // Set after logging, so a probe with handlesWheel false still records the turn but leaves it
      // unhandled.
      handled = handlesWheel;
    };
  }
  bool wantTab = false;
  bool handlesWheel = true;
  int paints = 0;

  // Answers WM_GETDLGCODE without the base class, so wantTab alone decides whether the control
  // claims Tab or leaves it for moving the focus.
  void WndProc(TMessage& m) override {
    if (m.Msg == WM_GETDLGCODE) {
      m.Result = wantTab ? DLGC_WANTTAB : 0;
      return;
    }
    TCustomControl::WndProc(m);
  }

 protected:
  void Paint() override {
    ++paints;
    Canvas()->FillRect(ClientRect());
  }

 private:
  void Log(const std::string& what) {
    if (log_) log_->push_back(Name() + ":" + what);
  }
  // Borrowed, so it must outlive the control's last event; null turns logging off.
  std::vector<std::string>* log_;
};

// A borderless white form where the test puts it, as the tests on a real
// server use.
inline TForm* PlainForm(TApplication& app, int left, int top, int width, int height) {
  auto* f = app.CreateForm<TForm>();
  // With any other position setting the form might not stay at the bounds given below.
  f->SetPosition(poDesigned);
  f->SetBorderStyle(bsNone);
  f->SetBounds(left, top, width, height);
  f->SetColor(clWhite);
  return f;
}

// The application on the headless window system, the test clock, and a form at (100, 100).
class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    // The work area is 40 pixels shorter than the monitor, so a test can tell the two apart.
    ws.SetMonitors({{{0, 0, 1280, 1024}, {0, 0, 1280, 984}, true}});
    ResetLoop();
  }
  ~UiTest() override { ResetLoop(); }

 public:
  // Public so that tests outside the fixture can call it. Without the leading :: it would call
  // itself forever.
  static void ResetLoop() { ::ResetLoop(); }

 protected:
  void Pump() {
    // One round may post more work, hence the repeats; the limit of 20 keeps work that reposts
    // itself from hanging the test.
    for (int i = 0; i < 20 && EventLoop::Main().HasPosted(); ++i) EventLoop::Main().ProcessEvents(0);
  }
  TForm* MakeForm(const std::string& name = "Form1") {
    auto* f = app.CreateForm<TForm>();
    f->SetName(name);
    f->SetPosition(poDesigned);
    f->SetBounds(100, 100, 300, 200);
    f->SetColor(clWhite);
    return f;
  }
  // The unchecked cast holds because app creates its windows on ws, which is headless.
  HeadlessWindow* Win(TCustomForm* f) { return static_cast<HeadlessWindow*>(f->PlatformWindow()); }

  // Members are built in this order, so the clock is in place before the window system, and ws
  // before app, which is given it.
  TestClock clock{EncodeDateTime(2026, 1, 5, 9, 0, 0, 0)};
  HeadlessWindowSystem ws;
  TApplication app{ws};
  std::vector<std::string> log;
};
