#pragma once

#include <string>

#include "platform/gfx/Bitmap32.h"
#include "platform/text/Font.h"

// DejaVu Sans Mono at 12 pixels: every glyph advances 7 pixels, a line is 14
// pixels high (ascent 11, descent 3).
inline TFont MonoFont(int height = -12) {
  TFont font;
  font.Name = "DejaVu Sans Mono";
  font.Height = height;
  font.Color = 0x000000;
  return font;
}

// The first differing pixel, as "x,y", or "" when the bitmaps match.
inline std::string FirstDifference(const TBitmap32& a, const TBitmap32& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return "size";
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) return std::to_string(x) + "," + std::to_string(y);
  return "";
}

inline bool AnyInk(const TBitmap32& bmp, const TRect& r) {
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x)
      if (bmp.Pixel(x, y) != 0) return true;
  return false;
}
