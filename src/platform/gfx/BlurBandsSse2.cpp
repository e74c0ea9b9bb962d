// The band blur built for SSE2: a vector holds one pixel, and a strip down is
// four pixels wide.
#include "platform/gfx/BlurBands.h"

#if defined(__SSE2__)

#include "platform/gfx/BlurBandsKernel.h"

namespace {

struct OneRow {
  static constexpr int kRows = 1;

  static void Convert(const uint32_t* const rows[1], __m128i* out, int n) {
    const uint32_t* a = rows[0];
    int x = 0;
    for (; x + 4 <= n; x += 4) WidenFour<V128>(V128::Load(a + x), out + x);
    for (; x < n; ++x) {
      __m128i four[4];
      WidenFour<V128>(_mm_cvtsi32_si128(int(a[x])), four);
      out[x] = four[0];
    }
  }

  static void StoreAcross(__m128i v, uint16_t* const rows[1], int j) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(rows[0] + 4 * j), V128::Pack32(v, v));
  }
};

}  // namespace

void BlurBandsSse2(const TBitmap32& bmp, const TRect& area, const int radii[3], const BlurRowSink& sink) {
  BandBlur<V128, OneRow>::Run(bmp, area, radii, sink);
}

#endif
