#include "quorui/controls/QuorSavedHint.h"

#include "platform/ui/Messages.h"

void SavedHint::Update(TControl& Control, bool Cut) {
  if (Cut && !FHint) {
    FHint = Control.Hint();
    FShowHint = Control.ShowHint();
    Control.SetHint(Control.Caption());
    Control.SetShowHint(true);
  } else if (!Cut && FHint) {
    Restore(Control);
  }
}

void SavedHint::Restore(TControl& Control) {
  if (!FHint) return;
  Control.SetHint(*FHint);
  Control.SetShowHint(FShowHint);
  FHint.reset();
}

void FitControl(TControl& Control, int W, int H) {
  if (W > 0 && H > 0) Control.SetBounds(Control.Left(), Control.Top(), W, H);
}

void NotifyChanged(TControl& Control) { Control.Perform(CM_CHANGED, 0, LPARAM(&Control)); }
