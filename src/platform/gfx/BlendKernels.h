#pragma once

// The vector loops behind BlendLineEx and MergeLineEx, written once for both
// vector widths of SimdVectors.h. Each handles whole groups of V::kPixels
// pixels and returns how many it did; the caller finishes the rest. Internal
// to the drawing loops (internal linkage, see SimdVectors.h).

#include "platform/gfx/SimdVectors.h"

#if defined(__SSE2__)

namespace {

// The colour channels of the pixels in one half (widened to 16 bits),
// blended by the foreground alpha; the alpha lanes come out as junk.
template <typename V, bool kScaled>
typename V::I BlendHalf(typename V::I f, typename V::I b, typename V::I master) {
  typename V::I fa = V::SpreadAlpha16(f);
  if constexpr (kScaled) fa = Div255x16<V>(V::Mul16(fa, master));
  const typename V::I ia = V::Sub16(V::Set16(255), fa);
  return Div255x16<V>(V::Add16(V::Mul16(f, fa), V::Mul16(b, ia)));
}

#if defined(__AVX2__)
// cmBlend of eight pixels whose alphas are final (already scaled), with one
// multiply-add per channel: with the colours moved to signed bytes (c - 128)
// and interleaved as (F, B) pairs, and the weights as (Fa, 255 - Fa) pairs,
//   Fa * (Fc - 128) + (255 - Fa) * (Bc - 128) = Fc * Fa + Bc * (255 - Fa) - 32640,
// which lies in -32640..32385 and so never saturates. Adding 32768 gives the
// sum plus Div255's 128 as an unsigned 16-bit value; times 257, high half, is
// Div255 exactly. The alpha lanes take the weights (0, 255): 255 * Ba / 255 is
// B's alpha again, so the result needs no masking.
inline __m256i BlendBytePairs(__m256i f, __m256i b) {
  const __m256i flip = _mm256_set1_epi8(char(0x80));
  const __m256i fs = _mm256_xor_si256(f, flip), bs = _mm256_xor_si256(b, flip);
  // Each pixel's alpha byte (3 within the pixel) copied to its colour pairs; 0x80 gives 0.
  const __m256i lowPixels = _mm256_setr_epi8(3, 3, 3, 3, 3, 3, -128, -128, 7, 7, 7, 7, 7, 7, -128, -128, 3, 3,
                                             3, 3, 3, 3, -128, -128, 7, 7, 7, 7, 7, 7, -128, -128);
  const __m256i highPixels = _mm256_add_epi8(lowPixels, _mm256_set1_epi8(8));
  const __m256i inverse = _mm256_set1_epi16(short(0xFF00));
  const __m256i wlo = _mm256_xor_si256(_mm256_shuffle_epi8(f, lowPixels), inverse);
  const __m256i whi = _mm256_xor_si256(_mm256_shuffle_epi8(f, highPixels), inverse);
  const __m256i bias = _mm256_set1_epi16(short(0x8000)), by257 = _mm256_set1_epi16(257);
  const __m256i lo = _mm256_maddubs_epi16(wlo, _mm256_unpacklo_epi8(fs, bs));
  const __m256i hi = _mm256_maddubs_epi16(whi, _mm256_unpackhi_epi8(fs, bs));
  return _mm256_packus_epi16(_mm256_mulhi_epu16(_mm256_xor_si256(lo, bias), by257),
                             _mm256_mulhi_epu16(_mm256_xor_si256(hi, bias), by257));
}

// cmBlend of eight pixels; the master alpha (if any) scales F's alpha first.
// Groups drawn fully transparent or fully opaque skip the arithmetic.
template <bool kScaled>
__m256i BlendGroup256(__m256i f, __m256i b, __m256i master) {
  const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
  if constexpr (kScaled) {
    const __m256i fa = Div255x32<V256>(_mm256_mullo_epi16(_mm256_srli_epi32(f, 24), master));
    f = _mm256_or_si256(_mm256_andnot_si256(alpha, f), _mm256_slli_epi32(fa, 24));
  }
  if (_mm256_testz_si256(f, alpha)) return b;
  if (_mm256_testc_si256(f, alpha)) return _mm256_blendv_epi8(f, b, alpha);
  return BlendBytePairs(f, b);
}
#endif

// cmBlend of one group: the colours mixed, the background's alpha kept.
// Groups drawn fully transparent or fully opaque skip the arithmetic.
template <typename V, bool kScaled>
typename V::I BlendGroup(typename V::I f, typename V::I b, typename V::I master) {
#if defined(__AVX2__)
  if constexpr (V::kPixels == 8) return BlendGroup256<kScaled>(f, b, master);
#endif
  const typename V::I alpha = V::Set32(0xFF000000u);
  if constexpr (!kScaled) {
    const typename V::I fa = V::And(f, alpha);
    if (V::All(V::Eq32(fa, V::Zero()))) return b;
    if (V::All(V::Eq32(fa, alpha))) return V::Or(V::AndNot(alpha, f), V::And(alpha, b));
  }
  const typename V::I lo = BlendHalf<V, kScaled>(V::WidenLo(f), V::WidenLo(b), master);
  const typename V::I hi = BlendHalf<V, kScaled>(V::WidenHi(f), V::WidenHi(b), master);
  return V::Or(V::AndNot(alpha, V::Pack16(lo, hi)), V::And(alpha, b));
}

template <typename V, bool kScaled>
int BlendRunOf(const uint32_t* src, uint32_t* dst, int count, uint32_t master) {
  const typename V::I m = V::Set16(master);
  int i = 0;
  for (; i + V::kPixels <= count; i += V::kPixels)
    V::Store(dst + i, BlendGroup<V, kScaled>(V::Load(src + i), V::Load(dst + i), m));
  return i;
}

template <typename V>
int BlendRun(const uint32_t* src, uint32_t* dst, int count, uint32_t master) {
  // An unscaled alpha is its own Div255(Fa * 255): the multiply is skipped.
  return master == 255 ? BlendRunOf<V, false>(src, dst, count, master)
                       : BlendRunOf<V, true>(src, dst, count, master);
}

// One colour channel of the merge: (Fc * wf + Bc * wb + half) div total. All
// terms are whole numbers below 2^24, so the floats hold them exactly, and a
// quotient that is not whole lies at least 1 / total (above 2^-16) below the
// next whole number, more than the division's rounding can cross.
template <typename V, int kShift>
typename V::I MergeChannel(typename V::I f, typename V::I b, typename V::F wf, typename V::F wb,
                           typename V::F half, typename V::F total) {
  const typename V::I byte = V::Set32(0xFF);
  const typename V::F fc = V::ToFloat(V::And(V::template Shr32<kShift>(f), byte));
  const typename V::F bc = V::ToFloat(V::And(V::template Shr32<kShift>(b), byte));
  const typename V::F sum = V::FAdd(V::FAdd(V::FMul(fc, wf), V::FMul(bc, wb)), half);
  return V::template Shl32<kShift>(V::Truncate(V::FDiv(sum, total)));
}

// cmMerge of one group, every case by the one formula of MergeRegEx:
// wf = Fa * 255, wb = Ba * (255 - Fa), result alpha Div255(wf + wb). Where the
// scaled foreground alpha is 0 the background stays as it was.
template <typename V>
typename V::I MergeGroup(typename V::I f, typename V::I b, uint32_t master) {
  const typename V::I zero = V::Zero();
  typename V::I fa = V::template Shr32<24>(f);
  if (master != 255) fa = Div255x32<V>(V::Mul16(fa, V::Set32(master)));
  const typename V::I none = V::Eq32(fa, zero);
  if (V::All(none)) return b;
  const typename V::I ba = V::template Shr32<24>(b);
  // Products below 65536 in the low half of each 32-bit lane.
  const typename V::I wf = V::Mul16(fa, V::Set32(255));
  const typename V::I wb = V::Mul16(ba, V::Sub32(V::Set32(255), fa));
  const typename V::I total = V::Add32(wf, wb);
  // total is 0 only where Fa is 0, whose result is discarded: divide by 1.
  const typename V::I divisor = V::Or(total, V::And(V::Eq32(total, zero), V::Set32(1)));
  const typename V::F fwf = V::ToFloat(wf), fwb = V::ToFloat(wb), ftotal = V::ToFloat(divisor);
  const typename V::F half = V::ToFloat(V::template Shr32<1>(total));
  typename V::I out = V::template Shl32<24>(Div255x32<V>(total));
  out = V::Or(out, MergeChannel<V, 16>(f, b, fwf, fwb, half, ftotal));
  out = V::Or(out, MergeChannel<V, 8>(f, b, fwf, fwb, half, ftotal));
  out = V::Or(out, MergeChannel<V, 0>(f, b, fwf, fwb, half, ftotal));
  return V::Select(none, b, out);
}

// cmMerge of one group with the master alpha m (m16 in 16-bit lanes). Over
// opaque pixels the merge's colour is exactly the blend's and the alpha stays
// 255: the cheaper arithmetic does.
template <typename V>
typename V::I MergeAnyGroup(typename V::I f, typename V::I b, uint32_t master, typename V::I m16) {
  const typename V::I alpha = V::Set32(0xFF000000u);
  if (V::All(V::Eq32(V::And(b, alpha), alpha)))
    return master == 255 ? BlendGroup<V, false>(f, b, m16) : BlendGroup<V, true>(f, b, m16);
  return MergeGroup<V>(f, b, master);
}

template <typename V>
int MergeRun(const uint32_t* src, uint32_t* dst, int count, uint32_t master) {
  const typename V::I m = V::Set16(master);
  int i = 0;
  for (; i + V::kPixels <= count; i += V::kPixels)
    V::Store(dst + i, MergeAnyGroup<V>(V::Load(src + i), V::Load(dst + i), master, m));
  return i;
}

// cmMerge of one colour (its alpha ignored) with coverage bytes as its alpha.
template <typename V>
int MergeCoverageRun(const uint8_t* coverage, uint32_t* dst, int count, uint32_t color) {
  const typename V::I m = V::Set16(255);
  const typename V::I rgb = V::Set32(color & 0x00FFFFFFu);
  int i = 0;
  for (; i + V::kPixels <= count; i += V::kPixels) {
    const typename V::I f = V::Or(rgb, V::template Shl32<24>(V::LoadBytes32(coverage + i)));
    V::Store(dst + i, MergeAnyGroup<V>(f, V::Load(dst + i), 255, m));
  }
  return i;
}

}  // namespace

#endif
