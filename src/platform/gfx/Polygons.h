#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/gfx/Bitmap32.h"

// Anti-aliased vector drawing onto a TBitmap32. Coverage is computed as an 8-bit
// mask and the colour (its alpha times the coverage) is combined with each
// pixel by the bitmap's CombineMode, inside the bitmap's ClipRect. Pixel
// centres lie at (x + 0.5, y + 0.5): a unit square from (2, 3) to (3, 4)
// covers pixel (2, 3) exactly.

using TArrayOfFloatPoint = std::vector<TFloatPoint>;
using TArrayOfArrayOfFloatPoint = std::vector<TArrayOfFloatPoint>;

// pfAlternate: even-odd; pfWinding: non-zero.
enum TPolyFillMode { pfAlternate, pfWinding };
enum TJoinStyle { jsMiter, jsBevel, jsRound };
enum TEndStyle { esButt, esSquare, esRound };

// The coverage of a path over a bitmap-sized area, one byte per pixel (0..255).
struct AlphaMask {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Coverage;  // row-major, Width * Height
  uint8_t At(int x, int y) const {
    return (x < 0 || y < 0 || x >= Width || y >= Height) ? 0 : Coverage[size_t(y) * Width + x];
  }
};

// Coverage of filled contours (each contour closed implicitly). Non-finite
// coordinates and contours of fewer than 3 points are ignored.
AlphaMask PolygonMask(int width, int height, const TArrayOfArrayOfFloatPoint& contours, TPolyFillMode mode);
// Coverage of stroked polylines: width <= 0 draws nothing; miterLimit as the
// ratio of miter length to stroke width (below 1 it acts as 1).
AlphaMask PolylineMask(int width, int height, const TArrayOfArrayOfFloatPoint& lines, bool closed,
                        double strokeWidth, TJoinStyle join, TEndStyle end, double miterLimit);

void PolygonFS(TBitmap32& bmp, const TArrayOfFloatPoint& points, TColor32 color,
               TPolyFillMode mode = pfAlternate);
void PolyPolygonFS(TBitmap32& bmp, const TArrayOfArrayOfFloatPoint& contours, TColor32 color,
                   TPolyFillMode mode = pfAlternate);
void PolylineFS(TBitmap32& bmp, const TArrayOfFloatPoint& points, TColor32 color, bool closed = false,
                double strokeWidth = 1.0, TJoinStyle join = jsMiter, TEndStyle end = esButt,
                double miterLimit = 4.0);
void PolyPolylineFS(TBitmap32& bmp, const TArrayOfArrayOfFloatPoint& lines, TColor32 color,
                    bool closed = false, double strokeWidth = 1.0, TJoinStyle join = jsMiter,
                    TEndStyle end = esButt, double miterLimit = 4.0);

// Points on a circle or arc, evenly spaced: the step count for a full turn is
// Trunc(pi / ArcCos(r / (r + 0.125))), at least 3. Angles in radians, measured
// from the positive x axis toward positive y (screen down). r <= 0 or a
// non-finite value gives no points.
int CircleStepCount(double radius);
TArrayOfFloatPoint Circle(double cx, double cy, double radius);
TArrayOfFloatPoint Arc(double cx, double cy, double startAngle, double endAngle, double radius);
