#include "platform/gfx/BlendLine.h"

#include "platform/gfx/Blend.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)

// v / 255 rounded to nearest in each 16-bit lane, v up to 255 * 255: the
// same arithmetic as Div255.
inline __m128i Div255x8(__m128i v) {
  v = _mm_add_epi16(v, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
}

// The colour channels of two pixels (widened to 16 bits) blended by the
// foreground alpha scaled by the master alpha; the alpha lanes are junk.
inline __m128i BlendPair(__m128i f, __m128i b, __m128i master) {
  __m128i fa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(f, 0xFF), 0xFF);
  fa = Div255x8(_mm_mullo_epi16(fa, master));
  const __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), fa);
  return Div255x8(_mm_add_epi16(_mm_mullo_epi16(f, fa), _mm_mullo_epi16(b, ia)));
}

// Four pixels blended; the result keeps the background's alpha.
inline __m128i Blend4(__m128i f, __m128i b, __m128i master) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i lo = BlendPair(_mm_unpacklo_epi8(f, zero), _mm_unpacklo_epi8(b, zero), master);
  const __m128i hi = BlendPair(_mm_unpackhi_epi8(f, zero), _mm_unpackhi_epi8(b, zero), master);
  const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
  return _mm_or_si128(_mm_andnot_si128(alpha, _mm_packus_epi16(lo, hi)), _mm_and_si128(alpha, b));
}

#endif

}  // namespace

void BlendLineEx(const TColor32* src, TColor32* dst, int count, uint32_t master) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i m = _mm_set1_epi16(short(master));
  for (; i + 4 <= count; i += 4) {
    const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), Blend4(f, b, m));
  }
#endif
  for (; i < count; ++i) dst[i] = BlendRegEx(src[i], dst[i], master);
}

void MergeLineEx(const TColor32* src, TColor32* dst, int count, uint32_t master) {
  int i = 0;
#if defined(__SSE2__)
  // The two common backgrounds take a vector path: over opaque pixels the
  // merge's colour is exactly the blend's and its alpha stays 255; over
  // transparent ones the result is the foreground with its scaled alpha (or
  // the background itself where that alpha is 0). Mixed runs go pixel by pixel.
  const __m128i m = _mm_set1_epi16(short(master));
  const __m128i m32 = _mm_set1_epi32(int(master));
  const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
  const __m128i zero = _mm_setzero_si128();
  for (; i + 4 <= count; i += 4) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    const __m128i ba = _mm_and_si128(b, alpha);
    const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    __m128i out;
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(ba, alpha)) == 0xFFFF) {
      out = Blend4(f, b, m);
    } else if (_mm_movemask_epi8(_mm_cmpeq_epi32(ba, zero)) == 0xFFFF) {
      // Div255(Fa * M) in 32-bit lanes (the product fits the low 16 bits).
      __m128i fa = _mm_mullo_epi16(_mm_srli_epi32(f, 24), m32);
      fa = _mm_add_epi32(fa, _mm_set1_epi32(128));
      fa = _mm_srli_epi32(_mm_add_epi32(fa, _mm_srli_epi32(fa, 8)), 8);
      const __m128i drawn = _mm_or_si128(_mm_andnot_si128(alpha, f), _mm_slli_epi32(fa, 24));
      const __m128i none = _mm_cmpeq_epi32(fa, zero);
      out = _mm_or_si128(_mm_and_si128(none, b), _mm_andnot_si128(none, drawn));
    } else {
      for (int k = i; k < i + 4; ++k) dst[k] = MergeRegEx(src[k], dst[k], master);
      continue;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
  }
#endif
  for (; i < count; ++i) dst[i] = MergeRegEx(src[i], dst[i], master);
}
