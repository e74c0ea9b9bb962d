// The fast blur built for AVX2, a band of rows at a time.
//
// The working values are those of Blur.cpp (premultiplied channels with 8
// fraction bits, b g r a), here one 32-bit lane each, so a 256-bit vector
// holds two pixels. Each box pass keeps a running sum, divides it by the box
// width with a multiplication and moves it on by one pixel.
//
// Across: two rows at once, one vector per position (the upper row's pixel in
// the low half, the lower row's in the high half). The three passes run
// chained in one sweep: the second runs r2 + 1 positions behind the first, the
// third r3 + 1 behind the second, so each adds the value the pass before has
// just made. The result goes to a ring of rows, 16 bits a lane.
//
// Down: the same three chained passes, over strips eight pixels wide, a band
// of rows at a time; each strip keeps its running sums and two small rings of
// rows between bands. Every step touches only what the first two cache levels
// hold: the ring of rows across, and a strip's few hundred bytes.
#include "platform/gfx/BlurBandsAvx2.h"

#if defined(__AVX2__)

#include <immintrin.h>

#include <algorithm>
#include <vector>

#include "platform/gfx/BlurAvx2.h"
#include "platform/gfx/BlurKernels.h"

namespace {

using I = __m256i;
using F = __m256;

constexpr int kBandRows = kBlurBandRows;
constexpr int kStripPixels = 8;

int Pow2AtLeast(int n) {
  int p = 1;
  while (p < n) p *= 2;
  return p;
}

// Storage for vectors (a vector of __m256i would drop its alignment).
struct alignas(32) Slot {
  I v;
};
inline I* Vectors(std::vector<Slot>& slots) {
  return &slots.data()->v;
}

inline I Add(I a, I b) {
  return _mm256_add_epi32(a, b);
}
inline I Sub(I a, I b) {
  return _mm256_sub_epi32(a, b);
}

// One box pass's divisor: the running sums start at r (the half of the
// rounding), and sum div (2r + 1) is the product with the rounded-up
// reciprocal, truncated (exact for these widths, see BlurKernels.h).
struct Box {
  int r;
  F inverse;
  I start;
  explicit Box(int radius)
      : r(radius), inverse(_mm256_set1_ps(ReciprocalRoundedUp(2 * radius + 1))),
        start(_mm256_set1_epi32(int(BoxSumStart(radius)))) {}
  I Average(I sum) const { return _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(sum), inverse)); }
};

// 16-bit lanes of straight pixels to the working values: channel c becomes
// c * a + (c * a + 127) div 255 (that is c * a * 256 / 255 rounded), alpha
// a * 256 (the same with c = 255).
inline I Premultiply(I v) {
  const I alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, 0xFF), 0xFF);
  const I c = _mm256_blend_epi16(v, _mm256_set1_epi16(255), 0x88);
  const I m = _mm256_mullo_epi16(c, alpha);
  // (m + 127) div 255 = (m + 127) * 0x8081 >> 23, exact below 65536.
  const I q = _mm256_srli_epi16(
      _mm256_mulhi_epu16(_mm256_add_epi16(m, _mm256_set1_epi16(127)), _mm256_set1_epi16(short(0x8081))), 7);
  return _mm256_add_epi16(m, q);
}

// Pixels x of rows a and b as one vector per position, for n positions.
void ConvertPair(const uint32_t* a, const uint32_t* b, I* out, int n) {
  const I zero = _mm256_setzero_si256();
  int x = 0;
  for (; x + 4 <= n; x += 4) {
    const I px = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x))),
                                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x)), 1);
    // 16-bit lanes: pixels 0 1 of each row, then 2 3.
    const I lo = Premultiply(_mm256_unpacklo_epi8(px, zero)), hi = Premultiply(_mm256_unpackhi_epi8(px, zero));
    out[x] = _mm256_unpacklo_epi16(lo, zero);
    out[x + 1] = _mm256_unpackhi_epi16(lo, zero);
    out[x + 2] = _mm256_unpacklo_epi16(hi, zero);
    out[x + 3] = _mm256_unpackhi_epi16(hi, zero);
  }
  for (; x < n; ++x) {
    const I px = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_cvtsi32_si128(int(a[x]))),
                                         _mm_cvtsi32_si128(int(b[x])), 1);
    out[x] = _mm256_unpacklo_epi16(Premultiply(_mm256_unpacklo_epi8(px, zero)), zero);
  }
}

// Eight pixels of working values (vector k: pixels 2k and 2k + 1) back to
// straight pixels in order: channel v * 255 / a rounded half up (at most 255),
// alpha (a + 128) >> 8, and 0 where a is 0. One division gives 255 / a for
// the eight pixels; each channel is then v * s + 1/2, whose two roundings stay
// within 2^-14 of the exact value, so where it truncates the same with a
// slack of 2^-13 either way it is exact. Otherwise (a lane that close to a
// whole number) the eight pixels divide lane by lane. Where a is 0 the scale
// is infinite and the lane truncates to the least integer, which the packs
// clamp to 0.
inline I ToStraight8(const I q[4]) {
  constexpr float kSlack = 1.0f / 8192;
  const I zero = _mm256_setzero_si256();
  const F f[4] = {_mm256_cvtepi32_ps(q[0]), _mm256_cvtepi32_ps(q[1]), _mm256_cvtepi32_ps(q[2]),
                  _mm256_cvtepi32_ps(q[3])};
  // Alphas of pixels 0 2 4 6 | 1 3 5 7: element k of each half is f[k]'s.
  const F alphas =
      _mm256_shuffle_ps(_mm256_shuffle_ps(f[0], f[1], 0xFF), _mm256_shuffle_ps(f[2], f[3], 0xFF), 0x88);
  const F scale = _mm256_div_ps(_mm256_set1_ps(255.0f), alphas);
  const F spread[4] = {_mm256_shuffle_ps(scale, scale, 0x00), _mm256_shuffle_ps(scale, scale, 0x55),
                       _mm256_shuffle_ps(scale, scale, 0xAA), _mm256_shuffle_ps(scale, scale, 0xFF)};
  const F below = _mm256_set1_ps(0.5f - kSlack), above = _mm256_set1_ps(0.5f + kSlack);
  I c[4], differ = zero;
  for (int k = 0; k < 4; ++k) {
    const F y = _mm256_mul_ps(f[k], spread[k]);
    const I lo = _mm256_cvttps_epi32(_mm256_add_ps(y, below));
    c[k] = _mm256_cvttps_epi32(_mm256_add_ps(y, above));
    differ = _mm256_or_si256(differ, _mm256_xor_si256(lo, c[k]));
  }
  if (!_mm256_testz_si256(differ, differ)) {
    for (int k = 0; k < 4; ++k) {
      const F exact = _mm256_div_ps(_mm256_mul_ps(f[k], _mm256_set1_ps(255.0f)), _mm256_shuffle_ps(f[k], f[k], 0xFF));
      c[k] = _mm256_cvttps_epi32(_mm256_add_ps(exact, _mm256_set1_ps(0.5f)));
      c[k] = _mm256_andnot_si256(_mm256_cmpeq_epi32(_mm256_shuffle_epi32(q[k], 0xFF), zero), c[k]);
    }
  }
  for (int k = 0; k < 4; ++k)
    c[k] = _mm256_blend_epi32(c[k], _mm256_srli_epi32(_mm256_add_epi32(q[k], _mm256_set1_epi32(128)), 8), 0x88);
  // Bytes of pixels 0 2 4 6 | 1 3 5 7, put in order.
  const I bytes = _mm256_packus_epi16(_mm256_packs_epi32(c[0], c[1]), _mm256_packs_epi32(c[2], c[3]));
  return _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

// The three passes across, for two rows at a time.
class Across {
 public:
  Across(int w, const Box* boxes) : w_(w), boxes_(boxes), in_(size_t(w)), v1_(size_t(w)), v2_(size_t(w)) {}

  // Rows a and b blurred across into ha and hb (four 16-bit lanes a pixel).
  void Run(const uint32_t* a, const uint32_t* b, uint16_t* ha, uint16_t* hb) {
    const int w = w_;
    I* in = Vectors(in_);
    I* v1 = Vectors(v1_);
    I* v2 = Vectors(v2_);
    ConvertPair(a, b, in, w);
    const Box &b1 = boxes_[0], &b2 = boxes_[1], &b3 = boxes_[2];
    const int r1 = b1.r, r2 = b2.r, r3 = b3.r, l2 = r2 + 1, l3 = r3 + 1;
    auto at = [w](int i) { return i < 0 ? 0 : i >= w ? w - 1 : i; };
    auto out = [&](int j, I v) {
      const I p = _mm256_packus_epi32(v, v);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(ha + 4 * j), _mm256_castsi256_si128(p));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(hb + 4 * j), _mm256_extracti128_si256(p, 1));
    };
    I s1 = b1.start, s2 = b2.start, s3 = b3.start;
    for (int i = -r1; i <= r1; ++i) s1 = Add(s1, in[at(i)]);
    // Tick t: the first pass makes position t, the second t - l2, the third
    // t - l2 - l3; each starts its sums once the positions it spans are made.
    auto step = [&](int t) {
      if (t < w) {
        v1[t] = b1.Average(s1);
        s1 = Add(s1, Sub(in[at(t + r1 + 1)], in[at(t - r1)]));
      }
      if (t == l2)
        for (int i = -r2; i <= r2; ++i) s2 = Add(s2, v1[at(i)]);
      const int j2 = t - l2;
      if (j2 >= 0 && j2 < w) {
        v2[j2] = b2.Average(s2);
        s2 = Add(s2, Sub(v1[at(j2 + r2 + 1)], v1[at(j2 - r2)]));
      }
      if (t == l2 + l3)
        for (int i = -r3; i <= r3; ++i) s3 = Add(s3, v2[at(i)]);
      const int j3 = j2 - l3;
      if (j3 >= 0 && j3 < w) {
        out(j3, b3.Average(s3));
        s3 = Add(s3, Sub(v2[at(j3 + r3 + 1)], v2[at(j3 - r3)]));
      }
    };
    // In between, no pass reaches past an end and all three are running.
    const int end = w + l2 + l3;
    const int steadyFrom = std::min(end, std::max({r1, l2 + r2, l2 + l3 + r3}) + 1);
    const int steadyTo = std::max(steadyFrom, w - r1 - 1);
    int t = 0;
    for (; t < steadyFrom; ++t) step(t);
    for (; t < steadyTo; ++t) {
      const I o1 = b1.Average(s1);
      v1[t] = o1;
      s1 = Add(s1, Sub(in[t + r1 + 1], in[t - r1]));
      const int j2 = t - l2;
      const I o2 = b2.Average(s2);
      v2[j2] = o2;
      s2 = Add(s2, Sub(o1, v1[j2 - r2]));
      const int j3 = j2 - l3;
      out(j3, b3.Average(s3));
      s3 = Add(s3, Sub(o2, v2[j3 - r3]));
    }
    for (; t < end; ++t) step(t);
  }

 private:
  int w_;
  const Box* boxes_;
  std::vector<Slot> in_, v1_, v2_;
};

// The three passes down one strip: its running sums and its rings of the
// first and second passes' rows, kept between bands.
class DownStrip {
 public:
  struct Shape {
    int h, n2, n3;  // rows; ring sizes (powers of two)
    const Box* boxes;
  };

  // A pass's sums over the rows its first box spans (rows past the top
  // repeat the first).
  template <typename Lanes>
  static void Start(const Box& box, I sums[4], Lanes lanes) {
    for (int k = 0; k < 4; ++k) {
      I sum = box.start;
      for (int i = -box.r; i <= box.r; ++i) sum = Add(sum, lanes(i, k));
      sums[k] = sum;
    }
  }

  static size_t Vectors(const Shape& s) { return 12 + size_t(4) * (s.n2 + s.n3); }

  // Ticks [t0, t1) of the strip whose state is at `state`, reading its rows
  // across from `hrow(y)` (eight pixels' lanes) and writing finished rows to
  // `outRow(y)` (eight pixels).
  template <typename HRow, typename OutRow>
  static void Run(const Shape& s, I* state, int t0, int t1, HRow hrow, OutRow outRow) {
    const Box &b1 = s.boxes[0], &b2 = s.boxes[1], &b3 = s.boxes[2];
    const int h = s.h, r1 = b1.r, r2 = b2.r, r3 = b3.r, l2 = r2 + 1, l3 = r3 + 1;
    const int m2 = s.n2 - 1, m3 = s.n3 - 1;
    // The sums live in registers for the band.
    I s1[4], s2[4], s3[4];
    for (int k = 0; k < 4; ++k) s1[k] = state[k], s2[k] = state[4 + k], s3[k] = state[8 + k];
    I* ring1 = state + 12;
    I* ring2 = ring1 + size_t(4) * s.n2;
    auto at = [h](int y) { return y < 0 ? 0 : y >= h ? h - 1 : y; };
    auto widen = [](const uint16_t* p, int k) {
      return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8 * k)));
    };
    auto row1 = [&](int y) { return ring1 + size_t(4) * (y & m2); };
    auto row2 = [&](int y) { return ring2 + size_t(4) * (y & m3); };
    for (int t = t0; t < t1; ++t) {
      if (t == 0) Start(b1, s1, [&](int i, int k) { return widen(hrow(at(i)), k); });
      if (t < h) {
        const uint16_t* add = hrow(std::min(t + r1 + 1, h - 1));
        const uint16_t* sub = hrow(std::max(t - r1, 0));
        I* o = row1(t);
        for (int k = 0; k < 4; ++k) {
          o[k] = b1.Average(s1[k]);
          s1[k] = Add(s1[k], Sub(widen(add, k), widen(sub, k)));
        }
      }
      if (t == l2) Start(b2, s2, [&](int i, int k) { return row1(at(i))[k]; });
      const int j2 = t - l2;
      if (j2 >= 0 && j2 < h) {
        const I* add = row1(std::min(j2 + r2 + 1, h - 1));
        const I* sub = row1(std::max(j2 - r2, 0));
        I* o = row2(j2);
        for (int k = 0; k < 4; ++k) {
          o[k] = b2.Average(s2[k]);
          s2[k] = Add(s2[k], Sub(add[k], sub[k]));
        }
      }
      if (t == l2 + l3) Start(b3, s3, [&](int i, int k) { return row2(at(i))[k]; });
      const int j3 = j2 - l3;
      if (j3 >= 0 && j3 < h) {
        const I* add = row2(std::min(j3 + r3 + 1, h - 1));
        const I* sub = row2(std::max(j3 - r3, 0));
        I q[4];
        for (int k = 0; k < 4; ++k) {
          q[k] = b3.Average(s3[k]);
          s3[k] = Add(s3[k], Sub(add[k], sub[k]));
        }
        outRow(j3, ToStraight8(q));
      }
    }
    for (int k = 0; k < 4; ++k) state[k] = s1[k], state[4 + k] = s2[k], state[8 + k] = s3[k];
  }
};

// Buffers kept between calls on a thread, so a blur a frame allocates nothing.
template <typename T>
std::vector<T>& Kept(size_t size) {
  thread_local std::vector<T> v;
  if (v.size() < size) v.resize(size);
  return v;
}

}  // namespace

// The whole-row blur's rows (16-bit lanes) back to straight pixels, eight a
// step, the rest lane by lane.
int FromWideAvx2(const uint16_t* in, uint32_t* out, int n) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    I q[4];
    for (int k = 0; k < 4; ++k)
      q[k] = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * i + 8 * k)));
    _mm256_storeu_si256(reinterpret_cast<I*>(out + i), ToStraight8(q));
  }
  return i + FromWideRun<V256>(in + 4 * i, out + i, n - i);
}

void BlurBandsAvx2(const TBitmap32& bmp, const TRect& area, const int radii[3], const BlurRowSink& sink) {
  const int w = area.Width(), h = area.Height();
  const Box boxes[3] = {Box(radii[0]), Box(radii[1]), Box(radii[2])};
  const int r1 = radii[0], l2 = radii[1] + 1, l3 = radii[2] + 1;
  const int strips = (w + kStripPixels - 1) / kStripPixels;
  const size_t hStride = size_t(strips) * kStripPixels * 4;  // 16-bit lanes a row across

  // The rows across: a band's rows and the r1 + 1 either side of it that the
  // first pass down reads, plus the second row of a pair.
  const int n1 = Pow2AtLeast(kBandRows + 2 * r1 + 2), m1 = n1 - 1;
  std::vector<uint16_t>& across = Kept<uint16_t>((n1 + 1) * hStride);
  // Lanes past the width are read by the last strip and dropped; keep them 0.
  for (int y = 0; y <= n1; ++y)
    std::fill(across.data() + y * hStride + size_t(w) * 4, across.data() + (y + 1) * hStride, uint16_t(0));
  uint16_t* spare = across.data() + n1 * hStride;
  auto hrow = [&](int y) { return across.data() + size_t(y & m1) * hStride; };

  const DownStrip::Shape shape{h, Pow2AtLeast(2 * radii[1] + 2), Pow2AtLeast(2 * radii[2] + 2), boxes};
  const size_t perStrip = DownStrip::Vectors(shape);
  I* states = Vectors(Kept<Slot>(perStrip * strips));

  Across pass(w, boxes);
  int madeAcross = 0;
  auto sourceRow = [&](int y) { return bmp.ScanLine(area.Top + y) + area.Left; };

  std::vector<TColor32*> outRows(kBandRows);
  const int ticks = h + l2 + l3;
  for (int t0 = 0; t0 < ticks; t0 += kBandRows) {
    const int t1 = std::min(ticks, t0 + kBandRows);
    const int need = std::min(t1 + r1, h - 1);
    while (madeAcross <= need) {
      const int y = madeAcross;
      const bool pair = y + 1 < h;
      pass.Run(sourceRow(y), sourceRow(pair ? y + 1 : y), hrow(y), pair ? hrow(y + 1) : spare);
      madeAcross += 2;
    }
    // Rows the third pass down finishes in this band.
    const int from = std::max(0, t0 - l2 - l3), to = std::max(0, std::min(h, t1 - l2 - l3));
    for (int y = from; y < to; ++y) outRows[size_t(y - from)] = sink.Row(y);
    for (int s = 0; s < strips; ++s) {
      const int x0 = s * kStripPixels, count = std::min(kStripPixels, w - x0);
      I* state = states + perStrip * s;
      auto stripRow = [&](int y) { return hrow(y) + size_t(x0) * 4; };
      if (count == kStripPixels)
        DownStrip::Run(shape, state, t0, t1, stripRow,
                       [&](int y, I px) { _mm256_storeu_si256(reinterpret_cast<I*>(outRows[size_t(y - from)] + x0), px); });
      else
        DownStrip::Run(shape, state, t0, t1, stripRow, [&](int y, I px) {
          alignas(32) TColor32 tail[kStripPixels];
          _mm256_store_si256(reinterpret_cast<I*>(tail), px);
          std::copy_n(tail, count, outRows[size_t(y - from)] + x0);
        });
    }
    if (to > from) sink.Done(from, to);
  }
}

#endif
