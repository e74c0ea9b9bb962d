/*
 * Stores a picture as a pool of distinct rows plus, for each picture row, the index of its pool
 * row. Take resets the state, then walks the area from top to bottom and hands its rows to Keep,
 * which finds an equal stored row or appends a new one. ExpandTo reads back through ScanLine,
 * which follows that index.
 */
#include "platform/gfx/RowSharedBitmap.h"

#include <cstring>
#include <string_view>
#include <unordered_map>

#include "platform/gfx/UnscaledRows.h"

void RowSharedBitmap::Clear() {
  width_ = 0;
  rows_.clear();
  // clear() alone keeps the capacity; shrink_to_fit asks for the memory back.
  rows_.shrink_to_fit();
  pool_.clear();
  pool_.shrink_to_fit();
}

template <class Seen>
uint32_t RowSharedBitmap::Keep(const TColor32* row, Seen& seen, uint32_t last) {
  const size_t rowBytes = size_t(width_) * sizeof(TColor32);
  // Equal rows mostly come in runs (a body's fill): the row just kept first.
  if (last != UINT32_MAX && std::memcmp(pool_.data() + size_t(last) * size_t(width_), row, rowBytes) == 0)
    return last;
  // Rows by their hash; equal hashes are checked byte by byte.
  const size_t hash =
      std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(row), rowBytes));
  // Different rows can share a hash, hence a multimap. It holds indices because pool_ may
  // reallocate as it grows, which would leave pointers dangling.
  const auto [from, to] = seen.equal_range(hash);
  for (auto it = from; it != to; ++it)
    if (std::memcmp(pool_.data() + size_t(it->second) * size_t(width_), row, rowBytes) == 0)
      return it->second;
  const auto found = static_cast<uint32_t>(pool_.size() / size_t(width_));
  pool_.insert(pool_.end(), row, row + width_);
  seen.emplace(hash, found);
  return found;
}

void RowSharedBitmap::Take(const TBitmap32& bmp) {
  Take(bmp, bmp.BoundsRect());
}

void RowSharedBitmap::Take(const TBitmap32& bmp, const TRect& areaIn) {
  Clear();
  const TRect area = gfx_detail::ClampRect(areaIn);
  // Sizes a bitmap refuses are refused here too: the picture stays empty.
  if (area.IsEmpty() || area.Width() > TBitmap32::kMaxDimension || area.Height() > TBitmap32::kMaxDimension ||
      int64_t(area.Width()) * area.Height() > TBitmap32::kMaxPixels)
    return;
  width_ = area.Width();
  rows_.resize(size_t(area.Height()));
  TRect inside;
  // With no overlap, the empty rectangle fails the y tests below, so the rows come out as 0.
  if (!IntersectRect(inside, area, bmp.BoundsRect())) inside = {};
  // A row that bmp covers only in part is put together here, 0 around it.
  std::vector<TColor32> pieced;
  std::unordered_multimap<size_t, uint32_t> seen;
  uint32_t last = UINT32_MAX;
  for (int y = area.Top; y < area.Bottom; ++y) {
    const TColor32* row;
    // Full-width rows are read in place. With area from x = -2 to 6 and bmp 10 wide, inside is 6
    // wide against width_ 8, so 6 pixels go to offset 2 of pieced.
    if (y >= inside.Top && y < inside.Bottom && inside.Width() == width_) {
      row = bmp.ScanLine(y) + inside.Left;
    } else {
      pieced.assign(size_t(width_), 0);
      if (y >= inside.Top && y < inside.Bottom)
        std::memcpy(pieced.data() + (inside.Left - area.Left), bmp.ScanLine(y) + inside.Left,
                    size_t(inside.Width()) * sizeof(TColor32));
      row = pieced.data();
    }
    last = Keep(row, seen, last);
    rows_[size_t(y - area.Top)] = last;
  }
  pool_.shrink_to_fit();
}

void RowSharedBitmap::ExpandTo(TBitmap32& dst) const {
  if (!dst.SetSize(Width(), Height())) return;
  for (int y = 0; y < Height(); ++y)
    std::memcpy(dst.ScanLine(y), ScanLine(y), size_t(width_) * sizeof(TColor32));
}

void RowSharedBitmap::CopyTo(TBitmap32& dst, int dstX, int dstY, const TRect& srcRect) const {
  gfx_detail::ForEachUnscaledRow(
      dst, dstX, dstY, srcRect, *this,
      [](const TColor32* s, TColor32* d, int count) { std::memcpy(d, s, size_t(count) * sizeof(TColor32)); });
}
