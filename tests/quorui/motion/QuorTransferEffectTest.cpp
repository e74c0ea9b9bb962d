#include "quorui/motion/QuorTransferEffect.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/ui/UiFixture.h"
#include "quorui/FakeFormComponent.h"

namespace {

TBitmap32 Solid(int w, int h, TColor32 c) {
  TBitmap32 bmp(w, h);
  bmp.Clear(c);
  return bmp;
}

constexpr TColor32 kOldColor = 0xFF2040A0;
constexpr TColor32 kNewColor = 0xFFE0C020;
constexpr TColor32 kWhite = 0xFFFFFFFF;

// A shown headless form with a panel at (10, 6); the form's window shows
// what the transitions paint.
class QuorTransferEffectTest : public UiTest {
 protected:
  QuorTransferEffectTest() {
    form = MakeForm();
    panel = new Probe(form, form, "Panel", {10, 6, 74, 54}, nullptr);
    form->Show();
    Pump();
    window = Win(form);
  }
  ~QuorTransferEffectTest() override { ShutdownAnimations(); }
  // Presents made by the form's window from now on.
  int Presents() const { return window->PresentCount() - presentsBefore; }
  void Mark() { presentsBefore = window->PresentCount(); }

  TForm* form;
  Probe* panel;
  HeadlessWindow* window;
  int presentsBefore = 0;
  TBitmap32 oldPic = Solid(32, 16, kOldColor);
  TBitmap32 newPic = Solid(32, 16, kNewColor);
};

TEST_F(QuorTransferEffectTest, RunsFramesIntoTheParentAndClearsAtTheEnd) {
  TQuorTransferEffect fx;
  EXPECT_EQ(fx.Duration(), 300);
  EXPECT_EQ(fx.Style(), TQuorEffect::FfeFade);
  EXPECT_EQ(fx.Step(), 4);
  fx.SetStyle(TQuorEffect::FfePushLeft);
  int progress = 0, ends = 0, customDraws = 0;
  std::vector<int> seen;
  fx.OnProgress = [&](TQuorTransferEffect* s) {
    ++progress;
    seen.push_back(s->Progress());
  };
  fx.OnCustomDraw = [&](TQuorTransferEffect*, TBitmap32& show, TBitmap32& screen) {
    ++customDraws;
    EXPECT_EQ(show.Width(), 32);
    EXPECT_EQ(screen.Width(), 32);
  };
  fx.OnEnd = [&](TQuorTransferEffect* s) {
    ++ends;
    EXPECT_FALSE(s->Busy());
    EXPECT_EQ(s->Progress(), 100);
  };
  const int panelPaints = panel->paints;
  Mark();
  fx.Execute(panel, &newPic, &oldPic, {2, 3, 34, 19}, false);
  EXPECT_TRUE(fx.Busy());
  EXPECT_EQ(fx.Ctrl(), panel);
  // Arect's corner in the panel's parent; that part of the form is painted by the run.
  EXPECT_EQ(fx.DstRect(), (TRect{12, 9, 44, 25}));

  clock.Advance(150);
  EXPECT_EQ(Presents(), 15);
  EXPECT_EQ(progress, 15);
  EXPECT_EQ(seen.front(), 3);  // 10 ms of 300, rounded
  EXPECT_EQ(window->LastPresentedRect(), fx.DstRect());
  clock.Advance(300);
  EXPECT_GE(Presents(), 30);
  EXPECT_LE(Presents(), 31);
  EXPECT_EQ(customDraws, Presents());
  EXPECT_EQ(panel->paints, panelPaints);  // the frames went straight to the window
  EXPECT_EQ(seen.back(), 100);
  EXPECT_EQ(ends, 1);
  // The last frame showed the new picture where it was asked for, and only there.
  EXPECT_EQ(window->Pixels().Pixel(12, 9), kNewColor);
  EXPECT_EQ(window->Pixels().Pixel(43, 24), kNewColor);
  EXPECT_EQ(window->Pixels().Pixel(44, 24), 0xFFFF0000u);  // the panel's own
  // Cleared after the end.
  EXPECT_TRUE(fx.Display().Empty());
  EXPECT_TRUE(fx.DstRect().IsEmpty());
  EXPECT_EQ(fx.NewBmp(), nullptr);
  EXPECT_EQ(fx.Ctrl(), nullptr);
}

TEST_F(QuorTransferEffectTest, HiddenWindowRunsOnUnpaintedAndFramesStayInsideTheWindow) {
  TQuorTransferEffect fx;
  fx.SetDuration(50);
  int ends = 0, progress = 0;
  fx.OnEnd = [&](TQuorTransferEffect*) { ++ends; };
  fx.OnProgress = [&](TQuorTransferEffect*) { ++progress; };
  panel->Hide();
  Pump();
  Mark();
  fx.Execute(panel, &newPic, &oldPic, {0, 0, 32, 16}, true);
  clock.Advance(100);
  EXPECT_EQ(Presents() + progress, 0);
  EXPECT_EQ(ends, 1);

  // On the panel itself, a rectangle running past its edge is cut at it.
  panel->Show();
  Pump();
  fx.Execute(panel, &newPic, &oldPic, {48, 40, 80, 56}, true);
  clock.Advance(100);
  EXPECT_EQ(ends, 2);
  EXPECT_EQ(window->Pixels().Pixel(10 + 63, 6 + 47), kNewColor);
  EXPECT_EQ(window->Pixels().Pixel(10 + 64, 6 + 47), kWhite);
  EXPECT_EQ(window->Pixels().Pixel(10 + 63, 6 + 48), kWhite);
}

TEST_F(QuorTransferEffectTest, WithoutOldPictureFramesPaintOverEachOther) {
  TQuorTransferEffect fx;
  fx.SetDuration(100);
  fx.SetStyle(TQuorEffect::FfePushRight);  // uncovers the new picture up to X
  std::vector<TColor32> left;
  fx.OnProgress = [&](TQuorTransferEffect* s) { left.push_back(s->Display().Pixel(0, 0)); };
  fx.Execute(panel, &newPic, nullptr, {0, 0, 32, 16}, false);
  clock.Advance(30);
  fx.SetStyle(TQuorEffect::FfeNone);  // later frames add nothing
  clock.Advance(30);
  ASSERT_EQ(left.size(), 6u);
  // What the first frames painted stays.
  EXPECT_EQ(left.back(), kNewColor);
  clock.Advance(100);
}

TEST_F(QuorTransferEffectTest, StopEndsAtOnceAndStyleChangeAsksForRepaint) {
  TQuorTransferEffect fx;
  int ends = 0;
  fx.OnEnd = [&](TQuorTransferEffect*) { ++ends; };
  fx.Execute(panel, &newPic, &oldPic, {0, 0, 32, 16}, false);
  clock.Advance(50);
  fx.SetStyle(TQuorEffect::FfeClockSweep);
  EXPECT_EQ(form->DirtyRect(), (TRect{10, 6, 42, 22}));
  Mark();
  fx.Stop();
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(fx.Busy());
  EXPECT_TRUE(fx.Display().Empty());
  Pump();  // the repaint asked for above
  const int painted = Presents();
  clock.Advance(100);
  EXPECT_EQ(Presents(), painted);  // no last frame
  fx.SetStyle(TQuorEffect::FfeFade);
  EXPECT_TRUE(form->DirtyRect().IsEmpty());  // idle: nothing to repaint
}

TEST_F(QuorTransferEffectTest, SecondExecuteRestartsAtTheSameSpeed) {
  TQuorTransferEffect fx;
  fx.Execute(panel, &newPic, &oldPic, {0, 0, 32, 16}, false);
  clock.Advance(100);
  fx.Execute(panel, &newPic, &oldPic, {0, 0, 32, 16}, false);
  clock.Advance(30);
  EXPECT_EQ(fx.Progress(), 10);
  clock.Advance(400);
}

TEST_F(QuorTransferEffectTest, ErrorInAFrameEndsTheRunAndDestroyingIsSilent) {
  {
    TQuorTransferEffect fx;
    int ends = 0;
    fx.OnEnd = [&](TQuorTransferEffect*) { ++ends; };
    fx.OnCustomDraw = [](TQuorTransferEffect*, TBitmap32&, TBitmap32&) {
      throw std::runtime_error("draw failed");
    };
    fx.Execute(panel, &newPic, &oldPic, {0, 0, 32, 16}, false);
    clock.Advance(10);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(fx.Busy());
    EXPECT_EQ(fx.Ctrl(), nullptr);
  }
  // Owned by the form and freed with it while running.
  int ends = 0;
  auto* owned = new TQuorTransferEffect(form);
  owned->OnEnd = [&](TQuorTransferEffect*) { ++ends; };
  owned->Execute(panel, &newPic, &oldPic, {0, 0, 32, 16}, false);
  clock.Advance(20);
  delete owned;
  EXPECT_EQ(form->ComponentCount(), 1);  // the panel
  Mark();
  clock.Advance(400);
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(Presents(), 0);
}

TEST_F(QuorTransferEffectTest, AControlFreedDuringTheRunIsForgotten) {
  TQuorTransferEffect fx;
  int ends = 0;
  fx.OnEnd = [&](TQuorTransferEffect*) { ++ends; };
  auto* inner = new Probe(form, panel, "Inner", {4, 4, 36, 20}, nullptr);
  fx.Execute(inner, &newPic, &oldPic, {0, 0, 32, 16}, false);
  clock.Advance(50);
  delete panel;  // the window of the frames, and with it the control
  EXPECT_EQ(fx.Ctrl(), nullptr);
  Pump();  // the form's repaint of the place
  Mark();
  clock.Advance(400);
  EXPECT_EQ(Presents(), 0);
  EXPECT_EQ(ends, 1);
}

TEST_F(QuorTransferEffectTest, DirectUIFramesAreDrawnByTheOwnerIntoTheFormBitmap) {
  FakeFormComponent ddform(nullptr, true);
  ddform.buffer = Solid(64, 48, 0xFF000000);
  TQuorTransferEffect fx;
  fx.SetDuration(100);
  int needs = 0, progress = 0, ends = 0;
  fx.OnNeedPaint = [&](TQuorTransferEffect* s) {
    ++needs;
    EXPECT_EQ(progress, needs - 1);  // before OnProgress
    s->DoDirectPaint(ddform.buffer, {}, 255);
  };
  fx.OnProgress = [&](TQuorTransferEffect*) { ++progress; };
  fx.OnEnd = [&](TQuorTransferEffect*) { ++ends; };
  Mark();
  fx.ExecuteDirectUI(&ddform, &newPic, &oldPic, {5, 5, 37, 21});
  EXPECT_EQ(fx.DDForm(), &ddform);
  EXPECT_EQ(fx.Ctrl(), nullptr);
  EXPECT_EQ(fx.DstRect(), (TRect{5, 5, 37, 21}));
  clock.Advance(50);
  fx.SetStyle(TQuorEffect::FfeSlideLeft);
  ASSERT_EQ(ddform.updateRects.size(), 1u);
  EXPECT_EQ(ddform.updateRects[0], (TRect{5, 5, 37, 21}));
  clock.Advance(100);
  EXPECT_EQ(ends, 1);
  EXPECT_GE(needs, 10);
  EXPECT_EQ(needs, progress);
  EXPECT_EQ(Presents(), 0);  // no window is touched
  EXPECT_EQ(ddform.buffer.Pixel(5, 5), kNewColor);
  EXPECT_EQ(ddform.buffer.Pixel(36, 20), kNewColor);
  EXPECT_EQ(ddform.buffer.Pixel(4, 5), 0xFF000000u);
  EXPECT_EQ(fx.DDForm(), nullptr);

  // A form component that does not draw directly gets no frames; one freed
  // during the run is forgotten.
  needs = progress = 0;
  auto* plain = new FakeFormComponent(nullptr, false);
  fx.ExecuteDirectUI(plain, &newPic, &oldPic, {0, 0, 32, 16});
  clock.Advance(50);
  delete plain;
  EXPECT_EQ(fx.DDForm(), nullptr);
  fx.SetStyle(TQuorEffect::FfeFade);
  clock.Advance(100);
  EXPECT_EQ(needs + progress, 0);
  EXPECT_EQ(ends, 2);
}

TEST_F(QuorTransferEffectTest, DirectPaintDrawsTheFrameWithAlpha) {
  TQuorTransferEffect fx;
  fx.SetDuration(20);
  TBitmap32 target = Solid(64, 48, 0xFF000000);
  fx.OnProgress = [&](TQuorTransferEffect* s) {
    if (s->Progress() == 100) s->DoDirectPaint(target, {}, 128);
  };
  fx.SetStyle(TQuorEffect::FfeFade);
  fx.Execute(panel, &newPic, &oldPic, {0, 0, 32, 16}, false);
  clock.Advance(50);
  const TColor32 half = target.Pixel(10, 6);
  EXPECT_NEAR(int(RedComponent(half)), 0xE0 / 2, 2);
  EXPECT_EQ(target.Pixel(9, 6), 0xFF000000u);
}

}  // namespace
