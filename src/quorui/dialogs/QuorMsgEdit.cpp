/*
 * Gives a message box's input line the look of its box: the managers are asked from the box at
 * each call, null without one, and the background is one frame of its skin item.
 */
#include "quorui/dialogs/QuorMsgEdit.h"

#include <algorithm>

#include "quorui/controls/QuorSkinLookup.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/dialogs/QuorMsgBox.h"

TQuorMsgEdit::TQuorMsgEdit(TComponent* AOwner, TQuorMsgBox* ABox) : TQuorCustomEdit(AOwner), FBox(ABox) {}

TQuorSkinManager* TQuorMsgEdit::GetSkinManager() const {
  return FBox ? FBox->GetSkinManager() : nullptr;
}

TQuorColorManager* TQuorMsgEdit::GetColorManager() const {
  return FBox ? FBox->ColorManager() : nullptr;
}

// Each test needs a strip long enough for its frame, so the result stays below States: a focused,
// enabled edit gets 4 of five frames and 2 of three, while with two only hover counts.
int TQuorMsgEdit::SkinFrame(int States) {
  const bool active = VirtualDraw() || Focused() || IsMenuShow();
  if (!Enabled() && States == 4) return 3;
  if (States > 4 && active) return 4;
  if (States > 2 && (active || IsMouseDown())) return 2;
  if (States > 1 && IsMouseOver()) return 1;
  return 0;
}

bool TQuorMsgEdit::DrawSkin(TBitmap32& Bmp, const TRect& R, uint8_t AAlpha) {
  TQuorSkinItem* item = FBox ? UsableSkinItemOf(GetSkinManager(), FBox->SkinSet().EditBox) : nullptr;
  if (!item) return false;
  item->SetAlpha(AAlpha);
  DrawBoxFrame(Bmp, *item, R, SkinFrame(std::max<int>(1, item->StateCount)));
  return true;
}
