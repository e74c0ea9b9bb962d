#include "quorui/controls/QuorSkinLookup.h"

#include <algorithm>

#include "platform/gfx/Bitmap32.h"
#include "quorui/draw/QuorUIBlit.h"

#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorSkinManager.h"

TQuorSkinItem* UsableSkinItemOf(TQuorSkinManager* Manager, int Index) {
  if (!Manager || !Manager->ValidSkinIndex(Index)) return nullptr;
  TQuorSkinItem* item = Manager->Skins()->GetItem(Index);
  if (!item) return nullptr;
  const TBitmap32* bmp = item->GetBmp();
  return bmp && !bmp->Empty() ? item : nullptr;
}

void DrawGlyphStripCell(TBitmap32& Dst, const TBitmap32& Strip, const TRect& R, int Cell, uint8_t Alpha) {
  if (Strip.Empty()) return;
  TBitmap32 s(Strip);
  s.DrawMode = dmBlend;
  s.CombineMode = cmMerge;
  s.MasterAlpha = Alpha;
  DrawStateFrame32(Dst, s, std::max(1, Strip.Height()), R, Cell);
}
