// The open message box on its window: whole pictures, and the frames of the
// show and hide styles.
#include "platform/base/Rounding.h"
#include "platform/ui/Messages.h"
#include "quorui/dialogs/QuorMsgBox.h"
#include "quorui/dialogs/QuorMsgForm.h"
#include "quorui/dialogs/QuorMsgShowHideTable.h"

void TQuorMsgBox::UpdateWindow(TMsgCall& C) {
  // While a style runs its frames own the window.
  if (C.Main && C.Main->Running()) return;
  PaintCall(C);
  Present(C);
}

void TQuorMsgBox::Present(TMsgCall& C) {
  if (!C.Host || C.FormBmp.Empty()) return;
  Window& w = C.Host->WindowNeeded();
  // The bitmap is premultiplied and carries Alpha in its body already.
  w.Present(C.FormBmp, {C.Host->Left(), C.Host->Top()}, nullptr, 255);
}

void TQuorMsgBox::StartStyle(TMsgCall& C, bool Show) {
  if (!C.Host || (C.Main && C.Main->Running())) return;
  const TQuorFormShowStyle style = Show ? ShowStyle : HideStyle;
  const ShowHideStyleParams& p = MsgBoxShowHideTable()[size_t(style)];
  C.Closing = !Show;
  C.AnimBounds = C.Host->BoundsRect();
  if (Show) PaintCall(C);
  const int W = C.FormBmp.Width(), H = C.FormBmp.Height();
  const double seconds = (Show ? ShowTime : HideTime) / 1000.0;
  const ShowHideRun& alpha = Show ? p.showAlpha : p.hideAlpha;
  if (!C.Main) C.Main = std::make_unique<TQuorUIIntegerAnimation>();
  ConfigureShowHideRun(*C.Main, Show ? p.showMain : p.hideMain, seconds, W, H);
  // A fade with no time left (a zoom of 100 ms or less) would hold the box
  // at its first opacity, invisible when showing: it is left out.
  C.AlphaRuns = alpha.present && seconds + alpha.durationDelta > 0;
  if (C.AlphaRuns) {
    if (!C.AlphaAnim) C.AlphaAnim = std::make_unique<TQuorUIIntegerAnimation>();
    ConfigureShowHideRun(*C.AlphaAnim, alpha, seconds, W, H);
  }
  TMsgCall* call = &C;
  C.Main->OnTick = [this, call](TQuorUIAnimation*) { StyleTick(*call); };
  C.Main->OnEnd = [this, call](TQuorUIAnimation*) { StyleEnded(*call); };
  C.Main->Start();
  if (C.AlphaRuns) C.AlphaAnim->Start();
}

void TQuorMsgBox::StyleTick(TMsgCall& C) {
  Window* w = C.Host ? C.Host->PlatformWindow() : nullptr;
  if (!w) return;
  const TQuorFormShowStyle style = C.Closing ? HideStyle : ShowStyle;
  const ShowHideStyleParams& p = MsgBoxShowHideTable()[size_t(style)];
  const int v = C.Main->Value(), a = C.AlphaRuns ? C.AlphaAnim->Value() : 100;
  const int slide = int(Round(GetDFactor() * 150));
  // Alpha is in the bitmap's body already: the frames add only the style's own fade.
  const ShowHideFrame f = RenderShowHideFrame(p, C.FormBmp, C.Cache, v, a, 255, slide);
  const TRect& b = C.AnimBounds;
  const TPoint at{b.Left + f.windowShift.X + f.offset.X, b.Top + f.windowShift.Y + f.offset.Y};
  if (p.frame == ShowHideFrameKind::Slide) C.Host->SetBounds(at.X, at.Y, b.Width(), b.Height());
  if (f.pixels) w->Present(*f.pixels, at, nullptr, f.alpha);
}

void TQuorMsgBox::StyleEnded(TMsgCall& C) {
  if (C.AlphaRuns && C.AlphaAnim->Running()) C.AlphaAnim->Stop(true);
  // Every style ends with the window where it belongs.
  if (C.Host && C.Host->BoundsRect() != C.AnimBounds && !C.AnimBounds.IsEmpty())
    C.Host->SetBoundsRect(C.AnimBounds);
  if (C.Closing) {
    // Closed from the loop, not from inside the animation's own notification.
    C.Closing = false;
    if (C.Host) PostMessage(C.Host->Handle(), WM_CLOSE, 0, 0);
    return;
  }
  // The finished picture, whatever the last frame showed (a fade cut short, a zoom).
  PaintCall(C);
  Present(C);
}
