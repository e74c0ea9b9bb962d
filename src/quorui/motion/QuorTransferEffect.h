#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/base/Geometry.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/ui/Component.h"
#include "quorui/draw/QuorBMP32Effect.h"
#include "quorui/motion/QuorAnimate.h"

class TCustomForm;
class TQuorFormComponent;
class TWinControl;

// Runs one transition from an old picture to a new one with an integer
// animation from 0 to 100 and shows each frame in a window. Owners check Busy
// before starting another run. A control or window that goes away during a
// run is forgotten; the run goes on without showing its frames.
class TQuorTransferEffect : public TComponent {
 public:
  using TNotifyEvent = std::function<void(TQuorTransferEffect* Sender)>;
  using TCustomDrawEvent =
      std::function<void(TQuorTransferEffect* Sender, TBitmap32& ShowPic, TBitmap32& Screen)>;

  explicit TQuorTransferEffect(TComponent* AOwner = nullptr);
  // Stops a run without a last frame and without OnEnd.
  ~TQuorTransferEffect() override;
  TQuorTransferEffect(const TQuorTransferEffect&) = delete;
  TQuorTransferEffect& operator=(const TQuorTransferEffect&) = delete;

  // Shows the transition on Actrl (IsSelf) or on its parent, over Arect given
  // in Actrl's client coordinates. NewBmp must stay alive until the run ends;
  // both pictures are copied at the start (OldBmp may be null: each frame
  // then paints over the previous one).
  void Execute(TWinControl* Actrl, TBitmap32* NewBmp, TBitmap32* OldBmp, const TRect& Arect, bool IsSelf);
  // Runs the transition for DstForm's bitmap at Arect: each frame asks the
  // owner (OnNeedPaint) to draw it there through DoDirectPaint.
  void ExecuteDirectUI(TQuorFormComponent* DstForm, TBitmap32* NewBmp, TBitmap32* OldBmp, const TRect& Arect);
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
  TWinControl* Ctrl() const { return FCtrl; }
  TQuorFormComponent* DDForm() const { return FDDForm; }
  TRect DstRect() const { return FDstRect; }
  TBitmap32& Display() { return *FDisplay; }
  TBitmap32* NewBmp() const { return FNewBmp; }
  TBitmap32* OldBmp() const { return FOldBmp; }

  TCustomDrawEvent OnCustomDraw;
  TNotifyEvent OnProgress;
  TNotifyEvent OnStart;  // kept for owners; no run raises it
  TNotifyEvent OnEnd;
  TNotifyEvent OnNeedPaint;

  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  bool Destroyed() const { return ComponentState() & csDestroying; }
  // The window that receives the frames, while it can show them.
  TCustomForm* ShowingForm() const;
  TRect DstRectInForm() const;
  void ValidateDstRect();
  void PaintToWindow();
  // Follows the control, window and form component of a run so that one that
  // goes away is forgotten; Target changes them.
  void Target(TWinControl* ctrl, TWinControl* window, TQuorFormComponent* form);
  void Start(TBitmap32* NewBmp, TBitmap32* OldBmp, int width, int height);
  void Frame();
  void Ended();
  // Copies src (if any) stretched into pic, sized to the run's rectangle.
  static void TakePicture(TBitmap32& pic, TBitmap32* src, int width, int height);

  std::unique_ptr<TQuorUIIntegerAnimation> FAnimater;
  int FDuration = 300;
  TQuorUIAnimationType FAniType = TQuorUIAnimationType::FAniIn;
  TWinControl* FWindow = nullptr;
  TWinControl* FCtrl = nullptr;
  TQuorFormComponent* FDDForm = nullptr;
  std::unique_ptr<TBitmap32> FDisplay, FOldPic, FShowPic;
  TBitmap32* FOldBmp = nullptr;
  TBitmap32* FNewBmp = nullptr;
  TRect FDstRect;
  TQuorEffect FStyle = TQuorEffect::FfeFade;
  uint16_t FStep = 4;
};
