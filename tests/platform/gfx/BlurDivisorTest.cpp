// The blur's vector division of running sums by the box width, at both sides
// of every whole quotient an average can take (lanes hold at most 255 * 256),
// for every box width the vector loops divide by (the multiplying ones and
// the dividing ones).
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/gfx/BlurKernels.h"

#if defined(__SSE2__)
namespace {

TEST(BlurDivisorTest, DividesExactlyAtEveryQuotientEdge) {
  for (int r = 1; 2 * r + 1 <= kMaxVectorBox; ++r) {
    const uint32_t w = uint32_t(2 * r + 1);
    const BoxDivisor<V128> divide(r);
    // Lanes: the last sum of quotient q - 1, the first of q, a middle one and
    // the last of q (plus the half a running sum starts with).
    for (uint32_t q = 1; q <= 255 * 256; ++q) {
      const uint32_t sums[4] = {q * w - 1, q * w, q * w + w / 2, q * w + w - 1};
      const __m128i got = divide(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sums)));
      uint32_t lanes[4];
      _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), got);
      for (int k = 0; k < 4; ++k)
        if (lanes[k] != sums[k] / w) FAIL() << "width " << w << " sum " << sums[k] << " gave " << lanes[k];
    }
  }
}

}  // namespace
#endif
