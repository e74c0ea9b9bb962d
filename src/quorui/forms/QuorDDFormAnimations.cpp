// The layered form's show and hide animations and its shake.
#include <algorithm>
#include <functional>

#include "platform/base/Rounding.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "quorui/core/QuorUIParentControl.h"
#include "quorui/forms/QuorDDForm.h"
#include "quorui/forms/QuorUIFrameControl.h"

void TQuorDDForm::StartShowAnimation() {
  if (!Ready() || Animating() || ShowStyle == TQuorFormShowStyle::FfsNone) return;
  const ShowHideStyleParams& p = LayeredFormShowHideTable()[size_t(ShowStyle)];
  FAnimBounds = FParentForm->BoundsRect();
  // The frames are cut from the finished picture, premultiplied as the window takes it.
  PreparePresent(FFormBmp.BoundsRect());
  const int W = FFormBmp.Width(), H = FFormBmp.Height();
  StartShowHideRuns(*FAnimater, FAnimaterAlpha, p.showMain, p.showAlpha, ShowTime / 1000.0, W, H,
                    [this] { ShowHideEnded(); });
}

void TQuorDDForm::StartHideAnimation() {
  if (!Ready() || Animating()) return;
  ChildEffects(false);
  if (HideStyle == TQuorFormShowStyle::FfsNone) {
    ShowHideEnded();
    return;
  }
  const ShowHideStyleParams& p = LayeredFormShowHideTable()[size_t(HideStyle)];
  FAnimBounds = FParentForm->BoundsRect();
  PreparePresent(FFormBmp.BoundsRect());
  const int W = FFormBmp.Width(), H = FFormBmp.Height();
  StartShowHideRuns(*FAnimater, FAnimaterAlpha, p.hideMain, p.hideAlpha, HideTime / 1000.0, W, H,
                    [this] { ShowHideEnded(); });
}

void TQuorDDForm::ShowHideTick() {
  Window* w = PlatformWindow();
  if (FDestroying || !w) return;
  TQuorFormShowStyle style = Fcloseing ? HideStyle : ShowStyle;
  const ShowHideStyleParams& p = LayeredFormShowHideTable()[size_t(style)];
  const bool alphaRuns = Fcloseing ? p.hideAlpha.present : p.showAlpha.present;
  int v = FAnimater->Value();
  int a = alphaRuns && FAnimaterAlpha ? FAnimaterAlpha->Value() : 100;
  ShowHideFrame f = RenderShowHideFrame(p, FParentForm->Premultiplied({}), FShowHideCache, v, a, FAlpha,
                                        GetValueByDPI(150));
  TPoint at{FAnimBounds.Left + f.windowShift.X + f.offset.X, FAnimBounds.Top + f.windowShift.Y + f.offset.Y};
  if (p.frame == ShowHideFrameKind::Slide) {
    Lock();  // the move is ours: no repaint from it
    FParentForm->SetBounds(at.X, at.Y, FAnimBounds.Width(), FAnimBounds.Height());
    UnLock();
  }
  if (f.pixels) w->Present(*f.pixels, at, nullptr, f.alpha);
}

void TQuorDDForm::ShowHideEnded() {
  if (FDestroying) return;
  if (FAnimaterAlpha && FAnimaterAlpha->Running()) FAnimaterAlpha->Stop(true);
  bool closing = Fcloseing;
  const bool firstShowing = FFirstHaveShowStyle;
  FFirstHaveShowStyle = false;
  // Every style ends with the window where it belongs, at its own size.
  if (FParentForm->BoundsRect() != FAnimBounds && !FAnimBounds.IsEmpty()) {
    Lock();
    FParentForm->SetBoundsRect(FAnimBounds);
    UnLock();
  }
  if (closing) {
    // Closed from the loop, not from inside the animation's own notification:
    // closing may free the form, and with it this component and the animation.
    Fcloseing = false;
    PostMessage(FParentForm->Handle(), WM_CLOSE, 0, 0);
    return;
  }
  RePaintForm();
  // The finished picture takes the last frame's place at once, as the frames did.
  if (FPendingFull) {
    FPendingFull = false;
    FPendingUpdate.Clear();
    RefreshDirectFormNow();
  }
  // The window is on the screen at last: its children's transitions may run.
  if (firstShowing) ChildEffects(true);
}

void TQuorDDForm::ChildEffects(bool start) {
  std::function<void(TWinControl*)> walk = [&](TWinControl* parent) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
      TControl* c = parent->Controls(i);
      if (!c->Visible()) continue;
      if (auto* f = dynamic_cast<TQuorUIBaseFrameControl*>(c)) {
        if (f->Effect() == TQuorEffect::FfeNone) continue;
        if (!start) {
          f->StopFrameEffect();
          continue;
        }
        if (f->OnBeforeDraw) f->OnBeforeDraw(f, &FFormBmp);
        f->DoFrameEffect();
        if (f->OnAfterDraw) f->OnAfterDraw(f, &FFormBmp);
      } else if (auto* p = dynamic_cast<TQuorUIParentControl*>(c); p && p->Effect() != TQuorEffect::FfeNone) {
        if (!start) {
          p->StopEffect();
          continue;
        }
        p->OnEffectPaint = [this](TObject* s) { EffectPaint(s); };
        p->ShowEffect();
      } else if (auto* frame = dynamic_cast<TQuorDDFrame*>(c)) {
        walk(frame);  // the client frame holds the form's controls
      }
    }
  };
  if (FParentForm) walk(FParentForm);
}

void TQuorDDForm::Shake() {
  if (!FParentForm || Animating()) return;
  FShake.Start(FParentForm->Left(), [this](int Left) {
    Lock();  // the move is ours: no repaint from it
    FParentForm->SetLeft(Left);
    UnLock();
  });
}
