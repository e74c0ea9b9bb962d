/*
 * Rasterises rectangles and polygons into one byte per pixel and copies a picture through the
 * result. Shapes add up as a union: adding sets bytes and nothing clears them, so the order of the
 * Add calls does not matter. The count rises only when a byte turns from 0 to 1, which keeps it
 * exact where shapes overlap and lets CopyThrough leave early.
 */
#include "quorui/draw/QuorEffectShape.h"

#include <algorithm>
#include <cmath>

// Negative sizes become 0. The byte array is sized from the clamped members, which are declared
// before it and so are already set.
ShapeMask::ShapeMask(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)), bits_(size_t(width_) * height_, 0) {}

void ShapeMask::AddRect(const TRect& r) {
  const int l = std::max(0, r.Left), t = std::max(0, r.Top);
  const int rr = std::min(width_, r.Right), b = std::min(height_, r.Bottom);
  for (int y = t; y < b; ++y) {
    uint8_t* row = &bits_[size_t(y) * width_];
    for (int x = l; x < rr; ++x) {
      count_ += row[x] == 0;
      row[x] = 1;
    }
  }
}

void ShapeMask::AddPolygon(const std::vector<TPoint>& points) {
  const size_t n = points.size();
  if (n < 3) return;
  int minY = points[0].Y, maxY = points[0].Y;
  for (const TPoint& p : points) {
    minY = std::min(minY, p.Y);
    maxY = std::max(maxY, p.Y);
  }
  minY = std::max(minY, 0);
  maxY = std::min(maxY, height_);
  struct Crossing {
    double x;
    int dir;
  };
  std::vector<Crossing> xs;
  for (int y = minY; y < maxY; ++y) {
    // Corners have whole coordinates, so a row sampled at its middle never passes through one.
    const double sy = y + 0.5;
    xs.clear();
    for (size_t i = 0; i < n; ++i) {
      const TPoint& a = points[i];
      const TPoint& b = points[(i + 1) % n];
      // A level edge crosses no sample row, and would divide by zero below.
      if (a.Y == b.Y) continue;
      const bool up = a.Y < b.Y;
      const double y0 = up ? a.Y : b.Y, y1 = up ? b.Y : a.Y;
      if (sy < y0 || sy >= y1) continue;
      // An edge from (0, 0) to (4, 8) crosses row 2 at 2.5 x 4 / 8 = 1.25. If the next crossing is
      // at 5.5, pixels 1 to 4 are filled.
      const double x = a.X + (sy - a.Y) * double(b.X - a.X) / double(b.Y - a.Y);
      xs.push_back({x, up ? 1 : -1});
    }
    std::sort(xs.begin(), xs.end(), [](const Crossing& p, const Crossing& q) { return p.x < q.x; });
    int winding = 0;
    uint8_t* row = &bits_[size_t(y) * width_];
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      winding += xs[i].dir;
      if (winding == 0) continue;
      // Pixels whose centre x + 0.5 lies in [xs[i], xs[i + 1]).
      const int from = std::max(0, int(std::ceil(xs[i].x - 0.5)));
      const int to = std::min(width_, int(std::ceil(xs[i + 1].x - 0.5)));
      for (int x = from; x < to; ++x) {
        count_ += row[x] == 0;
        row[x] = 1;
      }
    }
  }
}

bool ShapeMask::Contains(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  return bits_[size_t(y) * width_ + x] != 0;
}

void ShapeMask::CopyThrough(TBitmap32& dst, const TBitmap32& src) const {
  if (count_ == 0) return;
  // The mask and both bitmaps may differ in size; the area common to all three is copied.
  const int w = std::min({width_, dst.Width(), src.Width()});
  const int h = std::min({height_, dst.Height(), src.Height()});
  for (int y = 0; y < h; ++y) {
    const uint8_t* mask = &bits_[size_t(y) * width_];
    TColor32* d = dst.ScanLine(y);
    const TColor32* s = src.ScanLine(y);
    for (int x = 0; x < w; ++x)
      if (mask[x]) d[x] = s[x];
  }
}
