/*
 * Runs a frame control's show transition on a test clock and checks the pictures, the end of the
 * run and the cleanup. A run starts with SetEffect, optionally SavePrevContent, then
 * DoFrameEffect, and it moves only when the clock advances. With direct drawing the host form
 * component paints each step into its buffer; without it the steps go to the parent window. When a
 * run ends or is stopped by hiding, the effect is back at none, so the next run needs SetEffect
 * again.
 */
#include "quorui/forms/QuorUIFrameControl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ScreenshotFile.h"
#include "platform/gfx/ImageFiles.h"
#include "platform/ui/UiFixture.h"
#include "quorui/FakeFormComponent.h"
#include "quorui/core/QuorUIGraphicControl.h"
#include "quorui/core/QuorUIParentControl.h"
#include "quorui/motion/QuorAnimate.h"

namespace {

// Opaque pixel values for exact comparison: kBack fills the host's buffer, and kLime is the
// frame's own colour.
constexpr TColor32 kBack = 0xFF102030;
constexpr TColor32 kLime = 0xFF00FF00;

// A form component that draws a frame's transition into its buffer, as the
// layered form does, and counts it.
class FrameHostForm : public FakeFormComponent {
 public:
  using FakeFormComponent::FakeFormComponent;
  int framePaints = 0;
  // Counts every Lock call and never goes down, unlike lockCount, which must be back at 0 once the
  // locks are released.
  int locks = 0;
  void DoFramePaint(TQuorUIBaseFrameControl* AFrame) override {
    ++framePaints;
    // The cast is unchecked, so only frames of this class may be given to this host.
    auto* frame = static_cast<TQuorUIFrameControl*>(AFrame);
    frame->DrawEffect(buffer, frame->EffectRect(), buffer.BoundsRect());
  }
  void Lock() override {
    ++locks;
    FakeFormComponent::Lock();
  }
};

// Writes a picture to look at. No test compares it with anything.
void SaveShot(const TBitmap32& shot, const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(SLUMBRA_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(dir);
  WriteScreenshotFile(shot, (dir / name).string());
}

// Owner and parent are separate, so a control can sit inside one control and be freed by another.
// The owner frees the result.
template <class T>
T* Place(TComponent* owner, TWinControl* parent, const TRect& bounds) {
  auto* c = new T(owner);
  c->SetParent(parent);
  c->SetBoundsRect(bounds);
  return c;
}

// A shown headless form holding a 40x30 lime frame at (20, 10).
class QuorUIFrameControlTest : public UiTest {
 protected:
  QuorUIFrameControlTest() {
    form = MakeForm();
    form->Show();
    Pump();
  }
  // Runs before the base fixture is torn down, so no animation outlives what it needs there.
  ~QuorUIFrameControlTest() override { ShutdownAnimations(); }

  TQuorUIFrameControl* MakeFrame(FrameHostForm& host) {
    host.buffer.SetSize(300, 200);
    host.buffer.Clear(kBack);
    // The host owns the frame and the form is just its parent. The frame therefore goes with the
    // test's local host, before the fixture ends.
    auto* frame = new TQuorUIFrameControl(&host);
    frame->SetParent(form);
    frame->SetBounds(20, 10, 40, 30);
    frame->Show();
    frame->SetTransparent(false);
    frame->SetColor(clLime);
    frame->SetDuration(100);
    // Called at the start of each run that really begins, so inits counts runs. The effect comes
    // by reference, which lets a handler put another one in its place.
    frame->OnInitShowEffect = [this](TObject*, TQuorTransferEffect*& fx) {
      ++inits;
      effecter = fx;
    };
    return frame;
  }

  TForm* form;
  int inits = 0;
  // Belongs to the frame, so it is valid only while that frame lives.
  TQuorTransferEffect* effecter = nullptr;
};

TEST_F(QuorUIFrameControlTest, ShowsOnceThroughItsEffectInTheWindowBitmap) {
  FrameHostForm host(nullptr, true);
  TQuorUIFrameControl* frame = MakeFrame(host);
  EXPECT_EQ(frame->Duration(), 100);
  EXPECT_FALSE(frame->Busy());
  frame->DoFrameEffect();  // no effect set: nothing
  EXPECT_EQ(inits, 0);

  frame->SetEffect(TQuorEffect::FfeSlideLeft);
  frame->SavePrevContent();
  frame->DoFrameEffect();
  frame->DoFrameEffect();  // ignored while the first runs
  EXPECT_EQ(inits, 1);
  ASSERT_TRUE(frame->Busy());
  EXPECT_EQ(frame->EffectRect(), (TRect{20, 10, 60, 40}));
  EXPECT_EQ(effecter->Style(), TQuorEffect::FfeSlideLeft);
  EXPECT_EQ(effecter->Step(), 4);
  EXPECT_EQ(effecter->Duration(), 100);
  EXPECT_EQ(effecter->Owner(), frame);

  clock.Advance(50);
  // One picture for each 10 on the clock: five by now and about ten over the whole duration of
  // 100.
  EXPECT_EQ(host.framePaints, 5);
  // Half way, the old picture is being pushed out to the left.
  EXPECT_EQ(host.buffer.Pixel(20, 20), kBack);
  EXPECT_EQ(host.buffer.Pixel(59, 20), kLime);
  clock.Advance(100);
  EXPECT_FALSE(frame->Busy());
  EXPECT_GE(host.framePaints, 10);
  EXPECT_LE(host.framePaints, 11);
  EXPECT_EQ(host.repaints, 1);
  // The finished run uses the effect up, and a further DoFrameEffect would do nothing until a new
  // one is set.
  EXPECT_EQ(frame->Effect(), TQuorEffect::FfeNone);
  EXPECT_EQ(host.buffer.Pixel(20, 10), kLime);
  EXPECT_EQ(host.buffer.Pixel(59, 39), kLime);
  // The first column right of the frame, which ends at 20 + 40 = 60, must be untouched.
  EXPECT_EQ(host.buffer.Pixel(60, 39), kBack);

  // The effect component is kept for the next time; the frame's Duration reaches it.
  frame->SetDuration(30);
  frame->SetEffect(TQuorEffect::FfeFade);
  frame->DoFrameEffect();
  EXPECT_EQ(inits, 2);
  EXPECT_EQ(effecter->Duration(), 30);
  clock.Advance(40);
  EXPECT_FALSE(frame->Busy());
  EXPECT_EQ(host.repaints, 2);
}

TEST_F(QuorUIFrameControlTest, HidingStopsTheTransitionAndAnEmptyPlaceStartsNone) {
  FrameHostForm host(nullptr, true);
  TQuorUIFrameControl* frame = MakeFrame(host);
  frame->SetEffect(TQuorEffect::FfeRectShred);
  frame->DoFrameEffect();
  clock.Advance(30);
  // The count at the moment of hiding. Any later increase would mean that the stopped run still
  // draws.
  const int painted = host.framePaints;
  frame->Hide();
  EXPECT_FALSE(frame->Busy());
  EXPECT_EQ(frame->Effect(), TQuorEffect::FfeNone);
  EXPECT_EQ(host.repaints, 1);
  clock.Advance(200);
  EXPECT_EQ(host.framePaints, painted);
  frame->StopFrameEffect();  // idle: nothing
  EXPECT_EQ(host.repaints, 1);

  frame->Show();
  frame->SetBounds(20, 10, 0, 30);
  frame->SetEffect(TQuorEffect::FfeFade);
  frame->DoFrameEffect();
  EXPECT_FALSE(frame->Busy());
  // No run began, so the effect is still waiting and no repaint is asked for.
  EXPECT_EQ(frame->Effect(), TQuorEffect::FfeFade);
  clock.Advance(200);
  EXPECT_EQ(host.framePaints, painted);
  EXPECT_EQ(host.repaints, 1);
}

TEST_F(QuorUIFrameControlTest, WithoutDirectDrawingTheTransitionShowsInTheParentWindow) {
  struct Case {
    TQuorEffect effect;
    // Repaints asked of the host by the end of the run: none for the fade, one for FfeRectShred.
    int repaints;
  };
  for (Case c : {Case{TQuorEffect::FfeFade, 0}, Case{TQuorEffect::FfeRectShred, 1}}) {
    FrameHostForm host(nullptr, false);
    TQuorUIFrameControl* frame = MakeFrame(host);
    // Starts hidden, since the transition itself has to make the frame visible in this mode.
    frame->Hide();
    Pump();
    HeadlessWindow* window = Win(form);
    const int presents = window->PresentCount();
    frame->SetEffect(c.effect);
    // The old picture comes from the host's buffer, not from the window: kBack turns up in the
    // window below although its own background is white.
    frame->SavePrevContent();
    frame->DoFrameEffect();
    ASSERT_TRUE(frame->Busy());
    EXPECT_EQ(effecter->DstRect(), (TRect{20, 10, 60, 40}));
    clock.Advance(50);
    // Half way both pictures show in the frame's place: blended, or side by side.
    int lime = 0, old = 0;
    for (int y = 10; y < 40; ++y)
      for (int x = 20; x < 60; ++x) {
        lime += window->Pixels().Pixel(x, y) == kLime;
        old += window->Pixels().Pixel(x, y) == kBack;
      }
    if (c.effect == TQuorEffect::FfeFade) {
      // Each pixel is a mix of the two colours half way, so neither may appear pure. In the other
      // case each pixel is purely one or the other, and the counts add up to 40 * 30 = 1200.
      EXPECT_EQ(lime + old, 0);
    } else {
      EXPECT_GT(lime, 0);
      EXPECT_EQ(lime + old, 40 * 30);
      SaveShot(window->Pixels(), "frame-control-rectshred-50.png");
    }
    clock.Advance(100);
    EXPECT_FALSE(frame->Busy());
    EXPECT_GE(window->PresentCount() - presents, 10);
    EXPECT_EQ(host.framePaints, 0);
    EXPECT_TRUE(frame->Visible());
    // Locked once for the run and released again, so the host is not left frozen.
    EXPECT_EQ(host.locks, 1);
    EXPECT_EQ(host.lockCount, 0);
    EXPECT_EQ(host.repaints, c.repaints) << int(c.effect);
    EXPECT_EQ(frame->Effect(), TQuorEffect::FfeNone);
    EXPECT_EQ(window->Pixels().Pixel(20, 10), kLime);
    EXPECT_EQ(window->Pixels().Pixel(59, 39), kLime);
    EXPECT_EQ(window->Pixels().Pixel(60, 39), 0xFFFFFFFFu);
    delete frame;
  }
}

TEST_F(QuorUIFrameControlTest, DrawEffectKeepsToTheClipAndFreeingEndsSilently) {
  FrameHostForm host(nullptr, true);
  TQuorUIFrameControl* frame = MakeFrame(host);
  host.framePaints = -1000;  // the host's own drawing is left out here
  frame->SetEffect(TQuorEffect::FfeFade);
  frame->DoFrameEffect();
  clock.Advance(150);  // over; nothing to draw
  TBitmap32 target(300, 200);
  target.Clear(kBack);
  frame->DrawEffect(target, {}, target.BoundsRect());
  EXPECT_EQ(target.Pixel(20, 10), kBack);

  frame->SetEffect(TQuorEffect::FfeFade);
  frame->DoFrameEffect();
  int checked = 0;
  // At the last frame, before the end.
  effecter->OnProgress = [&](TQuorTransferEffect* fx) {
    // Steps before 100 return without touching the counter, so the drawing below happens once,
    // with the new picture fully faded in and exactly kLime.
    if (fx->Progress() < 100 || checked++) return;
    ASSERT_TRUE(frame->Busy());
    target.SetClipRect({0, 0, 300, 25});
    frame->DrawEffect(target, {}, {0, 0, 40, 200});
    // DrawEffect narrows the clip while it draws and must put the caller's back.
    EXPECT_EQ(target.ClipRect(), (TRect{0, 0, 300, 25}));
  };
  clock.Advance(150);
  EXPECT_GE(checked, 1);
  // Both clips hold together: x stops at 40 by the argument and y at 25 by the bitmap's own clip.
  // (39, 24) is thus the last pixel drawn, and its neighbours to the right and below keep kBack.
  EXPECT_EQ(target.Pixel(39, 24), kLime);
  EXPECT_EQ(target.Pixel(40, 24), kBack);
  EXPECT_EQ(target.Pixel(39, 25), kBack);
  TBitmap32 empty;
  // Nothing is compared here: the call just has to return when given a bitmap without any size.
  frame->DrawEffect(empty, {}, {0, 0, 40, 40});

  const int repaints = host.repaints;
  delete frame;
  clock.Advance(200);
  EXPECT_EQ(host.repaints, repaints);
}

TEST_F(QuorUIFrameControlTest, AnEffectComponentHandedInIsUsedAndLeftToItsOwner) {
  FrameHostForm host(nullptr, true);
  TQuorUIFrameControl* frame = MakeFrame(host);
  TComponent keeper(nullptr);
  auto* other = new TQuorTransferEffect(&keeper);
  other->SetDuration(40);
  frame->OnInitShowEffect = [&](TObject*, TQuorTransferEffect*& fx) {
    ++inits;
    // On a later run the frame may already hand in this component, and then there is nothing to
    // copy.
    if (fx == other) return;
    // The frame's own hooks go along; its own settings too.
    other->OnEnd = fx->OnEnd;
    other->OnNeedPaint = fx->OnNeedPaint;
    other->SetStyle(fx->Style());
    fx = other;
  };
  frame->SetEffect(TQuorEffect::FfePushTop);
  frame->DoFrameEffect();
  EXPECT_TRUE(other->Busy());
  EXPECT_EQ(other->Style(), TQuorEffect::FfePushTop);
  // The replacement keeps its own duration of 40. With the frame's 100 the run would still be busy
  // at 60.
  clock.Advance(60);
  EXPECT_FALSE(frame->Busy());
  EXPECT_EQ(frame->Effect(), TQuorEffect::FfeNone);
  EXPECT_EQ(host.repaints, 1);

  // Freed while the handed-in component runs for it: the run stops, the component stays.
  frame->SetEffect(TQuorEffect::FfeFade);
  frame->DoFrameEffect();
  ASSERT_TRUE(other->Busy());
  delete frame;
  EXPECT_FALSE(other->Busy());
  EXPECT_EQ(keeper.ComponentCount(), 1);
  clock.Advance(100);
  // Stopping by freeing the frame asks for no repaint, unlike stopping by hiding it.
  EXPECT_EQ(host.repaints, 1);
}

TEST_F(QuorUIFrameControlTest, ControlsInsideAreQuietDuringTheTransitionAndHeardAgainAfterIt) {
  FrameHostForm host(nullptr, true);
  TQuorUIFrameControl* frame = MakeFrame(host);
  // A windowless control, and another inside a windowed one, hooked as the window binds them.
  auto* icon = Place<TQuorUIGraphicControl>(frame, frame, {2, 2, 12, 12});
  auto* panel = Place<TQuorUIParentControl>(frame, frame, {14, 2, 34, 22});
  // Owned by the frame but placed in the panel, so the frame has to look below its direct children
  // to find this hook.
  auto* inner = Place<TQuorUIGraphicControl>(frame, panel, {2, 2, 10, 10});
  int asked = 0;
  // Goes through pointers so that the assignment reaches the controls' own fields and not copies.
  for (TNotifyEvent* hook : {&icon->OnNeedPaint, &panel->OnNeedPaint, &inner->OnNeedPaint})
    *hook = [&](TObject*) { ++asked; };
  auto askAll = [&] {
    icon->UpdateControlCanvas();
    panel->UpdateControlCanvas();
    inner->UpdateControlCanvas();
  };

  frame->SetEffect(TQuorEffect::FfeFade);
  frame->DoFrameEffect();
  askAll();
  // The frame takes the hooks away for the length of the run, so a control cannot ask for painting
  // in the middle of it.
  EXPECT_EQ(asked, 0);
  // The window is locked when the transition ends: the controls still get their hooks back.
  host.Lock();
  clock.Advance(150);
  ASSERT_FALSE(frame->Busy());
  askAll();
  EXPECT_EQ(asked, 3);

  // No transition (an empty place): the hooks are left where they were.
  frame->SetBounds(20, 10, 40, 0);
  frame->SetEffect(TQuorEffect::FfeFade);
  frame->DoFrameEffect();
  ASSERT_FALSE(frame->Busy());
  askAll();
  EXPECT_EQ(asked, 6);

  // A control freed during the transition is skipped; one hooked anew keeps its new hook.
  frame->SetBounds(20, 10, 40, 30);
  // No SetEffect is needed: the fade set for the empty place was never used up.
  frame->DoFrameEffect();
  ASSERT_TRUE(frame->Busy());
  delete inner;
  int rebound = 0;
  icon->OnNeedPaint = [&](TObject*) { ++rebound; };
  clock.Advance(150);
  // Asked one by one, since askAll would reach for the freed control.
  icon->UpdateControlCanvas();
  panel->UpdateControlCanvas();
  EXPECT_EQ(rebound, 1);
  // Six from before plus one from the panel. The icon's request went to its new hook, which the
  // end of the run must not overwrite with the old one.
  EXPECT_EQ(asked, 7);
}

}  // namespace
