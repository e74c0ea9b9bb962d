/*
 * Forwards item lookups and factor changes to a skin manager, turning a null manager into a null
 * result or no action.
 */
#include "quorui/forms/QuorFormSkinAccess.h"

#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorSkinManager.h"

TQuorSkinItem* FormSkinItem(TQuorSkinManager* manager, int index) {
  if (!manager || !manager->ValidSkinIndex(index)) return nullptr;
  return manager->Skins()->GetItem(index);
}

void SetSkinManagerDfactor(TQuorSkinManager* manager, double factor) {
  if (manager) manager->SetDfactor(factor);
}
