/*
 * Gathers one skin item's sizes, counts and rectangles into a MenuSkinPart, with the bitmap passed
 * on as a pointer.
 */
#include "quorui/menus/QuorPopupMenuSkin.h"

#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorSkinManager.h"

std::optional<MenuSkinPart> MenuSkinPartOf(TQuorSkinManager* manager, int index) {
  if (!manager || !manager->ValidSkinIndex(index)) return std::nullopt;
  TQuorSkinItem* item = manager->Skins()->GetItem(index);
  MenuSkinPart p;
  p.bmp = item->GetBmp();
  p.defWidth = int(item->DefWidth);
  p.defHeight = int(item->DefHeight);
  p.dpiWidth = item->DPIWidth();
  // A stored count of 0 is read as 1, so the item still has one state and one image, and the loop
  // below yields one rectangle.
  p.states = item->StateCount ? item->StateCount : 1;
  p.images = item->ImgCount ? item->ImgCount : 1;
  p.multiDPI = item->MultiDPI;
  p.split = item->DPISplit();
  p.shadow = item->DPIShadow();
  p.dpiRect = item->GetDPIRect();
  for (int i = 0; i < p.images; ++i) p.imageRects.push_back(item->GetCountDPIRect(i));
  return p;
}
