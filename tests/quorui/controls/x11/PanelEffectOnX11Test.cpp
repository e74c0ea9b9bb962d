// A panel's show effect on a layered form, on a private Xvfb with a
// compositor: the transition's frames reach the X window while it runs.
#include <gtest/gtest.h>

#include <memory>

#include "platform/runtime/EventLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/UiFixture.h"
#include "platform/ui/x11/XDriver.h"
#include "platform/window/x11/X11WindowSystem.h"
#include "quorui/controls/QuorPanel.h"
#include "quorui/forms/QuorDDForm.h"
#include "quorui/motion/QuorTransferEffect.h"

namespace {

// Fades a red panel in over a green form and checks two things: that the form presented at least
// one frame while the effect was busy, and that the X window ends up with the panel's full colour.
TEST(PanelEffectOnX11, FramesOfAFadeOnALayeredFormArePresented) {
  XDriver server;
  if (std::string missing = server.Start(XDriver::kCompositor); !missing.empty())
    GTEST_SKIP() << missing << " is not available";
  UiTest::ResetLoop();
  std::unique_ptr<WindowSystem> ws = server.OpenWindowSystem();
  {
    TApplication app(*ws);
    auto* form = app.CreateForm<TForm>();
    form->SetPosition(poDesigned);
    form->SetBounds(60, 40, 400, 300);
    form->SetColor(TColor(0x00FF00));
    auto* dd = new TQuorDDForm(form);
    auto* panel = new TQuorPanel(form);
    panel->SetParent(form);
    panel->SetBounds(40, 60, 200, 120);
    // TColor keeps red in the low byte, so 0x0000FF is the red that a bitmap pixel holds as
    // 0xFF0000 in the checks below.
    panel->SetColor(TColor(0x0000FF));
    dd->Loaded();
    form->Show();
    const uint64_t xid = X11WindowHandle(*form->PlatformWindow());
    ASSERT_TRUE(LoopUntil([&] { return form->Presents() > 0; }));
    server.ShownWindow(xid, form->Width(), form->Height());
    // A long fade, so frames come however busy the machine is.
    panel->OnInitShowEffect = [](TObject*, TQuorTransferEffect*& e) { e->SetDuration(1500); };
    // Setting the effect starts it at once, as the next check requires, so the duration handler
    // has to be in place before.
    panel->SetEffect(TQuorEffect::FfeFade);
    ASSERT_TRUE(panel->Effecter()->Busy());
    const int start = form->Presents();
    int during = 0;
    ASSERT_TRUE(LoopUntil(
        [&] {
          // Updated only while the effect is busy, so a present seen after its end does not count.
          // With start at 3 and 9 presents at the last busy look, during is 6.
          if (panel->Effecter()->Busy()) during = form->Presents() - start;
          return !panel->Effecter()->Busy();
        },
        20000));
    EXPECT_GE(during, 1) << "no frame of the fade was presented";
    const TPoint work = {panel->GetWorkRect().Left + 100, panel->GetWorkRect().Top + 60};
    TBitmap32 shot;
    // The result of this wait is not checked here: shot keeps the last image read, and the
    // comparison after it reports a wrong colour, with the same image saved for a look.
    LoopUntil([&] {  // the last frame reaches the window
      shot = server.ReadWindow(xid, form->Width(), form->Height());
      return (shot.Pixel(work.X, work.Y) & 0xFFFFFF) == 0xFF0000u;
    });
    SaveShot(shot, "panel-effect-x11-end");
    EXPECT_EQ(shot.Pixel(work.X, work.Y) & 0xFFFFFF, 0xFF0000u);
    form->Hide();
    delete form;
  }
  ws.reset();
  // The main loop is shared by the tests of this process, so a quit request must not be left for
  // the next one.
  EventLoop::Main().ClearQuit();
}

}  // namespace
