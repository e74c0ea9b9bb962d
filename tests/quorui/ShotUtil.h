#pragma once

#include <algorithm>
#include <string>

#include "ScreenshotFile.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/ImageFiles.h"

// Screenshots of the framework's pictures, as a person would see them.

// Writes b to build/screenshots/<name>.png; a picture that shows nothing fails the test.
inline void SaveShot(const TBitmap32& b, const std::string& name) {
  WriteScreenshot(b, name);
}

// A premultiplied picture laid over the opaque Dst at (x, y).
inline void OverOpaque(TBitmap32& Dst, const TBitmap32& Src, int x, int y) {
  for (int sy = 0; sy < Src.Height(); ++sy)
    for (int sx = 0; sx < Src.Width(); ++sx) {
      const int dx = x + sx, dy = y + sy;
      if (dx < 0 || dy < 0 || dx >= Dst.Width() || dy >= Dst.Height()) continue;
      const uint32_t s = Src.Pixel(sx, sy), d = Dst.Pixel(dx, dy);
      const uint32_t a = s >> 24;
      uint32_t out = 0xFF000000;
      for (int shift : {0, 8, 16}) {
        const uint32_t c = ((s >> shift) & 0xFF) + ((d >> shift) & 0xFF) * (255 - a) / 255;
        out |= std::min(c, 255u) << shift;
      }
      Dst.SetPixel(dx, dy, out);
    }
}
