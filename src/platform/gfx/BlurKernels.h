#pragma once

// The vector loops of the fast blur (see Blur.cpp for the working format:
// four 16-bit lanes per pixel, b g r a, premultiplied with 8 fraction bits).
// Internal to the drawing loops (internal linkage, see SimdVectors.h).

#include <cstddef>
#include <cstdint>

#include "platform/gfx/SimdVectors.h"

#if defined(__SSE2__)

namespace {

// The widest box (2r + 1) the float division below is exact for: every sum
// stays below 2^24, and a quotient that is not whole lies at least 1 / w below
// the next whole number, more than half a float step at 65536.
constexpr int kMaxVectorBox = 257;

// Boxes up to this wide divide by multiplying with 1 / w rounded up to a
// float: the product is never below the true quotient, so a whole quotient
// stays whole, and it is at most 2^-23 (relative, so below 0.008 at 65536)
// above it, plus half a float step (0.004) of rounding, which keeps a quotient
// that is not whole (at least 1 / w > 0.019 below the next) under the next.
constexpr int kMaxMultiplyBox = 51;

// The vector running sums start at r, not 0: the half of the rounding is in
// them from the start, and an average is sum div w.
inline uint32_t BoxSumStart(int r) {
  return uint32_t(r);
}

// 1 / w as the smallest float not below it.
inline float ReciprocalRoundedUp(int w) {
  float f = 1.0f / float(w);
  while (double(f) * w < 1.0) f = __builtin_nextafterf(f, 1.0f);
  return f;
}

// sum div w in 32-bit lanes, w = 2r + 1 <= kMaxVectorBox (the sums already
// hold the half, see BoxSumStart).
template <typename V>
struct BoxDivisor {
  typename V::F W, Inverse;
  bool Multiply;
  explicit BoxDivisor(int r)
      : W(V::FSet(float(2 * r + 1))),
        Inverse(V::FSet(ReciprocalRoundedUp(2 * r + 1))),
        Multiply(2 * r + 1 <= kMaxMultiplyBox) {}
  typename V::I operator()(typename V::I sum) const {
    const typename V::F x = V::ToFloat(sum);
    return V::Truncate(Multiply ? V::FMul(x, Inverse) : V::FDiv(x, W));
  }
};

// Running sums (two vectors of 32-bit lanes per vector of 16-bit lanes) plus
// a row: sum += row, over `groups` vectors of the row.
template <typename V>
inline void AddRowLanes(typename V::I* sum, const uint16_t* row, int groups) {
  constexpr int kLanes = int(sizeof(typename V::I) / 2);
  for (int g = 0; g < groups; ++g) {
    const typename V::I v = V::Load(row + g * kLanes);
    sum[2 * g] = V::Add32(sum[2 * g], V::Widen16Lo(v));
    sum[2 * g + 1] = V::Add32(sum[2 * g + 1], V::Widen16Hi(v));
  }
}

// One output row of a box pass: out = the sums' averages, then the sums move
// on by one row (sum += add - sub).
template <typename V>
inline void StepRowLanes(typename V::I* sum, uint16_t* out, const uint16_t* add, const uint16_t* sub, int groups,
                         const BoxDivisor<V>& average) {
  constexpr int kLanes = int(sizeof(typename V::I) / 2);
  for (int g = 0; g < groups; ++g) {
    const typename V::I lo = sum[2 * g], hi = sum[2 * g + 1];
    V::Store(out + g * kLanes, V::Pack32(average(lo), average(hi)));
    const typename V::I a = V::Load(add + g * kLanes), s = V::Load(sub + g * kLanes);
    sum[2 * g] = V::Sub32(V::Add32(lo, V::Widen16Lo(a)), V::Widen16Lo(s));
    sum[2 * g + 1] = V::Sub32(V::Add32(hi, V::Widen16Hi(a)), V::Widen16Hi(s));
  }
}

// A box pass along n positions of interleaved rows (one vector of 16-bit
// lanes per position: pixel x of two or four rows), from src into dst;
// positions past the ends repeat the end ones. The sums stay in registers.
template <typename V>
void BoxInterleaved(const uint16_t* src, uint16_t* dst, int n, int r) {
  constexpr int kLanes = int(sizeof(typename V::I) / 2);
  const BoxDivisor<V> average(r);
  auto at = [&](int i) { return src + size_t(i < 0 ? 0 : i >= n ? n - 1 : i) * kLanes; };
  typename V::I lo = V::Set32(BoxSumStart(r)), hi = lo;
  for (int i = -r; i <= r; ++i) {
    const typename V::I v = V::Load(at(i));
    lo = V::Add32(lo, V::Widen16Lo(v));
    hi = V::Add32(hi, V::Widen16Hi(v));
  }
  auto step = [&](int x, const uint16_t* add, const uint16_t* sub) {
    V::Store(dst + size_t(x) * kLanes, V::Pack32(average(lo), average(hi)));
    const typename V::I a = V::Load(add), s = V::Load(sub);
    lo = V::Sub32(V::Add32(lo, V::Widen16Lo(a)), V::Widen16Lo(s));
    hi = V::Sub32(V::Add32(hi, V::Widen16Hi(a)), V::Widen16Hi(s));
  };
  // Positions whose box reaches past an end take the clamped pixels; those in
  // between read straight along.
  const int inFrom = r < n ? r : n, inTo = n - r - 1 > inFrom ? n - r - 1 : inFrom;
  int x = 0;
  for (; x < inFrom; ++x) step(x, at(x + r + 1), at(x - r));
  for (; x < inTo; ++x) step(x, src + size_t(x + r + 1) * kLanes, src + size_t(x - r) * kLanes);
  for (; x < n; ++x) step(x, at(x + r + 1), at(x - r));
}

// 16-bit lanes of straight pixels (b g r a) to the working format: channel
// c becomes c * a * 256 / 255 rounded, which is c * a + (c * a + 127) div 255,
// and alpha a * 256 (the same with c = 255).
template <typename V>
inline typename V::I Premultiply16(typename V::I px) {
  // 16-bit lanes: the alpha lane of each pixel (every fourth).
  const typename V::I isAlpha = V::Set64(0xFFFF000000000000ull);
  const typename V::I a = V::SpreadAlpha16(px);
  const typename V::I c = V::Or(V::AndNot(isAlpha, px), V::And(isAlpha, V::Set16(255)));
  const typename V::I v = V::Mul16(c, a);
  // (v + 127) div 255 = (v + 127) * 0x8081 >> 23, exact below 65536.
  const typename V::I q = V::template Shr16<7>(V::MulHi16(V::Add16(v, V::Set16(127)), V::Set16(0x8081)));
  return V::Add16(v, q);
}

// Straight pixels to the working format, V::kPixels at a time. Returns how
// many pixels it did.
template <typename V>
int ToWideRun(const uint32_t* in, uint16_t* out, int n) {
  constexpr int kHalf = V::kPixels / 2;
  int i = 0;
  for (; i + V::kPixels <= n; i += V::kPixels) {
    const typename V::I px = V::InOrderForWiden(V::Load(in + i));
    V::Store(out + 4 * i, Premultiply16<V>(V::WidenLo(px)));
    V::Store(out + 4 * (i + kHalf), Premultiply16<V>(V::WidenHi(px)));
  }
  return i;
}

// The working format back to straight pixels, V::kWidePixels a step: channel
// v * 255 / a rounded half up (at most 255), alpha (a + 128) >> 8, and 0
// where a is 0. v * 255 is below 2^24 and a quotient that is not a whole
// number and a half lies at least 1 / (2 a) > 2^-17 from one, more than the
// float division's rounding near 255 (2^-17 at most): it rounds the same way
// as whole numbers (see FromWide in Blur.cpp). Returns how many it did.
template <typename V>
int FromWideRun(const uint16_t* in, uint32_t* out, int n) {
  const typename V::I alphaLane = V::Set32Lane3();
  int i = 0;
  for (; i + V::kWidePixels <= n; i += V::kWidePixels) {
    const typename V::I px = V::LoadWidePixels(in + 4 * i);
    const typename V::F f = V::ToFloat(px);
    const typename V::F q =
        V::FAdd(V::FDiv(V::FMul(f, V::FSet(255.0f)), V::FSpreadLane3(f)), V::FSet(0.5f));
    typename V::I v = V::Truncate(q);
    const typename V::I alpha = V::template Shr32<8>(V::Add32(px, V::Set32(128)));
    v = V::Select(alphaLane, alpha, v);
    // No alpha, no pixel (and no division by 0 kept).
    v = V::AndNot(V::Eq32(V::SpreadLane3(px), V::Zero()), v);
    // Saturating packs clamp the colour at 255.
    V::StorePixels(out + i, V::Pack16(V::PackSigned32(v, v), V::Zero()));
  }
  return i;
}

}  // namespace

#endif
