#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/base/Geometry.h"
#include "platform/gfx/Bitmap32.h"

// The transition effects. Forms store them by name; the values 5 to 8 (named
// Push) are the slide-in rows of the table and 9 to 12 (named Slide) the push
// rows, a pairing that stored forms rely on.
enum class TQuorEffect {
  FfeNone,
  FfeUnrollLeft,
  FFeUnrollRight,
  FfeUnrollTop,
  FFeUnrollBottom,
  FfePushLeft,
  FfePushRight,
  FfePushTop,
  FfePushBottom,
  FfeSlideLeft,
  FfeSlideRight,
  FfeSlideTop,
  FfeSlideBottom,
  FfePivotTopLeft,
  FfePivotBottomLeft,
  FfePivotTopRight,
  FfePivotBottomRight,
  FfeFade,
  FfeRectShred,
  FfeClockSweep,
  FfeRandomSquares,
  FfeRectRotational,
  FfeTriangleShred,
  SpeckleAppearRight,
  SpeckleAppearLeft,
  SpeckleAppearBottom,
  SpeckleAppearTop
};

namespace QuorBMP32Effect {

// Paints one frame: Display holds the old picture; the part of Image (the new
// picture, the same size) visible at Progress (0 to 100) is painted onto it.
// Step sets the grid of the shred, square and speckle kinds.
using TEffectProc = void (*)(TBitmap32& Display, TBitmap32& Image, const TRect& Rect, int Step, int Progress);

struct TQuorEffect {
  std::string_view Name;
  TEffectProc Proc;
};

inline constexpr int kEffectCount = 26;
extern const std::array<TQuorEffect, kEffectCount> Effects;

// The row of an effect (nullptr for FfeNone or a value out of range).
const TQuorEffect* EffectOf(::TQuorEffect effect);

// The distances an effect travels at Progress: X across, Y down, in
// proportion to the rectangle, and S, the size of its grid.
struct TEffectMetrics {
  int W = 0, H = 0, L = 0;
  int X = 0, Y = 0;
  int S = 0;
};
TEffectMetrics EffectMetrics(const TRect& Rect, int Step, int Progress);

// a * b / c rounded to the nearest integer, halves away from zero; -1 when c is 0.
int MulDiv(int a, int b, int c);

// The generator of the speckle fringe: seed := seed * 134775813 + 1 (mod 2^32),
// Next(n) = (seed * n) >> 32. Shared by the effects only, never by the process.
struct EffectRandom {
  uint32_t Seed = 0;
  int Next(int n) {
    Seed = Seed * 134775813u + 1u;
    return n <= 0 ? 0 : static_cast<int>((uint64_t(Seed) * uint32_t(n)) >> 32);
  }
};
EffectRandom& SpeckleRandom();

}  // namespace QuorBMP32Effect
