/*
 * Setting a caption-button hint to a new text stores it before raising the manager's change event,
 * so a handler already reads the new hint; the edit-menu and message-box captions change without
 * any event.
 */
#include "quorui/core/QuorCaptionHintManager.h"

void TFormBtnHint::Store(std::string& field, const std::string& value) {
  if (field == value) return;
  field = value;
  if (FManager) FManager->FormBtnHintChanged();
}

TQuorCaptionHintManager::TQuorCaptionHintManager(TComponent* AOwner)
    : TComponent(AOwner),
      FFormBtnHintSet(std::make_unique<TFormBtnHint>(this)),
      FEditCaptionSet(std::make_unique<TQuorEditMenuCaptionSet>()),
      FBtnCaptionSet(std::make_unique<TQuorBtnCaptionSet>()) {}

TQuorCaptionHintManager::~TQuorCaptionHintManager() {
  // Holders drop their reference while the manager is still whole.
  Destroying();
}

void TQuorCaptionHintManager::FormBtnHintChanged() {
  if (OnFormBtnHintChange) OnFormBtnHintChange(this);
}
