#pragma once

#include <functional>

#include "platform/gfx/Bitmap32.h"

// Where the rows of a blur go: Row(y) is the place for row y of the area (its
// width in straight pixels), and Done(from, to) follows once rows [from, to)
// are all written there. Rows are finished top-down, at most kBlurBandRows
// between two Done calls.
struct BlurRowSink {
  std::function<TColor32*(int y)> Row;
  std::function<void(int from, int to)> Done;
};

constexpr int kBlurBandRows = 16;

// The widest box radius the band blur takes (the box width 2r + 1 it divides
// by multiplying with a rounded-up reciprocal).
constexpr int kMaxBandBoxRadius = 25;

// The fast blur of `area` of bmp a band of rows at a time, with the three box
// radii of each direction, each 0..kMaxBandBoxRadius and the first not 0.
// Pixel for pixel the same as the plain blur in Blur.cpp. The AVX2 build runs
// only on processors with AVX2; both exist only on x86-64.
void BlurBandsAvx2(const TBitmap32& bmp, const TRect& area, const int radii[3], const BlurRowSink& sink);
void BlurBandsSse2(const TBitmap32& bmp, const TRect& area, const int radii[3], const BlurRowSink& sink);
