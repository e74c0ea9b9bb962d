#pragma once

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gfx/Bitmap32.h"

// Pixels of a bitmap, row by row, for exact comparisons.
inline std::vector<TColor32> Pixels(const TBitmap32& bmp) {
  return std::vector<TColor32>(bmp.Bits(), bmp.Bits() + size_t(bmp.Width()) * bmp.Height());
}

inline TBitmap32 MakeBitmap(int w, int h, const std::vector<TColor32>& pixels) {
  TBitmap32 bmp(w, h);
  for (int i = 0; i < w * h && i < int(pixels.size()); ++i) bmp.Bits()[i] = pixels[size_t(i)];
  return bmp;
}

inline TBitmap32 Filled(int w, int h, TColor32 color) {
  TBitmap32 bmp(w, h);
  bmp.Clear(color);
  return bmp;
}

inline std::string Hex(TColor32 c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", c);
  return buf;
}

// The pixels as a grid of hex values, to read failures at a glance.
inline std::string Dump(const TBitmap32& bmp) {
  std::string s;
  for (int y = 0; y < bmp.Height(); ++y) {
    for (int x = 0; x < bmp.Width(); ++x) s += Hex(bmp.Pixel(x, y)) + " ";
    s += "\n";
  }
  return s;
}

inline std::vector<uint8_t> ReadFixture(const std::string& name) {
  std::ifstream in(std::string(SLUMBRA_FIXTURES) + "/gfx/" + name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
