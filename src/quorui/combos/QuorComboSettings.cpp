/*
 * Stores a combo box's margin, skin and list settings and tells the owning combo when one changes.
 * Setters that pass through the store helpers ignore an unchanged value; otherwise they repaint
 * the box or refresh the list. Sizes stay unscaled in the fields and are multiplied by the owner's
 * factor when read.
 */
#include "quorui/combos/QuorComboSettings.h"

#include "platform/base/Rounding.h"
#include "quorui/combos/QuorComboBox.h"

double TQuorComboBoxMarginSet::Dfactor() const {
  return FOwner ? FOwner->GetDfactor() : 1.0;
}

// A factor of 1.5 turns 2 into 3; factors of 1 or less leave the value alone.
int TQuorComboBoxMarginSet::Scaled(int v) const {
  const double f = Dfactor();
  return f > 1 ? int(Round(v * f)) : v;
}

void TQuorComboBoxMarginSet::Store(int& field, int v) {
  if (field == v) return;
  field = v;
  if (FOwner) FOwner->UpdateControlCanvas();
}

TQuorComboBoxSkinSet::TQuorComboBoxSkinSet(TQuorComboBox* AOwner)
    : TQuorBaseSkinSet(AOwner), FCombo(AOwner), FPopup(AOwner) {}

void TQuorComboBoxSkinSet::StoreBox(TQuorSkinOrder& field, TQuorSkinOrder v) {
  if (field == v) return;
  field = v;
  if (FCombo) FCombo->UpdateControlCanvas();
}

void TQuorComboBoxSkinSet::StoreList(TQuorSkinOrder& field, TQuorSkinOrder v) {
  if (field == v) return;
  field = v;
  if (FCombo && FCombo->FormShowing()) FCombo->RefreshListForm();
}

double TQuorComboBoxSetting::FormRound() const {
  const double f = FOwner ? FOwner->GetDfactor() : 1.0;
  return f > 1 ? FFormRound * f : FFormRound;
}

int TQuorComboBoxSetting::ShadowWidth() const {
  const double f = FOwner ? FOwner->GetDfactor() : 1.0;
  return f > 1 ? int(Round(FShadowWidth * f)) : FShadowWidth;
}

template <class T>
void TQuorComboBoxSetting::StoreAndRefresh(T& field, T v) {
  if (field == v) return;
  field = v;
  if (FOwner && FOwner->FormShowing()) FOwner->RefreshListForm();
}

// The header's inline setters need these instantiations to link; a new field type needs another.
template void TQuorComboBoxSetting::StoreAndRefresh(int&, int);
template void TQuorComboBoxSetting::StoreAndRefresh(uint8_t&, uint8_t);
template void TQuorComboBoxSetting::StoreAndRefresh(bool&, bool);
