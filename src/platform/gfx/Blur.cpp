#include "platform/gfx/Blur.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/gfx/Blend.h"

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
  thread_local std::vector<Wide> buffers[2];
  std::vector<Wide>& v = buffers[which];
  if (v.size() < size) v.resize(size);
  return v;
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

// One horizontal box pass over each row; edge pixels repeat past the ends, so
// any width (even 1) is safe.
void BoxRows(Wide* px, Wide* tmp, int w, int h, int r) {
  if (r <= 0) return;
  const Divider div(uint32_t(2 * r + 1));
  for (int y = 0; y < h; ++y) {
    Wide* in = px + size_t(y) * w;
    uint32_t sum[4] = {0, 0, 0, 0};
    for (int i = -r; i <= r; ++i) {
      const Wide& p = in[std::clamp(i, 0, w - 1)];
      for (int k = 0; k < 4; ++k) sum[k] += p.c[k];
    }
    for (int x = 0; x < w; ++x) {
      for (int k = 0; k < 4; ++k) tmp[x].c[k] = div(sum[k]);
      const Wide& add = in[std::min(x + r + 1, w - 1)];
      const Wide& sub = in[std::max(x - r, 0)];
      for (int k = 0; k < 4; ++k) sum[k] += uint32_t(add.c[k]) - sub.c[k];
    }
    std::copy_n(tmp, w, in);
  }
}

// One vertical box pass from px into out, row by row with a running sum per column.
void BoxColumns(const Wide* px, Wide* out, int w, int h, int r, std::vector<uint32_t>& sum) {
  const Divider div(uint32_t(2 * r + 1));
  sum.assign(size_t(w) * 4, 0);
  auto row = [&](int y) { return px + size_t(std::clamp(y, 0, h - 1)) * w; };
  for (int i = -r; i <= r; ++i) {
    const Wide* in = row(i);
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < 4; ++k) sum[size_t(x) * 4 + k] += in[x].c[k];
  }
  for (int y = 0; y < h; ++y) {
    Wide* o = out + size_t(y) * w;
    const Wide* add = row(y + r + 1);
    const Wide* sub = row(y - r);
    for (int x = 0; x < w; ++x) {
      uint32_t* s = &sum[size_t(x) * 4];
      for (int k = 0; k < 4; ++k) {
        o[x].c[k] = div(s[k]);
        s[k] += uint32_t(add[x].c[k]) - sub[x].c[k];
      }
    }
  }
}

// Blurs `area` of bmp and hands each finished row (straight pixels) to `emit`.
template <typename Emit>
void BlurArea(const TBitmap32& bmp, const TRect& area, const int radii[3], Emit emit) {
  const int w = area.Width(), h = area.Height();
  const size_t n = size_t(w) * h;
  Wide* a = Scratch(0, n).data();
  Wide* b = Scratch(1, std::max(n, size_t(w))).data();
  for (int y = 0; y < h; ++y) {
    const TColor32* in = bmp.ScanLine(area.Top + y) + area.Left;
    Wide* o = a + size_t(y) * w;
    for (int x = 0; x < w; ++x) {
      const uint32_t al = in[x] >> 24;
      auto pm = [&](uint32_t c) { return uint16_t((c * al * 256 + 127) / 255); };
      o[x] = {{pm(in[x] & 0xFF), pm((in[x] >> 8) & 0xFF), pm((in[x] >> 16) & 0xFF), uint16_t(al << 8)}};
    }
  }
  for (int i = 0; i < 3; ++i) BoxRows(a, b, w, h, radii[i]);
  std::vector<uint32_t> sums;
  for (int i = 0; i < 3; ++i) {
    if (radii[i] <= 0) continue;
    BoxColumns(a, b, w, h, radii[i], sums);
    std::swap(a, b);
  }
  std::vector<TColor32> row(static_cast<size_t>(w));
  for (int y = 0; y < h; ++y) {
    const Wide* p = a + size_t(y) * w;
    for (int x = 0; x < w; ++x) {
      const uint32_t al256 = p[x].c[3];
      if (al256 == 0) {
        row[size_t(x)] = 0;
        continue;
      }
      // channel = (c * a) / a, both with the same 256 / 255 scale.
      const double scale = 255.0 / al256;
      auto ch = [&](uint32_t v) { return std::min<uint32_t>(255, uint32_t(v * scale + 0.5)); };
      const uint32_t alpha = (al256 + 128) >> 8;
      row[size_t(x)] = (alpha << 24) | (ch(p[x].c[2]) << 16) | (ch(p[x].c[1]) << 8) | ch(p[x].c[0]);
    }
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
