/*
 * Shows a hint through two one-shot timers: arming stores text and box and starts the show timer,
 * whose handler opens the window and starts the hide timer. Arming again or hiding stops both, so
 * no old timer can act on a newer hint.
 */
#include "quorui/forms/QuorNcHintWnd.h"

TQuorNcHintWnd::TQuorNcHintWnd(WindowSystem& windows) : THintWindow(windows) {
  Color = TColor(0xE1FFFF);
  FShowTimer.SetEnabled(false);
  FHideTimer.SetEnabled(false);
  FShowTimer.SetInterval(kShowDelay);
  FHideTimer.SetInterval(kHideDelay);
  FShowTimer.OnTimer = [this] { ShowNow(); };
  FHideTimer.OnTimer = [this] { HideHint(); };
}

void TQuorNcHintWnd::ActivateHint_(TPoint pt, const std::string& AHint) {
  FShowTimer.SetEnabled(false);
  FHideTimer.SetEnabled(false);
  if (Visible()) ReleaseHandle();
  TRect r = CalcHintRect(100, AHint);
  r = {pt.X, pt.Y, pt.X + r.Width(), pt.Y + r.Height()};
  // Shifts the box left by half its width: pt.X 100 and width 80 give 60 to 140.
  const int half = r.Width() / 2;
  FRect = {r.Left - half, r.Top, r.Right - half, r.Bottom};
  FText = AHint;
  FShowTimer.SetEnabled(true);
}

void TQuorNcHintWnd::ShowNow() {
  FShowTimer.SetEnabled(false);
  ActivateHint(FRect, FText);
  FHideTimer.SetEnabled(true);
}

void TQuorNcHintWnd::HideHint() {
  FShowTimer.SetEnabled(false);
  FHideTimer.SetEnabled(false);
  if (Visible()) ReleaseHandle();
}
