#include "quorui/core/QuorCaptionHintManager.h"

void TFormBtnHint::Store(std::string& field, const std::string& value) {
  if (field == value) return;
  field = value;
  if (FManager) FManager->FormBtnHintChanged();
}

TQuorCaptionHintManager::TQuorCaptionHintManager()
    : FFormBtnHintSet(std::make_unique<TFormBtnHint>(this)),
      FEditCaptionSet(std::make_unique<TQuorEditMenuCaptionSet>()),
      FBtnCaptionSet(std::make_unique<TQuorBtnCaptionSet>()) {}

void TQuorCaptionHintManager::FormBtnHintChanged() {
  if (OnFormBtnHintChange) OnFormBtnHintChange(this);
}
