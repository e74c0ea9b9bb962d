#pragma once

#include <string>

#include "platform/runtime/Timer.h"
#include "platform/ui/HintWindow.h"

// The small window that shows the hints of a native-frame form's caption: it
// shows 500 ms after it was armed and hides again 1500 ms later.
class TQuorNcHintWnd : public THintWindow {
 public:
  explicit TQuorNcHintWnd(WindowSystem& windows);

  // Arms the hint for pt (screen coordinates; the box is centred under it):
  // a hint showing now goes, the new one shows after the delay.
  void ActivateHint_(TPoint pt, const std::string& AHint);
  void HideHint();
  // Armed and waiting for the show delay.
  bool Pending() const { return FShowTimer.Enabled(); }
  const std::string& HintText() const { return FText; }
  TRect HintRect() const { return FRect; }

  static constexpr int kShowDelay = 500;
  static constexpr int kHideDelay = 1500;

 private:
  void ShowNow();
  TTimer FShowTimer, FHideTimer;
  TRect FRect;
  std::string FText;
};
