#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/base/Geometry.h"
#include "platform/gfx/Bitmap32.h"
#include "quorui/core/QuorAnimate.h"
#include "quorui/core/QuorBMP32Effect.h"

// What a transition needs of the windowed control it is shown on (or of that
// control's parent, whose surface receives the frames).
class TransitionWindow {
 public:
  virtual ~TransitionWindow() = default;
  virtual bool HandleAllocated() const = 0;
  virtual TransitionWindow* Parent() const = 0;
  // A point of this control's client area in its parent's client coordinates.
  virtual TPoint ClientToParent(TPoint p) const = 0;
  // Puts frame, stretched, onto rect of the window's surface at once.
  virtual void PaintFrame(const TBitmap32& frame, const TRect& rect) = 0;
  // Marks rect as painted (no normal repaint follows) or asks for a repaint
  // of it without erasing.
  virtual void ValidateRect(const TRect& rect) = 0;
  virtual void InvalidateRect(const TRect& rect) = 0;
};

// Runs one transition from an old picture to a new one with an integer
// animation from 0 to 100 and shows each frame in a window. Owners check Busy
// before starting another run.
class TQuorTransferEffect {
 public:
  using TNotifyEvent = std::function<void(TQuorTransferEffect* Sender)>;
  using TCustomDrawEvent =
      std::function<void(TQuorTransferEffect* Sender, TBitmap32& ShowPic, TBitmap32& Screen)>;

  TQuorTransferEffect();
  // Stops a run without a last frame and without OnEnd.
  ~TQuorTransferEffect();
  TQuorTransferEffect(const TQuorTransferEffect&) = delete;
  TQuorTransferEffect& operator=(const TQuorTransferEffect&) = delete;

  // Shows the transition on Actrl (IsSelf) or on its parent, over Arect given
  // in Actrl's client coordinates. NewBmp must stay alive until the run ends;
  // both pictures are copied at the start (OldBmp may be null: each frame
  // then paints over the previous one).
  void Execute(TransitionWindow* Actrl, TBitmap32* NewBmp, TBitmap32* OldBmp, const TRect& Arect,
               bool IsSelf);
  // Ends the run without a last frame; OnEnd and Clear follow as usual.
  virtual void Stop();
  // When idle: forgets the pictures, the window and the rectangle.
  void Clear();
  // Draws the current frame with AlphaValue into dstbmp at DstRect.
  void DoDirectPaint(TBitmap32& dstbmp, const TRect& Arect, uint8_t AlphaValue);

  TQuorUIAnimationType AniType() const { return FAniType; }
  void SetAniType(TQuorUIAnimationType Value);
  // Milliseconds.
  int Duration() const { return FDuration; }
  void SetDuration(int Value) { FDuration = Value; }
  TQuorEffect Style() const { return FStyle; }
  void SetStyle(TQuorEffect Value);
  uint16_t Step() const { return FStep; }
  void SetStep(uint16_t Value) { FStep = Value; }

  bool Busy() const { return FAnimater->Running(); }
  // 0 to 100.
  int Progress() const { return FAnimater->Value(); }
  TransitionWindow* Ctrl() const { return FCtrl; }
  TRect DstRect() const { return FDstRect; }
  TBitmap32& Display() { return *FDisplay; }
  TBitmap32* NewBmp() const { return FNewBmp; }
  TBitmap32* OldBmp() const { return FOldBmp; }

  TCustomDrawEvent OnCustomDraw;
  TNotifyEvent OnProgress;
  TNotifyEvent OnStart;  // kept for owners; no run raises it
  TNotifyEvent OnEnd;
  TNotifyEvent OnNeedPaint;

 private:
  void Frame();
  void Ended();
  // Copies src (if any) stretched into pic, sized to the run's rectangle.
  static void TakePicture(TBitmap32& pic, TBitmap32* src, int width, int height);

  std::unique_ptr<TQuorUIIntegerAnimation> FAnimater;
  int FDuration = 300;
  TQuorUIAnimationType FAniType = TQuorUIAnimationType::FAniIn;
  TransitionWindow* FWindow = nullptr;
  TransitionWindow* FCtrl = nullptr;
  std::unique_ptr<TBitmap32> FDisplay, FOldPic, FShowPic;
  TBitmap32* FOldBmp = nullptr;
  TBitmap32* FNewBmp = nullptr;
  TRect FDstRect;
  TQuorEffect FStyle = TQuorEffect::FfeFade;
  uint16_t FStep = 4;
  bool FDestroying = false;
};
