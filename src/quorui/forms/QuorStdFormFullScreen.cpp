// The native-frame form filling its monitor, and back to where it was.
#include "platform/ui/Application.h"
#include "quorui/forms/QuorStdForm.h"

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
