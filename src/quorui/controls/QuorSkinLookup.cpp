#include "quorui/controls/QuorSkinLookup.h"

#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorSkinManager.h"

TQuorSkinItem* UsableSkinItemOf(TQuorSkinManager* Manager, int Index) {
  if (!Manager || !Manager->ValidSkinIndex(Index)) return nullptr;
  TQuorSkinItem* item = Manager->Skins()->GetItem(Index);
  if (!item) return nullptr;
  const TBitmap32* bmp = item->GetBmp();
  return bmp && !bmp->Empty() ? item : nullptr;
}
