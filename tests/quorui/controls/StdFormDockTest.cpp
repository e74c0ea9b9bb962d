// A native-frame form dragged by its caption over a docking panel of the main
// form: the panel shows its frame while the form is over it by more than half,
// and the form docks there when the drag ends.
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

namespace {

void Pump() {
  EventLoop::Main().ClearQuit();
  for (int i = 0; i < 50 && EventLoop::Main().HasPosted(); ++i) EventLoop::Main().ProcessEvents(0);
}

TEST(StdFormDock, ADragOverAPanelByMoreThanHalfDocksTheForm) {
  TestClock clock{EncodeDateTime(2026, 1, 5, 9, 0, 0, 0)};
  HeadlessWindowSystem ws;
  ws.SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true}});
  {
    TApplication app{ws};
    auto* main = app.CreateForm<TForm>();
    main->SetPosition(poDesigned);
    main->SetBounds(0, 0, 800, 600);
    auto* site = new TQuorPanel(main);
    site->SetParent(main);
    site->SetBounds(400, 100, 300, 200);
    site->DockSite = true;
    main->Show();
    auto* form = app.CreateForm<TForm>();
    form->SetPosition(poDesigned);
    form->SetBounds(1000, 500, 300, 170);
    auto* std = new TQuorStdForm(form);
    std->CaptionSet().SetHeight(30);
    std->CanDock = true;
    std->SetFormBtns({TQuorUIFormBtn::BbiClose, TQuorUIFormBtn::BbiMinimize});
    int starts = 0, asks = 0;
    std->OnStartDock = [&](TObject*) { ++starts; };
    std->OnDockForm = [&](TObject*, TWinControl* target, bool& accept) {
      ++asks;
      EXPECT_EQ(target, site);
      accept = true;
    };
    std->Loaded();
    form->Show();
    Pump();
    ASSERT_EQ(form->BoundsRect(), (TRect{1000, 500, 1300, 700}));
    // Grab the caption and drag: half transparent while dragged.
    ws.MoveMouse({1100, 515});
    ws.PressButton(MouseButton::Left);
    ws.MoveMouse({1000, 415});
    Pump();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(form->AlphaBlendValue(), 128);
    // Over the panel by less than half of either: not a target.
    ws.MoveMouse({750, 265});  // the form at (650, 250): 50 x 50 of the panel
    Pump();
    EXPECT_EQ(form->Left(), 650);
    EXPECT_EQ(site->DockState(), TQuorUIDockState::FdkNone);
    ws.MoveMouse({600, 115});  // the form at (500, 100): 200 x 200 of the panel's 300 x 200
    Pump();
    EXPECT_EQ(site->DockState(), TQuorUIDockState::FdkDockIng);
    EXPECT_EQ(std->DockCtrl(), site);
    clock.Advance(33);
    EXPECT_EQ(site->DockInset(), site->DockStep());
    ws.ReleaseButton(MouseButton::Left);
    ws.MoveMouse({601, 116});  // the first move without the button ends the drag
    Pump();
    EXPECT_EQ(asks, 1);
    EXPECT_TRUE(std->Docked());
    EXPECT_EQ(site->DockState(), TQuorUIDockState::FdkDocked);
    EXPECT_EQ(std->FormBtns(), TQuorUIFormBtns{TQuorUIFormBtn::BbiClose});
    EXPECT_FALSE(site->DockTimerRunning());
    EXPECT_EQ(form->AlphaBlendValue(), 255);
    EXPECT_EQ(form->BoundsRect(), (TRect{400, 100, 700, 300}));
    // Undocked, it floats where it was and has its buttons back.
    std->UnDockForm({});
    EXPECT_FALSE(std->Docked());
    EXPECT_EQ(site->DockState(), TQuorUIDockState::FdkNone);
    EXPECT_EQ(std->FormBtns(), (TQuorUIFormBtns{TQuorUIFormBtn::BbiClose, TQuorUIFormBtn::BbiMinimize}));
    delete form;
    delete main;
  }
  EventLoop::Main().ClearQuit();
}

// A main form with a layered form component and a dock site, and a
// native-frame form that can dock into it, dragged over it and dropped.
class StdFormDocked : public ::testing::Test {
 protected:
  StdFormDocked() {
    ws.SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true}});
    main = app.CreateForm<TForm>();
    main->SetPosition(poDesigned);
    main->SetBounds(0, 0, 800, 600);
    dd = new TQuorDDForm(main);
    site = new TQuorPanel(main);
    site->SetParent(main);
    site->SetBounds(400, 100, 300, 200);
    site->DockSite = true;
    dd->Loaded();
    main->Show();
    form = app.CreateForm<TForm>();
    form->SetPosition(poDesigned);
    form->SetBounds(1000, 500, 300, 170);
    std = new TQuorStdForm(form);
    std->CaptionSet().SetHeight(30);
    std->CanDock = true;
    std->SetFormBtns({TQuorUIFormBtn::BbiClose, TQuorUIFormBtn::BbiMinimize});
    std->Loaded();
    form->Show();
    Pump();
  }
  ~StdFormDocked() override {
    delete form;
    delete main;
    Pump();
    EventLoop::Main().ClearQuit();
  }
  // Drags the form by its caption over the site and lets go.
  void DragOntoSite() {
    ws.MoveMouse({1100, 515});
    ws.PressButton(MouseButton::Left);
    ws.MoveMouse({1000, 415});
    Pump();
    ws.MoveMouse({600, 115});  // the form at (500, 100): over the site by more than half
    Pump();
    ws.ReleaseButton(MouseButton::Left);
    ws.MoveMouse({601, 116});
    Pump();
  }
  TRect SiteOnScreen() const {
    const TPoint p = site->ClientToScreen({0, 0});
    return {p.X, p.Y, p.X + site->Width(), p.Y + site->Height()};
  }

  TestClock clock{EncodeDateTime(2026, 1, 5, 9, 0, 0, 0)};
  HeadlessWindowSystem ws;
  TApplication app{ws};
  TForm* main = nullptr;
  TQuorDDForm* dd = nullptr;
  TQuorPanel* site = nullptr;
  TForm* form = nullptr;
  TQuorStdForm* std = nullptr;
};

TEST_F(StdFormDocked, TheDockedFormFollowsItsSiteAndStaysInFrontOfTheMainForm) {
  DragOntoSite();
  ASSERT_TRUE(std->Docked());
  ASSERT_EQ(form->BoundsRect(), SiteOnScreen());
  auto* docked = static_cast<HeadlessWindow*>(form->PlatformWindow());
  // The main window moves: the docked form goes with its site.
  main->SetBounds(150, 80, 800, 600);
  Pump();
  EXPECT_EQ(SiteOnScreen(), (TRect{550, 180, 850, 380}));
  EXPECT_EQ(form->BoundsRect(), SiteOnScreen());
  // The site moves inside the main form: the same.
  site->SetBounds(300, 250, 300, 200);
  Pump();
  EXPECT_EQ(form->BoundsRect(), SiteOnScreen());
  // A click on the main form brings it to the front, but not over the docked form.
  ws.ClickAt({main->Left() + 50, main->Top() + 50});
  Pump();
  const TRect at = SiteOnScreen();
  EXPECT_EQ(ws.WindowAt({(at.Left + at.Right) / 2, (at.Top + at.Bottom) / 2}), docked);
  // Undocked it floats where it was dropped and no longer follows.
  std->UnDockForm({});
  main->SetBounds(0, 0, 800, 600);
  Pump();
  EXPECT_EQ(form->BoundsRect(), (TRect{500, 100, 800, 300}));
}

TEST_F(StdFormDocked, ASiteFreedByTheDockHandlerIsForgotten) {
  // The handler frees the site it is asked about: nothing may use it after.
  int asks = 0;
  std->OnDockForm = [&](TObject*, TWinControl* target, bool& accept) {
    ++asks;
    EXPECT_EQ(target, site);
    delete site;
    site = nullptr;
    accept = true;
  };
  DragOntoSite();
  EXPECT_EQ(asks, 1);
  EXPECT_FALSE(std->Docked());
  EXPECT_EQ(std->DockCtrl(), nullptr);
  std->UnDockForm({});  // not docked: nothing
  EXPECT_EQ(std->FormBtns(), (TQuorUIFormBtns{TQuorUIFormBtn::BbiClose, TQuorUIFormBtn::BbiMinimize}));
  // The main form moving asks nothing of a site that is gone.
  main->SetBounds(10, 10, 800, 600);
  Pump();
  EXPECT_EQ(form->Left(), 500);
}

TEST_F(StdFormDocked, ASiteFreedWhileDockedLetsTheFormFloatAgain) {
  DragOntoSite();
  ASSERT_TRUE(std->Docked());
  delete site;
  site = nullptr;
  EXPECT_FALSE(std->Docked());
  EXPECT_EQ(std->DockCtrl(), nullptr);
  // Back where it was dropped, with its buttons.
  EXPECT_EQ(form->BoundsRect(), (TRect{500, 100, 800, 300}));
  EXPECT_EQ(std->FormBtns(), (TQuorUIFormBtns{TQuorUIFormBtn::BbiClose, TQuorUIFormBtn::BbiMinimize}));
  std->UnDockForm({});
  EXPECT_EQ(form->BoundsRect(), (TRect{500, 100, 800, 300}));
}

}  // namespace
