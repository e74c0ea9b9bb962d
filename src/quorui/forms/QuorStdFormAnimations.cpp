// The native-frame form's show and hide animations, shake, docking and full screen.
#include <algorithm>
#include <functional>

#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "quorui/core/QuorUIControlBase.h"
#include "quorui/core/QuorUIParentControl.h"
#include "quorui/forms/QuorStdForm.h"
#include "quorui/forms/QuorStdShowHideTable.h"
#include "quorui/motion/QuorShowHideStyles.h"

// --- Snapshot --------------------------------------------------------------------

void TQuorStdForm::TakeSnapShot() {
  if (!FParentForm) return;
  const StdFrame f = Frame();
  FSnapShot.SetSize(f.width, f.height);
  FSnapShot.Clear(0);
  FSnapShot.ResetClipRect();
  PaintNonClient();
  PaintClientBack();
  FSnapShot.CopyRect(0, 0, FBackNC, FBackNC.BoundsRect());
  const TRect client = f.Client();
  FSnapShot.CopyRect(client.Left, client.Top, FBackClient, FBackClient.BoundsRect());
  // The controls as they draw themselves; a control that cannot (another
  // program's window) leaves the client background, white by default, there.
  for (int i = 0; i < FParentForm->ControlCount(); ++i) {
    TControl* c = FParentForm->Controls(i);
    if (!c->Visible()) continue;
    TRect r;
    if (!IntersectRect(r, client, c->BoundsRect())) continue;
    DoBeforeCtrlSnapShot(c, &FSnapShot);
    c->PaintTo(FSnapShot, {c->Left(), c->Top()}, r);
    DoAfterCtrlSnapShot(c, &FSnapShot);
  }
  // The window is opaque: so is its picture.
  for (int y = 0; y < FSnapShot.Height(); ++y) {
    TColor32* row = FSnapShot.ScanLine(y);
    for (int x = 0; x < FSnapShot.Width(); ++x) row[x] |= 0xFF000000u;
  }
}

// --- Show and hide ---------------------------------------------------------------

void TQuorStdForm::StartShowAnimation() {
  if (!Ready() || FAnimater->Running() || ShowStyle == TQuorFormShowStyle::FfsNone) return;
  FClosing = FHiding = false;
  const ShowHideStyleParams& p = StdFormShowHideTable()[size_t(ShowStyle)];
  FAnimBounds = FParentForm->BoundsRect();
  TakeSnapShot();
  FLayered = true;
  const int W = FSnapShot.Width(), H = FSnapShot.Height();
  StartShowHideRuns(*FAnimater, FAnimaterAlpha, p.showMain, p.showAlpha, ShowTime / 1000.0, W, H,
                    [this] { ShowHideEnded(); });
}

void TQuorStdForm::StartHideAnimation(bool closing) {
  if (!Ready() || FAnimater->Running()) return;
  FClosing = closing;
  FHiding = !closing;
  if (HideStyle == TQuorFormShowStyle::FfsNone) {
    ShowHideEnded();
    return;
  }
  // Ending the program's main form: the engine tells the end when its thread stops.
  AppExiting = closing && IsMainForm();
  const ShowHideStyleParams& p = StdFormShowHideTable()[size_t(HideStyle)];
  FAnimBounds = FParentForm->BoundsRect();
  TakeSnapShot();
  FLayered = true;
  const int W = FSnapShot.Width(), H = FSnapShot.Height();
  StartShowHideRuns(*FAnimater, FAnimaterAlpha, p.hideMain, p.hideAlpha, HideTime / 1000.0, W, H,
                    [this] { ShowHideEnded(); });
}

void TQuorStdForm::ShowHideTick() {
  Window* w = FParentForm ? FParentForm->PlatformWindow() : nullptr;
  if (FDestroying || !w || FSnapShot.Empty()) return;
  const bool hiding = FClosing || FHiding;
  const TQuorFormShowStyle style = hiding ? HideStyle : ShowStyle;
  const ShowHideStyleParams& p = StdFormShowHideTable()[size_t(style)];
  const bool alphaRuns = hiding ? p.hideAlpha.present : p.showAlpha.present;
  const int v = FAnimater->Value();
  const int a = alphaRuns && FAnimaterAlpha ? FAnimaterAlpha->Value() : 100;
  const uint8_t alpha = FParentForm->AlphaBlend() ? FParentForm->AlphaBlendValue() : 255;
  ShowHideFrame f = RenderShowHideFrame(p, FSnapShot, FShowHideCache, v, a, alpha, GetValueByDPI(150));
  const TPoint at{FAnimBounds.Left + f.windowShift.X + f.offset.X,
                  FAnimBounds.Top + f.windowShift.Y + f.offset.Y};
  if (f.pixels) w->Present(*f.pixels, at, nullptr, f.alpha);
}

void TQuorStdForm::ShowHideEnded() {
  if (FDestroying) return;
  if (FAnimaterAlpha && FAnimaterAlpha->Running()) FAnimaterAlpha->Stop(true);
  EndLayered();
  if (FClosing) {
    // Closed from the loop, not inside the animation's own notification: the
    // close may free the form, and this component and its animation with it.
    FClosing = false;
    PostMessage(FParentForm->Handle(), WM_CLOSE, 0, 0);
    return;
  }
  if (FHiding) {
    FHiding = false;
    FParentForm->Hide();
    return;
  }
  RePaintForm();
}

void TQuorStdForm::EndLayered() {
  // Back to the plain window at its own place and size, so that a form shown
  // again after a hide is whole.
  FLayered = false;
  FSnapShot.SetSize(0, 0);
  FShowHideCache.SetSize(0, 0);
  if (!FAnimBounds.IsEmpty() && FParentForm->BoundsRect() != FAnimBounds)
    FParentForm->SetBoundsRect(FAnimBounds);
  FBackNC.SetSize(0, 0);
  FBackClient.SetSize(0, 0);
}

// --- Shake -------------------------------------------------------------------------

void TQuorStdForm::Shake() {
  if (!FParentForm || FAnimater->Running() || Shaking()) return;
  // An ended shake is released here, never inside its own end notification.
  FFlashAnimater = std::make_unique<TQuorUIIntegerAnimation>();
  FFlashAnimater->OnTick = [this](TQuorUIAnimation* a) {
    if (!FDestroying) FParentForm->SetLeft(static_cast<TQuorUIIntegerAnimation*>(a)->Value());
  };
  ConfigureShakeAnimation(*FFlashAnimater, FParentForm->Left());
  FFlashAnimater->Start();
}

// --- Docking -----------------------------------------------------------------------

bool TQuorStdForm::IsMainForm() const {
  return Application && Application->MainForm() == FParentForm;
}

bool TQuorStdForm::Docked() const {
  return FDockCtrl && FDockCtrl->DockState() == TQuorUIDockState::FdkDocked;
}

void TQuorStdForm::CheckDockTarget() {
  if (!Application || IsMainForm() || FAutoUnDock || FDblClick) return;
  TCustomForm* main = Application->MainForm();
  if (!main) return;
  const TRect mine = FParentForm->BoundsRect();
  for (int i = 0; i < main->ComponentCount(); ++i) {
    auto* p = dynamic_cast<TQuorUIParentControl*>(main->Components(i));
    if (!p || !p->Visible() || !p->DockSite) continue;
    const TPoint at =
        p->Parent() ? p->Parent()->ClientToScreen({p->Left(), p->Top()}) : TPoint{p->Left(), p->Top()};
    const TRect r{at.X, at.Y, at.X + p->Width(), at.Y + p->Height()};
    TRect o;
    const bool over = IntersectRect(o, r, mine) &&
                      (int64_t(o.Width()) * o.Height() * 2 > int64_t(r.Width()) * r.Height() ||
                       int64_t(o.Width()) * o.Height() * 2 > int64_t(mine.Width()) * mine.Height());
    if (over) {
      if (FDockCtrl && FDockCtrl != p) FDockCtrl->SetDockState(TQuorUIDockState::FdkNone);
      FDockCtrl = p;
      if (p->DockState() == TQuorUIDockState::FdkNone) p->SetDockState(TQuorUIDockState::FdkDockIng);
      return;
    }
    if (p->DockState() == TQuorUIDockState::FdkDockIng) {
      p->SetDockState(TQuorUIDockState::FdkNone);
      if (FDockCtrl == p) FDockCtrl = nullptr;
    }
  }
}

void TQuorStdForm::TryDock() {
  FDockDragging = false;
  FParentForm->SetAlphaBlendValue(255);
  FParentForm->SetAlphaBlend(false);
  if (!FDockCtrl || FDockCtrl->DockState() != TQuorUIDockState::FdkDockIng) return;
  bool accept = true;
  if (OnDockForm) OnDockForm(this, FDockCtrl, accept);
  if (!accept) {
    FDockCtrl->SetDockState(TQuorUIDockState::FdkNone);
    FDockCtrl = nullptr;
    return;
  }
  FOldFormBtns = FFormBtns;
  FFormBtns = {TQuorUIFormBtn::BbiClose};
  FDockCtrl->SetDockState(TQuorUIDockState::FdkDocked);
  FDockCtrl->SetDockedForm(this);
  FDockBounds = FParentForm->BoundsRect();
  // Placed over its dock site; the window stays a window of its own.
  const TPoint at = FDockCtrl->ClientToScreen({0, 0});
  FParentForm->SetBounds(at.X, at.Y, FDockCtrl->Width(), FDockCtrl->Height());
  FParentForm->Show();
  RePaintForm();
}

void TQuorStdForm::UnDockForm(const TRect& ARect) {
  if (!Docked()) return;
  FDockCtrl->SetDockState(TQuorUIDockState::FdkNone);
  FDockCtrl->SetDockedForm(nullptr);
  FDockCtrl = nullptr;
  FFormBtns = FOldFormBtns;
  const TRect to = ARect.IsEmpty() ? FDockBounds : ARect;
  FParentForm->SetBoundsRect(to);
  RePaintForm();
}

// --- Full screen -------------------------------------------------------------------

void TQuorStdForm::SetFullScreen(bool value) {
  if (value == FFullScreen || !FParentForm) return;
  FFullScreen = value;
  if (value) {
    FFullScreenOld = FParentForm->BoundsRect();
    TRect screen{0, 0, 0, 0};
    if (Application) screen = Application->Windows().MonitorFromRect(FFullScreenOld).bounds;
    FParentForm->SetBoundsRect(screen);
  } else {
    FParentForm->SetBoundsRect(FFullScreenOld);
  }
  RePaintForm();
}
