/*
 * Helpers that load fixture bytes, wrap SVG markup in a sized document and compare bitmaps
 * exactly.
 */
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gfx/Bitmap32.h"

inline std::vector<uint8_t> ReadSkinFixture(const std::string& name) {
  /* A file that cannot be opened gives an empty vector, not an error. */
  std::ifstream in(std::string(SLUMBRA_FIXTURES) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string SvgDoc(int w, int h, const std::string& body) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
         std::to_string(h) + "\">" + body + "</svg>";
}

inline bool SamePixels(const TBitmap32& a, const TBitmap32& b) {
  /* Sizes come first, so the loops stay inside both bitmaps. */
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
  return true;
}
