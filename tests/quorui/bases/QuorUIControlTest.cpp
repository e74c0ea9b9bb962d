/*
 * Runs the windowed and windowless control bases through drawing, repaint routing, buffering,
 * mouse, key and lookup behaviour. Many tests loop over both kinds through the shared
 * QuorUIControl interface, so a difference between them is either absent or spelled out in the
 * expected values. Drawing is judged by pixels read back from a bitmap, and routing by counters on
 * the controls and on the fixture's form component fc. Make() does not bind a control to fc: a
 * test does that with SetDDForm, or lets a parent or frame supply it. Tests that loop over cases
 * reset the shared counters before each run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/ui/UiFixture.h"
#include "quorui/ControlFixtures.h"
#include "quorui/FakeFormComponent.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorSkinManager.h"

namespace {

class ControlBaseTest : public UiTest {
 protected:
  // Declared before fc, whose initialiser needs it: members are initialised in the order of
  // declaration.
  TForm* form = MakeForm();
  FakeFormComponent* fc = new FakeFormComponent(form);

  // The form is the owner whatever the parent is. The parent is set before the bounds, which are
  // in its coordinates.
  template <class C>
  C* Make(TWinControl* parent, TRect bounds) {
    auto* c = new C(form);
    c->SetParent(parent);
    c->SetBoundsRect(bounds);
    return c;
  }
};

TColor32 Px(const TBitmap32& b, int x, int y) {
  return b.Pixel(x, y);
}

// --- Direct drawing -------------------------------------------------------------

TEST_F(ControlBaseTest, DirectDrawingOfAnAreaLargerThanTheControlDrawsNothing) {
  for (bool windowed : {true, false}) {
    QuorUIControl* c = windowed ? static_cast<QuorUIControl*>(Make<CountedParent>(form, {0, 0, 10, 10}))
                                : Make<CountedGraphic>(form, {0, 0, 10, 10});
    c->AsControl()->SetColor(clRed);
    TBitmap32 dst(30, 30);
    // One pixel too wide, then one too tall, then an area of no width. Each must leave the bitmap
    // untouched.
    c->DrawDirectControl(dst, {0, 0, 11, 10}, dst.BoundsRect());
    c->DrawDirectControl(dst, {0, 0, 10, 11}, dst.BoundsRect());
    c->DrawDirectControl(dst, {5, 5, 5, 9}, dst.BoundsRect());
    EXPECT_EQ(Px(dst, 0, 0), 0u) << windowed;
    // The exact size does draw, which shows that the zero pixel above came from the refused areas
    // and not from a control that cannot draw.
    c->DrawDirectControl(dst, {0, 0, 10, 10}, dst.BoundsRect());
    EXPECT_NE(Px(dst, 0, 0), 0u) << windowed;
  }
}

TEST_F(ControlBaseTest, DirectDrawingRestoresTheClipEvenWhenDrawingFails) {
  auto* c = Make<CountedParent>(form, {0, 0, 10, 10});
  c->throwInDraw = true;
  TBitmap32 dst(30, 30);
  dst.SetClipRect({1, 1, 29, 29});
  // The clip passed in cuts the control's 5 to 15 span at x = 12. The body is painted before the
  // exception, so the pixel checks below still find it.
  EXPECT_THROW(c->DrawDirectControl(dst, {5, 5, 15, 15}, {0, 0, 12, 30}), std::runtime_error);
  // The caller's own clip has to be back although the call ended in an exception; otherwise
  // whatever is drawn next would be cut to this control.
  EXPECT_EQ(dst.ClipRect(), (TRect{1, 1, 29, 29}));
  // CurClip keeps the clip as it was passed, not cut down to the bitmap's own {1, 1, 29, 29}.
  EXPECT_EQ(c->CurClip(), (TRect{0, 0, 12, 30}));
  // Inside the clip only: the body stops at x = 12.
  EXPECT_NE(Px(dst, 11, 6), 0u);
  EXPECT_EQ(Px(dst, 12, 6), 0u);
}

TEST_F(ControlBaseTest, DirectDrawingPaintsTheBodyWithTheControlsAlpha) {
  // Alpha is honoured only for a direct-UI window. The test after this one runs the same drawing
  // without the flag and gets an opaque pixel.
  fc->IsDirectUI = true;
  for (bool windowed : {true, false}) {
    auto* c = windowed ? static_cast<QuorUIControl*>(Make<CountedParent>(form, {0, 0, 8, 8}))
                       : Make<CountedGraphic>(form, {0, 0, 8, 8});
    c->SetDDForm(fc);
    c->AsControl()->SetColor(clRed);
    if (windowed)
      static_cast<CountedParent*>(c)->SetAlpha(128);
    else
      static_cast<CountedGraphic*>(c)->SetAlpha(128);
    TBitmap32 dst(8, 8);
    dst.CombineMode = cmMerge;  // as a window bitmap: translucent pixels keep their alpha
    c->DrawDirectControl(dst, {0, 0, 8, 8}, dst.BoundsRect());
    const TColor32 p = Px(dst, 4, 4);
    // Full red next to alpha 128: had the colour been premultiplied, the red byte would read 0x80
    // instead of 0xFF.
    EXPECT_EQ(p & 0x00FFFFFF, 0x00FF0000u) << windowed;  // red, straight alpha
    EXPECT_EQ(p >> 24, 128u) << windowed;
  }
}

TEST_F(ControlBaseTest, DirectDrawingWithoutADirectWindowDrawsOpaque) {
  auto* c = Make<CountedParent>(form, {0, 0, 8, 8});
  c->SetDDForm(fc);  // not direct-UI: drawn into the window at full opacity
  c->SetColor(clRed);
  c->SetAlpha(128);
  TBitmap32 dst(8, 8);
  dst.CombineMode = cmMerge;
  c->DrawDirectControl(dst, {0, 0, 8, 8}, dst.BoundsRect());
  EXPECT_EQ(Px(dst, 4, 4), 0xFFFF0000u);
}

TEST_F(ControlBaseTest, ANonPanelAskedForAnEffectDrawsItselfPlainly) {
  auto* c = Make<CountedParent>(form, {0, 0, 8, 8});
  c->SetColor(clBlue);
  TBitmap32 dst(8, 8);
  dst.CombineMode = cmMerge;
  // The effect request falls back to the control's own body, so the picture is the same opaque
  // blue that a direct draw would give.
  c->DrawEffectDirectControl(dst, {0, 0, 8, 8}, dst.BoundsRect(), 255);
  EXPECT_EQ(Px(dst, 3, 3), 0xFF0000FFu);
  EXPECT_EQ(c->controlRects, 1);
}

// --- Repaint requests -------------------------------------------------------------

TEST_F(ControlBaseTest, RepaintRequestsAreRoutedByFormComponentLockAndVisibility) {
  struct Case {
    const char* name;
    bool needPaint, withForm, formLocked, locked, visible, parented;
    // The expected counts for the two kinds differ only in the last row: without a parent a
    // windowless control still calls its hook, while a windowed one stays silent.
    int needPaints, invalidates;    // windowed
    int gNeedPaints, gInvalidates;  // windowless
  };
  // Taken together the rows give the order of the tests. A locked or hidden control drops the
  // request. An assigned hook then takes it, even while the form is locked. Otherwise it becomes
  // an invalidate, provided there is a form component and that one is not locked.
  const Case cases[] = {
      {"hook", true, true, false, false, true, true, 1, 0, 1, 0},
      {"hook, form locked", true, true, true, false, true, true, 1, 0, 1, 0},
      {"form component", false, true, false, false, true, true, 0, 1, 0, 1},
      {"form locked", false, true, true, false, true, true, 0, 0, 0, 0},
      {"no form component", false, false, false, false, true, true, 0, 0, 0, 0},
      {"control locked", true, true, false, true, true, true, 0, 0, 0, 0},
      {"hidden", true, true, false, false, false, true, 0, 0, 0, 0},
      {"no parent", true, true, false, false, true, false, 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    for (bool windowed : {true, false}) {
      // Clears the lock a previous row may have left, so that the setup below runs on an unlocked
      // form. The row's own lock is applied just before the call under test.
      fc->lockCount = 0;
      int needPaints = 0;
      // A generic lambda, because the two kinds share no base that offers the setters and counters
      // used here.
      auto run = [&](auto* ctl) {
        if (c.parented) ctl->SetParent(form);
        ctl->SetBounds(0, 0, 20, 20);
        ctl->SetVisible(c.visible);
        if (c.withForm) ctl->SetDDForm(fc);
        if (c.needPaint) ctl->OnNeedPaint = [&](TObject*) { ++needPaints; };
        if (c.locked) ctl->BeginUpdate();
        fc->lockCount = c.formLocked ? 1 : 0;
        // Setting the parent, bounds and visibility may already have invalidated the control; only
        // what SetAlpha causes is to be counted.
        ctl->invalidates = 0;
        ctl->SetAlpha(100);
        EXPECT_EQ(needPaints, windowed ? c.needPaints : c.gNeedPaints) << c.name << " windowed " << windowed;
        EXPECT_EQ(ctl->invalidates, windowed ? c.invalidates : c.gInvalidates)
            << c.name << " windowed " << windowed;
        // Removed after each run, so no control from an earlier row stays on the form.
        delete ctl;
      };
      if (windowed)
        run(new CountedParent(form));
      else
        run(new CountedGraphic(form));
    }
  }
}

TEST_F(ControlBaseTest, ExtraEndUpdatesKeepTheLockAtZeroAndRepaintEachTime) {
  auto* c = Make<CountedParent>(form, {0, 0, 20, 20});
  int needPaints = 0;
  c->OnNeedPaint = [&](TObject*) { ++needPaints; };
  c->BeginUpdate();
  c->BeginUpdate();
  c->SetAlpha(10);
  c->EndUpdate();
  // Two BeginUpdate calls need two EndUpdate calls: after the first, one level is still held and
  // the change stays pending.
  EXPECT_EQ(needPaints, 0);
  c->EndUpdate();
  c->EndUpdate();
  c->EndUpdate();
  EXPECT_EQ(c->LockCount(), 0);
  // The second EndUpdate releases the lock and repaints, and the two surplus ones repaint once
  // more each. The count stays at zero because a negative one would swallow the next BeginUpdate.
  EXPECT_EQ(needPaints, 3);

  auto* g = Make<CountedGraphic>(form, {0, 0, 20, 20});
  int gPaints = 0;
  g->OnNeedPaint = [&](TObject*) { ++gPaints; };
  // The windowless control was never locked, so both calls are surplus and both repaint.
  g->EndUpdate();
  g->EndUpdate();
  EXPECT_EQ(g->LockCount(), 0);
  EXPECT_EQ(gPaints, 2);
}

TEST_F(ControlBaseTest, AHiddenControlAsksItsWindowToPaintItsPlaceAgain) {
  for (bool windowed : {true, false}) {
    QuorUIControl* c = windowed ? static_cast<QuorUIControl*>(Make<CountedParent>(form, {0, 0, 8, 8}))
                                : Make<CountedGraphic>(form, {0, 0, 8, 8});
    int asks = 0;
    c->NeedPaintEvent() = [&](TObject*) { ++asks; };
    // Other requests from a hidden control are dropped, but the act of hiding has to get through,
    // or the old picture would stay on the window.
    c->AsControl()->Hide();
    EXPECT_EQ(asks, 1) << windowed;
  }
}

// --- Buffered paint ---------------------------------------------------------------

TEST_F(ControlBaseTest, AHugeControlPaintsIntoACappedBuffer) {
  for (bool windowed : {true, false}) {
    QuorUIControl* c = windowed ? static_cast<QuorUIControl*>(Make<CountedParent>(form, {0, 0, 10000, 4}))
                                : Make<CountedGraphic>(form, {0, 0, 10000, 4});
    c->AsControl()->SetColor(clRed);
    TBitmap32 target(64, 4);
    // The control is 10000 pixels wide, but its buffer stops at 8192. The height of 4 is below the
    // limit and stays as it is, and the part inside the buffer is still painted.
    c->AsControl()->PaintTo(target, {0, 0}, target.BoundsRect());
    TBitmap32& buffer =
        windowed ? static_cast<CountedParent*>(c)->Buffer() : static_cast<CountedGraphic*>(c)->Buffer();
    EXPECT_EQ(buffer.Width(), 8192) << windowed;
    EXPECT_EQ(buffer.Height(), 4) << windowed;
    EXPECT_EQ(target.Pixel(10, 2), 0xFFFF0000u) << windowed;
  }
}

TEST_F(ControlBaseTest, APartialPaintIsServedFromTheBufferUntilSomethingChanges) {
  auto* c = Make<CountedParent>(form, {0, 0, 20, 20});
  c->SetColor(clRed);
  TBitmap32 target(20, 20);
  c->PaintTo(target, {0, 0}, target.BoundsRect());
  // The buffer is empty at first, so this paint fills it. From here on the count rises only when
  // the buffer is drawn anew.
  EXPECT_EQ(c->FullPaints(), 1);
  c->PaintTo(target, {0, 0}, {0, 0, 5, 5});  // part: from the buffer
  EXPECT_EQ(c->FullPaints(), 1);
  // The last requested part is remembered even when the picture came straight from the buffer.
  EXPECT_EQ(c->UpdateRect(), (TRect{0, 0, 5, 5}));
  c->PaintTo(target, {0, 0}, target.BoundsRect());  // whole client area: anew
  EXPECT_EQ(c->FullPaints(), 2);

  // A change without a form component sends no repaint, yet the next partial
  // paint must not show the old colour.
  c->SetColor(clBlue);
  c->PaintTo(target, {0, 0}, {0, 0, 5, 5});
  EXPECT_EQ(c->FullPaints(), 3);
  // Judged by colour as well as by count: stale content would still show red here.
  EXPECT_EQ(target.Pixel(2, 2), 0xFF0000FFu);
  c->SetBounds(0, 0, 30, 20);  // a new size: the buffer no longer fits
  c->PaintTo(target, {0, 0}, {0, 0, 5, 5});
  EXPECT_EQ(c->FullPaints(), 4);
}

TEST_F(ControlBaseTest, WhileUpdatesAreHeldThePaintShowsTheOldPicture) {
  for (bool windowed : {true, false}) {
    QuorUIControl* c = windowed ? static_cast<QuorUIControl*>(Make<CountedParent>(form, {0, 0, 6, 6}))
                                : Make<CountedGraphic>(form, {0, 0, 6, 6});
    TControl* ctl = c->AsControl();
    ctl->SetColor(clRed);
    TBitmap32 target(6, 6);
    // Fills the buffer with red before the lock, so there is an old picture to show.
    ctl->PaintTo(target, {0, 0}, target.BoundsRect());
    if (windowed)
      static_cast<CountedParent*>(c)->BeginUpdate();
    else
      static_cast<CountedGraphic*>(c)->BeginUpdate();
    ctl->SetColor(clBlue);
    // Wiped so that red found afterwards must have come from the control's buffer and not from the
    // first paint into this target.
    target.Clear(0);
    // A paint of the whole client area normally draws anew. While updates are held it must not, or
    // the half-made change would become visible.
    ctl->PaintTo(target, {0, 0}, target.BoundsRect());
    EXPECT_EQ(target.Pixel(3, 3), 0xFFFF0000u) << windowed;
  }
}

TEST_F(ControlBaseTest, ATranslucentControlWithoutColourShowsOnlyItsBackground) {
  fc->buffer.SetSize(100, 100);
  fc->buffer.Clear(0xFF00FF00);
  auto* c = Make<CountedParent>(form, {10, 10, 30, 30});
  c->SetDDForm(fc);
  // No colour means no body, so the alpha of 200 has nothing to blend and the window's green must
  // come through unchanged.
  c->SetColor(clNone);
  c->SetAlpha(200);
  TBitmap32 target(20, 20);
  c->PaintTo(target, {0, 0}, target.BoundsRect());
  EXPECT_EQ(target.Pixel(5, 5), 0xFF00FF00u);
}

TEST_F(ControlBaseTest, ATransparentChildOfAnUnpaintedPanelTakesTheWindowBufferUnderIt) {
  fc->buffer.SetSize(100, 100);
  // Each pixel spells out its own place, x in the green byte and y in the blue one, so a
  // background taken from the wrong offset cannot pass.
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) fc->buffer.SetPixel(x, y, 0xFF000000 | (x << 8) | y);
  auto* panel = Make<CountedParent>(form, {10, 20, 60, 70});
  panel->SetDDForm(fc);
  panel->SetTransparent(true);
  for (bool windowed : {true, false}) {
    QuorUIControl* c = windowed ? static_cast<QuorUIControl*>(Make<CountedParent>(panel, {5, 5, 15, 15}))
                                : Make<CountedGraphic>(panel, {5, 5, 15, 15});
    EXPECT_EQ(c->GetDDForm(), fc);  // from the parent
    // The panel's (10, 20) plus the child's (5, 5) gives (15, 25) in the window, and the size
    // stays 10 x 10.
    EXPECT_EQ(c->GetWorkRect(), (TRect{15, 25, 25, 35}));
    if (windowed)
      static_cast<CountedParent*>(c)->SetTransparent(true);
    else
      static_cast<CountedGraphic*>(c)->SetTransparent(true);
    // Emptied in each round, since a filled panel buffer could serve as the source. With none
    // there, the child has to go to the window's buffer.
    panel->Buffer().Delete();
    TBitmap32 target(10, 10);
    c->AsControl()->PaintTo(target, {0, 0}, target.BoundsRect());
    EXPECT_EQ(target.Pixel(0, 0), fc->buffer.Pixel(15, 25)) << windowed;
    // The far corner is checked too: 15 + 9 and 25 + 9 give (24, 34).
    EXPECT_EQ(target.Pixel(9, 9), fc->buffer.Pixel(24, 34)) << windowed;
  }
}

TEST_F(ControlBaseTest, ABackgroundFromBeyondTheSourceBufferIsClipped) {
  fc->buffer.SetSize(20, 20);
  fc->buffer.Clear(0xFF112233);
  // The control spans 15 to 35 while the source ends at 20, so only its first 5 x 5 pixels have
  // anything behind them.
  auto* c = Make<CountedGraphic>(form, {15, 15, 35, 35});  // reaches past the window buffer
  c->SetDDForm(fc);
  c->SetTransparent(true);
  TBitmap32 target(20, 20);
  c->PaintTo(target, {0, 0}, target.BoundsRect());
  EXPECT_EQ(target.Pixel(2, 2), 0xFF112233u);
  // This point lies at (25, 25) in the window, beyond the source, and must stay empty instead of
  // being read from outside the bitmap.
  EXPECT_EQ(target.Pixel(10, 10), 0u);
}

// --- Snapshot under the control ---------------------------------------------------

TEST_F(ControlBaseTest, BackgroundSnapshotCopiesTheVisibleRectangle) {
  fc->IsDirectUI = true;
  TBitmap32 window(50, 50);
  window.Clear(0xFF445566);
  auto* c = Make<CountedParent>(form, {5, 5, 25, 25});
  c->SetDDForm(fc);
  // Only the upper half of the control is visible, so the snapshot is 20 x 10 while CurRect still
  // gives the full bounds.
  c->GetBackBmp(&window, {5, 5, 25, 15}, false);
  ASSERT_NE(c->BackBmp(), nullptr);
  EXPECT_EQ(c->BackBmp()->Width(), 20);
  EXPECT_EQ(c->BackBmp()->Height(), 10);
  EXPECT_EQ(c->BackBmp()->Pixel(0, 0), 0xFF445566u);
  EXPECT_EQ(c->CurRect(), (TRect{5, 5, 25, 25}));
  // Changing the window in between makes the kept snapshot distinguishable from one taken anew.
  // The last argument decides which of the two is used.
  window.Clear(0);
  c->GetBackBmp(&window, {5, 5, 25, 15}, false);  // kept
  EXPECT_EQ(c->BackBmp()->Pixel(0, 0), 0xFF445566u);
  c->GetBackBmp(&window, {5, 5, 25, 15}, true);  // taken anew
  EXPECT_EQ(c->BackBmp()->Pixel(0, 0), 0u);
}

// --- Mouse ------------------------------------------------------------------------

class NoActivateForm : public TForm, public NoActivateOwner {
 public:
  using TForm::TForm;
};

TEST_F(ControlBaseTest, ALeftClickFocusesTheControlAndClosesTheWindowsPopup) {
  form->Show();
  MessageRecorder popup;
  fc->MenuShow(popup.Handle());
  auto* c = Make<CountedParent>(form, {0, 0, 20, 20});
  auto* g = Make<CountedGraphic>(form, {30, 0, 50, 20});
  c->SetTabStop(true);
  c->SetDDForm(fc);
  g->SetDDForm(fc);
  c->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(3, 3));
  EXPECT_TRUE(c->Focused());
  EXPECT_TRUE(c->IsMouseDown());
  c->Perform(WM_LBUTTONUP, 0, MakeLParam(3, 3));
  EXPECT_FALSE(c->IsMouseDown());
  g->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(3, 3));
  EXPECT_TRUE(c->Focused());                                 // a windowless control takes no focus
  c->Perform(WM_RBUTTONDOWN, MK_RBUTTON, MakeLParam(3, 3));  // not the left button
  Pump();
  // Two notices for three presses: the left presses on the windowed and the windowless control
  // each send one, and the right press sends none.
  EXPECT_EQ(popup.Numbers(), (std::vector<uint32_t>{1027, 1027}));
}

TEST_F(ControlBaseTest, WithoutAFormComponentAPressIsReportedThroughTheEvent) {
  // This control is never given fc, so the press is reported through OnCtrlMouseDown, after the
  // ordinary OnMouseDown has run.
  auto* g = Make<CountedGraphic>(form, {0, 0, 20, 20});
  std::vector<std::string> order;
  g->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { order.push_back("OnMouseDown"); };
  g->OnCtrlMouseDown = [&](TObject*) { order.push_back("OnCtrlMouseDown"); };
  g->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(3, 3));
  EXPECT_EQ(order, (std::vector<std::string>{"OnMouseDown", "OnCtrlMouseDown"}));
}

TEST_F(ControlBaseTest, ClicksInANoActivateFormTakeNoFocusAndLeaveThePopupOpen) {
  auto* drop = app.CreateForm<NoActivateForm>();
  drop->SetBounds(0, 0, 100, 100);
  drop->Show();
  auto* dropForm = new FakeFormComponent(drop);
  MessageRecorder popup;
  dropForm->MenuShow(popup.Handle());
  auto* c = new CountedParent(drop);
  c->SetParent(drop);
  c->SetBounds(0, 0, 20, 20);
  c->SetTabStop(true);
  c->SetDDForm(dropForm);
  auto* g = new CountedGraphic(drop);
  g->SetParent(drop);
  g->SetBounds(30, 0, 20, 20);
  g->SetDDForm(dropForm);
  int ctrlDowns = 0;
  // Both controls share one handler, so a report from either would show in the count.
  c->OnCtrlMouseDown = g->OnCtrlMouseDown = [&](TObject*) { ++ctrlDowns; };
  c->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(3, 3));
  g->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(3, 3));
  Pump();
  EXPECT_FALSE(c->Focused());
  EXPECT_TRUE(popup.received.empty());
  // The press is not reported by the other route either: in such a form it reaches neither the
  // popup nor the event.
  EXPECT_EQ(ctrlDowns, 0);

  // Answering yes here overrides the form's rule for this control, and the popup notice returns
  // together with the focus.
  c->OnCanSetFocus = [](TObject*, bool& canFocus) { canFocus = true; };
  c->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(3, 3));
  Pump();
  EXPECT_TRUE(c->Focused());
  // Exactly one notice, from the last press. The two earlier ones were dropped and not merely
  // delayed.
  EXPECT_EQ(popup.Numbers(), std::vector<uint32_t>{1027});
}

TEST_F(ControlBaseTest, AClickOnAPartClippedByTheScrollingParentReachesItShifted) {
  // The child sits at (20, 30) in its scrolling parent, 40 x 40; each clip hides one side.
  struct Case {
    const char* side;
    TRect clip;     // in the parent's coordinates, where the child was drawn at its bounds
    TPoint hidden;  // a child point outside the clip
    TPoint shown;   // one inside
  };
  // For the left side the clip starts at x = 30 while the child starts at 20, so its first ten
  // columns are hidden. Child x = 5 lies at 25, outside the clip, and x = 15 lies at 35, inside.
  const Case cases[] = {
      {"left", {30, 0, 200, 200}, {5, 10}, {15, 10}},
      {"top", {0, 45, 200, 200}, {10, 5}, {10, 20}},
      {"right", {0, 0, 50, 200}, {35, 10}, {25, 10}},
      {"bottom", {0, 0, 200, 60}, {10, 35}, {10, 25}},
  };
  for (bool windowed : {true, false}) {
    for (const Case& c : cases) {
      auto* sp = new RecordingScrollParent(form);
      sp->SetParent(form);
      sp->SetBounds(0, 0, 200, 200);
      QuorUIControl* child = windowed ? static_cast<QuorUIControl*>(Make<CountedParent>(sp, {20, 30, 60, 70}))
                                      : Make<CountedGraphic>(sp, {20, 30, 60, 70});
      TBitmap32 dst(200, 200);
      // The drawing comes first because it gives the child the clip that its mouse handling then
      // goes by.
      child->DrawDirectControl(dst, {20, 30, 60, 70}, c.clip);
      TControl* ctl = child->AsControl();
      ctl->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(c.hidden.X, c.hidden.Y));
      ctl->Perform(WM_MOUSEMOVE, MK_LBUTTON, MakeLParam(c.hidden.X, c.hidden.Y));
      ctl->Perform(WM_LBUTTONUP, 0, MakeLParam(c.hidden.X, c.hidden.Y));
      // A press on the visible part belongs to the child and must add nothing to the parent's
      // list. It comes last so that a stray event would show up as a fourth entry.
      ctl->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(c.shown.X, c.shown.Y));
      // The parent sees the point in its own coordinates, child point plus (20, 30): the left
      // case's (5, 10) arrives as 25,40.
      const std::string at = std::to_string(c.hidden.X + 20) + "," + std::to_string(c.hidden.Y + 30);
      EXPECT_EQ(sp->events, (std::vector<std::string>{"down@" + at, "move@" + at, "up@" + at}))
          << c.side << " windowed " << windowed;
      // Every case gets a scrolling parent of its own, and so an empty event list.
      delete sp;
    }
  }
}

TEST_F(ControlBaseTest, ARightButtonReleaseOpensThePopupMenuAtTheCursor) {
  struct Menu : TQuorPopupComponent {
    using TQuorPopupComponent::TQuorPopupComponent;
    std::vector<TPoint> shown;
    void Popup(int x, int y, bool) override { shown.push_back({x, y}); }
  };
  auto* menu = new Menu(form);
  for (bool windowed : {true, false}) {
    // One menu serves both rounds, so the point from the first has to go before the second is
    // counted.
    menu->shown.clear();
    QuorUIControl* c = windowed ? static_cast<QuorUIControl*>(Make<CountedParent>(form, {10, 20, 40, 40}))
                                : Make<CountedGraphic>(form, {10, 20, 40, 40});
    if (windowed)
      static_cast<CountedParent*>(c)->SetPopupMenu(menu);
    else
      static_cast<CountedGraphic*>(c)->SetPopupMenu(menu);
    c->AsControl()->Perform(WM_RBUTTONUP, 0, MakeLParam(3, 4));
    ASSERT_EQ(menu->shown.size(), 1u) << windowed;
    // The message carries client coordinates, while the menu must be given screen ones.
    EXPECT_EQ(menu->shown[0], c->AsControl()->ClientToScreen({3, 4})) << windowed;
    EXPECT_EQ(menu->PopupComponent(), c->AsControl()) << windowed;
  }
}

TEST_F(ControlBaseTest, ControlsOnASizeableWindowsEdgesLeaveItsSizingBands) {
  fc->SetSizeAble(true);
  // The fake's work rectangle is empty until a test sets it. The client area is what a real form
  // component with an owner form answers.
  fc->workRect = form->ClientRect();
  const int w = form->ClientWidth(), h = form->ClientHeight();
  // A strip across the full width at the very bottom, so that one control touches the left, right
  // and bottom edges.
  auto* bottom = Make<CountedParent>(form, {0, h - 20, w, h});
  bottom->SetDDForm(fc);
  auto* top = Make<CountedParent>(form, {20, 0, 60, 20});
  top->SetDDForm(fc);
  auto hit = [](TControl* c, int x, int y) {
    // WM_NCHITTEST carries screen coordinates, so the client point is converted first.
    const TPoint s = c->ClientToScreen({x, y});
    return c->Perform(WM_NCHITTEST, 0, MakeLParam(s.X, s.Y));
  };
  // HTTRANSPARENT makes the window underneath take the mouse. Row 17 of 20 lies 3 pixels from the
  // window's bottom and is in the band, while row 10 further down is not.
  EXPECT_EQ(hit(bottom, 50, 17), HTTRANSPARENT);    // bottom band
  EXPECT_EQ(hit(bottom, 2, 5), HTTRANSPARENT);      // left band
  EXPECT_EQ(hit(bottom, w - 2, 5), HTTRANSPARENT);  // right band
  EXPECT_EQ(hit(bottom, 50, 10), HTCLIENT);
  EXPECT_EQ(hit(top, 10, 1), HTCLIENT);  // no band at the top
  // Through the window's mouse route: a press in a band goes to the window, not the control.
  int formDowns = 0, bottomDowns = 0;
  form->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++formDowns; };
  bottom->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++bottomDowns; };
  form->Show();
  const TPoint o = form->ClientToScreen({0, 0});
  // The first click falls in the bottom band and the second in the left one, so both go to the
  // form. The third, 10 pixels up and 50 across, is in neither and reaches the control.
  ws.ClickAt({o.X + 50, o.Y + h - 3});
  ws.ClickAt({o.X + 2, o.Y + h - 10});
  ws.ClickAt({o.X + 50, o.Y + h - 10});
  Pump();
  EXPECT_EQ(formDowns, 2);
  EXPECT_EQ(bottomDowns, 1);
  fc->IsDirectUI = true;
  // The very point that was let through above now belongs to the control: a direct-UI window
  // leaves no sizing bands to the hit test.
  EXPECT_EQ(hit(bottom, 50, 17), HTCLIENT);
}

// --- Managers and DPI --------------------------------------------------------------

TEST_F(ControlBaseTest, AControlOnAFormComponentWithoutSkinManagerGetsNone) {
  // Makes sure that a default manager exists, so the null further down is the rule at work and not
  // a mere lack of managers.
  TQuorSkinManager fallback;
  auto* c = Make<CountedParent>(form, {0, 0, 5, 5});
  EXPECT_EQ(c->GetSkinManager(), TQuorSkinManager::Default());
  c->SetDDForm(fc);
  EXPECT_EQ(c->GetSkinManager(), nullptr);
  fc->Dfactor = 1.5;
  c->SetRoundValue(7);
  EXPECT_EQ(c->GetRoundValue(), 10);  // 10.5 -> 10
  EXPECT_EQ(c->GetDfactor(), 1.5);
}

TEST_F(ControlBaseTest, TheWindowsFactorReachesEveryFrameworkControlOfTheTree) {
  auto* panel = Make<CountedParent>(form, {0, 0, 50, 50});
  auto* inner = Make<CountedGraphic>(panel, {0, 0, 5, 5});
  auto* plain = new TCustomControl(form);
  plain->SetParent(form);
  auto* behindPlain = new CountedGraphic(form);
  behindPlain->SetParent(plain);
  fc->Dfactor = 2;
  fc->SetFrameControlDpi(form);
  EXPECT_EQ(panel->OwnDfactor(), 2.0);
  EXPECT_EQ(inner->OwnDfactor(), 2.0);
  // The walk does not go past a plain control, so a framework control behind one keeps its own
  // factor.
  EXPECT_NE(behindPlain->OwnDfactor(), 2.0);
}

TEST_F(ControlBaseTest, TheFormComponentsRemovalDetachesItsControls) {
  auto* c = Make<CountedParent>(form, {0, 0, 5, 5});
  c->SetDDForm(fc);
  int needPaints = 0;
  c->OnNeedPaint = [&](TObject*) { ++needPaints; };
  c->OnEffectPaint = [&](TObject*) { ++needPaints; };
  delete fc;
  // The fixture's pointer would otherwise dangle after the delete.
  fc = nullptr;
  EXPECT_EQ(c->DDForm(), nullptr);
  EXPECT_EQ(needPaints, 0);  // its hooks are not called on the way out
  // The hooks are emptied as well as the pointer, so no later repaint can call into a form
  // component that is gone.
  EXPECT_FALSE(c->OnNeedPaint);
  EXPECT_FALSE(c->OnEffectPaint);
}

TEST_F(ControlBaseTest, ChildrenCoverTheClientAreaOnlyWhenNothingIsLeft) {
  auto* p = Make<CountedParent>(form, {0, 0, 100, 100});
  EXPECT_FALSE(ChildrenCoverClient(p));
  auto* a = Make<CountedParent>(p, {0, 0, 100, 50});
  EXPECT_FALSE(ChildrenCoverClient(p));
  // Covers 60 of the 100 columns in the lower half, leaving a gap on the right.
  auto* b = Make<CountedParent>(p, {0, 50, 60, 100});  // does not span the rest fully
  EXPECT_FALSE(ChildrenCoverClient(p));
  // Overlaps the first child by ten rows and closes the gap below it. Overlap does no harm; only
  // what is left uncovered counts.
  Make<CountedParent>(p, {0, 40, 100, 100});
  EXPECT_TRUE(ChildrenCoverClient(p));
  (void)a;
  (void)b;
  auto* q = Make<CountedParent>(form, {0, 0, 100, 100});
  auto* filler = Make<CountedGraphic>(q, {0, 0, 1, 1});
  // Made 1 x 1 on purpose: the alignment, not the size given, has to make it count as covering.
  filler->SetAlign(alClient);
  EXPECT_TRUE(ChildrenCoverClient(q));
  // A hidden child covers nothing, so the client area is open again.
  filler->Hide();
  EXPECT_FALSE(ChildrenCoverClient(q));
}

TEST_F(ControlBaseTest, ASnapshotHoldsTheControlAndItsChildren) {
  auto* panel = Make<CountedParent>(form, {0, 0, 20, 20});
  panel->SetColor(clBlue);
  auto* child = Make<CountedGraphic>(panel, {5, 5, 10, 10});
  child->SetColor(clRed);
  auto* plain = new Probe(form, panel, "plain", {12, 12, 15, 15}, nullptr, clLime);
  (void)plain;
  panel->GetContentBmp();
  ASSERT_NE(panel->BmpContent(), nullptr);
  // The three points lie on the panel alone, in the framework child and in the plain control, so
  // each must show its own colour.
  EXPECT_EQ(panel->BmpContent()->Pixel(1, 1), 0xFF0000FFu);
  EXPECT_EQ(panel->BmpContent()->Pixel(7, 7), 0xFFFF0000u);
  EXPECT_EQ(panel->BmpContent()->Pixel(13, 13), 0xFF00FF00u);
  // The child must be out of its snapshot drawing mode again once the snapshot is finished.
  EXPECT_FALSE(child->VirtualDraw());
}

TEST_F(ControlBaseTest, SnapshotsTellTheWindowAroundThePlainControlsTheyPrint) {
  // panel: a plain windowed child and an inner framework panel holding one
  // more; the form: one plain windowed control of its own.
  auto* panel = Make<CountedParent>(form, {0, 0, 40, 40});
  panel->SetDDForm(fc);
  new Probe(form, panel, "outer", {1, 1, 5, 5}, nullptr, clLime);
  auto* inner = Make<CountedParent>(panel, {10, 10, 30, 30});
  new Probe(form, inner, "inner", {1, 1, 5, 5}, nullptr, clRed);
  new Probe(form, form, "onForm", {50, 0, 55, 5}, nullptr, clBlue);
  TBitmap32 dst(60, 40);
  struct Case {
    const char* what;
    std::function<void()> run;
    // Expected calls to DoBeforeCtrlSnapShot and DoAfterCtrlSnapShot, valid only while the window
    // is not direct-UI.
    int before, after;
  } cases[] = {
      // The content snapshot tells only after its own children's prints;
      // deeper levels are drawn as for the scroll controls.
      {"content", [&] { panel->GetContentBmp(); }, 1, 2},
      {"scroll controls",
       [&] {
         DrawScrollControlsTo(fc, panel, dst, {0, 0, 40, 40});
       },
       2, 2},
      // A form's own plain controls are not told about; those inside its
      // framework controls are.
      {"form controls",
       [&] {
         DrawFormControlsTo(fc, form, dst, {0, 0, 60, 40});
       },
       2, 2},
  };
  for (bool direct : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (direct ? " direct" : ""));
      // Each row runs in both modes. In a direct-UI window neither call may be made.
      fc->IsDirectUI = direct;
      fc->snapshotsBefore = fc->snapshotsAfter = 0;
      c.run();
      EXPECT_EQ(fc->snapshotsBefore, direct ? 0 : c.before);
      EXPECT_EQ(fc->snapshotsAfter, direct ? 0 : c.after);
    }
}

}  // namespace

namespace {

TEST_F(ControlBaseTest, HoverChangesRepaintWhenTheControlAsksForIt) {
  auto* c = Make<CountedParent>(form, {0, 0, 5, 5});
  auto* g = Make<CountedGraphic>(form, {0, 0, 5, 5});
  int cPaints = 0, gPaints = 0, hovers = 0;
  c->OnNeedPaint = [&](TObject*) { ++cPaints; };
  g->OnNeedPaint = [&](TObject*) { ++gPaints; };
  g->OnMouseHover = [&](TObject*) { ++hovers; };
  c->SetMouseMoveChange(false);
  g->SetMouseMoveChange(false);
  c->Perform(CM_MOUSEENTER);
  g->Perform(CM_MOUSEENTER);
  EXPECT_TRUE(c->IsMouseOver());
  EXPECT_EQ(cPaints + gPaints, 0);
  // The change flag is still off, yet a listener on the enter event alone is enough to make the
  // leave below repaint.
  g->OnMouseEnter = [](TObject*) {};  // a listener for enter: every hover change repaints
  g->Perform(CM_MOUSELEAVE);
  g->Perform(CM_MOUSELEAVE);  // no change
  EXPECT_FALSE(g->IsMouseOver());
  EXPECT_EQ(gPaints, 1);
  // One for the enter and one for the first leave. The repeated leave changes nothing and is not
  // reported.
  EXPECT_EQ(hovers, 2);
}

}  // namespace

namespace {

// A non-visual component that takes one key.
class ShortCutTaker : public TQuorNonVisComponent {
 public:
  using TQuorNonVisComponent::TQuorNonVisComponent;
  int offers = 0;
  bool DoWithShortCut(TMessage& m) override {
    // Counted before the key is looked at, so refused offers are included.
    ++offers;
    return m.WParam == VK_F1;
  }
};

TEST_F(ControlBaseTest, KeysTheWindowsComponentsTakeNeverReachTheControl) {
  form->Show();
  auto* taker = new ShortCutTaker(form);
  auto* c = Make<CountedParent>(form, {0, 0, 20, 20});
  // The binding gives the control a form component to relay its keys to; the taker then gets them
  // as a component of the same form.
  c->SetDDForm(fc);
  std::vector<uint16_t> keys;
  c->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) { keys.push_back(key); };
  c->Perform(WM_KEYDOWN, VK_F1, 0);
  c->Perform(WM_KEYDOWN, VK_A, 0);
  // Both keys are offered first. F1 is taken and stops there, while A is refused and goes on to
  // the control's own handler.
  EXPECT_EQ(taker->offers, 2);
  EXPECT_EQ(keys, std::vector<uint16_t>{uint16_t(VK_A)});
}

}  // namespace

namespace {

TEST_F(ControlBaseTest, ControlsInAFrameTakeItsFormComponentAndItsBuffer) {
  fc->buffer.SetSize(100, 100);
  fc->buffer.Clear(0xFF0000AA);
  auto* frame = new FakeFrameHost(form, fc);
  frame->SetParent(form);
  frame->SetBounds(10, 10, 60, 60);
  frame->buffer.SetSize(60, 60);
  // The frame is green and the window blue, so the pixel read later tells which of the two buffers
  // served as background.
  frame->buffer.Clear(0xFF00AA00);
  for (bool windowed : {true, false}) {
    frame->paintsFirst = 0;
    QuorUIControl* c = windowed ? static_cast<QuorUIControl*>(Make<CountedParent>(frame, {5, 5, 15, 15}))
                                : Make<CountedGraphic>(frame, {5, 5, 15, 15});
    EXPECT_EQ(c->GetDDForm(), fc);
    if (windowed)
      static_cast<CountedParent*>(c)->SetTransparent(true);
    else
      static_cast<CountedGraphic*>(c)->SetTransparent(true);
    TBitmap32 target(10, 10);
    c->AsControl()->PaintTo(target, {0, 0}, target.BoundsRect());
    EXPECT_EQ(target.Pixel(3, 3), 0xFF00AA00u) << windowed;
    // Windowed controls have the frame paint its buffer first; windowless ones take it as it stands.
    EXPECT_EQ(frame->paintsFirst, windowed ? 1 : 0);
  }
  // An empty frame buffer: the window buffer at the control's place in it.
  frame->buffer.Delete();
  auto* g = Make<CountedGraphic>(frame, {5, 5, 15, 15});
  g->SetTransparent(true);
  // The frame's (10, 10) plus the control's (5, 5).
  EXPECT_EQ(g->GetWorkRect(), (TRect{15, 15, 25, 25}));
  // A single marked pixel at the control's corner: it must land at (0, 0), which a copy shifted by
  // even one pixel would miss.
  fc->buffer.SetPixel(15, 15, 0xFF123456);
  TBitmap32 target(10, 10);
  g->PaintTo(target, {0, 0}, target.BoundsRect());
  EXPECT_EQ(target.Pixel(0, 0), 0xFF123456u);
  EXPECT_EQ(target.Pixel(5, 5), 0xFF0000AAu);
}

TEST_F(ControlBaseTest, InAClientFrameTheWorkRectIsOffsetByTheFrameOnly) {
  auto* panel = Make<CountedParent>(form, {100, 100, 300, 300});
  auto* frame = new FakeFrameHost(form, fc, true);
  frame->SetParent(panel);
  frame->SetBounds(10, 20, 100, 100);
  auto* g = Make<CountedGraphic>(frame, {1, 2, 5, 6});
  // The frame's (10, 20) plus the control's (1, 2) gives (11, 22). The panel around the frame sits
  // at (100, 100) and must not be added, or the result would be (111, 122).
  EXPECT_EQ(g->GetWorkRect(), (TRect{11, 22, 15, 26}));
  EXPECT_EQ(g->DDForm(), fc);
}

TEST_F(ControlBaseTest, BufferedWindowlessOutlinesAreThickerThanDirectlyDrawnOnes) {
  auto* g = Make<CountedGraphic>(form, {0, 0, 40, 40});
  // Without a fill only the outline leaves pixels, so its thickness can be counted column by
  // column.
  g->SetColor(clNone);
  g->border = clBlue;
  g->SetRoundValue(7);
  TBitmap32 buffered(40, 40);
  g->PaintTo(buffered, {0, 0}, buffered.BoundsRect());
  TBitmap32 direct(40, 40);
  direct.CombineMode = cmMerge;
  // Same control, size and outline as above, so the differing columns come from the way of drawing
  // alone.
  g->DrawDirectControl(direct, {0, 0, 40, 40}, direct.BoundsRect());
  // Halfway down the left edge, the outline lies inside the box: two columns
  // from the buffered paint, one from direct drawing.
  EXPECT_EQ(buffered.Pixel(0, 20), 0xFF0000FFu);
  EXPECT_EQ(buffered.Pixel(1, 20), 0xFF0000FFu);
  EXPECT_EQ(direct.Pixel(0, 20), 0xFF0000FFu);
  EXPECT_EQ(direct.Pixel(1, 20), 0u);
  EXPECT_EQ(buffered.Pixel(20, 20), 0u);  // no fill
}

}  // namespace
