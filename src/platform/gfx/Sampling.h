#pragma once

// Helpers shared by the bitmap draws and the transformations; not part of the
// layer's interface.

#include <cmath>
#include <cstdint>

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Blend.h"

namespace gfx_detail {

// F combined onto B by `mode`, F's alpha scaled by the master alpha m first.
inline TColor32 CombineByMode(TCombineMode mode, TColor32 f, TColor32 b, uint32_t m) {
  return mode == cmMerge ? MergeRegEx(f, b, m) : BlendRegEx(f, b, m);
}

// Writes one source pixel onto a destination pixel by the source's settings.
struct PixelWriter {
  TDrawMode mode;
  TCombineMode combine;
  uint32_t master;
  TColor32 key;

  void operator()(TColor32 s, TColor32& d) const {
    switch (mode) {
      case dmOpaque:
        d = s;
        break;
      case dmTransparent:
        if (s != key) d = s;
        break;
      case dmBlend:
        d = CombineByMode(combine, s, d, master);
        break;
    }
  }
};

inline PixelWriter WriterOf(const TBitmap32& src) {
  return {src.DrawMode, src.CombineMode, src.MasterAlpha, src.OuterColor};
}

// Alpha-weighted bilinear mix of four pixels; weights in 1/65536.
inline TColor32 Bilinear(TColor32 p00, TColor32 p10, TColor32 p01, TColor32 p11, uint32_t fx, uint32_t fy) {
  const uint64_t w00 = uint64_t(65536 - fx) * (65536 - fy) >> 16, w10 = uint64_t(fx) * (65536 - fy) >> 16;
  const uint64_t w01 = uint64_t(65536 - fx) * fy >> 16, w11 = uint64_t(fx) * fy >> 16;
  const uint64_t a00 = (p00 >> 24) * w00, a10 = (p10 >> 24) * w10, a01 = (p01 >> 24) * w01,
                 a11 = (p11 >> 24) * w11;
  const uint64_t asum = a00 + a10 + a01 + a11;  // alpha * 65536 (weights sum to about 65536)
  const uint64_t wsum = w00 + w10 + w01 + w11;
  if (asum == 0) return 0;
  // Each channel is (n + d / 2) div d, taken through one reciprocal per
  // divisor. n and d are exact doubles, and a quotient that is not a whole
  // number lies at least 1 / d (over 5e-8) below the next one, far beyond the
  // reciprocal's error (about 1e-13 here); the bias lifts exact quotients that
  // land just below their whole number and changes nothing else.
  constexpr double kBias = 1e-9;
  const double perWeight = 1.0 / double(wsum), perAlpha = 1.0 / double(asum);
  auto channel = [&](int shift) {
    const uint64_t c = ((p00 >> shift) & 0xFF) * a00 + ((p10 >> shift) & 0xFF) * a10 +
                       ((p01 >> shift) & 0xFF) * a01 + ((p11 >> shift) & 0xFF) * a11;
    return TColor32(std::min(255.0, double(c + asum / 2) * perAlpha + kBias)) << shift;
  };
  return (TColor32(double(asum + wsum / 2) * perWeight + kBias) << 24) | channel(16) | channel(8) |
         channel(0);
}

// Samples src at the continuous point (x, y) (pixel centres at +0.5) through
// its resampler, reading only inside `valid`; false when the point falls
// outside `valid`.
inline bool SampleAt(const TBitmap32& src, const TRect& valid, double x, double y, bool linear,
                     TColor32& out) {
  if (!(x >= valid.Left && x < valid.Right && y >= valid.Top && y < valid.Bottom)) return false;
  if (!linear) {
    out = src.ScanLine(int(y))[int(x)];
    return true;
  }
  double px = x - 0.5, py = y - 0.5;
  double bx = std::floor(px), by = std::floor(py);
  int x0 = int(bx), y0 = int(by);
  int x1 = x0 + 1, y1 = y0 + 1;
  double fx = px - bx, fy = py - by;
  if (x0 < valid.Left) x0 = valid.Left;
  if (x1 >= valid.Right) x1 = valid.Right - 1;
  if (y0 < valid.Top) y0 = valid.Top;
  if (y1 >= valid.Bottom) y1 = valid.Bottom - 1;
  const TColor32* r0 = src.ScanLine(y0);
  const TColor32* r1 = src.ScanLine(y1);
  out = Bilinear(r0[x0], r0[x1], r1[x0], r1[x1], uint32_t(std::lround(fx * 65536)),
                 uint32_t(std::lround(fy * 65536)));
  return true;
}

}  // namespace gfx_detail
