#pragma once

// The bilinear row samplers, one loop body each for the 128- and the 256-bit
// vectors. Internal to BilinearSampler; internal linkage like SimdVectors.h.
//
// AnyAlphaRow takes any neighbours through the scalar sampler's own steps, one
// pixel per 64-bit lane.
//
// UniformRow takes columns whose four neighbours share one alpha, in 32-bit
// lanes. With one alpha A (not 0) the alpha-weighted mix loses A: each channel is
// (2S + W) div 2W, where S is the sum of the neighbours' channel times their
// weight and W the sum of the weights, and the alpha stays A. The weights are
// products cut to whole numbers, so W lies between 65533 and 65536: 2W is
// 131072 - e with e at most 6, and with N = 2S + W and q = N >> 17 the
// quotient is (N + (q + 1) * e) >> 17. (It is q or q + 1; q + 1 exactly when
// N >= (q + 1) * 2W, that is N + (q + 1) * e >= (q + 1) << 17, and the
// added (q + 1) * e, at most 1536, never reaches q + 2.)

#include "platform/gfx/BilinearTables.h"
#include "platform/gfx/SimdVectors.h"

#if defined(__SSE2__)

namespace {

// Pairs of signed 16-bit lanes multiplied and summed into 32-bit lanes.
inline __m128i Madd16(__m128i a, __m128i b) {
  return _mm_madd_epi16(a, b);
}
#if defined(__AVX2__)
inline __m256i Madd16(__m256i a, __m256i b) {
  return _mm256_madd_epi16(a, b);
}
#endif

// The 64-bit-lane steps of AnyAlphaRow, two pixels a vector.
struct W128 {
  using I = __m128i;
  using D = __m128d;
  static constexpr int kPixels = 2;
  static I Set64(uint64_t v) { return _mm_set1_epi64x(int64_t(v)); }
  static I Pick(const uint32_t* row, const int32_t* at) { return _mm_set_epi64x(row[at[1]], row[at[0]]); }
  static I LoadWeights(const uint32_t* fx) {
    return _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(fx)), _mm_setzero_si128());
  }
  static I And(I a, I b) { return _mm_and_si128(a, b); }
  static I Add64(I a, I b) { return _mm_add_epi64(a, b); }
  static I Sub64(I a, I b) { return _mm_sub_epi64(a, b); }
  static I Mul32(I a, I b) { return _mm_mul_epu32(a, b); }  // low halves, 32 x 32 -> 64
  template <int n>
  static I Shr64(I a) {
    return _mm_srli_epi64(a, n);
  }
  static I Shr64(I a, int n) { return _mm_srl_epi64(a, _mm_cvtsi32_si128(n)); }
  // Whole numbers below 2^52 to doubles, exactly.
  static D ToDouble(I v) {
    const I exponent = _mm_set1_epi64x(0x4330000000000000LL);  // 2^52
    return _mm_sub_pd(_mm_castsi128_pd(_mm_or_si128(v, exponent)), _mm_set1_pd(4503599627370496.0));
  }
  static D Reciprocal(I v) { return _mm_div_pd(_mm_set1_pd(1.0), ToDouble(v)); }
  // n * reciprocal + 1e-9 truncated, one pixel per 32-bit lane.
  static __m128i Quotient(I n, D reciprocal) {
    return _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(ToDouble(n), reciprocal), _mm_set1_pd(1e-9)));
  }
  // Whether every pixel (the low half of its lane) has all of `bits`.
  static bool AllHave(I v, uint32_t bits) {
    const I b = _mm_set1_epi64x(bits);
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(v, b), b)) == 0xFFFF;
  }
  // All ones per pixel (32-bit lanes) where v, below 2^32, is 0.
  static __m128i Zero(I v) {
    return _mm_shuffle_epi32(_mm_cmpeq_epi32(v, _mm_setzero_si128()), _MM_SHUFFLE(3, 1, 2, 0));
  }
  static void Store(uint32_t* out, __m128i pixels) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), pixels);
  }
};

#if defined(__AVX2__)
// The same, four pixels a vector.
struct W256 {
  using I = __m256i;
  using D = __m256d;
  static constexpr int kPixels = 4;
  static I Set64(uint64_t v) { return _mm256_set1_epi64x(int64_t(v)); }
  static I Pick(const uint32_t* row, const int32_t* at) {
    return _mm256_setr_epi64x(row[at[0]], row[at[1]], row[at[2]], row[at[3]]);
  }
  static I LoadWeights(const uint32_t* fx) {
    return _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(fx)));
  }
  static I And(I a, I b) { return _mm256_and_si256(a, b); }
  static I Add64(I a, I b) { return _mm256_add_epi64(a, b); }
  static I Sub64(I a, I b) { return _mm256_sub_epi64(a, b); }
  static I Mul32(I a, I b) { return _mm256_mul_epu32(a, b); }
  template <int n>
  static I Shr64(I a) {
    return _mm256_srli_epi64(a, n);
  }
  static I Shr64(I a, int n) { return _mm256_srl_epi64(a, _mm_cvtsi32_si128(n)); }
  static D ToDouble(I v) {
    const I exponent = _mm256_set1_epi64x(0x4330000000000000LL);
    return _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(v, exponent)),
                         _mm256_set1_pd(4503599627370496.0));
  }
  static D Reciprocal(I v) { return _mm256_div_pd(_mm256_set1_pd(1.0), ToDouble(v)); }
  static __m128i Quotient(I n, D reciprocal) {
    return _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(ToDouble(n), reciprocal), _mm256_set1_pd(1e-9)));
  }
  static bool AllHave(I v, uint32_t bits) {
    const I b = _mm256_set1_epi64x(bits);
    return _mm256_movemask_epi8(_mm256_cmpeq_epi64(_mm256_and_si256(v, b), b)) == -1;
  }
  static __m128i Zero(I v) {
    const I zero64 = _mm256_cmpeq_epi64(v, _mm256_setzero_si256());
    return _mm256_castsi256_si128(
        _mm256_permutevar8x32_epi32(zero64, _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7)));
  }
  static void Store(uint32_t* out, __m128i pixels) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), pixels);
  }
};
#endif

// out[k] is gfx_detail::Bilinear of the pixels at columns x0[k] and x1[k] of
// rows s0 and s1, with the column weight fx[k] and the row weight fy. Does
// whole vectors and returns how many pixels.
template <typename W>
int AnyAlphaRow(const uint32_t* s0, const uint32_t* s1, const int32_t* x0, const int32_t* x1,
                const uint32_t* fx, uint32_t fy, uint32_t* out, int count) {
  using I = typename W::I;
  const I one = W::Set64(65536), wy1 = W::Set64(fy), wy0 = W::Sub64(one, wy1);
  // Weights below 2^17 and alphas times weights below 2^24: the products fit
  // the 32 x 32 -> 64 multiplication.
  auto weight = [](I a, I b) { return W::template Shr64<16>(W::Mul32(a, b)); };
  auto alphaWeight = [](I p, I w) { return W::Mul32(W::template Shr64<24>(p), w); };
  auto channel = [](I p, int shift) { return W::And(W::Shr64(p, shift), W::Set64(0xFF)); };
  const __m128i limit = _mm_set1_epi32(255);
  int i = 0;
  for (; i + W::kPixels <= count; i += W::kPixels) {
    const I p00 = W::Pick(s0, x0 + i), p10 = W::Pick(s0, x1 + i);
    const I p01 = W::Pick(s1, x0 + i), p11 = W::Pick(s1, x1 + i);
    const I wx1 = W::LoadWeights(fx + i), wx0 = W::Sub64(one, wx1);
    const I w00 = weight(wx0, wy0), w10 = weight(wx1, wy0), w01 = weight(wx0, wy1), w11 = weight(wx1, wy1);
    const I a00 = alphaWeight(p00, w00), a10 = alphaWeight(p10, w10);
    const I a01 = alphaWeight(p01, w01), a11 = alphaWeight(p11, w11);
    const I asum = W::Add64(W::Add64(a00, a10), W::Add64(a01, a11));
    const I wsum = W::Add64(W::Add64(w00, w10), W::Add64(w01, w11));
    const typename W::D perAlpha = W::Reciprocal(asum);
    const I halfAlpha = W::template Shr64<1>(asum);
    // Where all four neighbours are opaque, asum is 255 * wsum and the alpha
    // 255 (255 and a half, truncated): the second division is skipped.
    __m128i pixel;
    if (W::AllHave(W::And(W::And(p00, p10), W::And(p01, p11)), 0xFF000000u)) {
      pixel = _mm_set1_epi32(int(0xFF000000u));
    } else {
      pixel =
          _mm_slli_epi32(W::Quotient(W::Add64(asum, W::template Shr64<1>(wsum)), W::Reciprocal(wsum)), 24);
    }
    for (int shift = 0; shift < 24; shift += 8) {
      // The channel sum stays below 2^32: 255 * 255 * 65536.
      I c = W::Add64(W::Mul32(channel(p00, shift), a00), W::Mul32(channel(p10, shift), a10));
      c = W::Add64(c, W::Add64(W::Mul32(channel(p01, shift), a01), W::Mul32(channel(p11, shift), a11)));
      // Quotients of at most 256 in 32-bit lanes: the 16-bit minimum caps them at 255.
      const __m128i q = _mm_min_epi16(W::Quotient(W::Add64(c, halfAlpha), perAlpha), limit);
      pixel = _mm_or_si128(pixel, _mm_sll_epi32(q, _mm_cvtsi32_si128(shift)));
    }
    // No alpha at all gives the transparent pixel.
    W::Store(out + i, _mm_andnot_si128(W::Zero(asum), pixel));
  }
  return i;
}

// Samples `padded` columns (whole groups) with the row weight fy, which must
// lie strictly between 0 and 65536. Columns whose neighbours' alphas differ
// come out wrong: the caller samples those again.
template <typename V>
void UniformRow(const BilinearTables& t, uint32_t fy, uint32_t* out, int padded) {
  using I = typename V::I;
  const I wy0 = V::Set16(65536 - fy), wy1 = V::Set16(fy);
  const I one = V::Set16(1), bias = V::Set32(131072);
  for (int k = 0; k < padded; k += V::kPixels) {
    const I wx = V::Load(t.weights + k), wc = V::Load(t.corrections + k);
    // The four weights less 32768 each: w00 and w10 in the top pair, w01 and w11 below.
    const I top = V::Add16(V::MulHi16(wx, wy0), wc);
    const I bottom = V::Add16(V::MulHi16(wx, wy1), wc);
    const I w = V::Add32(V::Add32(Madd16(top, one), Madd16(bottom, one)), bias);  // W
    const I e = V::Sub32(bias, V::Add32(w, w)), we = V::Add32(w, e);
    I rgb = V::Zero();
    for (int c = 0; c < 3; ++c) {
      const I s =
          V::Add32(V::Add32(Madd16(V::Load(t.top[c] + k), top), Madd16(V::Load(t.bottom[c] + k), bottom)),
                   V::Load(t.sums[c] + k));
      const I twice = V::Add32(s, s);
      const I n = V::Add32(twice, w);  // N = 2S + W
      const I q = V::template Shr32<17>(V::Add32(V::Add32(twice, we), V::Mul16(V::template Shr32<17>(n), e)));
      rgb = V::Or(V::template Shl32<8>(rgb), q);
    }
    V::Store(out + k, V::And(V::Or(rgb, V::Set32(0xFF000000u)), V::Load(t.alpha + k)));
  }
}

// Samples `padded` columns (whole groups) of a row that takes only the top
// source row (fy 0) or only the bottom one (fy 65536). The weights are the
// column's own, 65536 between them, so each channel is (S + 32768) >> 16;
// with the cut weights less 32768 and their cuts (corrections less 32768),
// S = sum c * (w - 32768) + 2 * sum c * 16384 + sum c * cut. Columns whose
// neighbours' alphas differ come out wrong, as in UniformRow.
template <typename V>
void EdgeRow(const BilinearTables& t, bool bottom, uint32_t* out, int padded) {
  using I = typename V::I;
  const I flip = V::Set32(0x80008000u), quarter = V::Set16(16384), half = V::Set32(32768);
  const uint32_t* const* rows = bottom ? t.bottom : t.top;
  for (int k = 0; k < padded; k += V::kPixels) {
    const I weights = V::Sub16(V::Load(t.weights + k), flip);
    const I cuts = V::Sub16(V::Load(t.corrections + k), flip);
    I rgb = V::Zero();
    for (int c = 0; c < 3; ++c) {
      const I ch = V::Load(rows[c] + k);
      const I twice = Madd16(ch, quarter);
      const I s = V::Add32(V::Add32(Madd16(ch, weights), V::Add32(twice, twice)), Madd16(ch, cuts));
      rgb = V::Or(V::template Shl32<8>(rgb), V::template Shr32<16>(V::Add32(s, half)));
    }
    V::Store(out + k, V::And(V::Or(rgb, V::Set32(0xFF000000u)), V::Load(t.alpha + k)));
  }
}

inline __m128i GatherPixels(const uint32_t* row, const int32_t* at, __m128i) {
  return _mm_setr_epi32(int(row[at[0]]), int(row[at[1]]), int(row[at[2]]), int(row[at[3]]));
}
// Bit k set where lane k's top bit is.
inline int LaneBits(__m128i mask) {
  return _mm_movemask_ps(_mm_castsi128_ps(mask));
}
#if defined(__AVX2__)
inline __m256i GatherPixels(const uint32_t* row, const int32_t* at, __m256i) {
  return _mm256_setr_epi32(int(row[at[0]]), int(row[at[1]]), int(row[at[2]]), int(row[at[3]]),
                           int(row[at[4]]), int(row[at[5]]), int(row[at[6]]), int(row[at[7]]));
}
inline int LaneBits(__m256i mask) {
  return _mm256_movemask_ps(_mm256_castsi256_ps(mask));
}
#endif

// Fills the tables' neighbour arrays for `padded` columns (whole groups;
// x0 and x1 valid that far) straight from rows s0 and s1, column by column;
// mixed[g] gets a bit per column of group g whose neighbours' alphas differ.
template <typename V>
void GatherTables(const uint32_t* s0, const uint32_t* s1, const int32_t* x0, const int32_t* x1, int padded,
                  uint32_t* store, int stride, uint32_t* mixed) {
  using I = typename V::I;
  const I low = V::Set32(0xFF), third = V::Set32(0xFF0000), ones = V::Set16(1), rgb = V::Set32(0x00FFFFFF);
  auto array = [&](int n) { return store + size_t(n) * size_t(stride); };
  // Channel c of the left and the right neighbour as 16-bit halves.
  auto pair = [&](I left, I right, int c) {
    if (c == 0) return V::Or(V::And(V::template Shr32<16>(left), low), V::And(right, third));
    if (c == 1)
      return V::Or(V::And(V::template Shr32<8>(left), low), V::And(V::template Shl32<8>(right), third));
    return V::Or(V::And(left, low), V::template Shl32<16>(V::And(right, low)));
  };
  for (int k = 0; k < padded; k += V::kPixels) {
    const I p00 = GatherPixels(s0, x0 + k, I{}), p10 = GatherPixels(s0, x1 + k, I{});
    const I p01 = GatherPixels(s1, x0 + k, I{}), p11 = GatherPixels(s1, x1 + k, I{});
    for (int c = 0; c < 3; ++c) {
      const I top = pair(p00, p10, c), bottom = pair(p01, p11, c);
      V::Store(array(kTopArrays + c) + k, top);
      V::Store(array(kBottomArrays + c) + k, bottom);
      V::Store(array(kSumsArrays + c) + k,
               V::template Shl32<15>(V::Add32(Madd16(top, ones), Madd16(bottom, ones))));
    }
    const I a = V::template Shr32<24>(p00);
    const I same =
        V::And(V::And(V::Eq32(a, V::template Shr32<24>(p10)), V::Eq32(a, V::template Shr32<24>(p01))),
               V::Eq32(a, V::template Shr32<24>(p11)));
    V::Store(array(kAlphaArray) + k, V::AndNot(V::Eq32(a, V::Zero()), V::Or(V::template Shl32<24>(a), rgb)));
    mixed[k / V::kPixels] = uint32_t(~LaneBits(same)) & ((1u << V::kPixels) - 1);
  }
}

}  // namespace

#endif
