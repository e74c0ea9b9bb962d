/*
 * Builds skin items from generated strips whose cells lie side by side in one row. With W = 10, 2
 * states and 3 images the strip is 60 wide, and cell 4 fills x = 40 up to 50.
 */
#include "TestSkins.h"

#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorSkinManager.h"

TestSkins::TestSkins() : FManager(new TQuorSkinManager) {}
TestSkins::~TestSkins() { delete FManager; }

int TestSkins::AddStrip(int W, int H, int States, int Images) {
  TQuorSkinItem* item = FManager->Skins()->Add();
  TBitmap32 strip(W * States * Images, H);
  for (int k = 0; k < States * Images; ++k) strip.FillRect(k * W, 0, (k + 1) * W, H, CellColor(k));
  item->StateCount = uint8_t(States);
  item->ImgCount = uint8_t(Images);
  item->DefWidth = uint32_t(W);
  item->DefHeight = uint32_t(H);
  item->SetBmp(strip);
  return FManager->Skins()->Count() - 1;
}

TQuorSkinItem* TestSkins::Item(int Index) const { return FManager->Skins()->GetItem(Index); }
