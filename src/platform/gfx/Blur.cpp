#include "platform/gfx/Blur.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gfx/Blend.h"
#include "platform/gfx/BlurAvx2.h"
#include "platform/gfx/BlurBands.h"
#include "platform/gfx/BlurKernels.h"
#include "platform/gfx/SimdPath.h"

namespace {

// Premultiplied pixels with 8 fraction bits: channel * alpha * 256 / 255 and
// alpha * 256. A constant picture averages back to exactly itself, and the
// 8 bytes per pixel keep the working buffers small.
struct Wide {
  uint16_t c[4];  // b, g, r, a
};

// The two buffers of a group of interleaved rows, kept between calls (the
// other buffers are a few rows each and live for one blur).
std::vector<Wide>& Scratch(int which, size_t size) {
  thread_local std::vector<Wide> buffers[2];
  std::vector<Wide>& v = buffers[which];
  if (v.size() < size) v.resize(size);
  return v;
}

uint16_t* Lanes(Wide* p) {
  return reinterpret_cast<uint16_t*>(p);
}

// The box radii of the three passes: they add up to the blur radius.
void PassRadii(double radius, int out[3]) {
  int total = int(std::lround(std::min(radius, double(TBitmap32::kMaxDimension))));
  for (int i = 0; i < 3; ++i) out[i] = total / 3 + (i < total % 3 ? 1 : 0);
}

// (sum + w/2) / w through a 32.32 reciprocal; exact for the sums that occur
// (below 65536 * w).
struct Divider {
  uint64_t mul;
  uint32_t half;
  explicit Divider(uint32_t w) : mul((uint64_t(1) << 32) / w + 1), half(w / 2) {}
  uint16_t operator()(uint32_t sum) const { return uint16_t((uint64_t(sum + half) * mul) >> 32); }
};

// Straight pixels to the working format: channel * alpha * 256 / 255 rounded.
void ToWide(const TColor32* in, Wide* out, int n) {
  for (int x = 0; x < n; ++x) {
    const uint32_t al = in[x] >> 24;
    auto pm = [&](uint32_t c) { return uint16_t((c * al * 256 + 127) / 255); };
    out[x] = {{pm(in[x] & 0xFF), pm((in[x] >> 8) & 0xFF), pm((in[x] >> 16) & 0xFF), uint16_t(al << 8)}};
  }
}

// And back: channel = (c * a) / a with the same 256 / 255 scale, rounded half
// up and at most 255; alpha rounded to 8 bits.
void FromWide(const Wide* in, TColor32* out, int n) {
  for (int x = 0; x < n; ++x) {
    const uint32_t al256 = in[x].c[3];
    if (al256 == 0) {
      out[x] = 0;
      continue;
    }
    auto ch = [&](uint32_t v) { return std::min<uint32_t>(255, (v * 510 + al256) / (2 * al256)); };
    const uint32_t alpha = (al256 + 128) >> 8;
    out[x] = (alpha << 24) | (ch(in[x].c[2]) << 16) | (ch(in[x].c[1]) << 8) | ch(in[x].c[0]);
  }
}

// One horizontal box pass over a row, from in into out; edge pixels repeat
// past the ends, so any width (even 1) is safe.
void BoxRow(const Wide* in, Wide* out, int w, int r) {
  const Divider div(uint32_t(2 * r + 1));
  uint32_t sum[4] = {0, 0, 0, 0};
  for (int i = -r; i <= r; ++i) {
    const Wide& p = in[std::clamp(i, 0, w - 1)];
    for (int k = 0; k < 4; ++k) sum[k] += p.c[k];
  }
  for (int x = 0; x < w; ++x) {
    for (int k = 0; k < 4; ++k) out[x].c[k] = div(sum[k]);
    const Wide& add = in[std::min(x + r + 1, w - 1)];
    const Wide& sub = in[std::max(x - r, 0)];
    for (int k = 0; k < 4; ++k) sum[k] += uint32_t(add.c[k]) - sub.c[k];
  }
}

// One vertical box pass over lanes [from, to) of every row (four lanes a
// pixel, `stride` lanes a row), from src into dst, with a running sum per lane.
void BoxColumnLanesScalar(const uint16_t* src, uint16_t* dst, size_t stride, int from, int to, int h, int r) {
  const Divider div(uint32_t(2 * r + 1));
  thread_local std::vector<uint32_t> sum;
  sum.assign(size_t(to - from), 0);
  auto row = [&](int y) { return src + size_t(std::clamp(y, 0, h - 1)) * stride; };
  for (int i = -r; i <= r; ++i) {
    const uint16_t* in = row(i);
    for (int j = from; j < to; ++j) sum[size_t(j - from)] += in[j];
  }
  for (int y = 0; y < h; ++y) {
    uint16_t* o = dst + size_t(y) * stride;
    const uint16_t* add = row(y + r + 1);
    const uint16_t* sub = row(y - r);
    for (int j = from; j < to; ++j) {
      uint32_t& s = sum[size_t(j - from)];
      o[j] = div(s);
      s += uint32_t(add[j]) - sub[j];
    }
  }
}

// The running sums of one box pass across a row's lanes, a row at a time:
// whole vectors go to the widest path the box allows, the rest to the scalar
// loop.
class LaneSums {
 public:
  LaneSums(int lanes, int r, SimdPath path) : lanes_(lanes), r_(r), div_(uint32_t(2 * r + 1)) {
#if defined(__SSE2__)
    const bool vector = 2 * r + 1 <= kMaxVectorBox;
    n256_ = vector && path == SimdPath::Avx2 ? lanes / 16 * 16 : 0;
    n128_ = vector && path >= SimdPath::Sse2 ? (lanes - n256_) / 8 * 8 : 0;
    average_.emplace(r);
#else
    (void)path;
#endif
    storage_.resize((size_t(lanes) * 4 + sizeof(Block) - 1) / sizeof(Block));
  }

  void Clear() {
    std::fill(storage_.begin(), storage_.end(), Block{});
#if defined(__SSE2__)
    std::fill_n(reinterpret_cast<uint32_t*>(Bytes()), n256_ + n128_, BoxSumStart(r_));
#endif
  }

  void Add(const uint16_t* row) {
#if defined(__SSE2__)
    if (n256_) AddRowLanesAvx2(storage_.data(), row, n256_);
    if (n128_) AddRowLanes<V128>(Sse2Sums(), row + n256_, n128_ / 8);
#endif
    uint32_t* sums = ScalarSums();
    for (int j = n256_ + n128_; j < lanes_; ++j) sums[j - n256_ - n128_] += row[j];
  }

  void Step(uint16_t* out, const uint16_t* add, const uint16_t* sub) {
#if defined(__SSE2__)
    if (n256_) StepRowLanesAvx2(storage_.data(), out, add, sub, n256_, r_);
    if (n128_) StepRowLanes<V128>(Sse2Sums(), out + n256_, add + n256_, sub + n256_, n128_ / 8, *average_);
#endif
    uint32_t* sums = ScalarSums();
    for (int j = n256_ + n128_; j < lanes_; ++j) {
      uint32_t& sum = sums[j - n256_ - n128_];
      out[j] = div_(sum);
      sum += uint32_t(add[j]) - sub[j];
    }
  }

 private:
  struct alignas(32) Block {
    uint8_t Bytes[32];
  };
  uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(storage_.data()); }
#if defined(__SSE2__)
  __m128i* Sse2Sums() { return reinterpret_cast<__m128i*>(Bytes() + size_t(n256_) * 4); }
  std::optional<BoxDivisor<V128>> average_;
#endif
  uint32_t* ScalarSums() { return reinterpret_cast<uint32_t*>(Bytes() + size_t(n256_ + n128_) * 4); }

  int lanes_, r_;
  int n256_ = 0, n128_ = 0;
  Divider div_;
  std::vector<Block> storage_;
};

// One vertical box pass that produces its rows in order on demand, pulling
// the rows it needs from its input, and keeps its last `keep` rows for the
// pass after it. The three passes chained this way stream through the picture
// once with a few rows of each in cache.
class VerticalPass {
 public:
  using Input = std::function<const uint16_t*(int)>;
  VerticalPass(int r, int h, int lanes, int keep, SimdPath path, Input input)
      : r_(r), h_(h), lanes_(lanes), keep_(keep), sums_(lanes, r, path), input_(std::move(input)),
        ring_(size_t(keep) * lanes) {}

  // Row y (0 <= y < h); valid until `keep` more rows are produced.
  const uint16_t* Row(int y) {
    while (produced_ <= y) Produce();
    return ring_.data() + size_t(y % keep_) * lanes_;
  }

 private:
  void Produce() {
    if (produced_ == 0) {
      sums_.Clear();
      for (int i = -r_; i <= r_; ++i) sums_.Add(input_(std::clamp(i, 0, h_ - 1)));
    }
    const int y = produced_;
    const uint16_t* add = input_(std::min(y + r_ + 1, h_ - 1));
    const uint16_t* sub = input_(std::max(y - r_, 0));
    sums_.Step(ring_.data() + size_t(y % keep_) * lanes_, add, sub);
    ++produced_;
  }

  int r_, h_, lanes_, keep_;
  LaneSums sums_;
  Input input_;
  std::vector<uint16_t> ring_;
  int produced_ = 0;
};

// The three horizontal passes over a group of rows, while they are in cache.
// With a vector path the group's rows are interleaved pixel by pixel (one
// vector holds pixel x of every row of the group), so a horizontal pass is the
// vertical pass's loop over a "column" of positions x. Rows missing from the
// last group repeat its last row and are dropped again.
// Rows to the interleaved form: p[x * group + k] = row k's pixel x, rows
// past count repeating the last one. Two pixels of two rows a step (one
// pixel is 64 bits, two rows' pixels x make one vector).
void Interleave(Wide* const rows[], int count, int group, int w, Wide* p) {
  for (int k = 0; k < group; k += 2) {
    const Wide* r0 = rows[std::min(k, count - 1)];
    const Wide* r1 = rows[std::min(k + 1, count - 1)];
    int x = 0;
#if defined(__SSE2__)
    for (; x + 2 <= w; x += 2) {
      const __m128i a = V128::Load(r0 + x), b = V128::Load(r1 + x);
      V128::Store(p + size_t(x) * group + k, _mm_unpacklo_epi64(a, b));
      V128::Store(p + size_t(x + 1) * group + k, _mm_unpackhi_epi64(a, b));
    }
#endif
    for (; x < w; ++x) {
      p[size_t(x) * group + k] = r0[x];
      p[size_t(x) * group + k + 1] = r1[x];
    }
  }
}

// And back, for the first count rows.
void Deinterleave(const Wide* p, int group, int w, Wide* const rows[], int count) {
  int k = 0;
#if defined(__SSE2__)
  for (; k + 2 <= count; k += 2) {
    Wide *r0 = rows[k], *r1 = rows[k + 1];
    int x = 0;
    for (; x + 2 <= w; x += 2) {
      const __m128i a = V128::Load(p + size_t(x) * group + k), b = V128::Load(p + size_t(x + 1) * group + k);
      V128::Store(r0 + x, _mm_unpacklo_epi64(a, b));
      V128::Store(r1 + x, _mm_unpackhi_epi64(a, b));
    }
    for (; x < w; ++x) {
      r0[x] = p[size_t(x) * group + k];
      r1[x] = p[size_t(x) * group + k + 1];
    }
  }
#endif
  for (; k < count; ++k)
    for (int x = 0; x < w; ++x) rows[k][x] = p[size_t(x) * group + k];
}

int RowGroup(SimdPath path) {
  return path == SimdPath::Avx2 ? 4 : path == SimdPath::Sse2 ? 2 : 1;
}

void BoxRowGroup(Wide* const rows[], int count, int w, const int radii[3], SimdPath path) {
  const int group = RowGroup(path);
  Wide* p = Scratch(0, size_t(w) * group).data();
  Wide* q = Scratch(1, size_t(w) * group).data();
  if (group == 1) {
    for (int y = 0; y < count; ++y) {
      Wide *in = rows[y], *out = p;
      for (int i = 0; i < 3; ++i) {
        if (radii[i] <= 0) continue;
        BoxRow(in, out, w, radii[i]);
        std::swap(in, out);
      }
      if (in != rows[y]) std::copy_n(in, w, rows[y]);
    }
    return;
  }
  Interleave(rows, count, group, w, p);
  const size_t stride = size_t(group) * 4;
  for (int i = 0; i < 3; ++i) {
    if (radii[i] <= 0) continue;
    const int r = radii[i];
#if defined(__SSE2__)
    if (2 * r + 1 <= kMaxVectorBox && path == SimdPath::Avx2)
      BoxInterleavedAvx2(Lanes(p), Lanes(q), w, r);
    else if (2 * r + 1 <= kMaxVectorBox)
      BoxInterleaved<V128>(Lanes(p), Lanes(q), w, r);
    else
#endif
      BoxColumnLanesScalar(Lanes(p), Lanes(q), stride, 0, int(stride), w, r);
    std::swap(p, q);
  }
  Deinterleave(p, group, w, rows, count);
}

// The picture converted to the working format and blurred horizontally, a
// group of rows at a time as the vertical passes ask for them; keeps its
// last `keep` rows.
class HorizontalSource {
 public:
  HorizontalSource(const TBitmap32& bmp, const TRect& area, const int radii[3], int keep, SimdPath path)
      : bmp_(bmp), area_(area), w_(area.Width()), h_(area.Height()), keep_(keep), path_(path),
        ring_(size_t(keep) * area.Width()) {
    std::copy_n(radii, 3, radii_);
  }

  const uint16_t* Row(int y) {
    while (produced_ <= y) ProduceGroup();
    return Lanes(ring_.data() + size_t(y % keep_) * w_);
  }

 private:
  void ProduceGroup() {
    const int count = std::min(RowGroup(path_), h_ - produced_);
    Wide* rows[4];
    for (int k = 0; k < count; ++k) {
      const int y = produced_ + k;
      const TColor32* in = bmp_.ScanLine(area_.Top + y) + area_.Left;
      rows[k] = ring_.data() + size_t(y % keep_) * w_;
      int done = 0;
#if defined(__SSE2__)
      if (path_ == SimdPath::Avx2) done = ToWideAvx2(in, Lanes(rows[k]), w_);
      if (path_ >= SimdPath::Sse2) done += ToWideRun<V128>(in + done, Lanes(rows[k] + done), w_ - done);
#endif
      ToWide(in + done, rows[k] + done, w_ - done);
    }
    BoxRowGroup(rows, count, w_, radii_, path_);
    produced_ += count;
  }

  const TBitmap32& bmp_;
  TRect area_;
  int w_, h_, keep_;
  SimdPath path_;
  int radii_[3];
  std::vector<Wide> ring_;
  int produced_ = 0;
};

// The band blur for these boxes on this path (the first box is the widest),
// or none.
using BandBlurFunction = void (*)(const TBitmap32&, const TRect&, const int[3], const BlurRowSink&);
BandBlurFunction BandBlurFor(SimdPath path, const int radii[3]) {
#if defined(__SSE2__)
  if (radii[0] > kMaxBandBoxRadius) return nullptr;
  if (path == SimdPath::Avx2) return BlurBandsAvx2;
  if (path == SimdPath::Sse2) return BlurBandsSse2;
#else
  (void)path, (void)radii;
#endif
  return nullptr;
}

// Blurs `area` of bmp and hands each finished row (straight pixels) to `emit`.
template <typename Emit>
void BlurArea(const TBitmap32& bmp, const TRect& area, const int radii[3], Emit emit) {
  const SimdPath path = ActiveSimdPath();
  const int w = area.Width(), h = area.Height();
  if (BandBlurFunction bands = BandBlurFor(path, radii)) {
    std::vector<TColor32> rows(size_t(w) * kBlurBandRows);
    auto row = [&](int y) { return rows.data() + size_t(y % kBlurBandRows) * w; };
    bands(bmp, area, radii, {row, [&](int from, int to) {
                               for (int y = from; y < to; ++y) emit(y, row(y));
                             }});
    return;
  }
  // The horizontal passes feed the vertical ones, chained: each stage keeps
  // as many of its rows as the next one's box spans (plus the row it adds and,
  // for the first, the rows of a group), the last only the row in hand.
  const int stride = w * 4;
  std::vector<int> passRadii;
  for (int i = 0; i < 3; ++i)
    if (radii[i] > 0) passRadii.push_back(radii[i]);
  HorizontalSource source(bmp, area, radii, std::min(h, 2 * passRadii[0] + 2 + 4), path);
  std::vector<std::unique_ptr<VerticalPass>> passes;
  VerticalPass::Input input = [&source](int y) { return source.Row(y); };
  for (size_t i = 0; i < passRadii.size(); ++i) {
    const int keep = i + 1 < passRadii.size() ? std::min(h, 2 * passRadii[i + 1] + 2) : 1;
    passes.push_back(std::make_unique<VerticalPass>(passRadii[i], h, stride, keep, path, input));
    VerticalPass* pass = passes.back().get();
    input = [pass](int y) { return pass->Row(y); };
  }
  std::vector<TColor32> row(static_cast<size_t>(w));
  for (int y = 0; y < h; ++y) {
    const uint16_t* lanes = input(y);
    int done = 0;
#if defined(__SSE2__)
    if (path == SimdPath::Avx2) done = FromWideAvx2(lanes, row.data(), w);
    if (path >= SimdPath::Sse2) done += FromWideRun<V128>(lanes + 4 * done, row.data() + done, w - done);
#endif
    FromWide(reinterpret_cast<const Wide*>(lanes) + done, row.data() + done, w - done);
    emit(y, row.data());
  }
}

}  // namespace

void FastBlur(TBitmap32& bmp, double radius) {
  if (bmp.Empty() || !std::isfinite(radius) || radius <= 0) return;
  int radii[3];
  PassRadii(radius, radii);
  if (radii[0] == 0) return;
  // The band blur writes its rows straight into the bitmap: every row is read
  // before the row it finishes.
  if (BandBlurFunction bands = BandBlurFor(ActiveSimdPath(), radii)) {
    bands(bmp, bmp.BoundsRect(), radii, {[&](int y) { return bmp.ScanLine(y); }, [](int, int) {}});
    return;
  }
  BlurArea(bmp, bmp.BoundsRect(), radii,
           [&](int y, const TColor32* row) { std::copy_n(row, bmp.Width(), bmp.ScanLine(y)); });
}

void FastBlur(TBitmap32& bmp, double radius, const TArrayOfFloatPoint& polygon) {
  if (bmp.Empty() || !std::isfinite(radius) || radius <= 0) return;
  int radii[3];
  PassRadii(radius, radii);
  if (radii[0] == 0) return;
  const AlphaMask mask = PolygonMask(bmp.Width(), bmp.Height(), {polygon}, pfWinding);
  if (mask.Coverage.empty()) return;
  // Only the polygon's box changes; it is blurred with a margin so pixels near
  // its edge still see their outside neighbours.
  TRect box{bmp.Width(), bmp.Height(), 0, 0};
  for (int y = 0; y < mask.Height; ++y)
    for (int x = 0; x < mask.Width; ++x)
      if (mask.Coverage[size_t(y) * mask.Width + x]) {
        box.Left = std::min(box.Left, x);
        box.Top = std::min(box.Top, y);
        box.Right = std::max(box.Right, x + 1);
        box.Bottom = std::max(box.Bottom, y + 1);
      }
  if (box.IsEmpty()) return;
  const int reach = radii[0] + radii[1] + radii[2];
  TRect area{std::max(0, box.Left - reach), std::max(0, box.Top - reach),
             std::min(bmp.Width(), box.Right + reach), std::min(bmp.Height(), box.Bottom + reach)};
  // Rows are emitted top-down, after every read of the source, so they can
  // be mixed straight back into the bitmap.
  BlurArea(bmp, area, radii, [&](int ay, const TColor32* blurredRow) {
    const int y = area.Top + ay;
    if (y < box.Top || y >= box.Bottom) return;
    TColor32* row = bmp.ScanLine(y);
    const TColor32* b = blurredRow - area.Left;
    const uint8_t* cov = mask.Coverage.data() + size_t(y) * mask.Width;
    for (int x = box.Left; x < box.Right; ++x) {
      if (cov[x] == 255)
        row[x] = b[x];
      else if (cov[x] != 0)
        row[x] = CombineReg(b[x], row[x], cov[x]);
    }
  });
}
