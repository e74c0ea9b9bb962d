// A panel on a native-frame form plays its transition once when shown.
#include <gtest/gtest.h>

#include "platform/runtime/EventLoop.h"
#include "platform/runtime/TestClock.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/window/headless/HeadlessWindow.h"
#include "platform/window/headless/HeadlessWindowSystem.h"
#include "quorui/controls/QuorPanel.h"
#include "quorui/forms/QuorStdForm.h"
#include "quorui/motion/QuorAnimate.h"
#include "quorui/motion/QuorTransferEffect.h"

namespace {

void Pump() {
  EventLoop::Main().ClearQuit();
  for (int i = 0; i < 50 && EventLoop::Main().HasPosted(); ++i) EventLoop::Main().ProcessEvents(0);
}

TEST(PanelEffect, PlaysOnceAndNotAgainWhenShownAgain) {
  TestClock clock{EncodeDateTime(2026, 1, 5, 9, 0, 0, 0)};
  HeadlessWindowSystem ws;
  ws.SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true}});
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
  ShutdownAnimations();
  EventLoop::Main().ClearQuit();
}

}  // namespace
