/*
 * Advances time-based animations from a main-loop timer and shapes their progress with easing
 * curves. Start lists an animation with the pacer in the slot of its kind, creating one if needed.
 * Each frame measures the elapsed time and hands it to ProcessTick, which moves the animation's
 * time, fires OnTick and, when the run is over, unlists it and fires OnEnd. Pacer and animation
 * point at each other without ownership, so whichever goes first clears the other's pointer.
 * Handlers may delete their animation, which is why FAlive is checked before members are used
 * again.
 */
#include "quorui/motion/QuorAnimate.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/base/Rounding.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/EventLoop.h"

bool AnimationsEnabled = true;
bool AppExiting = false;

namespace {

// A slot names the pacer that takes new animations. A terminated pacer leaves its slot at once but
// lives on until the loop deletes it.
TQuorUIAnimateThread* gRealTimeSlot = nullptr;
TQuorUIAnimateThread* gCoarseSlot = nullptr;
// Every pacer not yet freed (also those that ended and wait to be freed), so
// a dying animation can undo an OnAppExit that names it.
std::vector<TQuorUIAnimateThread*> gPacers;

TQuorUIAnimateThread*& Slot(bool realTime) {
  return realTime ? gRealTimeSlot : gCoarseSlot;
}

constexpr double kPi = std::numbers::pi;

// Four parabolas, each with u shifted to its own lowest point and lifted so that neighbours meet
// at 1. At u = 2/2.75 the second arc has a shifted u of 0.5/2.75, giving 0.25 + 0.75 = 1.
double BounceOut(double u) {
  constexpr double k = 7.5625;
  if (u < 1 / 2.75) return k * u * u;
  if (u < 2 / 2.75) {
    u -= 1.5 / 2.75;
    return k * u * u + 0.75;
  }
  if (u < 2.5 / 2.75) {
    u -= 2.25 / 2.75;
    return k * u * u + 0.9375;
  }
  u -= 2.625 / 2.75;
  // The last arc meets 1 exactly at u = 1; keep rounding from nudging it over.
  return std::min(1.0, k * u * u + 0.984375);
}

// A sine wave under a power of two. The ends are returned exactly, because at the quiet end the
// power only falls to 2^-10, about 0.001, not to 0.
double Elastic(TQuorUIAnimationType type, double T, double D) {
  const double u = T / D;
  if (type == TQuorUIAnimationType::FAniInOut) {
    const double v = T / (D / 2);
    if (T == 0) return 0;
    if (v == 2) return 1;
    const double p = 0.45 * D;
    const double q = p / 4;
    const double w = v - 1;
    const double s = std::sin((w * D - q) * 2 * kPi / p);
    if (v < 1) return -0.5 * std::pow(2.0, 10 * w) * s;
    return 0.5 * std::pow(2.0, -10 * w) * s + 1;
  }
  if (T == 0) return 0;
  if (u == 1) return 1;
  const double p = 0.3 * D;
  const double q = p / 4;
  if (type == TQuorUIAnimationType::FAniIn)
    return -(std::pow(2.0, 10 * (u - 1)) * std::sin(((u - 1) * D - q) * 2 * kPi / p));
  return std::pow(2.0, -10 * u) * std::sin((u * D - q) * 2 * kPi / p) + 1;
}

}  // namespace

float InterpolateSingle(float Start, float Stop, float T) {
  return Start + (Stop - Start) * T;
}

double CalcInterpolation(TQuorUIInterpolationType Interpolation, TQuorUIAnimationType AnimationType, double T,
                         double Duration) {
  using I = TQuorUIInterpolationType;
  using A = TQuorUIAnimationType;
  const double D = Duration;
  // The inner max keeps the upper bound from dropping below the lower one, which std::clamp does
  // not allow.
  T = std::clamp(T, 0.0, std::max(0.0, D));
  const double u = T / D;
  // For in-out curves v runs from 0 to 2, one unit per half. Quadratic at u = 0.25 has v = 0.5 and
  // gives 0.125; at u = 0.75 it has v = 1.5 and gives 0.875.
  const double v = T / (D / 2);
  const A type = AnimationType;
  switch (Interpolation) {
    case I::FIntLinear:
      return u;
    case I::FIntQuadratic:
      if (type == A::FAniIn) return u * u;
      if (type == A::FAniOut) return -u * (u - 2);
      return v < 1 ? v * v / 2 : -((v - 1) * (v - 3) - 1) / 2;
    case I::FIntCubic:
      if (type == A::FAniIn) return u * u * u;
      if (type == A::FAniOut) return std::pow(u - 1, 3) + 1;
      return v < 1 ? v * v * v / 2 : (std::pow(v - 2, 3) + 2) / 2;
    case I::FIntQuartic:
      if (type == A::FAniIn) return std::pow(u, 4);
      if (type == A::FAniOut) return -(std::pow(u - 1, 4) - 1);
      return v < 1 ? std::pow(v, 4) / 2 : -(std::pow(v - 2, 4) - 2) / 2;
    case I::FIntQuintic:
      if (type == A::FAniIn) return std::pow(u, 5);
      if (type == A::FAniOut) return std::pow(u - 1, 5) + 1;
      return v < 1 ? std::pow(v, 5) / 2 : (std::pow(v - 2, 5) + 2) / 2;
    case I::FIntSinusoidal:
      if (type == A::FAniIn) return 1 - std::cos(u * kPi / 2);
      if (type == A::FAniOut) return std::sin(u * kPi / 2);
      return -(std::cos(kPi * u) - 1) / 2;
    case I::FIntExponential:
      if (type == A::FAniIn) return T == 0 ? 0 : std::pow(2.0, 10 * (u - 1));
      if (type == A::FAniOut) return T == D ? 1 : 1 - std::pow(2.0, -10 * u);
      if (T == 0) return 0;
      if (T == D) return 1;
      return v < 1 ? std::pow(2.0, 10 * (v - 1)) / 2 : (2 - std::pow(2.0, -10 * (v - 1))) / 2;
    case I::FIntnCircular:
      if (type == A::FAniIn) return 1 - std::sqrt(1 - u * u);
      if (type == A::FAniOut) return std::sqrt(1 - (u - 1) * (u - 1));
      return v < 1 ? (1 - std::sqrt(1 - v * v)) / 2 : (std::sqrt(1 - (v - 2) * (v - 2)) + 1) / 2;
    case I::FIntElastic:
      return Elastic(type, T, D);
    case I::FIntBack: {
      // This constant sets the overshoot: the in curve at u = 0.5 is 0.25 * (1.35079 - 1.70158),
      // about -0.088, so callers must accept values outside 0 to 1.
      constexpr double s = 1.70158;
      if (type == A::FAniIn) return u * u * ((s + 1) * u - s);
      if (type == A::FAniOut) return (u - 1) * (u - 1) * ((s + 1) * (u - 1) + s) + 1;
      constexpr double s2 = s * 1.525;
      if (v < 1) return v * v * ((s2 + 1) * v - s2) / 2;
      return ((v - 2) * (v - 2) * ((s2 + 1) * (v - 2) + s2) + 2) / 2;
    }
    case I::FIntBounce:
      // The in form is the out form mirrored in time and value; in-out squeezes the mirrored form
      // into the first half and the plain one into the second.
      if (type == A::FAniIn) return 1 - BounceOut((D - T) / D);
      if (type == A::FAniOut) return BounceOut(u);
      if (T < D / 2) return (1 - BounceOut((D - 2 * T) / D)) / 2;
      return BounceOut((2 * T - D) / D) / 2 + 0.5;
  }
  return u;
}

// ---------------------------------------------------------------------------
// TQuorUIAnimateThread

TQuorUIAnimateThread::TQuorUIAnimateThread(bool ARealTime) : FRealTime(ARealTime) {
  gPacers.push_back(this);
  FTime = GetTickCount64();
  FTimer = std::make_unique<TTimer>();
  FTimer->SetInterval(kFrameMs);
  FTimer->OnTimer = [this] { Frame(); };
}

TQuorUIAnimateThread::~TQuorUIAnimateThread() {
  // Leaves the list first: if the exit handler below deletes its animation, that destructor must
  // not find this half-destroyed pacer.
  std::erase(gPacers, this);
  for (bool realTime : {false, true})
    if (Slot(realTime) == this) Slot(realTime) = nullptr;
  for (TQuorUIAnimation* a : FAnimates) a->FThread = nullptr;
  FAnimates.clear();
  FTimer.reset();
  if (AppExiting && OnAppExit) {
    TNotifyEvent handler = OnAppExit;
    handler();
  }
}

void TQuorUIAnimateThread::Remove(TQuorUIAnimation* Animation) {
  auto it = std::find(FAnimates.begin(), FAnimates.end(), Animation);
  if (it == FAnimates.end()) return;
  FAnimates.erase(it);
  Animation->FThread = nullptr;
  // Left idle outside a frame (its owner stopped or freed it), the pacer goes
  // at once rather than at a next frame that may never come: its timer
  // belongs to the clock it was made on. Within a frame, the frame's end decides.
  if (FAnimates.empty() && !FInFrame) Terminate();
}

bool TQuorUIAnimateThread::Lists(const TQuorUIAnimation* Animation) const {
  return std::find(FAnimates.begin(), FAnimates.end(), Animation) != FAnimates.end();
}

// Can be called repeatedly; only the first call posts the deletion. Emptying the slot right away
// lets the next Start create a new pacer while this one waits to be freed.
void TQuorUIAnimateThread::Terminate() {
  if (FTerminated) return;
  FTerminated = true;
  FTimer->SetEnabled(false);
  TQuorUIAnimateThread*& slot = Slot(FRealTime);
  if (slot == this) slot = nullptr;
  // Freed from the loop, never inside its own frame.
  PostToMain([this] { delete this; });
}

void TQuorUIAnimateThread::Frame() {
  const uint64_t now = GetTickCount64();
  if (FTime == 0) FTime = now;
  FDeltaTime = static_cast<double>(now - FTime);
  FTime = now;
  {
    // Cleared also when a tick throws past the frame.
    struct InFrame {
      // While the flag is set, Remove does not terminate an emptied pacer, so a handler can stop
      // the last animation and start another on the same pacer.
      bool& flag;
      ~InFrame() { flag = false; }
    } inFrame{FInFrame = true};
    TickAll();
  }
  if (!FTerminated && FAnimates.empty()) Terminate();
}

void TQuorUIAnimateThread::TickAll() {
  // A handler may start, stop or release animations: walk a copy and skip
  // the entries that left the list meanwhile.
  const std::vector<TQuorUIAnimation*> frame = FAnimates;
  const float delta = static_cast<float>(FDeltaTime / 1000);
  // Animations started during this frame are not in the copy and get their first tick in the next
  // one.
  for (auto it = frame.rbegin(); it != frame.rend(); ++it) {
    TQuorUIAnimation* a = *it;
    // Lists has to come first: it only compares addresses, so an entry deleted earlier in the
    // frame is not dereferenced.
    if (!Lists(a) || !a->Running()) continue;
    try {
      a->ProcessTick(delta);
    } catch (const EQuorUIException&) {
      // Errors from OnTick are swallowed further down, so what arrives here comes from OnEnd,
      // after the animation was unlisted. Remove then has work only if the handler had started it
      // again.
      Remove(a);
    }
  }
}

void TQuorUIAnimateThread::ClearMissions() {
  const std::vector<TQuorUIAnimation*> missions = FAnimates;
  for (auto it = missions.rbegin(); it != missions.rend(); ++it) {
    if (!Lists(*it)) continue;
    try {
      (*it)->Stop(true);
    } catch (const EQuorUIException&) {
    }
  }
  // Stop returns early for an animation that is not running, so such entries can still be listed
  // and are detached here.
  for (TQuorUIAnimation* a : FAnimates) a->FThread = nullptr;
  FAnimates.clear();
}

TQuorUIAnimateThread* RealTimeAnimateThread() {
  return gRealTimeSlot;
}

TQuorUIAnimateThread* CoarseAnimateThread() {
  return gCoarseSlot;
}

void ShutdownAnimations() {
  for (bool realTime : {false, true}) {
    TQuorUIAnimateThread*& slot = Slot(realTime);
    if (slot && !slot->Terminated()) {
      // Held in a local because stopping the last animation already terminates the pacer and
      // empties the slot. Deletion is only posted, so the pointer is still valid for the Terminate
      // below, which then does nothing.
      TQuorUIAnimateThread* pacer = slot;
      pacer->ClearMissions();
      pacer->Terminate();
    }
    slot = nullptr;
  }
}

// ---------------------------------------------------------------------------
// TQuorUIAnimation

TQuorUIAnimation::TQuorUIAnimation() = default;

TQuorUIAnimation::~TQuorUIAnimation() {
  Unlist();
  for (TQuorUIAnimateThread* pacer : gPacers)
    if (pacer->FAppExitOwner == this) {
      pacer->FAppExitOwner = nullptr;
      pacer->OnAppExit = nullptr;
    }
}

void TQuorUIAnimation::Unlist() {
  if (FThread) FThread->Remove(this);
  FThread = nullptr;
}

float TQuorUIAnimation::Percent() const {
  if (FDuration <= 0) return 0;
  return static_cast<float>(CalcInterpolation(FInterpolation, FAnimationType, FTime, FDuration));
}

void TQuorUIAnimation::DoTick() {
  std::weak_ptr<bool> alive = FAlive;
  try {
    if (OnTick) {
      // Called through a copy, so the function object outlives a handler that deletes the
      // animation or replaces OnTick.
      TNotifyEvent handler = OnTick;
      handler(this);
    }
  } catch (...) {
    if (!alive.expired()) FRunning = false;
  }
}

void TQuorUIAnimation::DoEnd() {
  if (AppExiting) return;
  DoEndOnExit();
}

void TQuorUIAnimation::DoEndOnExit() {
  std::weak_ptr<bool> alive = FAlive;
  if (OnEnd) {
    TNotifyEvent handler = OnEnd;
    handler(this);
  }
  if (!alive.expired()) FComplete = true;
}

TQuorUIAnimateThread* TQuorUIAnimation::GetThread(bool Create) {
  TQuorUIAnimateThread*& slot = Slot(FRealTime);
  if (!Create) return slot;
  if (slot && !slot->Terminated()) return slot;
  auto* pacer = new TQuorUIAnimateThread(FRealTime);
  slot = pacer;
  // The exit callback belongs to the animation that caused the pacer to be created, not to those
  // that join later. The owner pointer lets its destructor withdraw the callback.
  pacer->FAppExitOwner = this;
  pacer->OnAppExit = [this] { DoEndOnExit(); };
  return pacer;
}

void TQuorUIAnimation::Start() {
  std::weak_ptr<bool> alive = FAlive;
  if (!AnimationsEnabled || std::fabs(FDuration) < 0.001f) {
    // Instant: one tick showing the end (or, for an inverse or auto-reversing
    // animation, the start), then the end.
    Unlist();
    FDelayTime = 0;
    // With the duration set to 1 for this tick, time 1 makes Percent give the end of the curve and
    // time 0 its start. A duration of 0 would make Percent return 0 in both cases.
    FTime = (FInverse || FAutoReverse) ? 0 : 1;
    FDuration = 1;
    FRunning = true;
    FComplete = false;
    DoTick();
    if (alive.expired()) return;
    FRunning = false;
    FTime = 0;
    FDuration = 0;
    DoEnd();
    return;
  }
  FRunning = true;
  FComplete = false;
  FTime = FInverse ? FDuration : 0;
  FLoopsLeft = FLoopTimes;
  TQuorUIAnimateThread* pacer = nullptr;
  try {
    pacer = GetThread(true);
  } catch (const std::exception&) {
    pacer = nullptr;
  }
  if (pacer && !pacer->Terminated()) {
    if (FThread == pacer) return;  // already listed: the run just starts over
    // Still listed elsewhere, for instance after SetRealTime changed the kind: it leaves the old
    // pacer before joining the new one.
    Unlist();
    pacer->Add(this);
    FThread = pacer;
    return;
  }
  // Without a pacer the run ends at once, with OnEnd but no tick.
  Unlist();
  FRunning = false;
  DoEnd();
}

void TQuorUIAnimation::Stop(bool GoEnd) {
  if (!FRunning) return;
  Unlist();
  if (GoEnd) {
    FTime = FLoop ? 0 : FDuration;
    std::weak_ptr<bool> alive = FAlive;
    DoTick();
    if (alive.expired()) return;
  }
  FRunning = false;
  DoEnd();
}

bool TQuorUIAnimation::ProcessTick(float DeltaTime) {
  if (!FRunning) return false;
  // The frame that uses up the delay does not move time, and the excess is dropped. A delay of
  // 0.015 s with 0.01 s frames takes two frames; the third is the first to advance.
  if (FDelayTime > 0) {
    FDelayTime -= DeltaTime;
    return false;
  }
  FTime = FInverse ? FTime - DeltaTime : FTime + DeltaTime;
  bool goOn = true;
  auto countPass = [&] {
    // LoopTimes 2 gives three passes: the count goes 2, 1, 0 and the third pass takes it to -1,
    // which ends the run. A starting value of -1 is never counted. With auto-reverse each
    // direction is one pass.
    if (FLoopsLeft >= 0 && --FLoopsLeft < 0) goOn = false;
  };
  if (FTime >= FDuration) {
    FTime = FDuration;
    if (FLoop) {
      countPass();
      if (FAutoReverse) {
        FInverse = true;
        FTime = FDuration;
      } else {
        // The excess is not carried over: with a duration of 0.1 s, arriving at 0.12 s restarts
        // the pass at 0.
        FTime = 0;
      }
    } else {
      goOn = false;
    }
  } else if (FTime <= 0) {
    FTime = 0;
    if (FLoop) {
      countPass();
      if (FAutoReverse) {
        FInverse = false;
        FTime = 0;
      } else {
        FTime = FDuration;
      }
    } else {
      goOn = false;
    }
  }
  std::weak_ptr<bool> alive = FAlive;
  try {
    DoTick();
  } catch (...) {
  }
  if (alive.expired()) return true;  // its own handler released it
  if (goOn && FRunning) return false;
  // Unlisted and marked as stopped before DoEnd, so an OnEnd handler may call Start and the new
  // run keeps its listing and its flag.
  Unlist();
  FRunning = false;
  DoEnd();
  return true;
}

// Computed in single precision, so whole numbers beyond 16777216 may lose their last digits. From
// 10 to 20 at 0.25 the result is 12.5, which rounds to 12.
int TQuorUIIntegerAnimation::Value() const {
  return static_cast<int>(
      Round(InterpolateSingle(static_cast<float>(FStartValue), static_cast<float>(FStopValue), Percent())));
}
