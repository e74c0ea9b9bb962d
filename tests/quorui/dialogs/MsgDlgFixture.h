#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "MsgBoxFixture.h"
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/TestClock.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/window/KeySyms.h"
#include "platform/window/headless/HeadlessWindow.h"
#include "platform/window/headless/HeadlessWindowSystem.h"
#include "quorui/dialogs/QuorMsgForm.h"

// The scheduler's box on a shown main form (800 x 600 at (100, 100)) of the
// headless window system, with time on a test clock. Ask runs MsgDlg and,
// once the box's window is up, the test's steps from inside its modal loop.
class MsgDlgTest : public ::testing::Test {
 public:
  MsgDlgTest() {
    ws.SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true}});
    main = app.CreateForm<TForm>();
    main->SetPosition(poDesigned);
    main->SetBorderStyle(bsNone);
    main->SetBounds(100, 100, 800, 600);
    main->Show();
    box = SchedulerBox();
    Pump();
  }
  ~MsgDlgTest() override {
    box.reset();
    Pump();
    EventLoop::Main().ClearQuit();
  }

  void Pump() {
    EventLoop::Main().ClearQuit();
    for (int i = 0; i < 50 && EventLoop::Main().HasPosted(); ++i) EventLoop::Main().ProcessEvents(0);
  }
  // Lets time pass inside a loop: the test clock and the events it makes due.
  void Wait(int ms) {
    for (int t = 0; t < ms; t += 10) {
      clock.Advance(10);
      EventLoop::Main().ProcessEvents(0);
    }
  }

  // MsgDlg with Steps run once the box is on the screen. A box still open
  // after them is left with Escape, so a test that fails cannot hang.
  int Ask(const TMsgDlgButtons& Buttons, std::function<void()> Steps, const std::string& Check = "",
          int DefBtnIndex = 0) {
    WhenShown(std::move(Steps));
    return box->MsgDlg("Slumbra", "Do you want to cancel the task?", mtConfirmation, Buttons, DefBtnIndex,
                       Check);
  }
  // Runs Steps from inside the next box's modal loop once its window is up.
  void WhenShown(std::function<void()> Steps) {
    PostToMain([this, Steps] {
      for (int i = 0; i < 100 && !(box->Host() && box->Host()->Visible()); ++i) Wait(10);
      Steps();
      for (int i = 0; i < 20 && Open(); ++i) {
        ++leftOpen;
        ws.TapKey(keysym::Escape);
        Wait(50);
      }
    });
  }
  bool Open() const {
    return box && box->Host() && box->Host()->Visible() && box->Host()->Modal() &&
           box->Host()->ModalResult() == mrNone;
  }
  HeadlessWindow* BoxWindow() const { return static_cast<HeadlessWindow*>(box->Host()->PlatformWindow()); }
  // A point of the box's bitmap on the screen.
  TPoint At(int x, int y) const { return {box->Host()->Left() + x, box->Host()->Top() + y}; }
  TPoint Centre(const TRect& r) const { return At((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2); }

  TestClock clock{EncodeDateTime(2026, 1, 5, 9, 0, 0, 0)};
  HeadlessWindowSystem ws;
  TApplication app{ws};
  TForm* main = nullptr;
  std::unique_ptr<TQuorMsgBox> box;
  int leftOpen = 0;  // Escapes the safety net had to press
};
