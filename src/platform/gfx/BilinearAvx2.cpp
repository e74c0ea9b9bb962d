// The bilinear row sampler built for AVX2; called only where the processor has it.
#include "platform/gfx/BilinearAvx2.h"

#if defined(__AVX2__)
#include <immintrin.h>

namespace {

// Whole numbers below 2^52 in 64-bit lanes to doubles, exactly.
inline __m256d ToDouble(__m256i v) {
  const __m256i exponent = _mm256_set1_epi64x(0x4330000000000000LL);  // 2^52
  return _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(v, exponent)), _mm256_set1_pd(4503599627370496.0));
}

// One channel of four pixels (at `shift`), in 64-bit lanes.
inline __m256i Channel(__m256i p, int shift) {
  return _mm256_and_si256(_mm256_srl_epi64(p, _mm_cvtsi32_si128(shift)), _mm256_set1_epi64x(0xFF));
}

// (n + bias) truncated, through the same double steps as the scalar sampler:
// n * reciprocal + 1e-9, at most 255 where `limit` asks.
inline __m128i Quotient(__m256i n, __m256d reciprocal) {
  return _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(ToDouble(n), reciprocal), _mm256_set1_pd(1e-9)));
}

}  // namespace

int BilinearRowAvx2(const uint32_t* s0, const uint32_t* s1, const int32_t* x0, const int32_t* x1,
                    const uint32_t* fx, uint32_t fy, uint32_t* out, int count) {
  const __m256i one = _mm256_set1_epi64x(65536);
  const __m256i wy1 = _mm256_set1_epi64x(fy), wy0 = _mm256_sub_epi64(one, wy1);
  const __m128i limit = _mm_set1_epi32(255);
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    // The four neighbours of each pixel, one pixel per 64-bit lane.
    const int32_t *a = x0 + i, *b = x1 + i;
    auto pick = [](const uint32_t* row, const int32_t* at) {
      return _mm256_setr_epi64x(row[at[0]], row[at[1]], row[at[2]], row[at[3]]);
    };
    const __m256i p00 = pick(s0, a), p10 = pick(s0, b), p01 = pick(s1, a), p11 = pick(s1, b);
    const __m256i wx1 = _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(fx + i)));
    const __m256i wx0 = _mm256_sub_epi64(one, wx1);
    // Products below 2^33 (65536 * 65536 at most), taken 32 x 32 -> 64.
    const __m256i w00 = _mm256_srli_epi64(_mm256_mul_epu32(wx0, wy0), 16);
    const __m256i w10 = _mm256_srli_epi64(_mm256_mul_epu32(wx1, wy0), 16);
    const __m256i w01 = _mm256_srli_epi64(_mm256_mul_epu32(wx0, wy1), 16);
    const __m256i w11 = _mm256_srli_epi64(_mm256_mul_epu32(wx1, wy1), 16);
    const __m256i a00 = _mm256_mul_epu32(_mm256_srli_epi64(p00, 24), w00);
    const __m256i a10 = _mm256_mul_epu32(_mm256_srli_epi64(p10, 24), w10);
    const __m256i a01 = _mm256_mul_epu32(_mm256_srli_epi64(p01, 24), w01);
    const __m256i a11 = _mm256_mul_epu32(_mm256_srli_epi64(p11, 24), w11);
    const __m256i asum = _mm256_add_epi64(_mm256_add_epi64(a00, a10), _mm256_add_epi64(a01, a11));
    const __m256i wsum = _mm256_add_epi64(_mm256_add_epi64(w00, w10), _mm256_add_epi64(w01, w11));
    const __m256d perAlpha = _mm256_div_pd(_mm256_set1_pd(1.0), ToDouble(asum));
    const __m256i halfAlpha = _mm256_srli_epi64(asum, 1);
    // Where all sixteen neighbours are opaque, asum is 255 * wsum and the
    // alpha 255 (255 and a half, truncated): the second division is skipped.
    const __m256i opaque = _mm256_set1_epi64x(0xFF000000LL);
    const __m256i alphas = _mm256_and_si256(_mm256_and_si256(p00, p10), _mm256_and_si256(p01, p11));
    __m128i pixel;
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi64(_mm256_and_si256(alphas, opaque), opaque)) == -1) {
      pixel = _mm_set1_epi32(int(0xFF000000u));
    } else {
      const __m256d perWeight = _mm256_div_pd(_mm256_set1_pd(1.0), ToDouble(wsum));
      pixel = _mm_slli_epi32(Quotient(_mm256_add_epi64(asum, _mm256_srli_epi64(wsum, 1)), perWeight), 24);
    }
    for (int shift = 0; shift < 24; shift += 8) {
      // The channel sum stays below 2^32: 255 * 255 * 65536.
      __m256i c = _mm256_add_epi64(_mm256_mul_epu32(Channel(p00, shift), a00), _mm256_mul_epu32(Channel(p10, shift), a10));
      c = _mm256_add_epi64(c, _mm256_mul_epu32(Channel(p01, shift), a01));
      c = _mm256_add_epi64(c, _mm256_mul_epu32(Channel(p11, shift), a11));
      const __m128i q = _mm_min_epi32(Quotient(_mm256_add_epi64(c, halfAlpha), perAlpha), limit);
      pixel = _mm_or_si128(pixel, _mm_sll_epi32(q, _mm_cvtsi32_si128(shift)));
    }
    // No alpha at all gives the transparent pixel.
    const __m256i none64 = _mm256_cmpeq_epi64(asum, _mm256_setzero_si256());
    const __m128i none = _mm_castps_si128(_mm256_castps256_ps128(_mm256_castsi256_ps(
        _mm256_permutevar8x32_epi32(none64, _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7)))));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_andnot_si128(none, pixel));
  }
  return i;
}

#endif
