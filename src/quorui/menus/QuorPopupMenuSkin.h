#pragma once

#include <optional>
#include <vector>

#include "platform/base/Geometry.h"
#include "quorui/draw/QuorUITypes.h"

class TBitmap32;
class TQuorSkinManager;

// What the menu draws of one skin item, read in a unit of its own so that the
// menu's drawing needs no skin-manager header.
struct MenuSkinPart {
  TBitmap32* bmp = nullptr;
  int defWidth = 0, defHeight = 0, dpiWidth = 0;
  int states = 1, images = 1;
  bool multiDPI = false;
  TQuorUIRect split, shadow;  // at the current DPI
  TRect dpiRect;              // the item's block at the current DPI
  std::vector<TRect> imageRects;
};

// The skin item at index of the manager; nothing for no manager or an index out of range.
std::optional<MenuSkinPart> MenuSkinPartOf(TQuorSkinManager* manager, int index);
