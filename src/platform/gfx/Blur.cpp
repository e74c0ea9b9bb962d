#include "platform/gfx/Blur.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/gfx/Blend.h"
#include "platform/gfx/BlurAvx2.h"
#include "platform/gfx/BlurKernels.h"
#include "platform/gfx/SimdPath.h"

namespace {

// Premultiplied pixels with 8 fraction bits: channel * alpha * 256 / 255 and
// alpha * 256. A constant picture averages back to exactly itself, and the
// 8 bytes per pixel keep the working buffers small.
struct Wide {
  uint16_t c[4];  // b, g, r, a
};

// Working buffers, kept between calls: blurring a window-sized bitmap every
// frame should not allocate (and fault in) tens of megabytes each time.
std::vector<Wide>& Scratch(int which, size_t size) {
  thread_local std::vector<Wide> buffers[4];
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

// One vertical pass over lanes [from, to): the vector loop of the active
// path where the box is narrow enough for it, the scalar loop for the rest.
void BoxColumnLanes(const uint16_t* src, uint16_t* dst, size_t stride, int from, int to, int h, int r,
                    SimdPath path) {
#if defined(__SSE2__)
  if (2 * r + 1 <= kMaxVectorBox) {
    if (path == SimdPath::Avx2) {
      const int lanes = (to - from) / 16 * 16;
      BoxColumnLanesAvx2(src + from, dst + from, stride, lanes, h, r);
      from += lanes;
    }
    if (path >= SimdPath::Sse2) {
      struct alignas(16) Block {
        uint8_t Bytes[16];
      };
      thread_local std::vector<Block> sums;
      const int lanes = (to - from) / 8 * 8;
      if (sums.size() < size_t(lanes) / 4) sums.resize(size_t(lanes) / 4);
      BoxColumnLanes<V128>(src + from, dst + from, stride, lanes, h, r, reinterpret_cast<__m128i*>(sums.data()));
      from += lanes;
    }
  }
#endif
  if (from < to) BoxColumnLanesScalar(src, dst, stride, from, to, h, r);
}

// The three horizontal passes over a group of rows, while they are in cache.
// With a vector path the group's rows are interleaved pixel by pixel (one
// vector holds pixel x of every row of the group), so a horizontal pass is the
// vertical pass's loop over a "column" of positions x. Rows missing from the
// last group repeat its last row and are dropped again.
void BoxRowGroup(Wide* rows, int count, int w, const int radii[3], SimdPath path) {
  const int group = path == SimdPath::Avx2 ? 4 : path == SimdPath::Sse2 ? 2 : 1;
  Wide* p = Scratch(2, size_t(w) * group).data();
  Wide* q = Scratch(3, size_t(w) * group).data();
  if (group == 1) {
    for (int y = 0; y < count; ++y) {
      Wide *in = rows + size_t(y) * w, *out = p;
      for (int i = 0; i < 3; ++i) {
        if (radii[i] <= 0) continue;
        BoxRow(in, out, w, radii[i]);
        std::swap(in, out);
      }
      if (in != rows + size_t(y) * w) std::copy_n(in, w, rows + size_t(y) * w);
    }
    return;
  }
  for (int x = 0; x < w; ++x)
    for (int k = 0; k < group; ++k) p[size_t(x) * group + k] = rows[size_t(std::min(k, count - 1)) * w + x];
  const size_t stride = size_t(group) * 4;
  for (int i = 0; i < 3; ++i) {
    if (radii[i] <= 0) continue;
    BoxColumnLanes(Lanes(p), Lanes(q), stride, 0, int(stride), w, radii[i], path);
    std::swap(p, q);
  }
  for (int x = 0; x < w; ++x)
    for (int k = 0; k < count; ++k) rows[size_t(k) * w + x] = p[size_t(x) * group + k];
}

// Blurs `area` of bmp and hands each finished row (straight pixels) to `emit`.
template <typename Emit>
void BlurArea(const TBitmap32& bmp, const TRect& area, const int radii[3], Emit emit) {
  const SimdPath path = ActiveSimdPath();
  const int w = area.Width(), h = area.Height();
  const size_t n = size_t(w) * h;
  Wide* a = Scratch(0, n).data();
  Wide* b = Scratch(1, n).data();
  constexpr int kGroup = 4;
  for (int y0 = 0; y0 < h; y0 += kGroup) {
    const int count = std::min(kGroup, h - y0);
    for (int y = y0; y < y0 + count; ++y) {
      const TColor32* in = bmp.ScanLine(area.Top + y) + area.Left;
      Wide* o = a + size_t(y) * w;
      int done = 0;
#if defined(__SSE2__)
      if (path >= SimdPath::Sse2) done = ToWideSse2(in, Lanes(o), w);
#endif
      ToWide(in + done, o + done, w - done);
    }
    if (path == SimdPath::Sse2) {
      for (int k = 0; k < count; k += 2) BoxRowGroup(a + size_t(y0 + k) * w, std::min(2, count - k), w, radii, path);
    } else {
      BoxRowGroup(a + size_t(y0) * w, count, w, radii, path);
    }
  }
  // The vertical passes in strips of columns small enough that both buffers
  // of a strip stay in cache through all three passes.
  const size_t stride = size_t(w) * 4;
  const int stripLanes = std::max(16, int((size_t(1) << 19) / (4 * size_t(h))) / 16 * 16);
  int passes = 0;
  for (int from = 0; from < int(stride); from += stripLanes) {
    const int to = std::min<int>(int(stride), from + stripLanes);
    Wide *in = a, *out = b;
    passes = 0;
    for (int i = 0; i < 3; ++i) {
      if (radii[i] <= 0) continue;
      BoxColumnLanes(Lanes(in), Lanes(out), stride, from, to, h, radii[i], path);
      std::swap(in, out);
      ++passes;
    }
  }
  const Wide* result = passes % 2 ? b : a;
  std::vector<TColor32> row(static_cast<size_t>(w));
  for (int y = 0; y < h; ++y) {
    const Wide* p = result + size_t(y) * w;
#if defined(__SSE2__)
    if (path >= SimdPath::Sse2) {
      FromWideSse2(reinterpret_cast<const uint16_t*>(p), row.data(), w);
      emit(y, row.data());
      continue;
    }
#endif
    FromWide(p, row.data(), w);
    emit(y, row.data());
  }
}

}  // namespace

void FastBlur(TBitmap32& bmp, double radius) {
  if (bmp.Empty() || !std::isfinite(radius) || radius <= 0) return;
  int radii[3];
  PassRadii(radius, radii);
  if (radii[0] == 0) return;
  BlurArea(bmp, bmp.BoundsRect(), radii,
           [&](int y, const TColor32* row) { std::copy_n(row, bmp.Width(), bmp.ScanLine(y)); });
}

void FastBlur(TBitmap32& bmp, double radius, const TArrayOfFloatPoint& polygon) {
  if (bmp.Empty() || !std::isfinite(radius) || radius <= 0) return;
  int radii[3];
  PassRadii(radius, radii);
  if (radii[0] == 0) return;
  const TAlphaMask mask = PolygonMask(bmp.Width(), bmp.Height(), {polygon}, pfWinding);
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
