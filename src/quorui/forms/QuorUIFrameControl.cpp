#include "quorui/forms/QuorUIFrameControl.h"

#include "quorui/core/QuorFormComponent.h"
#include "quorui/core/QuorUIControlBase.h"

namespace {

// Every framework control inside parent, at any depth.
template <class F>
void ForEachFrameworkControl(const TWinControl& parent, const F& f) {
  for (int i = 0; i < parent.ControlCount(); ++i) {
    TControl* c = parent.Controls(i);
    if (auto* q = dynamic_cast<QuorUIControl*>(c)) f(*q);
    if (auto* w = dynamic_cast<TWinControl*>(c)) ForEachFrameworkControl(*w, f);
  }
}

}  // namespace

TQuorUIFrameControl::TQuorUIFrameControl(TQuorFormComponent* Aowner) : TQuorUIBaseFrameControl(Aowner) {}

TQuorUIFrameControl::~TQuorUIFrameControl() {
  Destroying();
  // Frees its own effect component, which stops a running transition without
  // its end. One handed in by OnInitShowEffect belongs to someone else: its
  // run for this frame is stopped (the end finds the frame going) and it is left.
  if (FEffecter && FEffecter->Owner() == this) {
    delete FEffecter;
  } else if (FEffecter) {
    FEffecter->RemoveFreeNotification(this);
    FEffecter->Stop();
  }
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
    MuteChildren();
    FEffectRect = GetFrameRect();
    if (!FEffectRect.IsEmpty()) FEffecter->ExecuteDirectUI(DDForm, BmpContent(), BmpPrv(), FEffectRect);
    if (!Busy()) UnmuteChildren();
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

void TQuorUIFrameControl::DrawEffect(TBitmap32& DstBmp, const TRect& Arect, const TRect& cliprect) {
  (void)Arect;
  if (DstBmp.Empty()) return;
  ClipRectGuard guard(DstBmp);
  TRect clip;
  IntersectRect(clip, DstBmp.ClipRect(), cliprect);
  DstBmp.SetClipRect(clip);
  if (Busy() && !clip.IsEmpty()) FEffecter->DoDirectPaint(DstBmp, clip, Alpha());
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
  SetEffect(TQuorEffect::FfeNone);
  if (direct) {
    UnmuteChildren();
    DDForm->RePaintForm();
  }
}

void TQuorUIFrameControl::MuteChildren() {
  ForEachFrameworkControl(*this, [this](QuorUIControl& q) {
    TNotifyEvent& hook = q.NeedPaintEvent();
    if (!hook) return;
    FMuted.push_back({q.AsControl(), std::move(hook)});
    hook = nullptr;
  });
}

void TQuorUIFrameControl::UnmuteChildren() {
  // Walked again rather than kept: a control freed meanwhile is not touched.
  ForEachFrameworkControl(*this, [this](QuorUIControl& q) {
    for (MutedHook& m : FMuted)
      if (m.Control == q.AsControl()) {
        TNotifyEvent& hook = q.NeedPaintEvent();
        if (!hook) hook = std::move(m.Hook);  // one hooked anew meanwhile keeps its new hook
        break;
      }
  });
  FMuted.clear();
}
