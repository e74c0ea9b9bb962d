/*
 * Checks on a real X server under a window manager that a click and a Tab from outside reach the
 * right one of two controls. XDriver sends the input, and it returns through the application's
 * window system into the probes' log. The server answers in its own time, so each step runs the
 * main loop until the expected entry or state appears.
 */
#include <gtest/gtest.h>

#include "XDriver.h"
#include "platform/ui/UiFixture.h"
#include "platform/window/x11/X11WindowSystem.h"

namespace {

TEST(FormOnX11, RealClickAndTabReachTheRightControl) {
  XDriver server;
  if (std::string missing = server.Start(XDriver::kWindowManager); !missing.empty())
    GTEST_SKIP() << missing << " is not available";
  UiTest::ResetLoop();
  std::unique_ptr<WindowSystem> ws = server.OpenWindowSystem();
  std::vector<std::string> log;
  {
    TApplication app(*ws);
    auto* form = PlainForm(app, 60, 40, 240, 120);
    auto* a = new Probe(form, form, "A", {20, 30, 100, 90}, &log, clRed);
    auto* b = new Probe(form, form, "B", {130, 30, 210, 90}, &log, clBlue);
    a->SetTabStop(true);
    b->SetTabStop(true);
    // As the framework's controls do, a press focuses the control.
    b->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
      // This handler replaces the one Probe set, so it must write the log entry itself.
      log.push_back("B:down@" + std::to_string(x) + "," + std::to_string(y));
      b->SetFocus();
    };
    form->Show();
    ASSERT_TRUE(LoopUntil([&] { return form->Active(); }));
    uint64_t xid = X11WindowHandle(*form->PlatformWindow());
    // Waits until B is drawn, so that the click cannot come too early; the mask drops the byte
    // above the colour.
    ASSERT_TRUE(LoopUntil([&] { return (server.PixelOf(xid, 150, 50) & 0xFFFFFF) == 0x0000FF; }));
    SaveShot(server.ReadWindow(xid, 240, 120), "ui-form-two-controls");

    // A real click in the middle of B, where the window manager has put the form.
    const TPoint at = server.SettledPosition(xid);
    // B spans (130, 30) to (210, 90), so its middle is (170, 60) in the form and (40, 30) in B.
    server.Click(at.X + 170, at.Y + 60);
    ASSERT_TRUE(LoopUntil([&] { return std::count(log.begin(), log.end(), "B:click") == 1; }));
    EXPECT_EQ(form->ActiveControl(), b);
    EXPECT_EQ(std::count(log.begin(), log.end(), "B:down@40,30"), 1);
    // The pointer may cross A on its way, so enter and leave are allowed there.
    EXPECT_EQ(
        std::count_if(log.begin(), log.end(),
                      [](auto& s) { return s.rfind("A:", 0) == 0 && s != "A:enter" && s != "A:leave"; }),
        0);

    // A real Tab moves on to A (wrapping round); the next key reaches A.
    log.clear();
    server.Key(keysym::Tab, true);
    server.Key(keysym::Tab, false);
    server.Key('x', true);
    server.Key('x', false);
    server.Sync();
    // The x was sent last, so its arrival means the Tab has been dealt with. It logs 120 as a
    // character and 88, the code of X, as a key.
    ASSERT_TRUE(LoopUntil([&] { return std::count(log.begin(), log.end(), "A:char120") == 1; }));
    EXPECT_EQ(form->ActiveControl(), a);
    EXPECT_EQ(std::count(log.begin(), log.end(), "B:blur"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "A:focus"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "A:key88"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "B:key9"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "A:char9"), 0);
  }
  // The application uses this window system, so the block above has to end first.
  ws.reset();
}

}  // namespace
