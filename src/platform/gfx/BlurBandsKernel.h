#pragma once

// The fast blur a band of rows at a time, for one vector width (see
// BlurBands.h). Internal to the drawing loops: everything here has internal
// linkage, so the AVX2 build and the SSE2 build each keep their own copy.
//
// The working values are those of Blur.cpp (premultiplied channels with 8
// fraction bits, b g r a), one 32-bit lane each. Each box pass keeps a running
// sum, divides it by the box width with a multiplication and moves it on by
// one pixel.
//
// Across: Rows::kRows rows at once, one vector per position (pixel x of each).
// The three passes run chained in one sweep: the second runs r2 + 1 positions
// behind the first, the third r3 + 1 behind the second, so each adds the
// value the pass before has just made. The result goes to a ring of rows, 16
// bits a lane.
//
// Down: the same three chained passes, over strips kStripPixels wide (four
// vectors), a band of rows at a time; each strip keeps its running sums and
// two small rings of rows between bands. Every step touches only what the
// first two cache levels hold: the ring of rows across, and a strip's few
// hundred bytes.
//
// V is the vector width (SimdVectors.h); Rows gives kRows, Convert (rows of
// straight pixels to positions) and StoreAcross (a position to the rows
// across, 16 bits a lane).

#include <algorithm>
#include <bit>
#include <vector>

#include "platform/gfx/BlurBands.h"
#include "platform/gfx/BlurKernels.h"
#include "platform/gfx/SimdVectors.h"

#if defined(__SSE2__)

namespace {

// Buffers kept between calls on a thread, so a blur a frame allocates
// nothing; Tag tells a caller's buffers apart.
template <typename T, int Tag>
std::vector<T>& KeptBuffer(size_t size) {
  thread_local std::vector<T> v;
  if (v.size() < size) v.resize(size);
  return v;
}

// Four vectors of working values (V::kWidePixels pixels each, see
// LoadWidePixels) back to straight pixels in order: channel v * 255 / a
// rounded half up (at most 255), alpha (a + 128) >> 8, and 0 where a is 0.
// One division gives 255 / a for all the pixels; each channel is then
// v * s + 1/2, whose two roundings stay within 2^-14 of the exact value, so
// where it truncates the same with a slack of 2^-13 either way it is exact.
// Otherwise (a lane that close to a whole number) the pixels divide lane by
// lane. Where a is 0 the scale is infinite and the lane truncates to the
// least integer, which the packs clamp to 0. (Inlined into the loops: a call
// would spill every running sum.)
template <typename V>
[[gnu::always_inline]] inline typename V::I StraightPixels(const typename V::I q[4]) {
  using I = typename V::I;
  using F = typename V::F;
  constexpr float kSlack = 1.0f / 8192;
  const I zero = V::Zero();
  const F f[4] = {V::ToFloat(q[0]), V::ToFloat(q[1]), V::ToFloat(q[2]), V::ToFloat(q[3])};
  // Element k of alphas (of each 128-bit half) is f[k]'s alpha.
  const F alphas = V::template FShuffle<0x88>(V::template FShuffle<0xFF>(f[0], f[1]),
                                              V::template FShuffle<0xFF>(f[2], f[3]));
  const F scale = V::FDiv(V::FSet(255.0f), alphas);
  const F spread[4] = {V::template FShuffle<0x00>(scale, scale), V::template FShuffle<0x55>(scale, scale),
                       V::template FShuffle<0xAA>(scale, scale), V::template FShuffle<0xFF>(scale, scale)};
  const F below = V::FSet(0.5f - kSlack), above = V::FSet(0.5f + kSlack);
  I c[4], differ = zero;
  for (int k = 0; k < 4; ++k) {
    const F y = V::FMul(f[k], spread[k]);
    const I lo = V::Truncate(V::FAdd(y, below));
    c[k] = V::Truncate(V::FAdd(y, above));
    differ = V::Or(differ, V::Xor(lo, c[k]));
  }
  if (V::AnyBit(differ))
    for (int k = 0; k < 4; ++k) {
      const F exact = V::FDiv(V::FMul(f[k], V::FSet(255.0f)), V::FSpreadLane3(f[k]));
      c[k] = V::Truncate(V::FAdd(exact, V::FSet(0.5f)));
      c[k] = V::AndNot(V::Eq32(V::SpreadLane3(q[k]), zero), c[k]);
    }
  for (int k = 0; k < 4; ++k)
    c[k] = V::WithLane3Of(c[k], V::template Shr32<8>(V::Add32(q[k], V::Set32(128))));
  return V::PackedInOrder(V::Pack16(V::PackSigned32(c[0], c[1]), V::PackSigned32(c[2], c[3])));
}

// A vector of straight pixels (four per 128-bit half) to four vectors of
// working values, the 32-bit lanes of the half's pixels 0 1 2 3 in turn.
template <typename V>
inline void WidenFour(typename V::I px, typename V::I out[4]) {
  const typename V::I lo = Premultiply16<V>(V::WidenLo(px)), hi = Premultiply16<V>(V::WidenHi(px));
  out[0] = V::Widen16Lo(lo);
  out[1] = V::Widen16Hi(lo);
  out[2] = V::Widen16Lo(hi);
  out[3] = V::Widen16Hi(hi);
}

template <typename V, typename Rows>
class BandBlur {
 public:
  using I = typename V::I;
  using F = typename V::F;
  // A strip row is four vectors.
  static constexpr int kStripPixels = 4 * V::kWidePixels;

  static I Average(I sum, F inverse) { return V::Truncate(V::FMul(V::ToFloat(sum), inverse)); }

  // A strip row's four vectors to count straight pixels.
  static void StoreStraight(const I q[4], TColor32* dst, int count) {
    const I px = StraightPixels<V>(q);
    if (count == kStripPixels) {
      V::Store(dst, px);
      return;
    }
    alignas(32) TColor32 tail[kStripPixels];
    V::Store(tail, px);
    std::copy_n(tail, count, dst);
  }

  // Rows kept in a ring are indexed by row & (size - 1).
  static int RingSize(int rows) { return int(std::bit_ceil(unsigned(rows))); }

  // Storage for vectors (a std::vector of the vector type itself would drop
  // its alignment).
  struct alignas(sizeof(I)) Slot {
    I v;
  };
  static I* Vectors(std::vector<Slot>& slots) { return &slots.data()->v; }

  // One box pass's divisor: the running sums start at r (the half of the
  // rounding), and sum div (2r + 1) is the product with the rounded-up
  // reciprocal, truncated (exact for these widths, see BlurKernels.h).
  struct Box {
    int r;
    F inverse;
    I start;
    explicit Box(int radius)
        : r(radius),
          inverse(V::FSet(ReciprocalRoundedUp(2 * radius + 1))),
          start(V::Set32(BoxSumStart(radius))) {}
    I Average(I sum) const { return BandBlur::Average(sum, inverse); }
  };

  // The three passes across, for Rows::kRows rows at a time.
  class Across {
   public:
    Across(int w, const Box* boxes) : w_(w), boxes_(boxes), in_(size_t(w)), v1_(size_t(w)), v2_(size_t(w)) {}

    // rows blurred across into `across` (four 16-bit lanes a pixel).
    void Run(const uint32_t* const rows[Rows::kRows], uint16_t* const across[Rows::kRows]) {
      const int w = w_;
      I* in = Vectors(in_);
      I* v1 = Vectors(v1_);
      I* v2 = Vectors(v2_);
      Rows::Convert(rows, in, w);
      const Box &b1 = boxes_[0], &b2 = boxes_[1], &b3 = boxes_[2];
      const int r1 = b1.r, r2 = b2.r, r3 = b3.r, l2 = r2 + 1, l3 = r3 + 1;
      auto at = [w](int i) { return i < 0 ? 0 : i >= w ? w - 1 : i; };
      I s1 = b1.start, s2 = b2.start, s3 = b3.start;
      for (int i = -r1; i <= r1; ++i) s1 = V::Add32(s1, in[at(i)]);
      // Tick t: the first pass makes position t, the second t - l2, the third
      // t - l2 - l3; each starts its sums once the positions it spans are made.
      auto step = [&](int t) {
        if (t < w) {
          v1[t] = b1.Average(s1);
          s1 = V::Add32(s1, V::Sub32(in[at(t + r1 + 1)], in[at(t - r1)]));
        }
        if (t == l2)
          for (int i = -r2; i <= r2; ++i) s2 = V::Add32(s2, v1[at(i)]);
        const int j2 = t - l2;
        if (j2 >= 0 && j2 < w) {
          v2[j2] = b2.Average(s2);
          s2 = V::Add32(s2, V::Sub32(v1[at(j2 + r2 + 1)], v1[at(j2 - r2)]));
        }
        if (t == l2 + l3)
          for (int i = -r3; i <= r3; ++i) s3 = V::Add32(s3, v2[at(i)]);
        const int j3 = j2 - l3;
        if (j3 >= 0 && j3 < w) {
          Rows::StoreAcross(b3.Average(s3), across, j3);
          s3 = V::Add32(s3, V::Sub32(v2[at(j3 + r3 + 1)], v2[at(j3 - r3)]));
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
        s1 = V::Add32(s1, V::Sub32(in[t + r1 + 1], in[t - r1]));
        const int j2 = t - l2;
        const I o2 = b2.Average(s2);
        v2[j2] = o2;
        s2 = V::Add32(s2, V::Sub32(o1, v1[j2 - r2]));
        const int j3 = j2 - l3;
        Rows::StoreAcross(b3.Average(s3), across, j3);
        s3 = V::Add32(s3, V::Sub32(o2, v2[j3 - r3]));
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
        for (int i = -box.r; i <= box.r; ++i) sum = V::Add32(sum, lanes(i, k));
        sums[k] = sum;
      }
    }

    static size_t Vectors(const Shape& s) { return 12 + size_t(4) * (s.n2 + s.n3); }

    // Ticks [t0, t1) of the strip whose state is at `state`, reading its rows
    // across from `hrow(y)` and handing each finished row's four vectors to
    // `outRow(y, q)`.
    template <typename HRow, typename OutRow>
    static void Run(const Shape& s, I* state, int t0, int t1, HRow hrow, OutRow outRow) {
      constexpr int kLanes = 4 * V::kWidePixels;  // 16-bit lanes of a vector across
      const Box &b1 = s.boxes[0], &b2 = s.boxes[1], &b3 = s.boxes[2];
      const int h = s.h, r1 = b1.r, r2 = b2.r, r3 = b3.r, l2 = r2 + 1, l3 = r3 + 1;
      const int m2 = s.n2 - 1, m3 = s.n3 - 1;
      I s1[4], s2[4], s3[4];
      for (int k = 0; k < 4; ++k) s1[k] = state[k], s2[k] = state[4 + k], s3[k] = state[8 + k];
      I* ring1 = state + 12;
      I* ring2 = ring1 + size_t(4) * s.n2;
      auto at = [h](int y) { return y < 0 ? 0 : y >= h ? h - 1 : y; };
      auto widen = [](const uint16_t* p, int k) { return V::LoadWidePixels(p + kLanes * k); };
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
            s1[k] = V::Add32(s1[k], V::Sub32(widen(add, k), widen(sub, k)));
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
            s2[k] = V::Add32(s2[k], V::Sub32(add[k], sub[k]));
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
            s3[k] = V::Add32(s3[k], V::Sub32(add[k], sub[k]));
          }
          outRow(j3, q);
        }
      }
      for (int k = 0; k < 4; ++k) state[k] = s1[k], state[4 + k] = s2[k], state[8 + k] = s3[k];
    }
  };

  static void Run(const TBitmap32& bmp, const TRect& area, const int radii[3], const BlurRowSink& sink) {
    constexpr int kBandRows = kBlurBandRows;
    const int w = area.Width(), h = area.Height();
    const Box boxes[3] = {Box(radii[0]), Box(radii[1]), Box(radii[2])};
    const int r1 = radii[0], l2 = radii[1] + 1, l3 = radii[2] + 1;
    const int strips = (w + kStripPixels - 1) / kStripPixels;
    const size_t hStride = size_t(strips) * kStripPixels * 4;  // 16-bit lanes a row across

    // The rows across: a band's rows and the r1 + 1 either side of it that
    // the first pass down reads, plus the rows of a group past the last.
    const int n1 = RingSize(kBandRows + 2 * r1 + 1 + Rows::kRows), m1 = n1 - 1;
    std::vector<uint16_t>& across = KeptBuffer<uint16_t, 0>((n1 + 1) * hStride);
    // Lanes past the width are read by the last strip and dropped; keep them 0.
    for (int y = 0; y <= n1; ++y)
      std::fill(across.data() + y * hStride + size_t(w) * 4, across.data() + (y + 1) * hStride, uint16_t(0));
    uint16_t* spare = across.data() + n1 * hStride;
    auto hrow = [&](int y) { return across.data() + size_t(y & m1) * hStride; };

    const typename DownStrip::Shape shape{h, RingSize(2 * radii[1] + 2), RingSize(2 * radii[2] + 2), boxes};
    const size_t perStrip = DownStrip::Vectors(shape);
    I* states = Vectors(KeptBuffer<Slot, 1>(perStrip * strips));

    Across pass(w, boxes);
    int madeAcross = 0;
    auto sourceRow = [&](int y) { return bmp.ScanLine(area.Top + y) + area.Left; };

    std::vector<TColor32*> outRows(kBandRows);
    const int ticks = h + l2 + l3;
    for (int t0 = 0; t0 < ticks; t0 += kBandRows) {
      const int t1 = std::min(ticks, t0 + kBandRows);
      const int need = std::min(t1 + r1, h - 1);
      while (madeAcross <= need) {
        // A group past the last row repeats it, into the spare row.
        const uint32_t* rows[Rows::kRows];
        uint16_t* targets[Rows::kRows];
        for (int k = 0; k < Rows::kRows; ++k) {
          const int y = madeAcross + k;
          rows[k] = sourceRow(std::min(y, h - 1));
          targets[k] = y < h ? hrow(y) : spare;
        }
        pass.Run(rows, targets);
        madeAcross += Rows::kRows;
      }
      // Rows the third pass down finishes in this band.
      const int from = std::max(0, t0 - l2 - l3), to = std::max(0, std::min(h, t1 - l2 - l3));
      for (int y = from; y < to; ++y) outRows[size_t(y - from)] = sink.Row(y);
      for (int s = 0; s < strips; ++s) {
        const int x0 = s * kStripPixels, count = std::min(kStripPixels, w - x0);
        DownStrip::Run(
            shape, states + perStrip * s, t0, t1, [&](int y) { return hrow(y) + size_t(x0) * 4; },
            [&](int y, const I q[4]) { StoreStraight(q, outRows[size_t(y - from)] + x0, count); });
      }
      if (to > from) sink.Done(from, to);
    }
  }
};

}  // namespace

#endif
