#include "platform/base/DirtyParts.h"

#include <limits>
#include <utility>

namespace {
long long Area(const TRect& r) {
  return r.IsEmpty() ? 0 : (long long)r.Width() * r.Height();
}

// What joining a and b sends beyond the two themselves. Overlapping parts
// count their overlap twice, so they always join.
long long Waste(const TRect& a, const TRect& b) {
  return Area(UnionRect(a, b)) - Area(a) - Area(b);
}

// A join that sends a few more rows or columns is cheaper than a second put.
constexpr long long kSlack = 64 * 64;
}  // namespace

void DirtyParts::Add(const TRect& r) {
  if (r.IsEmpty()) return;
  TRect part = r;
  // A join may make the part reach others: join until nothing more is worth it.
  for (bool joined = true; joined;) {
    joined = false;
    for (size_t i = 0; i < parts_.size(); ++i) {
      if (Waste(parts_[i], part) <= kSlack) {
        part = UnionRect(parts_[i], part);
        parts_.erase(parts_.begin() + long(i));
        joined = true;
        break;
      }
    }
  }
  parts_.push_back(part);
  while (parts_.size() > kMaxParts) {
    size_t bi = 0, bj = 1;
    long long best = std::numeric_limits<long long>::max();
    for (size_t i = 0; i < parts_.size(); ++i)
      for (size_t j = i + 1; j < parts_.size(); ++j)
        if (long long w = Waste(parts_[i], parts_[j]); w < best) {
          best = w;
          bi = i;
          bj = j;
        }
    TRect joined = UnionRect(parts_[bi], parts_[bj]);
    parts_.erase(parts_.begin() + long(bj));
    parts_.erase(parts_.begin() + long(bi));
    Add(joined);
  }
}

TRect DirtyParts::Bounds() const {
  TRect all;
  for (const TRect& p : parts_) all = UnionRect(all, p);
  return all;
}

std::vector<TRect> DirtyParts::Take() {
  return std::exchange(parts_, {});
}
