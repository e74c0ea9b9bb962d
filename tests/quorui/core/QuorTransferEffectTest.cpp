/*
 * Plays picture-to-picture transitions on bitmap-backed windows under a hand-driven clock, then
 * checks frame counts, events and pixels. The fixture holds a form, a panel placed at (10, 6)
 * inside it and two 32 by 16 pictures, while each test makes its own effect. A test hooks the
 * events, calls Execute and then moves the clock: frames come while Advance runs, one per 10 ms,
 * and land in the fake windows' surfaces and counters. The loop is reset before and after each
 * test.
 */
#include "quorui/core/QuorTransferEffect.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/runtime/LoopHelpers.h"
#include "platform/runtime/TestClock.h"

namespace {

const TDateTime kStart = EncodeDateTime(2024, 3, 1, 12, 0, 0, 0);

// A window whose surface is a bitmap; it counts what the transition asked of it.
class FakeWindow : public TransitionWindow {
 public:
  FakeWindow(FakeWindow* parent, TPoint origin) : parent_(parent), origin_(origin) {
    surface.SetSize(64, 48);
  }
  bool HandleAllocated() const override { return hasHandle; }
  TransitionWindow* Parent() const override { return parent_; }
  // Shifts by this window's origin in its parent: the panel turns (2, 3) into (12, 9), while the
  // form's zero origin changes nothing.
  TPoint ClientToParent(TPoint p) const override { return {p.X + origin_.X, p.Y + origin_.Y}; }
  void PaintFrame(const TBitmap32& frame, const TRect& rect) override {
    ++paints;
    surface.Draw(rect, frame.BoundsRect(), frame);
  }
  void ValidateRect(const TRect& rect) override {
    ++validations;
    lastValidated = rect;
  }
  void InvalidateRect(const TRect&) override { ++invalidations; }

  TBitmap32 surface;
  bool hasHandle = true;
  int paints = 0, validations = 0, invalidations = 0;
  TRect lastValidated;

 private:
  FakeWindow* parent_;
  TPoint origin_;
};

TBitmap32 Solid(int w, int h, TColor32 c) {
  TBitmap32 bmp(w, h);
  bmp.Clear(c);
  return bmp;
}

// The two colours differ in each channel, so a pixel equal to one of them came from that picture
// unblended.
constexpr TColor32 kOldColor = 0xFF2040A0;
constexpr TColor32 kNewColor = 0xFFE0C020;

class QuorTransferEffectTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetLoop(); }
  void TearDown() override {
    ShutdownAnimations();
    ResetLoop();
  }
  TestClock clock{kStart, 1'000'000};
  // Declared before the panel, which keeps a raw pointer to it, so it is also destroyed after the
  // panel.
  FakeWindow form{nullptr, {0, 0}};
  FakeWindow panel{&form, {10, 6}};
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
    // OnEnd falls between two states: the run no longer counts as busy, but its progress can still
    // be read.
    EXPECT_FALSE(s->Busy());
    EXPECT_EQ(s->Progress(), 100);
  };
  fx.Execute(&panel, &newPic, &oldPic, {2, 3, 34, 19}, false);
  EXPECT_TRUE(fx.Busy());
  // Arect's corner in the panel's parent; that part of the form is painted by the run.
  EXPECT_EQ(fx.DstRect(), (TRect{12, 9, 44, 25}));
  // No time has passed yet, so this validation comes from Execute itself.
  EXPECT_EQ(form.validations, 1);
  EXPECT_EQ(form.lastValidated, fx.DstRect());

  clock.Advance(150);
  EXPECT_EQ(form.paints, 15);
  EXPECT_EQ(progress, 15);
  EXPECT_EQ(seen.front(), 3);  // 10 ms of 300, rounded
  EXPECT_EQ(panel.paints, 0);
  clock.Advance(300);
  // 300 ms hold 30 frames of 10 ms; the range leaves room for one more at the end.
  EXPECT_GE(form.paints, 30);
  EXPECT_LE(form.paints, 31);
  EXPECT_EQ(customDraws, form.paints);
  // The extra one is the validation made in Execute, before the first frame.
  EXPECT_EQ(form.validations, form.paints + 1);
  EXPECT_EQ(seen.back(), 100);
  EXPECT_EQ(ends, 1);
  // The last frame showed the new picture where it was asked for.
  EXPECT_EQ(form.surface.Pixel(12, 9), kNewColor);
  EXPECT_EQ(form.surface.Pixel(43, 24), kNewColor);
  // x = 44 is the rectangle's exclusive right edge, so the surface there is still zero.
  EXPECT_EQ(form.surface.Pixel(44, 24), 0u);
  // Cleared after the end.
  EXPECT_TRUE(fx.Display().Empty());
  EXPECT_TRUE(fx.DstRect().IsEmpty());
  EXPECT_EQ(fx.NewBmp(), nullptr);
  EXPECT_EQ(fx.Ctrl(), nullptr);
}

TEST_F(QuorTransferEffectTest, SelfWindowWithoutHandleRunsOnUnpainted) {
  TQuorTransferEffect fx;
  fx.SetDuration(50);
  int ends = 0, progress = 0;
  fx.OnEnd = [&](TQuorTransferEffect*) { ++ends; };
  fx.OnProgress = [&](TQuorTransferEffect*) { ++progress; };
  panel.hasHandle = false;
  fx.Execute(&panel, &newPic, &oldPic, {0, 0, 32, 16}, true);
  clock.Advance(100);
  // Counts cannot be negative, so a zero sum means that neither window was painted and OnProgress
  // was not called.
  EXPECT_EQ(panel.paints + form.paints + progress, 0);
  EXPECT_EQ(ends, 1);
}

TEST_F(QuorTransferEffectTest, WithoutOldPictureFramesPaintOverEachOther) {
  TQuorTransferEffect fx;
  fx.SetDuration(100);
  fx.SetStyle(TQuorEffect::FfePushRight);  // uncovers the new picture up to X
  std::vector<TColor32> left;
  fx.OnProgress = [&](TQuorTransferEffect* s) { left.push_back(s->Display().Pixel(0, 0)); };
  fx.Execute(&panel, &newPic, nullptr, {0, 0, 32, 16}, false);
  clock.Advance(30);
  fx.SetStyle(TQuorEffect::FfeNone);  // later frames add nothing
  clock.Advance(30);
  // Three frames in each 30 ms step; the style changed between the third and the fourth.
  ASSERT_EQ(left.size(), 6u);
  // What the first frames painted stays.
  EXPECT_EQ(left.back(), kNewColor);
  // Lets the run finish while the vector still exists: OnProgress refers to it, and it is
  // destroyed before the effect.
  clock.Advance(100);
}

TEST_F(QuorTransferEffectTest, StopEndsAtOnceAndStyleChangeAsksForRepaint) {
  TQuorTransferEffect fx;
  int ends = 0;
  fx.OnEnd = [&](TQuorTransferEffect*) { ++ends; };
  fx.Execute(&panel, &newPic, &oldPic, {0, 0, 32, 16}, false);
  clock.Advance(50);
  fx.SetStyle(TQuorEffect::FfeClockSweep);
  EXPECT_EQ(form.invalidations, 1);
  const int painted = form.paints;
  fx.Stop();
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(fx.Busy());
  EXPECT_TRUE(fx.Display().Empty());
  clock.Advance(100);
  EXPECT_EQ(form.paints, painted);  // no last frame
  fx.SetStyle(TQuorEffect::FfeFade);
  EXPECT_EQ(form.invalidations, 1);  // idle: nothing to repaint
}

TEST_F(QuorTransferEffectTest, SecondExecuteRestartsAtTheSameSpeed) {
  TQuorTransferEffect fx;
  fx.Execute(&panel, &newPic, &oldPic, {0, 0, 32, 16}, false);
  clock.Advance(100);
  fx.Execute(&panel, &newPic, &oldPic, {0, 0, 32, 16}, false);
  clock.Advance(30);
  // 30 ms of 300. Had the first run's 100 ms been kept, this would read 43.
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
    fx.Execute(&panel, &newPic, &oldPic, {0, 0, 32, 16}, false);
    // The first frame throws. The exception does not come out of Advance, and OnEnd is still
    // called.
    clock.Advance(10);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(fx.Busy());
    EXPECT_EQ(fx.Ctrl(), nullptr);
  }
  // Lives outside the block so that it can be read after the effect is gone.
  int ends = 0;
  {
    TQuorTransferEffect fx;
    fx.OnEnd = [&](TQuorTransferEffect*) { ++ends; };
    fx.Execute(&panel, &newPic, &oldPic, {0, 0, 32, 16}, false);
    // Two frames of thirty, so the effect is destroyed in the middle of its run.
    clock.Advance(20);
  }
  const int painted = form.paints;
  clock.Advance(100);
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(form.paints, painted);
}

TEST_F(QuorTransferEffectTest, DirectPaintDrawsTheFrameWithAlpha) {
  TQuorTransferEffect fx;
  fx.SetDuration(20);
  TBitmap32 target = Solid(64, 48, 0xFF000000);
  fx.OnProgress = [&](TQuorTransferEffect* s) {
    // Drawn from inside the event because the effect drops its frame after the end; at 100 the
    // fade shows the new picture alone.
    if (s->Progress() == 100) s->DoDirectPaint(target, {}, 255);
  };
  fx.SetStyle(TQuorEffect::FfeFade);
  fx.Execute(&panel, &newPic, &oldPic, {0, 0, 32, 16}, false);
  clock.Advance(50);
  // The picture starts at the panel's corner in the form, (10, 6), so the column to its left keeps
  // the target's black.
  EXPECT_EQ(target.Pixel(10, 6), kNewColor);
  EXPECT_EQ(target.Pixel(9, 6), 0xFF000000u);
}

}  // namespace
