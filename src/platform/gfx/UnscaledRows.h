#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/base/Geometry.h"

namespace gfx_detail {

// Coordinates are kept within +-2^29 so that widths, sums and differences of
// them never overflow an int; far beyond any bitmap, nothing changes.
constexpr int64_t kCoordLimit = int64_t(1) << 29;
inline int ClampInt(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, -kCoordLimit, kCoordLimit));
}
inline TRect ClampRect(const TRect& r) {
  return {ClampInt(r.Left), ClampInt(r.Top), ClampInt(r.Right), ClampInt(r.Bottom)};
}

// Places srcRect of src at (dstX, dstY) of dst without scaling, cut to src's
// bounds (the destination shifts with the cut) and to dst's ClipRect, and
// hands each pair of row pieces to row(source, destination, count). Src is
// anything with BoundsRect() and ScanLine(y).
template <class Dst, class Src, class Row>
void ForEachUnscaledRow(Dst& dst, int dstX, int dstY, const TRect& srcRectIn, const Src& src, Row row) {
  const TRect srcRect = ClampRect(srcRectIn);
  TRect s;
  if (!IntersectRect(s, srcRect, src.BoundsRect())) return;
  const int64_t dx = int64_t(dstX) + (s.Left - srcRect.Left), dy = int64_t(dstY) + (s.Top - srcRect.Top);
  const TRect d{ClampInt(dx), ClampInt(dy), ClampInt(dx + s.Width()), ClampInt(dy + s.Height())};
  TRect c;
  if (!IntersectRect(c, d, dst.ClipRect())) return;
  const int sx = s.Left + (c.Left - d.Left);
  for (int y = c.Top; y < c.Bottom; ++y)
    row(src.ScanLine(s.Top + (y - d.Top)) + sx, dst.ScanLine(y) + c.Left, c.Width());
}

}  // namespace gfx_detail
