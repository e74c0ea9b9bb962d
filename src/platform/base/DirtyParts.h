#pragma once

#include <cstddef>
#include <vector>

#include "platform/base/Geometry.h"

// The parts of a window to send to the screen, gathered over one loop turn.
// Two changes far apart (a button and a label across the window) stay two
// small parts instead of one rectangle that spans most of the window; parts
// that overlap, touch or lie close enough that one rectangle costs little more
// than the two are joined. At most kMaxParts are kept: past that the two whose
// join wastes the least are joined.
class DirtyParts {
 public:
  static constexpr size_t kMaxParts = 8;

  void Add(const TRect& r);
  void Clear() { parts_.clear(); }
  bool Empty() const { return parts_.empty(); }
  const std::vector<TRect>& Parts() const { return parts_; }
  // The smallest rectangle holding every part.
  TRect Bounds() const;
  // Takes the parts out, leaving none.
  std::vector<TRect> Take();

 private:
  std::vector<TRect> parts_;
};
