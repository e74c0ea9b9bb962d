#pragma once

// Integer and float vectors of pixels, 128 bits wide (SSE2) and, in files
// built for AVX2, 256 bits wide, with the same operations under the same
// names so one loop body serves both widths. Internal to the drawing loops.
// Everything here has internal linkage: a file built for AVX2 must not lend
// its copies to the rest of the program.

#if defined(__SSE2__)
#include <immintrin.h>

#include <cstdint>

namespace {

struct V128 {
  using I = __m128i;
  using F = __m128;
  static constexpr int kPixels = 4;

  static I Load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
  static void Store(void* p, I v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
  static I Set32(uint32_t v) { return _mm_set1_epi32(int(v)); }
  static I Set16(uint32_t v) { return _mm_set1_epi16(short(v)); }
  static I Set64(uint64_t v) { return _mm_set1_epi64x(int64_t(v)); }
  static I Zero() { return _mm_setzero_si128(); }
  static I And(I a, I b) { return _mm_and_si128(a, b); }
  static I Or(I a, I b) { return _mm_or_si128(a, b); }
  static I AndNot(I a, I b) { return _mm_andnot_si128(a, b); }  // ~a & b
  static I Add16(I a, I b) { return _mm_add_epi16(a, b); }
  static I Sub16(I a, I b) { return _mm_sub_epi16(a, b); }
  static I Mul16(I a, I b) { return _mm_mullo_epi16(a, b); }
  static I MulHi16(I a, I b) { return _mm_mulhi_epu16(a, b); }
  static I Add32(I a, I b) { return _mm_add_epi32(a, b); }
  static I Sub32(I a, I b) { return _mm_sub_epi32(a, b); }
  static I Eq32(I a, I b) { return _mm_cmpeq_epi32(a, b); }
  template <int n>
  static I Shr16(I a) {
    return _mm_srli_epi16(a, n);
  }
  template <int n>
  static I Shr32(I a) {
    return _mm_srli_epi32(a, n);
  }
  template <int n>
  static I Shl32(I a) {
    return _mm_slli_epi32(a, n);
  }
  // Bytes widened to 16-bit lanes (low and high halves of each 128-bit lane)
  // and packed back with unsigned saturation.
  static I WidenLo(I a) { return _mm_unpacklo_epi8(a, _mm_setzero_si128()); }
  static I WidenHi(I a) { return _mm_unpackhi_epi8(a, _mm_setzero_si128()); }
  static I Pack16(I lo, I hi) { return _mm_packus_epi16(lo, hi); }
  // Reorders pixels so WidenLo gives the first half in order, WidenHi the second.
  static I InOrderForWiden(I a) { return a; }
  // 16-bit lanes: each pixel's alpha lane copied to its four lanes.
  static I SpreadAlpha16(I a) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(a, 0xFF), 0xFF); }
  // kPixels bytes, each widened to a 32-bit lane.
  static I LoadBytes32(const uint8_t* p) {
    int32_t v;
    __builtin_memcpy(&v, p, 4);
    const __m128i zero = _mm_setzero_si128();
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(v), zero), zero);
  }
  static bool All(I mask) { return _mm_movemask_epi8(mask) == 0xFFFF; }
  static bool None(I mask) { return _mm_movemask_epi8(mask) == 0; }
  static I Select(I mask, I a, I b) { return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b)); }

  // 16-bit lanes widened to 32 bits and packed back (values up to 65535).
  static I Widen16Lo(I a) { return _mm_unpacklo_epi16(a, _mm_setzero_si128()); }
  static I Widen16Hi(I a) { return _mm_unpackhi_epi16(a, _mm_setzero_si128()); }
  static I Pack32(I lo, I hi) {
    const I bias = _mm_set1_epi32(32768);
    return _mm_xor_si128(_mm_packs_epi32(_mm_sub_epi32(lo, bias), _mm_sub_epi32(hi, bias)),
                         _mm_set1_epi16(short(0x8000)));
  }

  // Working-format pixels (four 16-bit lanes each) widened to 32-bit lanes,
  // kWidePixels at a time, and pixels packed to bytes (lane 0 of each
  // 128-bit half) stored.
  static constexpr int kWidePixels = 1;
  static I LoadWidePixels(const uint16_t* p) {
    return _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
  }
  static void StorePixels(uint32_t* out, I v) { *out = uint32_t(_mm_cvtsi128_si32(v)); }
  static I PackSigned32(I a, I b) { return _mm_packs_epi32(a, b); }
  static I SpreadLane3(I a) { return _mm_shuffle_epi32(a, 0xFF); }
  static I Set32Lane3() { return _mm_set_epi32(-1, 0, 0, 0); }
  static F FSpreadLane3(F a) { return _mm_shuffle_ps(a, a, 0xFF); }
  template <int imm>
  static F FShuffle(F a, F b) {
    return _mm_shuffle_ps(a, b, imm);
  }
  static I Xor(I a, I b) { return _mm_xor_si128(a, b); }
  // Bytes of four vectors of 32-bit lanes packed with PackSigned32 and
  // Pack16 (one pixel a vector), in pixel order.
  static I PackedInOrder(I a) { return a; }
  // a with lane 3 of each pixel (alpha) taken from b.
  static I WithLane3Of(I a, I b) { return Select(Set32Lane3(), b, a); }
  static bool AnyBit(I a) { return _mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_setzero_si128())) != 0xFFFF; }

  static F ToFloat(I a) { return _mm_cvtepi32_ps(a); }
  static I Truncate(F a) { return _mm_cvttps_epi32(a); }
  static F FSet(float v) { return _mm_set1_ps(v); }
  static F FAdd(F a, F b) { return _mm_add_ps(a, b); }
  static F FMul(F a, F b) { return _mm_mul_ps(a, b); }
  static F FDiv(F a, F b) { return _mm_div_ps(a, b); }
};

#if defined(__AVX2__)
struct V256 {
  using I = __m256i;
  using F = __m256;
  static constexpr int kPixels = 8;

  static I Load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
  static void Store(void* p, I v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }
  static I Set32(uint32_t v) { return _mm256_set1_epi32(int(v)); }
  static I Set16(uint32_t v) { return _mm256_set1_epi16(short(v)); }
  static I Set64(uint64_t v) { return _mm256_set1_epi64x(int64_t(v)); }
  static I Zero() { return _mm256_setzero_si256(); }
  static I And(I a, I b) { return _mm256_and_si256(a, b); }
  static I Or(I a, I b) { return _mm256_or_si256(a, b); }
  static I AndNot(I a, I b) { return _mm256_andnot_si256(a, b); }
  static I Add16(I a, I b) { return _mm256_add_epi16(a, b); }
  static I Sub16(I a, I b) { return _mm256_sub_epi16(a, b); }
  static I Mul16(I a, I b) { return _mm256_mullo_epi16(a, b); }
  static I MulHi16(I a, I b) { return _mm256_mulhi_epu16(a, b); }
  static I Add32(I a, I b) { return _mm256_add_epi32(a, b); }
  static I Sub32(I a, I b) { return _mm256_sub_epi32(a, b); }
  static I Eq32(I a, I b) { return _mm256_cmpeq_epi32(a, b); }
  template <int n>
  static I Shr16(I a) {
    return _mm256_srli_epi16(a, n);
  }
  template <int n>
  static I Shr32(I a) {
    return _mm256_srli_epi32(a, n);
  }
  template <int n>
  static I Shl32(I a) {
    return _mm256_slli_epi32(a, n);
  }
  static I WidenLo(I a) { return _mm256_unpacklo_epi8(a, _mm256_setzero_si256()); }
  static I WidenHi(I a) { return _mm256_unpackhi_epi8(a, _mm256_setzero_si256()); }
  static I Pack16(I lo, I hi) { return _mm256_packus_epi16(lo, hi); }
  static I InOrderForWiden(I a) { return _mm256_permute4x64_epi64(a, 0xD8); }
  static I SpreadAlpha16(I a) { return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(a, 0xFF), 0xFF); }
  static I LoadBytes32(const uint8_t* p) {
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
  }
  static bool All(I mask) { return _mm256_movemask_epi8(mask) == -1; }
  static bool None(I mask) { return _mm256_movemask_epi8(mask) == 0; }
  static I Select(I mask, I a, I b) { return _mm256_blendv_epi8(b, a, mask); }

  static I Widen16Lo(I a) { return _mm256_unpacklo_epi16(a, _mm256_setzero_si256()); }
  static I Widen16Hi(I a) { return _mm256_unpackhi_epi16(a, _mm256_setzero_si256()); }
  static I Pack32(I lo, I hi) { return _mm256_packus_epi32(lo, hi); }

  static constexpr int kWidePixels = 2;
  static I LoadWidePixels(const uint16_t* p) {
    return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  }
  static void StorePixels(uint32_t* out, I v) {
    const __m256i both = _mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(0, 4, 0, 0, 0, 0, 0, 0));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(both));
  }
  static I PackSigned32(I a, I b) { return _mm256_packs_epi32(a, b); }
  static I SpreadLane3(I a) { return _mm256_shuffle_epi32(a, 0xFF); }
  static I Set32Lane3() { return _mm256_setr_epi32(0, 0, 0, -1, 0, 0, 0, -1); }
  static F FSpreadLane3(F a) { return _mm256_shuffle_ps(a, a, 0xFF); }
  template <int imm>
  static F FShuffle(F a, F b) {
    return _mm256_shuffle_ps(a, b, imm);
  }
  static I Xor(I a, I b) { return _mm256_xor_si256(a, b); }
  // (Two pixels a vector, one in each half: they come out as 0 2 4 6 | 1 3 5 7.)
  static I PackedInOrder(I a) { return _mm256_permutevar8x32_epi32(a, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7)); }
  static I WithLane3Of(I a, I b) { return _mm256_blend_epi32(a, b, 0x88); }
  static bool AnyBit(I a) { return !_mm256_testz_si256(a, a); }

  static F ToFloat(I a) { return _mm256_cvtepi32_ps(a); }
  static I Truncate(F a) { return _mm256_cvttps_epi32(a); }
  static F FSet(float v) { return _mm256_set1_ps(v); }
  static F FAdd(F a, F b) { return _mm256_add_ps(a, b); }
  static F FMul(F a, F b) { return _mm256_mul_ps(a, b); }
  static F FDiv(F a, F b) { return _mm256_div_ps(a, b); }
};
#endif

// v / 255 rounded to nearest in each 16-bit lane (v up to 255 * 255), the
// arithmetic of Div255: with x = v + 128, (x + (x >> 8)) >> 8 is x * 257 >> 16.
template <typename V>
typename V::I Div255x16(typename V::I v) {
  return V::MulHi16(V::Add16(v, V::Set16(128)), V::Set16(257));
}
// The same in 32-bit lanes.
template <typename V>
typename V::I Div255x32(typename V::I v) {
  v = V::Add32(v, V::Set32(128));
  return V::template Shr32<8>(V::Add32(v, V::template Shr32<8>(v)));
}

}  // namespace

#endif
