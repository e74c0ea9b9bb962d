// The band blur built for AVX2: a vector holds two pixels, one of each of two
// rows across, and a strip down is eight pixels wide.
#include "platform/gfx/BlurAvx2.h"
#include "platform/gfx/BlurBands.h"

#if defined(__AVX2__)

#include "platform/gfx/BlurBandsKernel.h"

namespace {

struct RowPairs {
  static constexpr int kRows = 2;

  // Pixels x of the two rows as one vector per position (the first row's in
  // the low half), for n positions.
  static void Convert(const uint32_t* const rows[2], __m256i* out, int n) {
    const uint32_t *a = rows[0], *b = rows[1];
    auto both = [](__m128i lo, __m128i hi) { return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1); };
    int x = 0;
    for (; x + 4 <= n; x += 4)
      WidenFour<V256>(both(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x)),
                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x))),
                      out + x);
    for (; x < n; ++x) {
      __m256i four[4];
      WidenFour<V256>(both(_mm_cvtsi32_si128(int(a[x])), _mm_cvtsi32_si128(int(b[x]))), four);
      out[x] = four[0];
    }
  }

  static void StoreAcross(__m256i v, uint16_t* const rows[2], int j) {
    const __m256i p = _mm256_packus_epi32(v, v);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(rows[0] + 4 * j), _mm256_castsi256_si128(p));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(rows[1] + 4 * j), _mm256_extracti128_si256(p, 1));
  }
};

}  // namespace

void BlurBandsAvx2(const TBitmap32& bmp, const TRect& area, const int radii[3], const BlurRowSink& sink) {
  BandBlur<V256, RowPairs>::Run(bmp, area, radii, sink);
}

// The whole-row blur's rows (16-bit lanes) back to straight pixels, eight a
// step, the rest lane by lane.
int FromWideAvx2(const uint16_t* in, uint32_t* out, int n) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    __m256i q[4];
    for (int k = 0; k < 4; ++k) q[k] = V256::LoadWidePixels(in + 4 * i + 8 * k);
    V256::Store(out + i, StraightPixels<V256>(q));
  }
  return i + FromWideRun<V256>(in + 4 * i, out + i, n - i);
}

#endif
