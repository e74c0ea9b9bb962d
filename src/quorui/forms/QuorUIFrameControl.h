#pragma once

#include <functional>
#include <vector>

#include "quorui/core/QuorUIBaseFrameControl.h"
#include "quorui/motion/QuorTransferEffect.h"

// Lets an owner adjust the effect component before a run, or hand another one.
using TQuorEffectEvent = std::function<void(TObject* Sender, TQuorTransferEffect*& AEffecter)>;

// A frame control that shows its new content through a transition when its
// Effect is set: from the previous content to the current one, inside the
// window bitmap when its form component draws directly, else in its parent's
// window. Effect goes back to FfeNone after each transition; the owner sets it
// again for the next one.
class TQuorUIFrameControl : public TQuorUIBaseFrameControl {
 public:
  explicit TQuorUIFrameControl(TQuorFormComponent* Aowner);
  ~TQuorUIFrameControl() override;

  // A transition runs.
  bool Busy() const { return FEffecter && FEffecter->Busy(); }
  // Milliseconds, 500 at creation; also passed to an existing effect component.
  int Duration() const { return FDuration; }
  void SetDuration(int Value);
  // Where the running transition is drawn in the window bitmap.
  TRect EffectRect() const { return FEffectRect; }
  TQuorEffectEvent OnInitShowEffect;

  // Starts the show transition (nothing without an Effect or while one runs).
  void DoFrameEffect() override;
  // Stops a running transition; it then ends as usual.
  void StopFrameEffect() override;
  // Draws the running transition's frame into DstBmp, inside cliprect.
  void DrawEffect(TBitmap32& DstBmp, const TRect& Arect, const TRect& cliprect);

  void SetVisible(bool Value) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void NeedPaint();
  void EffectEnded();
  // During a transition in the window bitmap the framework controls inside
  // the frame do not repaint themselves: their repaint hooks are taken away
  // and given back when the transition ends (or does not start), whatever
  // state the window is in then.
  void MuteChildren();
  void UnmuteChildren();

  TQuorTransferEffect* FEffecter = nullptr;
  TRect FEffectRect;
  int FDuration = 500;
  struct MutedHook {
    TControl* Control;
    TNotifyEvent Hook;
  };
  std::vector<MutedHook> FMuted;
};
