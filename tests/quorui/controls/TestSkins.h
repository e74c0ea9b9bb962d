#pragma once

#include <cstdint>

#include "platform/gfx/Bitmap32.h"

class TQuorSkinManager;
class TQuorSkinItem;

// Colour of cell k of the test strips (opaque), so that a drawn cell can be told by its colour.
inline TColor32 CellColor(int k) {
  return 0xFF000000u | uint32_t((k * 37 + 20) & 0xFF) << 16 | uint32_t((k * 91 + 7) & 0xFF) << 8 |
         uint32_t((k * 13 + 100) & 0xFF);
}

// A skin manager of test strips: each item W x H per cell, States x Images cells.
class TestSkins {
 public:
  TestSkins();
  ~TestSkins();
  TestSkins(const TestSkins&) = delete;
  TestSkins& operator=(const TestSkins&) = delete;
  TQuorSkinManager* Manager() const { return FManager; }
  // Adds an item and returns its index.
  int AddStrip(int W, int H, int States, int Images);
  TQuorSkinItem* Item(int Index) const;

 private:
  TQuorSkinManager* FManager;
};
