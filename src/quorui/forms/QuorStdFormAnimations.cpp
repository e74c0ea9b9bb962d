// The native-frame form's show and hide animations and its shake.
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
  if (!FParentForm || FAnimater->Running()) return;
  FShake.Start(FParentForm->Left(), [this](int Left) {
    if (!FDestroying) FParentForm->SetLeft(Left);
  });
}
