#include "LayeredFormFixture.h"
#include "quorui/core/QuorUIParentControl.h"

// A secondary layered window (300 x 200 at (600, 100)) dragged by its caption
// onto a dock site of the main form (200 x 150 at (50, 60) in the main form,
// so (150, 160) on the screen). A blue swatch sits in the secondary window's
// client area and counts its presses.
class LayeredFormDockTest : public LayeredFormTest {
 protected:
  void SetUp() override {
    Make(false);
    site = new TQuorUIParentControl(form);
    site->SetParent(form);
    site->SetBounds(50, 60, 200, 150);
    site->SetColor(clRed);
    site->DockSite = true;
    dd->Loaded();
    form->Show();
    Pump();

    second = app.CreateForm<TForm>();
    second->SetPosition(poDesigned);
    second->SetBounds(600, 100, 300, 200);
    dd2 = new TQuorDDForm(second);
    dd2->CanDock = true;
    dd2->OnStartDock = [this](TObject*) { ++starts; };
    dd2->OnDockForm = [this](TObject*, TWinControl* target, bool& doDock) {
      ++dockAsks;
      EXPECT_EQ(target, site);
      doDock = allowDock;
    };
    swatch = new Swatch(second, second, {40, 60, 140, 140}, clBlue);
    swatch->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { ++swatchPresses; };
    dd2->Loaded();
    second->Show();
    Pump();
  }

  // Drags the secondary window's caption so that its top-left lands at `to`;
  // the window system moves the pointer once more after the release.
  void DragTo(TPoint to, const std::function<void()>& beforeRelease = {}) {
    TRect b = second->BoundsRect();
    TPoint grab{b.Left + 100, b.Top + 20};
    ws.MoveMouse(grab);
    ws.PressButton(MouseButton::Left);
    ws.MoveMouse({grab.X + 5, grab.Y});  // the drag starts here
    Pump();
    ws.MoveMouse({grab.X + 5 + to.X - b.Left, grab.Y + to.Y - b.Top});
    Pump();
    if (beforeRelease) beforeRelease();
    ws.ReleaseButton(MouseButton::Left);
    Pump();
  }
  HeadlessWindow* Win2() { return static_cast<HeadlessWindow*>(second->PlatformWindow()); }
  // The main form's own bitmap and what its window shows, at a point of the dock site.
  TColor32 MainAt(int x, int y) { return dd->FormBmp().Pixel(50 + x, 60 + y); }
  TColor32 ShownAt(int x, int y) { return Win()->Pixels().Pixel(50 + x, 60 + y); }

  TQuorUIParentControl* site = nullptr;
  TForm* second = nullptr;
  TQuorDDForm* dd2 = nullptr;
  Swatch* swatch = nullptr;
  bool allowDock = true;
  int starts = 0, dockAsks = 0, swatchPresses = 0;
};

TEST_F(LayeredFormDockTest, ADragOverMoreThanHalfDocksAndTheMainFormShowsTheWindow) {
  const TColor32 blue = Color32(clBlue) | 0xFF000000;
  DragTo({100, 130}, [&] {
    // Still dragged: half transparent, the site marked.
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(dd2->DockAlpha(), 128);
    EXPECT_EQ(site->DockState(), TQuorUIDockState::FdkDockIng);
    EXPECT_EQ(dockAsks, 0);
  });
  EXPECT_EQ(starts, 1);

  EXPECT_EQ(dockAsks, 1);
  EXPECT_EQ(dd2->DockAlpha(), 255);
  EXPECT_TRUE(dd2->Docked());
  EXPECT_EQ(site->DockState(), TQuorUIDockState::FdkDocked);
  EXPECT_EQ(site->DockedForm(), dd2);
  EXPECT_FALSE(Win2()->IsVisible());
  EXPECT_EQ(second->BoundsRect(), (TRect{150, 160, 350, 310}));
  EXPECT_EQ(dd2->Shadow(), TRect{});
  EXPECT_EQ(dd2->HitTest({0, 0}), HTCLIENT);
  EXPECT_EQ(dd2->FormBtns(), TQuorUIFormBtns{TQuorUIFormBtn::BbiClose});
  // The swatch at (40, 60) of the docked window, in the main form's bitmap and on its screen.
  EXPECT_EQ(MainAt(45, 65), blue);
  EXPECT_EQ(ShownAt(45, 65), blue);
  EXPECT_EQ(MainAt(5, 45), 0xFFFFFFFFu);  // the docked window's white body, not the red site

  // A change in the docked window reaches the main form's screen.
  swatch->SetColor(clLime);
  swatch->Invalidate();
  Pump();
  EXPECT_EQ(ShownAt(45, 65), Color32(clLime) | 0xFF000000);
}

TEST_F(LayeredFormDockTest, InputOverTheSiteReachesTheDockedWindow) {
  DragTo({100, 130});
  ASSERT_TRUE(dd2->Docked());
  int keys = 0;
  second->OnKeyDown = [&](TObject*, uint16_t&, TShiftState) { ++keys; };
  // A click over the docked window reaches its control once, in its own coordinates.
  swatch->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int x, int y) {
    ++swatchPresses;
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 5);
  };
  ws.ClickAt({150 + 45, 160 + 65});
  Pump();
  EXPECT_EQ(swatchPresses, 1);
  // The dock site took the focus: keys go on to the docked window.
  ws.TapKey('a');
  Pump();
  EXPECT_EQ(keys, 1);
  // Hovering its close button lights it; leaving the site puts it out.
  TQuorCaptionBtn* close = dd2->CaptionButton(TQuorUIFormBtn::BbiClose);
  ws.MoveMouse({150 + close->Left() + 5, 160 + close->Top() + 5});
  Pump();
  EXPECT_TRUE(close->Hovered());
  ws.MoveMouse({100 + 20, 100 + 250});
  Pump();
  EXPECT_FALSE(close->Hovered());
}

TEST_F(LayeredFormDockTest, AVetoOrLessThanHalfOverlapLeavesTheWindowFloating) {
  allowDock = false;
  DragTo({100, 130});
  EXPECT_EQ(dockAsks, 1);
  EXPECT_FALSE(dd2->Docked());
  EXPECT_EQ(site->DockState(), TQuorUIDockState::FdkNone);
  EXPECT_EQ(dd2->DockCtrl(), nullptr);
  EXPECT_TRUE(Win2()->IsVisible());
  EXPECT_EQ(dd2->DockAlpha(), 255);

  // Over the site first, then released over only a corner of it.
  allowDock = true;
  TRect b = second->BoundsRect();
  ws.MoveMouse({b.Left + 100, b.Top + 20});
  ws.PressButton(MouseButton::Left);
  ws.MoveMouse({b.Left + 105, b.Top + 20});
  Pump();
  ws.MoveMouse({b.Left + 106, b.Top + 21});
  Pump();
  EXPECT_EQ(site->DockState(), TQuorUIDockState::FdkDockIng);
  // (300, 260): 50 x 50 of the site's 200 x 150 and of the window's 300 x 200.
  ws.MoveMouse({b.Left + 105 + 200, b.Top + 20 + 130});
  Pump();
  EXPECT_EQ(second->BoundsRect().Left, 300);
  EXPECT_EQ(site->DockState(), TQuorUIDockState::FdkNone);
  ws.ReleaseButton(MouseButton::Left);
  Pump();
  EXPECT_EQ(dockAsks, 1);  // only the vetoed one
  EXPECT_FALSE(dd2->Docked());
  EXPECT_EQ(site->DockState(), TQuorUIDockState::FdkNone);
  EXPECT_TRUE(Win2()->IsVisible());
}

TEST_F(LayeredFormDockTest, ACaptionDoubleClickUndocksToWhereTheDragEnded) {
  DragTo({100, 130});
  ASSERT_TRUE(dd2->Docked());
  const TColor32 blue = Color32(clBlue) | 0xFF000000;
  ASSERT_EQ(MainAt(45, 65), blue);
  ws.ClickAt({150 + 60, 160 + 10});
  ws.ClickAt({150 + 60, 160 + 10});
  Pump();
  EXPECT_FALSE(dd2->Docked());
  EXPECT_EQ(site->DockState(), TQuorUIDockState::FdkNone);
  EXPECT_EQ(site->DockedForm(), nullptr);
  EXPECT_TRUE(Win2()->IsVisible());
  EXPECT_EQ(second->BoundsRect(), (TRect{100, 130, 400, 330}));
  EXPECT_TRUE(dd2->FormBtns().Contains(TQuorUIFormBtn::BbiMinimize));
  EXPECT_NE(MainAt(45, 65), blue);
  EXPECT_NE(ShownAt(45, 65), blue);
  EXPECT_EQ(swatchPresses, 0);
  // Floating again: the double click on its own caption does not dock or undock anything.
  EXPECT_EQ(dd2->HitTest({0, 100}), HTLEFT);
}

TEST_F(LayeredFormDockTest, TheCloseButtonReleasesTheSiteAndClosesTheWindow) {
  DragTo({100, 130});
  ASSERT_TRUE(dd2->Docked());
  TRect close = dd2->CaptionButton(TQuorUIFormBtn::BbiClose)->BoundsRect();
  int closes = 0;
  dd2->OnBtnCloseClick = [&](TObject*) { ++closes; };
  ws.ClickAt({150 + close.Left + 5, 160 + close.Top + 5});
  Pump();
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(second->Visible());
  EXPECT_EQ(site->DockState(), TQuorUIDockState::FdkNone);
  EXPECT_EQ(site->DockedForm(), nullptr);
  EXPECT_NE(ShownAt(45, 65), Color32(clBlue) | 0xFF000000);
  // Shown again, it floats where it was docked from, with all its buttons.
  second->Show();
  Pump();
  EXPECT_EQ(second->BoundsRect(), (TRect{100, 130, 400, 330}));
  EXPECT_TRUE(Win2()->IsVisible());
  EXPECT_TRUE(dd2->FormBtns().Contains(TQuorUIFormBtn::BbiMinimize));
}

TEST_F(LayeredFormDockTest, AWindowDraggedOverAnOccupiedSiteStaysFloatingAndLeavesTheOtherDocked) {
  DragTo({100, 130});
  ASSERT_TRUE(dd2->Docked());
  TForm* third = app.CreateForm<TForm>();
  third->SetPosition(poDesigned);
  third->SetBounds(600, 500, 300, 200);
  auto* dd3 = new TQuorDDForm(third);
  dd3->CanDock = true;
  int asks3 = 0;
  dd3->OnDockForm = [&](TObject*, TWinControl*, bool&) { ++asks3; };
  dd3->Loaded();
  third->Show();
  Pump();
  const int presents = dd3->FullPresents() + dd3->DirtyPresents();
  ws.MoveMouse({700, 520});
  ws.PressButton(MouseButton::Left);
  ws.MoveMouse({705, 520});
  Pump();
  ws.MoveMouse({705 - 500, 520 - 370});
  Pump();
  EXPECT_FALSE(dd3->Docked());
  EXPECT_NE(dd3->Shadow(), TRect{});
  EXPECT_GT(dd3->FullPresents() + dd3->DirtyPresents(), presents);  // its own window still shows it
  ws.ReleaseButton(MouseButton::Left);
  Pump();
  EXPECT_EQ(asks3, 0);
  EXPECT_FALSE(dd3->Docked());
  EXPECT_TRUE(dd2->Docked());
  EXPECT_EQ(site->DockState(), TQuorUIDockState::FdkDocked);
  EXPECT_EQ(site->DockedForm(), dd2);
  third->Close();  // closing it leaves the other window docked
  Pump();
  EXPECT_EQ(site->DockState(), TQuorUIDockState::FdkDocked);
  EXPECT_TRUE(dd2->Docked());
}

TEST_F(LayeredFormDockTest, TheDockedWindowFollowsTheMainFormAndTheSite) {
  DragTo({100, 130});
  ASSERT_TRUE(dd2->Docked());
  const TColor32 blue = Color32(clBlue) | 0xFF000000;
  // Where a pop-up of the docked window would open: below the swatch.
  auto swatchOnScreen = [&] { return swatch->ClientToScreen({0, 0}); };

  const TRect mainBounds = form->BoundsRect();
  form->SetBounds(mainBounds.Left + 30, mainBounds.Top + 40, mainBounds.Width(), mainBounds.Height());
  Pump();
  ASSERT_EQ(form->BoundsRect().Left, 130);
  EXPECT_EQ(second->BoundsRect(), (TRect{180, 200, 380, 350}));
  EXPECT_EQ(swatchOnScreen(), (TPoint{220, 260}));
  // The docked window's input still lands where it shows.
  swatch->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int x, int y) {
    ++swatchPresses;
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 5);
  };
  ws.ClickAt({180 + 45, 200 + 65});
  Pump();
  EXPECT_EQ(swatchPresses, 1);

  // The site moves and grows: the window takes its new place and size.
  site->SetBounds(20, 30, 250, 180);
  Pump();
  EXPECT_EQ(second->BoundsRect(), (TRect{150, 170, 400, 350}));
  EXPECT_EQ(swatchOnScreen(), (TPoint{190, 230}));
  EXPECT_EQ(dd2->FormBmp().Width(), 250);
  EXPECT_EQ(dd2->FormBmp().Height(), 180);
  EXPECT_EQ(dd->FormBmp().Pixel(20 + 45, 30 + 65), blue);
  EXPECT_EQ(dd->FormBmp().Pixel(20 + 240, 30 + 170), 0xFFFFFFFFu);  // its body fills the grown site

  // Undocked, it floats where it was before and no longer follows.
  dd2->UnDockForm({});
  Pump();
  const TRect floating = second->BoundsRect();
  form->SetBounds(100, 100, mainBounds.Width(), mainBounds.Height());
  Pump();
  EXPECT_EQ(second->BoundsRect(), floating);
}

TEST_F(LayeredFormDockTest, AFreedSiteGivesTheDockedWindowBackItsOwnWindow) {
  DragTo({100, 130});
  ASSERT_TRUE(dd2->Docked());
  int presses = 0;
  swatch->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++presses; };
  delete site;
  site = nullptr;
  Pump();
  EXPECT_FALSE(dd2->Docked());
  EXPECT_EQ(dd2->DockCtrl(), nullptr);
  EXPECT_TRUE(Win2()->IsVisible());
  EXPECT_EQ(second->BoundsRect(), (TRect{100, 130, 400, 330}));
  EXPECT_TRUE(dd2->FormBtns().Contains(TQuorUIFormBtn::BbiMinimize));
  EXPECT_EQ(dd2->FormBmp().Width(), 300);
  EXPECT_NE(dd2->Shadow(), TRect{});
  // Its own window takes the clicks again, and the main form no longer shows it.
  ws.ClickAt(swatch->ClientToScreen({5, 5}));
  Pump();
  EXPECT_EQ(presses, 1);
  EXPECT_NE(ShownAt(45, 65), Color32(clBlue) | 0xFF000000);
}

TEST_F(LayeredFormDockTest, AFreedMainFormLeavesTheDockedWindowAlone) {
  DragTo({100, 130});
  ASSERT_TRUE(dd2->Docked());
  delete form;
  form = nullptr;
  dd = nullptr;
  site = nullptr;
  Pump();
  EXPECT_EQ(dd2->DockCtrl(), nullptr);
  EXPECT_FALSE(Win2()->IsVisible());  // the program is ending: nothing flashes up
}

TEST_F(LayeredFormDockTest, TheDockedWindowFollowsAMoveOfTheSitesParent) {
  auto* holder = new TQuorUIParentControl(form);
  holder->SetParent(form);
  holder->SetBounds(0, 0, 400, 300);
  site->SetParent(holder);
  Pump();
  DragTo({100, 130});
  ASSERT_TRUE(dd2->Docked());
  holder->SetBounds(20, 10, 380, 290);
  Pump();
  EXPECT_EQ(second->BoundsRect(), (TRect{170, 170, 370, 320}));
  EXPECT_EQ(swatch->ClientToScreen({0, 0}), (TPoint{210, 230}));
}
