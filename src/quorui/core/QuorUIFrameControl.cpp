/*
 * Runs a transition between two pictures of a frame and returns the frame to normal drawing
 * afterwards. DoFrameEffect renders the content, hands both bitmaps to an effecter made on first
 * use, and starts it either in the form's direct drawing or over the frame's own client area.
 * While it runs, NeedPaint asks the form to paint the frame and DrawEffect draws the current step.
 * EffectEnded then clears the effect.
 */
#include "quorui/core/QuorUIFrameControl.h"

#include "quorui/core/QuorFormComponent.h"

TQuorUIFrameControl::TQuorUIFrameControl(TQuorFormComponent* Aowner) : TQuorUIBaseFrameControl(Aowner) {}

TQuorUIFrameControl::~TQuorUIFrameControl() {
  // Sets csDestroying first, so an end reported while the effecter is being deleted makes
  // EffectEnded return at once.
  Destroying();
  // Stops a running transition without its end.
  delete FEffecter;
  FEffecter = nullptr;
}

void TQuorUIFrameControl::SetDuration(int Value) {
  FDuration = Value;
  if (FEffecter) FEffecter->SetDuration(Value);
}

void TQuorUIFrameControl::Notification(TComponent* AComponent, TOperation Operation) {
  TQuorUIBaseFrameControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FEffecter) FEffecter = nullptr;
}

void TQuorUIFrameControl::DoFrameEffect() {
  // A call during a running transition is dropped, not queued.
  if (Effect() == TQuorEffect::FfeNone || Busy()) return;
  PaintBuffer();
  GetContentBmp();
  if (!FEffecter) {
    FEffecter = new TQuorTransferEffect(this);
    FEffecter->OnEnd = [this](TQuorTransferEffect*) { EffectEnded(); };
    FEffecter->OnNeedPaint = [this](TQuorTransferEffect*) { NeedPaint(); };
    FEffecter->SetStep(4);
    FEffecter->SetDuration(FDuration);
  }
  FEffecter->SetStyle(Effect());
  if (OnInitShowEffect) {
    TQuorTransferEffect* effecter = FEffecter;
    OnInitShowEffect(this, effecter);
    // Another component handed in is used from now on; it keeps its owner.
    if (effecter && effecter != FEffecter) {
      FEffecter = effecter;
      FEffecter->FreeNotification(this);
    }
  }
  if (DDForm && DDForm->IsDirectUI) {
    // With an empty rectangle nothing is started, so no end will come and the effect stays set.
    FEffectRect = GetFrameRect();
    if (!FEffectRect.IsEmpty())
      FEffecter->ExecuteDirectUI(DDForm, BmpContent(), BmpPrv(), FEffectRect);
    return;
  }
  if (BmpPrv()) BmpPrv()->DrawMode = dmOpaque;
  BmpContent()->DrawMode = dmOpaque;
  // The transition covers the frame's own place in its parent's window.
  FEffecter->Execute(this, BmpContent(), BmpPrv(), ClientRect(), false);
}

void TQuorUIFrameControl::StopFrameEffect() {
  if (Busy()) FEffecter->Stop();
}

void TQuorUIFrameControl::DrawEffect(TBitmap32* DstBmp, const TRect& Arect, const TRect& cliprect) {
  (void)Arect;
  if (!DstBmp || DstBmp->Empty()) return;
  TClipRectGuard guard(*DstBmp);
  TRect clip;
  IntersectRect(clip, DstBmp->ClipRect(), cliprect);
  DstBmp->SetClipRect(clip);
  if (Busy() && !clip.IsEmpty()) FEffecter->DoDirectPaint(*DstBmp, clip, Alpha());
}

void TQuorUIFrameControl::SetVisible(bool Value) {
  TQuorUIBaseFrameControl::SetVisible(Value);
  if (!Visible()) StopFrameEffect();
}

void TQuorUIFrameControl::NeedPaint() {
  if (Visible() && DDForm) DDForm->DoFramePaint(this);
}

void TQuorUIFrameControl::EffectEnded() {
  if (ComponentState() & csDestroying) return;
  const bool direct = DDForm && DDForm->IsDirectUI;
  if (!direct) {
    if (DDForm) DDForm->Lock();
    Show();
    if (DDForm) DDForm->UnLock();
    // The shape effects leave parts of the window to be painted again.
    if (DDForm && Effect() > TQuorEffect::FfeFade) DDForm->RePaintForm();
  }
  // Cleared only after the shape test above has read Effect(), but before the direct repaint
  // below, because DrawChildrenTo skips a control whose effect is still set.
  SetEffect(TQuorEffect::FfeNone);
  if (direct) {
    DDForm->RePaintForm();
  }
}
