/*
 * Applies changed strip settings and skin items to the owning page control, skipping values that
 * stay the same, and scales stored sizes when they are read.
 */
#include "quorui/pages/QuorTabSetting.h"

#include "quorui/pages/QuorPageControl.h"
#include "quorui/pages/QuorTabControl.h"

void TQuorPageControlSkinSet::Store(TQuorSkinOrder& Field, TQuorSkinOrder Value) {
  if (Field == Value) return;
  Field = Value;
  if (FOwner) FOwner->UpdateControlCanvas();
}

int TQuorTabSetting::Scaled(int Value) const {
  const double f = FOwner ? FOwner->GetDfactor() : 1.0;
  // Sizes grow but do not shrink: 30 becomes 45 at factor 1.5 and stays 30 at 0.8.
  return f > 1 ? RoundScaled(Value, f) : Value;
}

void TQuorTabSetting::Repaint() {
  if (FOwner) FOwner->UpdateControlCanvas();
}

void TQuorTabSetting::SetTabSize(int Value) {
  if (FTabSize == Value) return;
  FTabSize = Value;
  if (!FOwner) return;
  if (TQuorTabControl* strip = FOwner->TabControl()) {
    const bool side = FOwner->TabPosition() == TpLeft || FOwner->TabPosition() == TpRight;
    if (FOwner->ShowTab()) {
      if (side)
        strip->SetWidth(TabSize());
      else
        strip->SetHeight(TabSize());
    }
  }
  // Runs after the strip has its new thickness, since the pages take the room beside it.
  FOwner->LayoutPages();
  FOwner->UpdateControlCanvas();
}

void TQuorTabSetting::SetTabAlpha(uint8_t Value) {
  if (FTabAlpha == Value) return;
  FTabAlpha = Value;
  if (!FOwner) return;
  if (TQuorTabControl* strip = FOwner->TabControl()) strip->SetAlpha(Value);
  FOwner->UpdateControlCanvas();
}
