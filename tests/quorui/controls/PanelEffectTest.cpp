// A panel on a native-frame form plays its transition once when shown.
#include <gtest/gtest.h>

#include "platform/runtime/EventLoop.h"
#include "platform/runtime/TestClock.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/window/headless/HeadlessWindow.h"
#include "platform/window/headless/HeadlessWindowSystem.h"
#include "quorui/controls/QuorPanel.h"
#include "quorui/forms/QuorDDForm.h"
#include "quorui/forms/QuorStdForm.h"
#include "quorui/motion/QuorAnimate.h"
#include "quorui/motion/QuorTransferEffect.h"

namespace {

void Pump() {
  EventLoop::Main().ClearQuit();
  for (int i = 0; i < 50 && EventLoop::Main().HasPosted(); ++i) EventLoop::Main().ProcessEvents(0);
}

// The test clock and the headless desktop; the application lives in each
// test's own block, so the animations are shut down after it.
class PanelEffect : public ::testing::Test {
 protected:
  PanelEffect() { ws.SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true}}); }
  ~PanelEffect() override {
    ShutdownAnimations();
    EventLoop::Main().ClearQuit();
  }
  TestClock clock{EncodeDateTime(2026, 1, 5, 9, 0, 0, 0)};
  HeadlessWindowSystem ws;
};

TEST_F(PanelEffect, PlaysOnceAndNotAgainWhenShownAgain) {
  {
    TApplication app{ws};
    auto* form = app.CreateForm<TForm>();
    form->SetPosition(poDesigned);
    form->SetBounds(0, 0, 300, 200);
    auto* std = new TQuorStdForm(form);
    std->CaptionSet().SetHeight(30);
    auto* panel = new TQuorPanel(form);
    panel->SetParent(form);
    panel->SetBounds(20, 50, 120, 80);
    panel->SetColor(TColor(0x0000FF));
    std->Loaded();
    form->Show();
    Pump();
    int inits = 0;
    panel->OnInitShowEffect = [&](TObject*, TQuorTransferEffect*& e) {
      ++inits;
      e->SetDuration(200);
    };
    panel->SetEffect(TQuorEffect::FfeFade);
    ASSERT_NE(panel->Effecter(), nullptr);
    EXPECT_TRUE(panel->Effecter()->Busy());
    EXPECT_FALSE(panel->Visible());  // its own window makes room for the transition
    clock.Advance(300);
    Pump();
    EXPECT_FALSE(panel->Effecter()->Busy());
    EXPECT_EQ(panel->Effect(), TQuorEffect::FfeNone);
    EXPECT_TRUE(panel->Visible());
    auto* win = static_cast<HeadlessWindow*>(form->PlatformWindow());
    EXPECT_EQ(win->Pixels().Pixel(80, 90), 0xFFFF0000u);
    // Shown again: no second run.
    panel->SetVisible(false);
    panel->SetVisible(true);
    Pump();
    EXPECT_FALSE(panel->Effecter()->Busy());
    EXPECT_EQ(inits, 1);
    delete form;
  }
}

// On a layered form the panel has no window: its transition is painted into
// the form's picture frame by frame, each frame reaching the screen, and the
// old picture it starts from is what lay under the panel.
TEST_F(PanelEffect, OnALayeredFormEachFrameIsPresentedOverWhatLayUnderThePanel) {
  {
    TApplication app{ws};
    auto* form = app.CreateForm<TForm>();
    form->SetPosition(poDesigned);
    form->SetBounds(100, 100, 400, 300);
    auto* dd = new TQuorDDForm(form);
    auto* panel = new TQuorPanel(form);
    panel->SetParent(form);
    panel->SetBounds(40, 60, 200, 120);
    panel->SetColor(TColor(0x0000FF));  // red
    auto* inside = new TQuorPanel(form);
    inside->SetParent(panel);
    inside->SetBounds(150, 80, 20, 20);
    inside->SetColor(TColor(0xFF0000));
    dd->Loaded();
    form->Show();
    Pump();
    auto* win = static_cast<HeadlessWindow*>(form->PlatformWindow());
    const TRect work = panel->GetWorkRect();
    const TPoint mid{work.Left + 50, work.Top + 50};
    ASSERT_EQ(win->Pixels().Pixel(mid.X, mid.Y), 0xFFFF0000u);
    ASSERT_TRUE(inside->OnNeedPaint);
    // What lies under the panel (the form's white background) is where the fade starts.
    ASSERT_NE(panel->BackBmp(), nullptr);
    ASSERT_EQ(panel->BackBmp()->Pixel(50, 50), 0xFFFFFFFFu);

    panel->OnInitShowEffect = [&](TObject*, TQuorTransferEffect*& e) { e->SetDuration(400); };
    panel->SetEffect(TQuorEffect::FfeFade);
    ASSERT_TRUE(panel->Effecter()->Busy());
    EXPECT_EQ(panel->EffectRect, work);
    // Nothing inside the panel draws over the running transition.
    EXPECT_FALSE(inside->OnNeedPaint);

    const int before = win->PresentCount();
    int frames = 0, between = 0, steps = 0;
    TColor32 first = 0;
    while (panel->Effecter()->Busy() && steps++ < 100) {
      const int presents = win->PresentCount();
      clock.Advance(20);
      Pump();
      if (win->PresentCount() == presents) continue;
      ++frames;
      const TColor32 p = win->Pixels().Pixel(mid.X, mid.Y);
      if (!first) first = p;
      // A fade from white to the red panel: green and blue on the way out.
      if (((p >> 8) & 0xFF) > 0 && ((p >> 8) & 0xFF) < 255 && ((p >> 16) & 0xFF) == 255) ++between;
    }
    EXPECT_FALSE(panel->Effecter()->Busy());
    EXPECT_GE(frames, 10);  // 400 ms in 20 ms steps
    EXPECT_GE(between, 8);
    EXPECT_GT(win->PresentCount() - before, frames - 1);
    // The first frame starts near the old picture.
    EXPECT_GT((first >> 8) & 0xFF, 128u);
    Pump();
    EXPECT_EQ(panel->Effect(), TQuorEffect::FfeNone);
    EXPECT_EQ(win->Pixels().Pixel(mid.X, mid.Y), 0xFFFF0000u);
    EXPECT_TRUE(inside->OnNeedPaint);  // hooked again by the repaint at the end
    delete form;
  }
}

}  // namespace
