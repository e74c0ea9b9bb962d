/*
 * Rests the X pointer on the main form's minimize button and times how long the hint window stays
 * visible. The fixture starts a window manager, plus a compositor when the parameter is true, and
 * opens the window system that the application runs on. The test waits for focus and a settled
 * position before it aims the pointer, because the target is computed from the form's own
 * coordinates.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/MainControllerHarness.h"
#include "app/mainwindow/MainForm.h"
#include "app/mainwindow/MainMessageBox.h"
#include "platform/runtime/EventLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/x11/ComposedDesktopTest.h"
#include "platform/ui/x11/XDriver.h"
#include "platform/window/x11/X11WindowSystem.h"
#include "quorui/forms/QuorCaptionBtn.h"
#include "quorui/forms/QuorDDForm.h"

// The caption buttons' hint on a real desktop: it comes under a resting
// pointer and stays while the pointer rests there.
namespace {

// The controller is a member of the derived struct, so it is destroyed before the fakes in the
// base that its ports are built from.
struct RealClockController : ControllerFakes {
  explicit RealClockController(ILangTexts& Lang) {
    controller = std::make_unique<TMainController>(config, Ports("en_US.utf8", &Lang));
  }
  std::unique_ptr<TMainController> controller;
};

// A desktop with a window manager, with or without a compositor.
class MainFormHintOnX11 : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    const int needs = XDriver::kWindowManager | (GetParam() ? XDriver::kCompositor : 0);
    if (std::string missing = x.Start(needs); !missing.empty())
      GTEST_SKIP() << missing << " is not available";
    EventLoop::Main().ClearQuit();
    ws = x.OpenWindowSystem();
  }
  void TearDown() override {
    EventLoop::Main().ClearQuit();
    // Also runs after a skipped SetUp, when ws is still null and the reset does nothing.
    ws.reset();
  }
  XDriver x;
  std::unique_ptr<WindowSystem> ws;
};

TEST_P(MainFormHintOnX11, CaptionButtonHintStaysUnderARestingPointer) {
  TLangFiles langs(std::string(SLUMBRA_FIXTURES) + "/../../resources/");
  langs.ListLanguages();
  {
    // This scope ends the application, and then the controller, before ws is reset below; langs is
    // declared outside it and outlives both.
    RealClockController c(langs);
    ASSERT_TRUE(langs.LoadLanguage("English", c.config));
    TMainMessageBox box;
    TApplication app(*ws);
    TMainFormPorts ports;
    ports.MessageBox = &box;
    TFrmSlumbraMain* form = app.CreateForm<TFrmSlumbraMain>(*c.controller, c.config, langs, ports);
    form->Show();
    const uint64_t xid = X11WindowHandle(*form->PlatformWindow());
    ASSERT_TRUE(LoopUntil([&] { return form->Active() && x.ActiveWindow() == xid; }));
    TPoint at = x.SettledPosition(xid);
    // Waits until the form's Left and Top agree with the position read from the server; with stale
    // values the pointer would miss the button.
    ASSERT_TRUE(LoopUntil([&] {
      x.RootPosition(xid, at.X, at.Y);
      return form->Left() == at.X && form->Top() == at.Y;
    }));
    TQuorCaptionBtn* btn = form->DDForm()->CaptionButton(TQuorUIFormBtn::BbiMinimize);
    ASSERT_NE(btn, nullptr);
    const TRect r = btn->BoundsRect();
    x.MoveTo(form->Left() + (r.Left + r.Right) / 2, form->Top() + (r.Top + r.Bottom) / 2);
    ASSERT_TRUE(LoopUntil([&] { return app.HintWindow().Visible(); }));
    const auto shown = std::chrono::steady_clock::now();
    // The result is ignored on purpose: a hint still visible after 8000 ms simply measures about
    // 8000, which passes the lower bound of 2000.
    LoopUntil([&] { return !app.HintWindow().Visible(); }, 8000);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - shown)
            .count();
    // Shown for the hide pause, not cut short by anything the pointer did not do.
    EXPECT_GE(ms, 2000);
    printf("hint shown for %lld ms\n", (long long)ms);
  }
  EventLoop::Main().ClearQuit();
  ws.reset();
}

// Bool() runs the test twice, with false for the window manager alone and true for the compositor
// as well.
INSTANTIATE_TEST_SUITE_P(Desktops, MainFormHintOnX11, ::testing::Bool());

}  // namespace
