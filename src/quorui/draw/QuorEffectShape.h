#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/gfx/Bitmap32.h"

// A hard-edged pixel shape over a bitmap-sized area, built from rectangles and
// polygons, used to copy the part of a picture that a transition frame shows.
// A pixel belongs to a polygon when its centre lies inside (non-zero winding);
// a rectangle [Left, Right) x [Top, Bottom) covers exactly its pixels.
class ShapeMask {
 public:
  ShapeMask(int width, int height);

  void AddRect(const TRect& r);
  void AddPolygon(const std::vector<TPoint>& points);
  bool Contains(int x, int y) const;
  bool Empty() const { return count_ == 0; }

  // Copies the pixels of src that lie inside the shape onto dst at the same
  // places, as they are (no blending).
  void CopyThrough(TBitmap32& dst, const TBitmap32& src) const;

 private:
  int width_;
  int height_;
  int64_t count_ = 0;
  std::vector<uint8_t> bits_;
};
