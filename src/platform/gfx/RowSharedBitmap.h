#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/gfx/Bitmap32.h"

// A picture kept to copy parts of it back later, with equal rows stored once.
// A window's background is mostly rows alike (the body's fill), so a copy of
// it costs a small part of the full picture; a picture with no two rows
// alike costs what a bitmap would.
class RowSharedBitmap {
 public:
  // Keeps the pixels of bmp (not its settings).
  void Take(const TBitmap32& bmp);
  // Keeps the part area of bmp as a picture of area's size; where area lies
  // outside bmp the pixels are 0 (transparent black).
  void Take(const TBitmap32& bmp, const TRect& area);
  void Clear();
  bool Empty() const { return rows_.empty(); }
  int Width() const { return width_; }
  int Height() const { return static_cast<int>(rows_.size()); }
  TRect BoundsRect() const { return {0, 0, Width(), Height()}; }
  const TColor32* ScanLine(int y) const { return pool_.data() + size_t(rows_[size_t(y)]) * size_t(width_); }
  TColor32 Pixel(int x, int y) const { return ScanLine(y)[x]; }
  // Distinct rows kept.
  int StoredRows() const { return width_ ? static_cast<int>(pool_.size() / size_t(width_)) : 0; }

  // As TBitmap32::CopyRect: srcRect of the kept picture to (dstX, dstY) of
  // dst, as it is, clipped to dst's ClipRect.
  void CopyTo(TBitmap32& dst, int dstX, int dstY, const TRect& srcRect) const;
  // The whole picture as a plain bitmap of its size (settings left as they are).
  void ExpandTo(TBitmap32& dst) const;

 private:
  int width_ = 0;
  std::vector<uint32_t> rows_;  // the pool row each row of the picture is
  std::vector<TColor32> pool_;  // distinct rows, width_ each

  // Stores row (width_ pixels) or finds an equal one stored; returns its pool row.
  template <class Seen>
  uint32_t Keep(const TColor32* row, Seen& seen, uint32_t last);
};
