#include "LayeredFormFixture.h"
#include "platform/ui/Messages.h"

TEST_F(LayeredFormTest, HitTestsTheShadowBandAndFourPixelsIn) {
  Make();
  struct {
    TPoint p;
    LRESULT hit;
  } cases[] = {{{12, 12}, HTTOPLEFT},  {{13, 150}, HTCLIENT},    {{388, 150}, HTRIGHT},
               {{200, 299}, HTBOTTOM}, {{0, 150}, HTLEFT},       {{200, 0}, HTTOP},
               {{399, 0}, HTTOPRIGHT}, {{0, 299}, HTBOTTOMLEFT}, {{399, 299}, HTBOTTOMRIGHT},
               {{387, 150}, HTCLIENT}};
  for (auto c : cases) EXPECT_EQ(dd->HitTest(c.p), c.hit) << c.p.X << "," << c.p.Y;
  dd->SetSizeAble(false);
  EXPECT_EQ(dd->HitTest({0, 0}), HTCLIENT);
  dd->SetSizeAble(true);
  dd->SetFullScreen(true);
  EXPECT_EQ(dd->HitTest({0, 0}), HTCLIENT);
}

TEST_F(LayeredFormTest, PressingTheBandStartsAResizeByThatEdge) {
  Make();
  ws.MoveMouse({100 + 399, 100 + 150});
  ws.PressButton(MouseButton::Left);
  ws.MoveMouse({100 + 449, 100 + 150});
  ws.ReleaseButton(MouseButton::Left);
  Pump();
  EXPECT_EQ(form->Width(), 450);
  EXPECT_EQ(dd->FormBmp().Width(), 450);
  EXPECT_EQ(Win()->Pixels().Width(), 450);
}

TEST_F(LayeredFormTest, DraggingTheCaptionMovesTheWindow) {
  Make();
  ws.MoveMouse({100 + 100, 100 + 20});
  ws.PressButton(MouseButton::Left);
  ws.MoveMouse({100 + 110, 100 + 25});
  ws.MoveMouse({100 + 150, 100 + 60});
  ws.ReleaseButton(MouseButton::Left);
  Pump();
  EXPECT_EQ(Win()->Bounds().Left, 140);
  EXPECT_EQ(Win()->Bounds().Top, 135);
}

TEST_F(LayeredFormTest, MaximisesIntoTheWorkAreaWithTheShadowOutside) {
  Make();
  dd->ToggleMaximize();
  EXPECT_EQ(dd->FormState(), TQuorUIFormState::BrsMax);
  EXPECT_EQ(form->BoundsRect(), (TRect{-8, -8, 1928, 1048}));
  Pump();
  EXPECT_EQ(Win()->Pixels().Width(), 1936);
  EXPECT_EQ(dd->HitTest({0, 0}), HTTOPLEFT);  // the window procedure ignores it while maximised
  dd->ToggleMaximize();
  EXPECT_EQ(form->BoundsRect(), (TRect{100, 100, 500, 400}));
  Pump();
  EXPECT_EQ(Win()->Pixels().Width(), 400);
}

TEST_F(LayeredFormTest, MaxTrackWidthFollowsFixSizeAndDpi) {
  ws.SetDpi(144);
  Make(false);
  dd->FixSize().MaxWidth = 500;
  dd->Loaded();
  FormMinMax mm = dd->MinMaxInfo();
  EXPECT_EQ(mm.maxTrack.cx, 774);
  EXPECT_EQ(mm.maxTrack.cy, 1040 + 24);
  EXPECT_EQ(form->Constraints().MaxWidth, 750);
}

TEST_F(LayeredFormTest, FullScreenAndBackRestoresTheExactBounds) {
  Make();
  form->SetBounds(123, 77, 411, 333);
  Pump();
  dd->SetFullScreen(true);
  EXPECT_EQ(form->BoundsRect(), (TRect{-8, -8, 1928, 1088}));
  dd->SetFullScreen(false);
  EXPECT_EQ(form->BoundsRect(), (TRect{123, 77, 534, 410}));
  EXPECT_EQ(Win()->Bounds(), form->BoundsRect());
}

TEST_F(LayeredFormTest, ASecondaryFormsMinimiseButtonClosesThroughTheCloseAction) {
  Make();
  app.SetMainForm(nullptr);
  int closeClicks = 0;
  dd->OnBtnCloseClick = [&](TObject*) { ++closeClicks; };
  dd->MinimizeForm();
  EXPECT_EQ(closeClicks, 1);
  EXPECT_FALSE(form->Visible());
}

TEST_F(LayeredFormTest, TheMainFormMinimisesUnlessHandled) {
  Make();
  app.SetMainForm(form);
  bool handle = true;
  int minimised = 0;
  dd->OnQuorFormReadyMin = [&](TObject*, bool& h) { h = handle; };
  dd->OnQuorFormMinimize = [&](TObject*) { ++minimised; };
  dd->MinimizeForm();
  EXPECT_EQ(minimised, 0);
  handle = false;
  dd->MinimizeForm();
  EXPECT_EQ(minimised, 1);
  EXPECT_TRUE(dd->GetIsMinimized());
}

TEST_F(LayeredFormTest, ShakeGoesTwoPixelsLeftAndBack) {
  Make();
  int start = form->Left(), lowest = start, ticks = 0;
  dd->Shake();
  dd->Shake();  // ignored while shaking
  while (dd->Shaking() && ticks < 100) {
    // The coarse pacer's own animation is not reachable; drive the window's position.
    EventLoop::Main().ProcessEvents(0);
    clock.Advance(10);
    lowest = std::min(lowest, form->Left());
    ++ticks;
  }
  EXPECT_FALSE(dd->Shaking());
  EXPECT_EQ(lowest, start - 2);
  EXPECT_EQ(form->Left(), start);
  dd->Shake();  // a second shake makes a new animation
  EXPECT_TRUE(dd->Shaking());
}

TEST_F(LayeredFormTest, PopupRegistrationReplacesAndForgets) {
  Make();
  EXPECT_FALSE(dd->IsMenuShow());
  dd->MenuShow(77);
  EXPECT_TRUE(dd->IsMenuShow());
  dd->MenuClose(78);
  EXPECT_TRUE(dd->IsMenuShow());
  dd->MenuClose(77);
  EXPECT_FALSE(dd->IsMenuShow());
}

TEST_F(LayeredFormTest, AnOwnerThatIsNoFormIsRefused) {
  TComponent owner(nullptr);
  EXPECT_THROW(TQuorDDForm bad(&owner), EInvalidOperation);
}

TEST_F(LayeredFormTest, ADpiChangeScalesShadowButtonsAndLimits) {
  Make(false);
  dd->FixSize().MaxWidth = 800;
  dd->FixSize().MinHeight = 200;
  dd->Loaded();
  form->Show();
  Pump();
  int presents = Win()->PresentCount();
  form->Perform(WM_DPICHANGED, 96 | (96 << 16), 0);  // the same factor changes nothing
  EXPECT_EQ(dd->Dfactor, 1.0);
  EXPECT_EQ(form->Constraints().MaxWidth, 800);
  form->Perform(WM_DPICHANGED, 144 | (144 << 16), 0);
  EXPECT_EQ(dd->Dfactor, 1.5);
  EXPECT_EQ(dd->Shadow(), (TRect{12, 12, 12, 12}));
  EXPECT_EQ(form->Constraints().MaxWidth, 1200);
  EXPECT_EQ(form->Constraints().MinHeight, 300);
  EXPECT_EQ(dd->CaptionButton(TQuorUIFormBtn::BbiClose)->Width(), 69);
  Pump();
  EXPECT_GT(Win()->PresentCount(), presents);
  EXPECT_LT(AlphaComponent(dd->FormBmp().Pixel(11, 150)), 255);
}

TEST_F(LayeredFormTest, AMaximiseByTheWindowManagerIsFollowedAndUndoneByTheButton) {
  Make();
  TQuorCaptionBtn* max = dd->CaptionButton(TQuorUIFormBtn::BbiMaximize);
  ASSERT_NE(max, nullptr);
  const TRect normal = form->BoundsRect();
  const int full = dd->FullPresents();
  Win()->WindowManagerState(SizeState::Maximized);
  Pump();
  EXPECT_EQ(dd->FormState(), TQuorUIFormState::BrsMax);
  EXPECT_TRUE(dd->AutoMaxSize());
  EXPECT_EQ(max->Hint(), "Restore");
  EXPECT_GT(dd->FullPresents(), full);  // drawn as a maximised window: no shadow corners
  // The caption button restores it to where it was.
  dd->ToggleMaximize();
  EXPECT_EQ(dd->FormState(), TQuorUIFormState::BrsNormal);
  EXPECT_FALSE(dd->AutoMaxSize());
  EXPECT_EQ(form->BoundsRect(), normal);
  EXPECT_EQ(max->Hint(), "Max");
  // A restore by the window manager is followed too.
  Win()->WindowManagerState(SizeState::Maximized);
  Win()->WindowManagerState(SizeState::Restored);
  Pump();
  EXPECT_EQ(dd->FormState(), TQuorUIFormState::BrsNormal);
  EXPECT_FALSE(dd->AutoMaxSize());
  // A maximise by the caption button is not taken for one by the window manager.
  dd->ToggleMaximize();
  Win()->WindowManagerState(SizeState::Restored);
  Pump();
  EXPECT_EQ(dd->FormState(), TQuorUIFormState::BrsMax);
}
