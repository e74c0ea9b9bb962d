#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/Bitmap32.h"

// GIFs written by giflib's encoder, and giflib's decoding of them composed
// into frames, for comparing the reader against.

struct GifRgb {
  uint8_t r, g, b;
};

struct GifFrameLayout {
  int left = 0, top = 0, width = 1, height = 1;
  bool interlaced = false;
  std::vector<GifRgb> localPalette;  // empty: the global one
  bool withControl = false;          // a graphic control extension before the image
  int disposal = 0;
  int delay = 0;  // hundredths
  int transparentIndex = -1;
  std::vector<uint8_t> pixels;  // width x height indexes, row by row
};

struct GifLayout {
  int width = 1, height = 1;
  std::vector<GifRgb> globalPalette;  // empty: none
  int loopCount = -1;                 // -1: no NETSCAPE block
  std::vector<GifFrameLayout> frames;
};

// The file giflib writes for layout (interlaced images get their rows in pass order).
std::string EncodeGif(const GifLayout& layout);

// giflib's own reading of data, composed: each image drawn on a transparent
// screen, transparent indexes showing what lies below, disposal 2 clearing the
// image's rectangle, disposal 3 restoring what was under it. Fails the current
// test when giflib cannot read data.
std::vector<TBitmap32> GiflibFrames(const std::string& data);

// A palette of n distinct colours, and n x count indexes from a seeded generator.
std::vector<GifRgb> TestPalette(int n, uint32_t seed);
std::vector<uint8_t> RandomIndexes(int count, int colours, uint32_t seed);

// Writes to path a GIF of three 8 x 8 frames, delay hundredths each, one
// colour a frame (red, green, blue) with a transparent diagonal.
void WriteDiagonalGif(const std::string& path, int delay);
