#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/base/Exception.h"
#include "platform/runtime/Timer.h"

// Time-based animations: a value runs from a start to a stop over a duration
// in seconds, shaped by an easing curve. Frames are paced by the main loop's
// timers and run on the main thread, so tick handlers may touch windows and
// bitmaps.

// Errors the framework raises on purpose; a frame drops only the animation
// that raised one and goes on with the others.
class EQuorUIException : public Exception {
 public:
  using Exception::Exception;
};

// Which half of an easing curve is used.
enum class TQuorUIAnimationType { FAniIn, FAniOut, FAniInOut };

enum class TQuorUIInterpolationType {
  FIntLinear,
  FIntQuadratic,
  FIntCubic,
  FIntQuartic,
  FIntQuintic,
  FIntSinusoidal,
  FIntExponential,
  FIntnCircular,
  FIntElastic,
  FIntBack,
  FIntBounce
};

// Start + (Stop - Start) * T in single precision.
float InterpolateSingle(float Start, float Stop, float T);

// The eased fraction (0 at the start, 1 at the end; some curves overshoot) at
// time T of a run lasting Duration (T is clamped into 0..Duration). Duration
// must be above 0.
double CalcInterpolation(TQuorUIInterpolationType Interpolation, TQuorUIAnimationType AnimationType, double T,
                         double Duration);

class TQuorUIAnimation;

// Paces the frames of the animations listed with it: every 10 ms on a timer of
// the main loop, each frame advancing every listed animation by the same
// measured delta. One pacer serves the real-time animations and one the
// coarse ones; a pacer lives from the first Start of its kind until the first
// frame that finds its list empty.
class TQuorUIAnimateThread {
 public:
  using TNotifyEvent = std::function<void()>;
  static constexpr uint32_t kFrameMs = 10;

  explicit TQuorUIAnimateThread(bool ARealTime);
  ~TQuorUIAnimateThread();
  TQuorUIAnimateThread(const TQuorUIAnimateThread&) = delete;
  TQuorUIAnimateThread& operator=(const TQuorUIAnimateThread&) = delete;

  int Count() const { return static_cast<int>(FAnimates.size()); }
  bool RealTime() const { return FRealTime; }
  bool Terminated() const { return FTerminated; }
  // Called when this pacer is freed while AppExiting is set.
  TNotifyEvent OnAppExit;

  // Stops every listed animation at its end (last to first), then empties the list.
  void ClearMissions();
  // Ends the pacing; the pacer frees itself from the main loop soon after.
  void Terminate();

 private:
  friend class TQuorUIAnimation;
  void Add(TQuorUIAnimation* Animation) { FAnimates.push_back(Animation); }
  void Remove(TQuorUIAnimation* Animation);
  bool Lists(const TQuorUIAnimation* Animation) const;
  // One frame: measure the delta, tick every animation, stop when idle.
  void Frame();
  void TickAll();

  bool FRealTime;
  bool FTerminated = false;
  bool FInFrame = false;                            // inside Frame: an emptied list is handled at its end
  uint64_t FTime = 0;                               // ms stamp of the last frame
  double FDeltaTime = 0;                            // ms since the previous frame
  const TQuorUIAnimation* FAppExitOwner = nullptr;  // whose DoEndOnExit OnAppExit calls
  std::vector<TQuorUIAnimation*> FAnimates;         // not owned
  std::unique_ptr<TTimer> FTimer;
};

// One animation. Owners create it, set its duration, curve and handlers, then
// Start it, and read Percent (or Value) inside OnTick. A handler may release
// its own animation.
class TQuorUIAnimation {
 public:
  using TNotifyEvent = std::function<void(TQuorUIAnimation* Sender)>;

  TQuorUIAnimation();
  // Leaves its pacer's list without an OnEnd.
  virtual ~TQuorUIAnimation();
  TQuorUIAnimation(const TQuorUIAnimation&) = delete;
  TQuorUIAnimation& operator=(const TQuorUIAnimation&) = delete;

  // Starts a run (a running animation starts over; it is never listed twice).
  virtual void Start();
  // Ends a run now: with GoEnd one last tick at the end (at time 0 for a
  // looping animation), then OnEnd. Does nothing when not running.
  virtual void Stop(bool GoEnd);
  // Advances a running animation by DeltaTime seconds; true when this call ended it.
  bool ProcessTick(float DeltaTime);

  bool Running() const { return FRunning; }
  void SetRunning(bool Value) { FRunning = Value; }
  bool Complete() const { return FComplete; }
  // The eased fraction at the current time; 0 when Duration <= 0.
  float Percent() const;

  int Tag() const { return FTag; }
  void SetTag(int Value) { FTag = Value; }
  TQuorUIAnimationType AnimationType() const { return FAnimationType; }
  void SetAnimationType(TQuorUIAnimationType Value) { FAnimationType = Value; }
  bool AutoReverse() const { return FAutoReverse; }
  void SetAutoReverse(bool Value) { FAutoReverse = Value; }
  // Counted down while a run waits; a later Start has no delay unless it is set again.
  float DelayTime() const { return FDelayTime; }
  void SetDelayTime(float Value) { FDelayTime = Value; }
  // Seconds; an instant run (below 0.001 s) leaves it at 0.
  float Duration() const { return FDuration; }
  void SetDuration(float Value) { FDuration = Value; }
  bool RealTime() const { return FRealTime; }
  void SetRealTime(bool Value) { FRealTime = Value; }
  TQuorUIInterpolationType Interpolation() const { return FInterpolation; }
  void SetInterpolation(TQuorUIInterpolationType Value) { FInterpolation = Value; }
  // Time runs backwards; an auto-reversing loop flips it at each end.
  bool Inverse() const { return FInverse; }
  void SetInverse(bool Value) { FInverse = Value; }
  bool Loop() const { return FLoop; }
  void SetLoop(bool Value) { FLoop = Value; }
  // Passes a looping run repeats after the first; -1 = unlimited. Each Start
  // counts from this value again.
  int LoopTimes() const { return FLoopTimes; }
  void SetLoopTimes(int Value) { FLoopTimes = Value; }
  // Seconds into the current pass.
  float Time() const { return FTime; }

  TNotifyEvent OnTick;
  TNotifyEvent OnEnd;

 protected:
  // Fires OnTick; an exception from it stops the run.
  virtual void DoTick();
  // The shared pacer of this animation's kind, created when asked and missing.
  virtual TQuorUIAnimateThread* GetThread(bool Create);

 private:
  friend class TQuorUIAnimateThread;
  void DoEnd();
  void DoEndOnExit();
  // Leaves the pacer this animation is listed with, if any.
  void Unlist();

  bool FRealTime = false;
  float FDuration = 0.2f;
  TQuorUIInterpolationType FInterpolation = TQuorUIInterpolationType::FIntLinear;
  TQuorUIAnimationType FAnimationType = TQuorUIAnimationType::FAniIn;
  int FTag = 0;
  float FDelayTime = 0;
  bool FInverse = false;
  bool FLoop = false;
  int FLoopTimes = -1;
  int FLoopsLeft = -1;  // the current run's count of LoopTimes
  bool FComplete = true;
  bool FAutoReverse = false;
  bool FRunning = false;
  float FTime = 0;
  TQuorUIAnimateThread* FThread = nullptr;  // the pacer listing this animation
  // Expires with the animation, so code that called a handler can tell
  // whether the handler released it.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

class TQuorUIIntegerAnimation : public TQuorUIAnimation {
 public:
  int StartValue() const { return FStartValue; }
  void SetStartValue(int Value) { FStartValue = Value; }
  int StopValue() const { return FStopValue; }
  void SetStopValue(int Value) { FStopValue = Value; }
  // Round(InterpolateSingle(StartValue, StopValue, Percent)), halves to even.
  int Value() const;

 private:
  int FStartValue = 0;
  int FStopValue = 0;
};

// Process-wide switches: AnimationsEnabled off makes every Start instant;
// AppExiting (set by the closing main form) holds back OnEnd until the pacer's
// OnAppExit.
extern bool AnimationsEnabled;
extern bool AppExiting;

// The two pacer slots (empty while no animation of that kind runs).
TQuorUIAnimateThread* RealTimeAnimateThread();
TQuorUIAnimateThread* CoarseAnimateThread();

// At program end: stops what still runs (at its end) and ends both pacers.
void ShutdownAnimations();
