/*
 * Checks the easing curves as plain functions of time and duration, then takes integer animations
 * through starting, looping, stopping, release and shutdown. Time reaches an animation in two
 * ways: ProcessTick steps it by hand, while advancing the test clock lets a pacer tick the
 * animations on its list every 10 ms. Handlers gather the values and ends, which are compared with
 * results worked out by hand. The coarse and real-time pacer slots, AppExiting and
 * AnimationsEnabled are global, so a test must not leave them changed for the next one.
 */
#include "quorui/motion/QuorAnimate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/LoopHelpers.h"
#include "platform/runtime/TestClock.h"

namespace {

using I = TQuorUIInterpolationType;
using A = TQuorUIAnimationType;

const TDateTime kStart = EncodeDateTime(2024, 3, 1, 12, 0, 0, 0);

class QuorAnimateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLoop();
    AppExiting = false;
  }
  void TearDown() override {
    // Some tests finish with a pacer still in its slot, so shutdown has to come before the two
    // checks that both slots are empty.
    ShutdownAnimations();
    AppExiting = false;
    ResetLoop();
    EXPECT_EQ(CoarseAnimateThread(), nullptr);
    EXPECT_EQ(RealTimeAnimateThread(), nullptr);
  }
  // As a fixture member the clock is built before SetUp and destroyed after TearDown, so it is in
  // place during the shutdown as well.
  TestClock clock{kStart, 1'000'000};
};

// Counts what an animation reported, with the value seen at each tick.
struct Record {
  int ends = 0;
  std::vector<int> values;
  // The handlers hold the addresses of this record and of the animation, so neither may move or go
  // away while ticks can still come. Assigning r = {} clears the counts but keeps the address.
  void Watch(TQuorUIIntegerAnimation& a) {
    a.OnTick = [this, &a](TQuorUIAnimation*) { values.push_back(a.Value()); };
    a.OnEnd = [this](TQuorUIAnimation*) { ++ends; };
  }
};

// Durations are in seconds. The animation is returned idle, so a test can change further settings
// before Start.
std::unique_ptr<TQuorUIIntegerAnimation> Make(float duration, int from, int to) {
  auto a = std::make_unique<TQuorUIIntegerAnimation>();
  a->SetDuration(duration);
  a->SetStartValue(from);
  a->SetStopValue(to);
  return a;
}

TEST(QuorAnimateCurves, PointsOfTheTable) {
  struct Case {
    I curve;
    A type;
    double t;
    double expected;
  };
  // Expected values follow from the formulas. Quadratic at 0.5 gives 0.5^2 = 0.25 going in and 1 -
  // 0.25 = 0.75 going out. InOut squeezes the curve into each half: at 0.25 it is (2 * 0.25)^2 / 2
  // = 0.125, and at 0.75 it is 1 - 0.125 = 0.875.
  const std::vector<Case> cases = {
      {I::FIntLinear, A::FAniOut, 0.3, 0.3},
      {I::FIntQuadratic, A::FAniIn, 0.5, 0.25},
      {I::FIntQuadratic, A::FAniOut, 0.5, 0.75},
      {I::FIntQuadratic, A::FAniInOut, 0.25, 0.125},
      {I::FIntQuadratic, A::FAniInOut, 0.75, 0.875},
      {I::FIntCubic, A::FAniIn, 0.5, 0.125},
      {I::FIntCubic, A::FAniOut, 0.5, 0.875},
      {I::FIntQuartic, A::FAniOut, 0.5, 0.9375},
      {I::FIntQuintic, A::FAniInOut, 0.25, 0.015625},
      {I::FIntSinusoidal, A::FAniOut, 0.5, std::sin(M_PI / 4)},
      {I::FIntSinusoidal, A::FAniInOut, 0.5, 0.5},
      {I::FIntExponential, A::FAniIn, 0.5, std::pow(2.0, -5)},
      {I::FIntnCircular, A::FAniOut, 0.5, std::sqrt(0.75)},
      {I::FIntBounce, A::FAniOut, 0.5, 7.5625 * std::pow(0.5 - 1.5 / 2.75, 2) + 0.75},
      {I::FIntBounce, A::FAniInOut, 0.5, 0.5},
      // T is clamped into the run.
      {I::FIntQuadratic, A::FAniIn, -1, 0},
      {I::FIntQuadratic, A::FAniIn, 7, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.curve)) + "/" + std::to_string(int(c.type)) + " at " +
                 std::to_string(c.t));
    EXPECT_NEAR(CalcInterpolation(c.curve, c.type, c.t, 1.0), c.expected, 1e-9);
    // The curve is of the fraction: the same at twice the time over twice the duration.
    EXPECT_NEAR(CalcInterpolation(c.curve, c.type, c.t * 2, 2.0), c.expected, 1e-9);
  }
}

TEST(QuorAnimateCurves, EveryCurveRunsFromZeroToOne) {
  // Walks the enums by number, so a curve numbered above FIntBounce, or a type above FAniInOut,
  // would not be covered until these bounds are moved.
  for (int curve = 0; curve <= int(I::FIntBounce); ++curve)
    for (int type = 0; type <= int(A::FAniInOut); ++type) {
      SCOPED_TRACE(std::to_string(curve) + "/" + std::to_string(type));
      // The tolerance leaves room for curves whose formula only comes close to 0 and 1 at the
      // ends.
      EXPECT_NEAR(CalcInterpolation(I(curve), A(type), 0, 0.4), 0, 1e-3);
      EXPECT_NEAR(CalcInterpolation(I(curve), A(type), 0.4, 0.4), 1, 1e-3);
    }
  // The special cases end exactly.
  for (I curve : {I::FIntExponential, I::FIntElastic})
    for (A type : {A::FAniIn, A::FAniOut, A::FAniInOut}) {
      EXPECT_EQ(CalcInterpolation(curve, type, 0, 0.3), 0);
      EXPECT_EQ(CalcInterpolation(curve, type, 0.3, 0.3), 1);
    }
}

TEST(QuorAnimateCurves, OvershootAndBounceShapes) {
  // Starting previous at -1 lets the first sample, a bounce of 0, count as rising.
  double backMax = 0, backInMin = 0, bounceMax = 0, previous = -1;
  bool firstArcRises = true;
  for (int i = 0; i <= 1000; ++i) {
    const double t = i / 1000.0;
    backMax = std::max(backMax, CalcInterpolation(I::FIntBack, A::FAniOut, t, 1));
    backInMin = std::min(backInMin, CalcInterpolation(I::FIntBack, A::FAniIn, t, 1));
    const double bounce = CalcInterpolation(I::FIntBounce, A::FAniOut, t, 1);
    bounceMax = std::max(bounceMax, bounce);
    // The first arc of the bounce ends at 1 / 2.75, about 0.364. Samples 0 to 363 lie before it
    // and must rise strictly; later arcs fall and rise again, so they are left out.
    if (t < 1 / 2.75) {
      firstArcRises = firstArcRises && bounce > previous;
      previous = bounce;
    }
  }
  // Back runs past its target going out and dips below its start going in, so callers must accept
  // fractions outside 0 to 1.
  EXPECT_GT(backMax, 1.05);
  EXPECT_LT(backInMin, -0.05);
  EXPECT_LE(bounceMax, 1.0);
  EXPECT_EQ(CalcInterpolation(I::FIntBounce, A::FAniOut, 1, 1), 1.0);
  EXPECT_TRUE(firstArcRises);
}

TEST_F(QuorAnimateTest, DefaultsAndValueRounding) {
  TQuorUIIntegerAnimation a;
  EXPECT_FLOAT_EQ(a.Duration(), 0.2f);
  EXPECT_EQ(a.LoopTimes(), -1);
  EXPECT_TRUE(a.Complete());
  EXPECT_FALSE(a.Running());
  // Percent with no positive duration is 0, so Value is the start value.
  a.SetStartValue(7);
  a.SetStopValue(9);
  for (float d : {0.0f, -1.0f}) {
    a.SetDuration(d);
    EXPECT_EQ(a.Percent(), 0);
    EXPECT_EQ(a.Value(), 7);
  }
  EXPECT_EQ(InterpolateSingle(2, 4, 0.25f), 2.5f);
  // Halves go to the even neighbour: 2.5 -> 2 and 1.5 -> 2.
  struct Case {
    int to;
    int expected;
  };
  // The two cases together pin the rule: rounding halves up would turn 2.5 into 3, and cutting off
  // the fraction would turn 1.5 into 1.
  for (Case c : {Case{5, 2}, Case{3, 2}}) {
    auto b = Make(1, 0, c.to);
    b->Start();
    b->ProcessTick(0.5f);
    EXPECT_EQ(b->Value(), c.expected) << "0 to " << c.to;
    b->Stop(false);
  }
}

TEST_F(QuorAnimateTest, InstantRunTicksOnceAtTheEndOrStart) {
  struct Case {
    const char* name;
    bool inverse, autoReverse, enabled;
    float duration;
    int expected;
  };
  // Half a millisecond of either sign already counts as instant. An inverse run ends at its start
  // value, and an auto-reversing one comes back to it, hence 10 for both. The last row has an
  // ordinary duration and is instant only because animations are switched off.
  const std::vector<Case> cases = {
      {"plain", false, false, true, 0.0005f, 20},
      {"inverse", true, false, true, 0.0f, 10},
      {"auto-reverse", false, true, true, -0.0005f, 10},
      {"animations off", false, false, false, 0.3f, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture does not restore this global, so it is set back right after Start.
    AnimationsEnabled = c.enabled;
    auto a = Make(c.duration, 10, 20);
    a->SetInverse(c.inverse);
    a->SetAutoReverse(c.autoReverse);
    a->SetDelayTime(1);
    Record r;
    r.Watch(*a);
    std::vector<bool> runningAtTick;
    // Replaces the OnTick that Watch installed but keeps its OnEnd, so the tick can check that no
    // end has been reported yet.
    a->OnTick = [&](TQuorUIAnimation*) {
      r.values.push_back(a->Value());
      runningAtTick.push_back(a->Running());
      EXPECT_EQ(r.ends, 0);
    };
    a->Start();
    AnimationsEnabled = true;
    EXPECT_EQ(r.values, std::vector<int>{c.expected});
    EXPECT_EQ(runningAtTick, std::vector<bool>{true});
    EXPECT_EQ(r.ends, 1);
    // An instant run overwrites the settings: even the 0.3 s of the last row and the 1 s delay
    // read 0 afterwards.
    EXPECT_EQ(a->Duration(), 0);
    EXPECT_EQ(a->DelayTime(), 0);
    EXPECT_TRUE(a->Complete());
    EXPECT_FALSE(a->Running());
    EXPECT_EQ(CoarseAnimateThread(), nullptr);  // no pacing for an instant run
  }
}

TEST_F(QuorAnimateTest, AutoReversingLoopEndsAtTheStartAndRestartsTheSame) {
  auto a = Make(1, 0, 100);
  a->SetLoop(true);
  // One repeat after the first pass: forward through 50 and 100, then back through 50 to 0.
  a->SetLoopTimes(1);
  a->SetAutoReverse(true);
  Record r;
  r.Watch(*a);
  const std::vector<int> expected = {50, 100, 50, 0};
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    r = {};
    r.Watch(*a);
    a->Start();
    int ticks = 0;
    // The cap turns a run that would not end into a failed check instead of a hang.
    while (a->Running() && ticks < 100) {
      a->ProcessTick(0.5f);
      ++ticks;
    }
    EXPECT_EQ(r.values, expected);
    EXPECT_EQ(r.ends, 1);
    EXPECT_EQ(a->LoopTimes(), 1);  // the configured count survives the run
    EXPECT_TRUE(a->Complete());
  }
}

TEST_F(QuorAnimateTest, LoopsRepeatTheirCountAndUnlimitedLoopsNeedStop) {
  auto a = Make(1, 0, 10);
  a->SetLoop(true);
  a->SetLoopTimes(2);
  Record r;
  r.Watch(*a);
  a->Start();
  // Each step covers a whole pass, so the handler sees the value after the jump back, 0, and not
  // 10.
  for (int i = 0; i < 20 && a->Running(); ++i) a->ProcessTick(1);
  // Three passes; each end jumps back to the start.
  EXPECT_EQ(r.values, (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(r.ends, 1);

  a->SetLoopTimes(-1);
  r = {};
  r.Watch(*a);
  a->Start();
  for (int i = 0; i < 50; ++i) a->ProcessTick(0.5f);
  EXPECT_TRUE(a->Running());
  EXPECT_EQ(r.ends, 0);
  a->Stop(false);
  EXPECT_EQ(r.ends, 1);
}

TEST_F(QuorAnimateTest, StopGoesToTheEndOrTheLoopStartAndIdleStopIsSilent) {
  struct Case {
    const char* name;
    bool loop, goEnd;
    std::vector<int> ticks;
  };
  // A step of 0.3 s in a 1 s run from 0 to 100 gives 30. Stop(true) adds one last tick, at 100 for
  // a plain run and at 0 for a looping one, while Stop(false) adds none. OnEnd comes once in each
  // case.
  const std::vector<Case> cases = {
      {"plain to its end", false, true, {30, 100}},
      {"looping to time 0", true, true, {30, 0}},
      {"no last tick", false, false, {30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = Make(1, 0, 100);
    a->SetLoop(c.loop);
    Record r;
    r.Watch(*a);
    a->Start();
    a->ProcessTick(0.3f);
    a->Stop(c.goEnd);
    EXPECT_EQ(r.values, c.ticks);
    EXPECT_EQ(r.ends, 1);
    EXPECT_FALSE(a->Running());
    // Stopping again, or an idle animation, does nothing.
    a->Stop(true);
    EXPECT_EQ(r.values, c.ticks);
    EXPECT_EQ(r.ends, 1);
  }
  TQuorUIIntegerAnimation idle;
  Record r;
  r.Watch(idle);
  idle.Stop(true);
  EXPECT_EQ(r.ends + int(r.values.size()), 0);
}

TEST_F(QuorAnimateTest, FramesComeEveryTenMillisecondsAndThePacerEndsWhenIdle) {
  auto a = Make(0.1f, 0, 100);
  Record r;
  r.Watch(*a);
  a->Start();
  // An assertion that leaves the test, because the pacer is dereferenced just below.
  ASSERT_NE(CoarseAnimateThread(), nullptr);
  EXPECT_EQ(RealTimeAnimateThread(), nullptr);
  EXPECT_EQ(CoarseAnimateThread()->Count(), 1);
  clock.Advance(50);
  EXPECT_EQ(r.values, (std::vector<int>{10, 20, 30, 40, 50}));
  clock.Advance(200);
  // Ten frames of 10 ms; single-precision time may need one more to reach 0.1 s.
  EXPECT_GE(r.values.size(), 10u);
  EXPECT_LE(r.values.size(), 11u);
  EXPECT_EQ(r.values.back(), 100);
  EXPECT_EQ(r.ends, 1);
  // The frame that found the list empty ended the pacer.
  EXPECT_EQ(CoarseAnimateThread(), nullptr);

  // A real-time animation gets the other slot.
  a->SetRealTime(true);
  a->Start();
  EXPECT_NE(RealTimeAnimateThread(), nullptr);
  EXPECT_EQ(CoarseAnimateThread(), nullptr);
  clock.Advance(200);
  EXPECT_EQ(r.ends, 2);
  EXPECT_EQ(RealTimeAnimateThread(), nullptr);
}

TEST_F(QuorAnimateTest, SecondStartRestartsWithoutDoubleSpeed) {
  auto a = Make(1, 0, 1000);
  Record r;
  r.Watch(*a);
  a->Start();
  clock.Advance(100);
  a->Start();
  // Were the animation listed twice, each frame would move it by 20 ms: the value would be 200 and
  // there would be 30 ticks in all.
  EXPECT_EQ(CoarseAnimateThread()->Count(), 1);
  clock.Advance(100);
  EXPECT_EQ(r.values.back(), 100);  // 0.1 s into the new run, not 0.2 s
  EXPECT_EQ(r.values.size(), 20u);
}

TEST_F(QuorAnimateTest, StartDuringTheLastFrameKeepsThePacer) {
  auto a = Make(0.02f, 0, 1);
  auto b = Make(0.05f, 0, 1);
  Record rb;
  rb.Watch(*b);
  // OnEnd of a runs in its second frame, when no other animation is listed. Starting b from there
  // must put it on the same pacer, which is why the pointer itself is compared below.
  a->OnEnd = [&](TQuorUIAnimation*) { b->Start(); };
  a->Start();
  TQuorUIAnimateThread* pacer = CoarseAnimateThread();
  clock.Advance(20);
  EXPECT_EQ(CoarseAnimateThread(), pacer);
  clock.Advance(100);
  EXPECT_EQ(rb.ends, 1);
  EXPECT_EQ(CoarseAnimateThread(), nullptr);
}

TEST_F(QuorAnimateTest, DelayHoldsTheFirstFramesOnce) {
  auto a = Make(0.1f, 0, 100);
  a->SetDelayTime(0.03f);
  Record r;
  r.Watch(*a);
  a->Start();
  // The 0.03 s delay uses up three frames without a tick and with Time still 0; the fourth frame
  // is the first to move, by 10 ms of 100.
  clock.Advance(30);
  EXPECT_TRUE(r.values.empty());
  EXPECT_EQ(a->Time(), 0);
  clock.Advance(10);
  EXPECT_EQ(r.values, std::vector<int>{10});
  clock.Advance(200);
  // The delay was spent: a new run moves at its first frame.
  r = {};
  r.Watch(*a);
  a->Start();
  clock.Advance(10);
  EXPECT_EQ(r.values, std::vector<int>{10});
  clock.Advance(200);
}

TEST_F(QuorAnimateTest, HandlersMayReleaseTheirOwnAnimation) {
  // Released inside OnEnd, inside OnTick, and one animation releasing
  // another that the same frame has still to tick.
  int ends = 0;
  auto* endSelf = new TQuorUIIntegerAnimation;
  endSelf->SetDuration(0.02f);
  endSelf->OnEnd = [&](TQuorUIAnimation* s) {
    // Counting comes first, since the delete destroys the animation that holds this handler.
    ++ends;
    delete s;
  };
  auto* tickSelf = new TQuorUIIntegerAnimation;
  tickSelf->SetDuration(1);
  tickSelf->OnTick = [](TQuorUIAnimation* s) { delete s; };
  auto* victim = new TQuorUIIntegerAnimation;
  victim->SetDuration(1);
  auto killer = Make(1, 0, 1);
  // The walk goes from the last listed to the first: killer ticks before victim.
  int killerTicks = 0;
  killer->OnTick = [&](TQuorUIAnimation*) {
    if (++killerTicks == 1) delete victim;
  };
  // The start order sets the tick order. Walked backwards, a frame ticks killer, tickSelf, endSelf
  // and then victim, so victim is released before its turn in the first frame. After five frames
  // only killer is still listed.
  victim->Start();
  endSelf->Start();
  tickSelf->Start();
  killer->Start();
  clock.Advance(50);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(killerTicks, 5);
  EXPECT_EQ(CoarseAnimateThread()->Count(), 1);
  // And an instant run released inside its only tick.
  auto* instant = new TQuorUIIntegerAnimation;
  instant->SetDuration(0);
  instant->OnTick = [](TQuorUIAnimation* s) { delete s; };
  // The only tick happens inside Start, so Start itself has to cope with the animation being gone
  // when the handler returns.
  instant->Start();
}

TEST_F(QuorAnimateTest, ErrorsStopOnlyTheAnimationThatRaisedThem) {
  auto thrower = Make(1, 0, 100);
  auto failingEnd = Make(0.01f, 0, 1);
  auto steady = Make(0.045f, 0, 100);
  Record rt, rs;
  rt.Watch(*thrower);
  rs.Watch(*steady);
  thrower->OnTick = [](TQuorUIAnimation*) { throw std::runtime_error("paint failed"); };
  failingEnd->OnEnd = [](TQuorUIAnimation*) { throw EQuorUIException("end failed"); };
  // Started first and so ticked last: in the first frame both failures happen before steady gets
  // its turn.
  steady->Start();
  failingEnd->Start();
  thrower->Start();
  clock.Advance(10);
  // A failing tick ends its run with OnEnd.
  EXPECT_FALSE(thrower->Running());
  EXPECT_EQ(rt.ends, 1);
  // The failing end left the list without being Complete; the others went on.
  EXPECT_FALSE(failingEnd->Running());
  EXPECT_FALSE(failingEnd->Complete());
  clock.Advance(100);
  // Frames of 10 ms in a 45 ms run: 10 / 45 gives 22.2, then 44.4, 66.7 and 88.9, each rounded,
  // and the fifth frame is clamped to 100.
  EXPECT_EQ(rs.values, (std::vector<int>{22, 44, 67, 89, 100}));
  EXPECT_EQ(rs.ends, 1);
}

TEST_F(QuorAnimateTest, AppExitHoldsTheEndUntilThePacerIsGone) {
  AppExiting = true;
  // The hide animation starts the pacer; a longer one keeps the pacer alive.
  auto hide = Make(0.015f, 0, 1);
  auto keeper = Make(10, 0, 1);
  Record r, rk;
  r.Watch(*hide);
  rk.Watch(*keeper);
  // The order matters: hide must be the one that starts the pacer, because the pacer's exit call
  // goes to that animation alone.
  hide->Start();
  keeper->Start();
  clock.Advance(30);
  // Ended, but its OnEnd waits for the pacer's exit call.
  EXPECT_FALSE(hide->Running());
  EXPECT_FALSE(hide->Complete());
  EXPECT_EQ(r.ends, 0);
  keeper->Stop(false);
  EXPECT_EQ(rk.ends, 0);
  clock.Advance(10);  // the next frame finds no animation; the pacer is freed
  EXPECT_EQ(CoarseAnimateThread(), nullptr);
  EXPECT_EQ(r.ends, 1);
  EXPECT_TRUE(hide->Complete());
  EXPECT_EQ(rk.ends, 0);  // only the animation that started the pacer is told

  // An animation released before its pacer is freed is never called.
  auto* gone = new TQuorUIIntegerAnimation;
  gone->SetDuration(0.015f);
  int goneEnds = 0;
  gone->OnEnd = [&](TQuorUIAnimation*) { ++goneEnds; };
  gone->Start();
  keeper->Start();
  clock.Advance(30);
  // The end of gone is still pending here, and keeper holds the pacer alive, so the pacer outlives
  // the animation that started it.
  delete gone;
  keeper->Stop(false);
  clock.Advance(20);
  EXPECT_EQ(CoarseAnimateThread(), nullptr);
  EXPECT_EQ(goneEnds, 0);
}

TEST_F(QuorAnimateTest, ShutdownStopsWhatRunsAtItsEnd) {
  auto a = Make(10, 0, 100);
  auto b = Make(10, 0, 100);
  b->SetRealTime(true);
  Record ra, rb;
  ra.Watch(*a);
  rb.Watch(*b);
  a->Start();
  b->Start();
  ShutdownAnimations();
  // The clock has not moved, so the single value is the last tick made by the shutdown itself.
  // TearDown calls ShutdownAnimations again, which therefore must also work with nothing left to
  // stop.
  EXPECT_EQ(ra.values, std::vector<int>{100});
  EXPECT_EQ(rb.values, std::vector<int>{100});
  EXPECT_EQ(ra.ends + rb.ends, 2);
  EXPECT_EQ(CoarseAnimateThread(), nullptr);
  EXPECT_EQ(RealTimeAnimateThread(), nullptr);
}

}  // namespace
