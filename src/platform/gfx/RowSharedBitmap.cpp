#include "platform/gfx/RowSharedBitmap.h"

#include <cstring>
#include <string_view>
#include <unordered_map>

#include "platform/gfx/UnscaledRows.h"

void RowSharedBitmap::Clear() {
  width_ = 0;
  rows_.clear();
  rows_.shrink_to_fit();
  pool_.clear();
  pool_.shrink_to_fit();
}

void RowSharedBitmap::Take(const TBitmap32& bmp) {
  Clear();
  if (bmp.Empty()) return;
  width_ = bmp.Width();
  const size_t rowBytes = size_t(width_) * sizeof(TColor32);
  rows_.resize(size_t(bmp.Height()));
  // Rows by their hash; equal hashes are checked byte by byte.
  std::unordered_multimap<size_t, uint32_t> seen;
  for (int y = 0; y < bmp.Height(); ++y) {
    const TColor32* row = bmp.ScanLine(y);
    const size_t hash =
        std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(row), rowBytes));
    uint32_t found = UINT32_MAX;
    const auto [from, to] = seen.equal_range(hash);
    for (auto it = from; it != to && found == UINT32_MAX; ++it)
      if (std::memcmp(pool_.data() + size_t(it->second) * size_t(width_), row, rowBytes) == 0)
        found = it->second;
    if (found == UINT32_MAX) {
      found = static_cast<uint32_t>(pool_.size() / size_t(width_));
      pool_.insert(pool_.end(), row, row + width_);
      seen.emplace(hash, found);
    }
    rows_[size_t(y)] = found;
  }
  pool_.shrink_to_fit();
}

void RowSharedBitmap::CopyTo(TBitmap32& dst, int dstX, int dstY, const TRect& srcRect) const {
  gfx_detail::ForEachUnscaledRow(
      dst, dstX, dstY, srcRect, *this,
      [](const TColor32* s, TColor32* d, int count) { std::memcpy(d, s, size_t(count) * sizeof(TColor32)); });
}
