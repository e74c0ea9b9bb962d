/*
 * Drives a layered form through a headless window system and checks its bounds, state, pictures
 * and limits after mouse input, window messages and direct calls. Tests that need settings in
 * place before loading use Make(false), then call Loaded and, where needed, Show and Pump
 * themselves. Pictures are compared after Pump, as drawing waits for the event loop. The numbers
 * rest on a 400 by 300 form at (100, 100), a shadow 8 pixels wide at factor 1, and a 1920 by 1080
 * screen whose work area is 1040 high.
 */
#include "LayeredFormFixture.h"
#include "platform/ui/Messages.h"
#include "quorui/ControlFixtures.h"
#include "quorui/core/QuorComponents.h"

// The band is 8 pixels of shadow plus 4 of the form. On the right it begins at 400 - 12 = 388, so
// 387 is client; on the left pixel 12 still counts and 13 does not.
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
  // A fixed size and full screen each switch the band off, so even the outermost corner is client.
  dd->SetSizeAble(false);
  EXPECT_EQ(dd->HitTest({0, 0}), HTCLIENT);
  dd->SetSizeAble(true);
  dd->SetFullScreen(true);
  EXPECT_EQ(dd->HitTest({0, 0}), HTCLIENT);
}

TEST_F(LayeredFormTest, PressingTheBandStartsAResizeByThatEdge) {
  Make();
  // Column 399 is the window's last. Pulling it 50 pixels to the right must give 450 in the form,
  // its bitmap and the window's pixels alike.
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
  // The travel counts from this first move, not from the press: the window ends at 100 + (250 -
  // 210) = 140 and 100 + (160 - 125) = 135. Counted from the press it would be 150 and 140.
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
  // The 8 pixels of shadow lie outside the work area on each side, so the form's visible part
  // fills it exactly: 1920 + 16 = 1936 wide.
  EXPECT_EQ(form->BoundsRect(), (TRect{-8, -8, 1928, 1048}));
  Pump();
  EXPECT_EQ(Win()->Pixels().Width(), 1936);
  EXPECT_EQ(dd->HitTest({0, 0}), HTTOPLEFT);  // the window procedure ignores it while maximised
  dd->ToggleMaximize();
  EXPECT_EQ(form->BoundsRect(), (TRect{100, 100, 500, 400}));
  Pump();
  EXPECT_EQ(Win()->Pixels().Width(), 400);
}

// At 144 DPI the factor is 1.5 and the shadow 12. The limit of 500 becomes 750 in the constraints,
// and the track width adds both shadows: 750 + 24 = 774. The height has no limit, so it follows
// the work area.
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
  // Odd bounds that differ from the ones Make gives, so a return to some default place or a
  // rounded size would show. 123 + 411 = 534 and 77 + 333 = 410.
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
  // With no main form set, this form counts as a secondary one, and MinimizeForm then takes the
  // close path: the close event fires and the form is hidden.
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
  // Setting h to true in this event cancels the minimise, so OnQuorFormMinimize must stay silent
  // until handle is false.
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
  // The animation moves only as the test clock does, so each turn runs the pending events and then
  // advances the time. The limit of 100 turns makes a shake that never ends fail instead of
  // hanging the test.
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
  // A close names the pop-up it is for. 78 is not the registered one, so 77 stays registered.
  dd->MenuClose(78);
  EXPECT_TRUE(dd->IsMenuShow());
  dd->MenuClose(77);
  EXPECT_FALSE(dd->IsMenuShow());
}

TEST_F(LayeredFormTest, AnOwnerThatIsNoFormIsRefused) {
  TComponent owner(nullptr);
  // The constructor itself throws, so no half-made component is left for the owner to hold.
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
  // The DPI travels in both halves of WParam. The LParam is 0, so no suggested rectangle comes
  // with the message and the form must do without one.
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
  // Column 11 is the last of the 12 shadow columns at factor 1.5, so it must be translucent. With
  // the old shadow of 8 it would lie inside the form.
  EXPECT_LT(AlphaComponent(dd->FormBmp().Pixel(11, 150)), 255);
}

TEST_F(LayeredFormTest, AMaximiseByTheWindowManagerIsFollowedAndUndoneByTheButton) {
  Make();
  TQuorCaptionBtn* max = dd->CaptionButton(TQuorUIFormBtn::BbiMaximize);
  ASSERT_NE(max, nullptr);
  // Kept from before the window manager steps in: the toggle must come back to these bounds
  // although it did not do the maximising.
  const TRect normal = form->BoundsRect();
  const int full = dd->FullPresents();
  Win()->WindowManagerState(SizeState::Maximized);
  Pump();
  EXPECT_EQ(dd->FormState(), TQuorUIFormState::BrsMax);
  // AutoMaxSize marks a maximise that came from outside. Either way back to normal, by the button
  // or by the window manager, must clear it.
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
  // Both changes arrive before a single Pump, and the form must end up at the last one.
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

// Loaded sets the stored state back to normal and keeps the maximise pending. The form thus has
// normal bounds to return to when the toggle maximises it after showing.
TEST_F(LayeredFormTest, AFormStoredMaximisedIsShownNormalThenMaximisedByTheToggle) {
  Make(false);
  form->SetWindowState(wsMaximized);
  dd->ShowStyle = TQuorFormShowStyle::FfsFade;  // a pending maximise skips the show animation
  std::vector<TRect> presented;
  dd->OnQuorFormUpdateRect = [&](TObject*, const TRect& r) { presented.push_back(r); };
  int maxes = 0;
  dd->OnQuorFormMax = [&](TObject*) { ++maxes; };
  dd->Loaded();
  EXPECT_EQ(form->WindowState(), wsNormal);
  form->Show();
  Pump();
  EXPECT_EQ(dd->FormState(), TQuorUIFormState::BrsMax);
  EXPECT_EQ(maxes, 1);
  EXPECT_EQ(form->BoundsRect(), (TRect{-8, -8, 1928, 1048}));
  // Painted normal first and maximised in the same loop turn: the window is
  // given one picture, the maximised one.
  ASSERT_EQ(presented.size(), 1u);
  EXPECT_EQ(presented.back(), (TRect{0, 0, 1936, 1056}));
  // The toggle takes it back to the bounds it was stored with.
  dd->ToggleMaximize();
  EXPECT_EQ(form->BoundsRect(), (TRect{100, 100, 500, 400}));
  Pump();
  EXPECT_EQ(presented.back(), (TRect{0, 0, 400, 300}));
  // The handler writes to a local vector, so it is taken off while that vector still exists. A
  // present after the test body would otherwise write to freed memory.
  dd->OnQuorFormUpdateRect = nullptr;
}

TEST_F(LayeredFormTest, AMainFormStoredMinimisedIsPaintedThenMinimised) {
  Make(false);
  // Needed before the form is shown: the pending minimise works on the main form, while a
  // secondary form would be closed by MinimizeForm.
  app.SetMainForm(form);
  form->SetWindowState(wsMinimized);
  int minimised = 0;
  dd->OnQuorFormMinimize = [&](TObject*) { ++minimised; };
  dd->Loaded();
  EXPECT_EQ(form->WindowState(), wsNormal);
  form->Show();
  Pump();
  EXPECT_EQ(minimised, 1);
  EXPECT_TRUE(dd->Minimized());
  EXPECT_GT(dd->FullPresents(), 0);  // painted before it went
}

TEST_F(LayeredFormTest, SizeLimitsReachTheWindowFromFixSizeTimesTheFactor) {
  Make(false);
  dd->FixSize().MinWidth = 301;
  dd->FixSize().MinHeight = 200;
  dd->FixSize().MaxWidth = 800;
  dd->Loaded();
  form->Show();
  Pump();
  EXPECT_EQ(Win()->MinSize(), (TSize{301, 200}));
  // A limit of 0 means none, and scaling keeps it 0, so the height stays free at factor 1.5 as
  // well.
  EXPECT_EQ(Win()->MaxSize(), (TSize{800, 0}));  // no height limit
  form->Perform(WM_DPICHANGED, 144 | (144 << 16), 0);
  EXPECT_EQ(Win()->MinSize(), (TSize{452, 300}));  // 451.5 rounds to even
  EXPECT_EQ(Win()->MaxSize(), (TSize{1200, 0}));
}

// Holding works by making the smallest and largest size equal. The pair must move along when the
// program resizes the form, or the maximised window would be held at 400 by 300.
TEST_F(LayeredFormTest, AWindowThatIsNotSizeableIsHeldAtTheSizeTheProgramGivesIt) {
  Make(false);
  dd->SetSizeAble(false);
  dd->Loaded();
  form->Show();
  Pump();
  EXPECT_EQ(Win()->MinSize(), (TSize{400, 300}));
  EXPECT_EQ(Win()->MaxSize(), (TSize{400, 300}));
  dd->ToggleMaximize();  // the caption button still maximises it
  EXPECT_EQ(Win()->Bounds(), (TRect{-8, -8, 1928, 1048}));
  EXPECT_EQ(Win()->MinSize(), (TSize{1936, 1056}));
  EXPECT_EQ(Win()->MaxSize(), (TSize{1936, 1056}));
}

namespace {
// A non-visual component that records the DPI changes it is told of.
class DpiWatcher : public TQuorNonVisComponent {
 public:
  using TQuorNonVisComponent::TQuorNonVisComponent;
  // Pairs of old and new factor, not DPI values, in the order they were told.
  std::vector<std::pair<double, double>> changes;
  void DoDPIChange(double olddpi, double newdpi) override { changes.emplace_back(olddpi, newdpi); }
};
}  // namespace

TEST_F(LayeredFormTest, ADesktopScaleChangeReachesTheFormAndEverythingItScales) {
  Make(false);
  auto* watcher = new DpiWatcher(form);
  auto* frame = new TQuorDDClientFrame(form);
  frame->SetParent(form);
  dd->SetWorkFrame(frame);
  auto* panel = new CountedParent(form);
  panel->SetParent(frame);
  panel->SetBounds(10, 10, 100, 60);
  int events = 0;
  dd->OnDpiChange = [&](TObject*) { ++events; };
  dd->Loaded();
  form->Show();
  Pump();
  // Whatever was reported while loading and showing is dropped, so the list holds just the change
  // made next.
  watcher->changes.clear();
  ws.ChangeDpi(144);
  EXPECT_EQ(dd->Dfactor, 1.5);
  EXPECT_EQ(events, 1);
  EXPECT_EQ(watcher->changes, (std::vector<std::pair<double, double>>{{1.0, 1.5}}));
  EXPECT_EQ(panel->GetDfactor(), 1.5);
  EXPECT_EQ(dd->CaptionButton(TQuorUIFormBtn::BbiClose)->Width(), 69);
  // The form scaled itself; the work frame is laid out under the taller caption.
  EXPECT_EQ(form->Width(), 600);
  // The frame starts below 12 pixels of shadow and a caption of 32 times 1.5 = 48, and keeps 12
  // free on the other three sides.
  EXPECT_EQ(frame->BoundsRect(), (TRect{12, 12 + 48, 600 - 12, form->Height() - 12}));
  ws.ChangeDpi(144);  // no change: nobody is told
  EXPECT_EQ(events, 1);
  ws.ChangeDpi(96);
  EXPECT_EQ(dd->Dfactor, 1.0);
  EXPECT_EQ(events, 2);
}
