// The blur loops built for AVX2; called only where the processor has it.
#include "platform/gfx/BlurAvx2.h"

#include "platform/gfx/BlurKernels.h"

#if defined(__AVX2__)

void BoxInterleavedAvx2(const uint16_t* src, uint16_t* dst, int n, int r) {
  BoxInterleaved<V256>(src, dst, n, r);
}

void AddRowLanesAvx2(void* sum, const uint16_t* row, int lanes) {
  AddRowLanes<V256>(static_cast<__m256i*>(sum), row, lanes / 16);
}

void StepRowLanesAvx2(void* sum, uint16_t* out, const uint16_t* add, const uint16_t* sub, int lanes, int r) {
  StepRowLanes<V256>(static_cast<__m256i*>(sum), out, add, sub, lanes / 16, BoxDivisor<V256>(r));
}

// Eight pixels a step with one division: s = 255 / a for the eight alphas,
// then each channel v * s + 1/2. Its two roundings keep that within 2^-14 of
// the exact v * 255 / a + 1/2 (at most 255.5), so where v * s + 1/2 rounded
// down with a slack of 2^-13 either way gives the same whole number, that is
// the exact result; where it does not (a lane that close to a whole number)
// the eight pixels take the division per lane. Where a is 0 the scale is
// infinite, every lane truncates to the least integer and packs to 0, as the
// pixel must be.
int FromWideAvx2(const uint16_t* in, uint32_t* out, int n) {
  constexpr float kSlack = 1.0f / 8192;
  const __m256i zero = _mm256_setzero_si256();
  const __m256 below = _mm256_set1_ps(0.5f - kSlack), above = _mm256_set1_ps(0.5f + kSlack);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i p03 = V256::Load(in + 4 * i), p47 = V256::Load(in + 4 * i + 16);
    // Pixels 0|2, 1|3, 4|6 and 5|7 (the two 128-bit halves).
    const __m256 f[4] = {_mm256_cvtepi32_ps(_mm256_unpacklo_epi16(p03, zero)),
                         _mm256_cvtepi32_ps(_mm256_unpackhi_epi16(p03, zero)),
                         _mm256_cvtepi32_ps(_mm256_unpacklo_epi16(p47, zero)),
                         _mm256_cvtepi32_ps(_mm256_unpackhi_epi16(p47, zero))};
    // Alphas 0 1 4 5 | 2 3 6 7: element k of each half is f[k]'s.
    const __m256 alphas =
        _mm256_shuffle_ps(_mm256_shuffle_ps(f[0], f[1], 0xFF), _mm256_shuffle_ps(f[2], f[3], 0xFF), 0x88);
    const __m256 scale = _mm256_div_ps(_mm256_set1_ps(255.0f), alphas);
    const __m256 spread[4] = {_mm256_shuffle_ps(scale, scale, 0x00), _mm256_shuffle_ps(scale, scale, 0x55),
                              _mm256_shuffle_ps(scale, scale, 0xAA), _mm256_shuffle_ps(scale, scale, 0xFF)};
    __m256i q[4], differ = zero;
    for (int k = 0; k < 4; ++k) {
      const __m256 y = _mm256_mul_ps(f[k], spread[k]);
      const __m256i lo = _mm256_cvttps_epi32(_mm256_add_ps(y, below));
      q[k] = _mm256_cvttps_epi32(_mm256_add_ps(y, above));
      differ = _mm256_or_si256(differ, _mm256_xor_si256(lo, q[k]));
    }
    if (!_mm256_testz_si256(differ, differ)) {
      FromWideRun<V256>(in + 4 * i, out + i, 8);
      continue;
    }
    // Alpha (a + 128) >> 8 into lane 3 of each pixel; the saturating packs
    // clamp the colour at 255.
    const __m256i half = _mm256_set1_epi16(128);
    const __m256i c03 = _mm256_blend_epi16(_mm256_packs_epi32(q[0], q[1]),
                                           _mm256_srli_epi16(_mm256_adds_epu16(p03, half), 8), 0x88);
    const __m256i c47 = _mm256_blend_epi16(_mm256_packs_epi32(q[2], q[3]),
                                           _mm256_srli_epi16(_mm256_adds_epu16(p47, half), 8), 0x88);
    // Pixels 0 1 4 5 | 2 3 6 7 as bytes, put in order.
    V256::Store(out + i, _mm256_permute4x64_epi64(_mm256_packus_epi16(c03, c47), 0xD8));
  }
  return i + FromWideRun<V256>(in + 4 * i, out + i, n - i);
}

int ToWideAvx2(const uint32_t* in, uint16_t* out, int n) {
  return ToWideRun<V256>(in, out, n);
}

#endif
