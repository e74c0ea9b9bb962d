#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/ImageFiles.h"

// Every screenshot the suite writes goes through here: a picture that shows
// nothing (no pixels, every pixel fully transparent, or one colour all over)
// fails the test that took it, since a person looking at it could not see a
// fault either. The file is still written, to look at.

// Why the picture shows nothing, or empty when it shows something.
inline std::string BlankScreenshotReason(const TBitmap32& b) {
  if (b.Width() <= 0 || b.Height() <= 0) return "it has no pixels";
  bool anyOpaque = false, varied = false;
  const uint32_t first = b.Pixel(0, 0);
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const uint32_t p = b.Pixel(x, y);
      if (p >> 24) anyOpaque = true;
      if (p != first) varied = true;
    }
  if (!anyOpaque) return "every pixel is fully transparent";
  if (!varied) return "every pixel has the same colour";
  return {};
}

// Whether the picture has pixels and every one is fully opaque: without a
// compositor the screen shows each pixel's colour as it stands, so a window
// must send nothing that only alpha would hide.
inline bool AllOpaque(const TBitmap32& b) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if ((b.Pixel(x, y) >> 24) != 0xFF) return false;
  return !b.Empty();
}

// The folder the screenshots go into, made when missing.
inline std::string ScreenshotFolder() {
  const std::string dir = std::string(SLUMBRA_BINARY_DIR) + "/screenshots";
  mkdir(dir.c_str(), 0755);
  return dir;
}

// Writes b to path (a PNG) and fails the running test when b shows nothing.
inline void WriteScreenshotFile(const TBitmap32& b, const std::string& path) {
  const std::string blank = BlankScreenshotReason(b);
  if (!blank.empty()) ADD_FAILURE() << "the screenshot " << path << " shows nothing: " << blank;
  if (b.Width() > 0 && b.Height() > 0) SavePngToFile(b, path);
}

// Writes b to build/screenshots/<name>.png, as WriteScreenshotFile does.
inline void WriteScreenshot(const TBitmap32& b, const std::string& name) {
  WriteScreenshotFile(b, ScreenshotFolder() + "/" + name + ".png");
}
