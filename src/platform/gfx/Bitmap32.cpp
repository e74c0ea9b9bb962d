/*
 * Keeps a picture as rows of 32-bit pixels laid end to end and draws pixels, rectangles, lines and
 * other bitmaps into it. Frames and straight lines come down to rectangle fills, which cut their
 * area to the bitmap, and first to clip_ in the variants ending in S or TS. Slanted lines write to
 * pixels_ directly and depend on clip_ lying inside the bitmap, which SetSize and SetClipRect see
 * to. Scaled drawing works out which source columns and rows each destination pixel reads, builds
 * one line at a time and hands it to WriteRow, which applies the source's draw settings.
 */
#include "platform/gfx/Bitmap32.h"

#include "platform/gfx/BilinearSampler.h"
#include "platform/gfx/BlendLine.h"
#include "platform/gfx/Sampling.h"
#include "platform/gfx/UnscaledRows.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The overlap of a and b; an all-zero rectangle when they do not overlap.
TRect Intersect(const TRect& a, const TRect& b) {
  TRect r;
  IntersectRect(r, a, b);
  return r;
}

using gfx_detail::ClampInt;
using gfx_detail::ClampRect;
using gfx_detail::ForEachUnscaledRow;

using gfx_detail::CombineByMode;

}  // namespace

// Width, height and clip are zeroed in the source along with its pixels, so the moved-from bitmap
// is a consistent empty one: a size left behind would let ScanLine point into storage that is
// gone. The draw settings are copied and stay set in the source.
TBitmap32& TBitmap32::operator=(TBitmap32&& other) noexcept {
  if (this == &other) return *this;
  DrawMode = other.DrawMode;
  CombineMode = other.CombineMode;
  MasterAlpha = other.MasterAlpha;
  OuterColor = other.OuterColor;
  SvgSource = std::move(other.SvgSource);
  FrameCount = other.FrameCount;
  width_ = std::exchange(other.width_, 0);
  height_ = std::exchange(other.height_, 0);
  pixels_ = std::move(other.pixels_);
  other.pixels_.clear();
  clip_ = std::exchange(other.clip_, TRect{});
  resampler_ = other.resampler_;
  return *this;
}

// A zero or negative size empties the bitmap and counts as success; a size over the limits empties
// it too but returns false. The product is taken in 64 bits so that it can't overflow before it is
// compared. A new size clears the pixels to 0, while the same size keeps them, so callers who need
// a blank picture must call Clear.
bool TBitmap32::SetSize(int width, int height) {
  bool ok = true;
  if (width <= 0 || height <= 0) {
    width = height = 0;
  } else if (width > kMaxDimension || height > kMaxDimension || int64_t(width) * height > kMaxPixels) {
    width = height = 0;
    ok = false;
  }
  if (width != width_ || height != height_) {
    width_ = width;
    height_ = height;
    pixels_.assign(size_t(width) * size_t(height), 0);
    if (pixels_.empty()) pixels_.shrink_to_fit();
  }
  // The clip goes back to the whole bitmap even when the size did not change; a clip set earlier
  // has to be set again.
  clip_ = BoundsRect();
  return ok;
}

// Rows follow each other without padding, so row y starts at y * width_; the size_t cast keeps
// that product out of int arithmetic. A row outside the bitmap gives null.
TColor32* TBitmap32::ScanLine(int y) {
  return (y < 0 || y >= height_) ? nullptr : pixels_.data() + size_t(y) * width_;
}
const TColor32* TBitmap32::ScanLine(int y) const {
  return (y < 0 || y >= height_) ? nullptr : pixels_.data() + size_t(y) * width_;
}
TColor32* TBitmap32::PixelPtr(int x, int y) {
  return (x < 0 || y < 0 || x >= width_ || y >= height_) ? nullptr : pixels_.data() + size_t(y) * width_ + x;
}
const TColor32* TBitmap32::PixelPtr(int x, int y) const {
  return (x < 0 || y < 0 || x >= width_ || y >= height_) ? nullptr : pixels_.data() + size_t(y) * width_ + x;
}

// Outside the bitmap the result is 0, which can't be told from a stored pixel of 0.
TColor32 TBitmap32::Pixel(int x, int y) const {
  const TColor32* p = PixelPtr(x, y);
  return p ? *p : 0;
}
void TBitmap32::SetPixel(int x, int y, TColor32 color) {
  if (TColor32* p = PixelPtr(x, y)) *p = color;
}
// The clip test comes on top of the bounds check in PixelPtr, which SetPixel still makes.
void TBitmap32::SetPixelS(int x, int y, TColor32 color) {
  if (clip_.Contains({x, y})) SetPixel(x, y, color);
}
// The colour is combined at the full 255; this bitmap's MasterAlpha plays no part in it.
void TBitmap32::SetPixelT(int x, int y, TColor32 color) {
  if (TColor32* p = PixelPtr(x, y)) *p = CombineByMode(CombineMode, color, *p, 255);
}
void TBitmap32::SetPixelTS(int x, int y, TColor32 color) {
  if (clip_.Contains({x, y})) SetPixelT(x, y, color);
}

std::string_view TBitmap32::ResamplerClassName() const {
  return resampler_ == ResamplerKind::Draft ? kDraftResamplerName : kNearestResamplerName;
}
// Any name other than the draft one selects nearest, so an unknown name is not reported.
void TBitmap32::SetResamplerClassName(std::string_view name) {
  resampler_ = name == kDraftResamplerName ? ResamplerKind::Draft : ResamplerKind::Nearest;
}

void TBitmap32::SetClipRect(const TRect& rect) {
  clip_ = Intersect(rect, BoundsRect());
}

void TBitmap32::Clear(TColor32 color) {
  std::fill(pixels_.begin(), pixels_.end(), color);
}

void TBitmap32::ResetAlpha(uint8_t alpha) {
  const TColor32 a = TColor32(alpha) << 24;
  for (TColor32& p : pixels_) p = (p & 0x00FFFFFFu) | a;
}

// Ignores clip_ and is cut to the bitmap alone, so that ScanLine is never null in the loop. The
// variants that respect the clip intersect with it first and then come here.
void TBitmap32::FillRect(int x1, int y1, int x2, int y2, TColor32 color) {
  TRect r = Intersect({x1, y1, x2, y2}, BoundsRect());
  for (int y = r.Top; y < r.Bottom; ++y) {
    TColor32* row = ScanLine(y);
    std::fill(row + r.Left, row + r.Right, color);
  }
}
void TBitmap32::FillRectS(int x1, int y1, int x2, int y2, TColor32 color) {
  TRect r = Intersect({x1, y1, x2, y2}, clip_);
  FillRect(r.Left, r.Top, r.Right, r.Bottom, color);
}
// The two extreme alphas skip the per-pixel work whatever CombineMode is: 0 leaves the bitmap
// untouched, and 255 overwrites it with the colour.
void TBitmap32::FillRectT(int x1, int y1, int x2, int y2, TColor32 color) {
  if ((color >> 24) == 0) return;
  if ((color >> 24) == 255) return FillRect(x1, y1, x2, y2, color);
  TRect r = Intersect({x1, y1, x2, y2}, BoundsRect());
  for (int y = r.Top; y < r.Bottom; ++y) {
    TColor32* row = ScanLine(y);
    for (int x = r.Left; x < r.Right; ++x) row[x] = CombineByMode(CombineMode, color, row[x], 255);
  }
}
void TBitmap32::FillRectTS(int x1, int y1, int x2, int y2, TColor32 color) {
  TRect r = Intersect({x1, y1, x2, y2}, clip_);
  FillRectT(r.Left, r.Top, r.Right, r.Bottom, color);
}

namespace {

// The one-pixel frame of [x1, x2) x [y1, y2) as four runs (both ends included),
// none drawn twice: hline(x1, y, x2) and vline(x, y1, y2).
template <typename HLine, typename VLine>
void FrameRuns(int x1, int y1, int x2, int y2, HLine hline, VLine vline) {
  // An empty or inverted rectangle draws nothing.
  if (x2 <= x1 || y2 <= y1) return;
  x1 = ClampInt(x1), y1 = ClampInt(y1), x2 = ClampInt(x2), y2 = ClampInt(y2);
  // The horizontal runs own the corners and the vertical ones start a row further in, since a
  // translucent colour drawn twice would show darker or denser spots there. For (0, 0, 3, 3) that
  // is 3 + 3 + 1 + 1 = 8 pixels. The tests below drop the second row of a frame one pixel high and
  // the second column of one a pixel wide.
  hline(x1, y1, x2 - 1);
  if (y2 - 1 > y1) hline(x1, y2 - 1, x2 - 1);
  if (y2 - 2 > y1) {
    vline(x1, y1 + 1, y2 - 2);
    if (x2 - 1 > x1) vline(x2 - 1, y1 + 1, y2 - 2);
  }
}

}  // namespace

void TBitmap32::FrameRectS(int x1, int y1, int x2, int y2, TColor32 color) {
  FrameRuns(
      x1, y1, x2, y2, [&](int a, int y, int b) { HorzLineS(a, y, b, color); },
      [&](int x, int a, int b) { VertLineS(x, a, b, color); });
}
void TBitmap32::FrameRectTS(int x1, int y1, int x2, int y2, TColor32 color) {
  FrameRuns(
      x1, y1, x2, y2, [&](int a, int y, int b) { HorzLineTS(a, y, b, color); },
      [&](int x, int a, int b) { VertLineTS(x, a, b, color); });
}

namespace {

// The one-pixel-wide rectangle of the run from (x1, y1) to (x2, y2), both ends
// included, in either direction; the run is horizontal or vertical.
TRect RunRect(int x1, int y1, int x2, int y2) {
  // The included end becomes an excluded one by adding 1, in 64 bits because the end may be the
  // largest int. A run from x 5 back to x 3 on row 2 gives {3, 2, 6, 3}.
  return {std::min(x1, x2), std::min(y1, y2), ClampInt(int64_t(std::max(x1, x2)) + 1),
          ClampInt(int64_t(std::max(y1, y2)) + 1)};
}

}  // namespace

void TBitmap32::HorzLineS(int x1, int y, int x2, TColor32 color) {
  FillRectS(RunRect(x1, y, x2, y), color);
}
void TBitmap32::HorzLineTS(int x1, int y, int x2, TColor32 color) {
  FillRectTS(RunRect(x1, y, x2, y), color);
}
void TBitmap32::VertLineS(int x, int y1, int y2, TColor32 color) {
  FillRectS(RunRect(x, y1, x, y2), color);
}
void TBitmap32::VertLineTS(int x, int y1, int y2, TColor32 color) {
  FillRectTS(RunRect(x, y1, x, y2), color);
}

namespace {

// Cuts the segment to `box` (Liang-Barsky); false when nothing is left.
bool ClipSegment(double& x1, double& y1, double& x2, double& y2, double left, double top, double right,
                 double bottom) {
  // Points on the segment are start + t * (dx, dy), and [t0, t1] is the part still inside. Each
  // box side gives a p, the speed toward that side, and a q, the distance left to it. Going from x
  // 0 to 10 with a box from 2 to 6, the left side gives t = -2 / -10 = 0.2 and the right 6 / 10 =
  // 0.6, leaving x 2 to 6.
  double t0 = 0, t1 = 1, dx = x2 - x1, dy = y2 - y1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - left, right - x1, y1 - top, bottom - y1};
  for (int i = 0; i < 4; ++i) {
    // Parallel to this side, so there is no crossing to divide for: the segment is wholly on one
    // side of it, and a negative q means the outer one.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
    } else {
      double t = q[i] / p[i];
      // A negative p enters the box across this side and can raise t0 only; a positive one leaves
      // it and can lower t1 only.
      if (p[i] < 0)
        t0 = std::max(t0, t);
      else
        t1 = std::min(t1, t);
    }
  }
  if (t0 > t1) return false;
  // The new start is held back until the end has been worked out, because the end is measured from
  // the old start.
  double nx1 = x1 + t0 * dx, ny1 = y1 + t0 * dy;
  x2 = x1 + t1 * dx;
  y2 = y1 + t1 * dy;
  x1 = nx1;
  y1 = ny1;
  return true;
}

}  // namespace

template <typename Plot>
static void Bresenham(const TRect& clip, int x1, int y1, int x2, int y2, bool drawLast, Plot plot) {
  if (clip.IsEmpty()) return;
  // Long lines far outside the clip are cut first so the loop stays short; the
  // end point keeps its meaning (it is outside the clip when it was cut).
  const int margin = 2;
  auto outside = [&](int x, int y) {
    return x < clip.Left - margin || x > clip.Right + margin || y < clip.Top - margin ||
           y > clip.Bottom + margin;
  };
  // Ends within the margin are left alone, so such lines keep their exact pixels. Cutting the
  // others also keeps the int differences and the doubled error below small.
  if (outside(x1, y1) || outside(x2, y2)) {
    double fx1 = x1, fy1 = y1, fx2 = x2, fy2 = y2;
    if (!ClipSegment(fx1, fy1, fx2, fy2, clip.Left - margin, clip.Top - margin, clip.Right + margin,
                     clip.Bottom + margin))
      return;
    x1 = int(std::lround(fx1));
    y1 = int(std::lround(fy1));
    x2 = int(std::lround(fx2));
    y2 = int(std::lround(fy2));
  }
  int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  // The error term decides which axes to step, and both tests must use e2 from before either
  // change. From (0, 0) to (4, 2), dx is 4, dy is -2 and err starts at 2; the first e2 of 4 passes
  // both tests and moves to (1, 1), the next one of 8 moves x only, to (2, 1).
  int err = dx + dy;
  int x = x1, y = y1;
  while (true) {
    bool last = x == x2 && y == y2;
    if (last) {
      if (drawLast && clip.Contains({x, y})) plot(x, y);
      return;
    }
    if (clip.Contains({x, y})) plot(x, y);
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

// The plot writes without a bounds check: Bresenham has tested the point against clip_, which lies
// inside the bitmap.
void TBitmap32::LineS(int x1, int y1, int x2, int y2, TColor32 color, bool drawLast) {
  Bresenham(clip_, x1, y1, x2, y2, drawLast, [&](int x, int y) { pixels_[size_t(y) * width_ + x] = color; });
}
void TBitmap32::LineTS(int x1, int y1, int x2, int y2, TColor32 color, bool drawLast) {
  Bresenham(clip_, x1, y1, x2, y2, drawLast, [&](int x, int y) {
    TColor32& p = pixels_[size_t(y) * width_ + x];
    p = CombineByMode(CombineMode, color, p, 255);
  });
}

// Draws an antialiased line, combining by CombineMode and cut to clip_. Ends that are not finite
// are turned away first, since they could not be rounded to pixels.
void TBitmap32::LineFS(double x1, double y1, double x2, double y2, TColor32 color, bool drawLast) {
  if (clip_.IsEmpty() || !std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
    return;
  // Pixel (x, y) is centred on the integer point; cut far-away parts off first.
  const double m = 2;
  double cx1 = x1, cy1 = y1, cx2 = x2, cy2 = y2;
  if (!ClipSegment(cx1, cy1, cx2, cy2, clip_.Left - m, clip_.Top - m, clip_.Right + m, clip_.Bottom + m))
    return;
  bool endCut = cx2 != x2 || cy2 != y2;
  const uint32_t alpha = color >> 24;
  auto plot = [&](int x, int y, double coverage) {
    if (!clip_.Contains({x, y})) return;
    // Coverage scales the colour's own alpha, and a share that rounds to 0 is skipped.
    uint32_t a = uint32_t(std::lround(alpha * coverage));
    if (a == 0) return;
    TColor32& p = pixels_[size_t(y) * width_ + x];
    p = CombineByMode(CombineMode, (color & 0x00FFFFFFu) | (a << 24), p, 255);
  };
  // The loop advances along the longer axis, so the other coordinate moves by at most one pixel a
  // step and the line has no gaps. Steep lines have x and y swapped here and swapped back when
  // plotted.
  bool steep = std::abs(cy2 - cy1) > std::abs(cx2 - cx1);
  double ax = cx1, ay = cy1, bx = cx2, by = cy2;
  if (steep) {
    std::swap(ax, ay);
    std::swap(bx, by);
  }
  // Walk the major axis from the start toward the end; the end pixel is skipped
  // unless asked for (or the end was cut away, where it lies outside anyway).
  int start = int(std::lround(ax)), stop = int(std::lround(bx));
  int step = stop >= start ? 1 : -1;
  // With the longer axis chosen, equal ends mean a segment of no length, and the guard avoids 0 /
  // 0.
  double gradient = (bx == ax) ? 0 : (by - ay) / (bx - ax);
  for (int i = start;; i += step) {
    bool atEnd = i == stop;
    if (atEnd && !(drawLast || endCut)) break;
    // Taken at the whole pixel i and not at the fractional start, then shared between the two
    // nearest pixels. At y = 3.25 row 3 gets 0.75 and row 4 gets 0.25, so an alpha of 255 becomes
    // 191 and 64.
    double y = ay + gradient * (i - ax);
    double fy = std::floor(y);
    double f = y - fy;
    int iy = int(fy);
    if (steep) {
      plot(iy, i, 1 - f);
      if (f > 0) plot(iy + 1, i, f);
    } else {
      plot(i, iy, 1 - f);
      if (f > 0) plot(i, iy + 1, f);
    }
    if (atEnd) break;
  }
}

// ---- Drawing between bitmaps ------------------------------------------------

namespace {

using gfx_detail::PixelWriter;
using gfx_detail::WriterOf;

// Picks the quickest way to write a row for the writer's mode: a plain copy, a line function for
// blending or merging, or the writer itself pixel by pixel for the remaining modes. Blending with
// a master of 0 would change nothing and stops early.
void WriteRow(const PixelWriter& w, const TColor32* s, TColor32* d, int count) {
  if (w.mode == dmOpaque) {
    std::memmove(d, s, size_t(count) * sizeof(TColor32));
    return;
  }
  if (w.mode == dmBlend && w.master == 0) return;
  if (w.mode == dmBlend && w.combine == cmBlend) {
    BlendLineEx(s, d, count, w.master);
  } else if (w.mode == dmBlend) {
    MergeLineEx(s, d, count, w.master);
  } else {
    for (int i = 0; i < count; ++i) w(s[i], d[i]);
  }
}

// For each destination column (or row), where it samples the source.
struct Tap {
  int i0 = -1;  // -1: outside the source, nothing is drawn
  int i1 = -1;
  uint32_t frac = 0;  // weight of i1 in 1/65536
};

// Maps destination pixel centres back to the source. With 2 source pixels drawn 4 wide, the scale
// is 0.5 and d = 1 has its centre at 0.75; less 0.5 that is 0.25, so it mixes pixels 0 and 1 with
// frac 16384. dstSize must not be 0 and the valid range must not be empty, as the clamps need one;
// the scaled Draw returns early in both cases.
std::vector<Tap> MakeTaps(int dstStart, int dstEnd, int dstOrigin, int dstSize, int srcOrigin, int srcSize,
                          int validLo, int validHi, bool linear) {
  std::vector<Tap> taps(size_t(std::max(0, dstEnd - dstStart)));
  const double scale = double(srcSize) / dstSize;
  for (int d = dstStart; d < dstEnd; ++d) {
    double centre = srcOrigin + (d - dstOrigin + 0.5) * scale;  // source coordinate of the pixel centre
    Tap& t = taps[size_t(d - dstStart)];
    int nearest = int(std::floor(centre));
    // The nearest pixel decides this for linear sampling too, so destination pixels that fall
    // outside the source stay untouched instead of getting a smeared edge.
    if (nearest < validLo || nearest >= validHi) continue;
    if (!linear) {
      t.i0 = t.i1 = nearest;
      continue;
    }
    double pos = centre - 0.5;
    double base = std::floor(pos);
    // Stay inside the source rectangle so neighbouring frames of a strip never bleed in.
    t.i0 = std::clamp(int(base), validLo, validHi - 1);
    // At the border both indexes can clamp to the same pixel, and the weight is then set to 0. In
    // the example above d = 0 has its position at -0.25, so -1 and 0 both become 0.
    t.i1 = std::clamp(int(base) + 1, validLo, validHi - 1);
    double f = t.i0 == t.i1 ? 0.0 : pos - base;
    t.frac = uint32_t(std::lround(f * 65536));
  }
  return taps;
}

}  // namespace

void TBitmap32::Draw(int dstX, int dstY, const TBitmap32& src) {
  Draw(dstX, dstY, src.BoundsRect(), src);
}

void TBitmap32::Draw(int dstX, int dstY, const TRect& srcRect, const TBitmap32& src) {
  // Drawing from itself goes through a copy, or rows already written could be read again as
  // source.
  if (&src == this) {
    TBitmap32 copy(src);
    Draw(dstX, dstY, srcRect, copy);
    return;
  }
  const PixelWriter w = WriterOf(src);
  ForEachUnscaledRow(*this, dstX, dstY, srcRect, src,
                     [&](const TColor32* s, TColor32* d, int count) { WriteRow(w, s, d, count); });
}

void TBitmap32::Draw(const TRect& dstRect, const TRect& srcRect, const TBitmap32& src) {
  const TRect dstArea = ClampRect(dstRect), srcArea = ClampRect(srcRect);
  if (dstArea.IsEmpty() || srcArea.IsEmpty() || src.Empty() || clip_.IsEmpty()) return;
  // Equal sizes need no sampling. This comes before the self-drawing test because the unscaled
  // Draw makes its own copy.
  if (dstArea.Width() == srcArea.Width() && dstArea.Height() == srcArea.Height()) {
    Draw(dstArea.Left, dstArea.Top, srcArea, src);
    return;
  }
  if (&src == this) {
    TBitmap32 copy(src);
    Draw(dstArea, srcArea, copy);
    return;
  }
  // The taps are scaled by the full rectangles while these cut ones only limit which pixels are
  // read and written, so clipping does not shift or stretch the picture.
  TRect valid = Intersect(srcArea, src.BoundsRect());
  TRect c = Intersect(dstArea, clip_);
  if (valid.IsEmpty() || c.IsEmpty()) return;
  const bool linear = src.Resampler() == ResamplerKind::Draft;
  const auto cols = MakeTaps(c.Left, c.Right, dstArea.Left, dstArea.Width(), srcArea.Left, srcArea.Width(),
                             valid.Left, valid.Right, linear);
  const auto rows = MakeTaps(c.Top, c.Bottom, dstArea.Top, dstArea.Height(), srcArea.Top, srcArea.Height(),
                             valid.Top, valid.Bottom, linear);
  // The columns that sample the source form one run (the mapping is
  // monotonic): each row is sampled into a line and written in one go.
  size_t first = 0, last = cols.size();
  while (first < last && cols[first].i0 < 0) ++first;
  while (last > first && cols[last - 1].i0 < 0) --last;
  if (first == last) return;
  const int count = int(last - first);
  const PixelWriter w = WriterOf(src);
  if (linear) {
    const size_t n = static_cast<size_t>(count);
    std::vector<int32_t> x0(n), x1(n);
    std::vector<uint32_t> fx(n);
    // Columns outside the source were trimmed off both ends, so the sampler gets no index of -1.
    for (int k = 0; k < count; ++k) {
      const Tap& t = cols[first + size_t(k)];
      x0[size_t(k)] = t.i0;
      x1[size_t(k)] = t.i1;
      fx[size_t(k)] = t.frac;
    }
    // Scaled up twice or more, rows come in runs that read the same two source rows.
    const bool rowsRepeat = int64_t(dstArea.Height()) >= 2 * int64_t(srcArea.Height());
    BilinearSampler sampler(std::move(x0), std::move(x1), std::move(fx), rowsRepeat);
    for (int y = c.Top; y < c.Bottom; ++y) {
      const Tap& ry = rows[size_t(y - c.Top)];
      if (ry.i0 < 0) continue;
      // The line belongs to the sampler and lasts until its next Row call, so it is written out at
      // once.
      const TColor32* line = sampler.Row(src.ScanLine(ry.i0), src.ScanLine(ry.i1), ry.frac);
      WriteRow(w, line, ScanLine(y) + c.Left + int(first), count);
    }
    return;
  }
  std::vector<TColor32> line(static_cast<size_t>(count));
  for (int y = c.Top; y < c.Bottom; ++y) {
    const Tap& ry = rows[size_t(y - c.Top)];
    if (ry.i0 < 0) continue;
    const TColor32* s0 = src.ScanLine(ry.i0);
    for (int k = 0; k < count; ++k) line[size_t(k)] = s0[cols[first + size_t(k)].i0];
    WriteRow(w, line.data(), ScanLine(y) + c.Left + int(first), count);
  }
}

// Copies pixels as they are, without draw mode, alpha or combining. memcpy must not be given
// overlapping ranges, which is why copying within one bitmap takes a duplicate first.
void TBitmap32::CopyRect(int dstX, int dstY, const TBitmap32& src, const TRect& srcRect) {
  if (&src == this) {
    TBitmap32 copy(src);
    CopyRect(dstX, dstY, copy, srcRect);
    return;
  }
  ForEachUnscaledRow(*this, dstX, dstY, srcRect, src, [](const TColor32* s, TColor32* d, int count) {
    std::memcpy(d, s, size_t(count) * sizeof(TColor32));
  });
}

void TBitmap32::FlipHorz() {
  for (int y = 0; y < height_; ++y) std::reverse(ScanLine(y), ScanLine(y) + width_);
}
// Half the height is enough, as each step swaps two rows; with 5 rows, 0 and 4 then 1 and 3 change
// places and the middle one stays.
void TBitmap32::FlipVert() {
  for (int y = 0; y < height_ / 2; ++y)
    std::swap_ranges(ScanLine(y), ScanLine(y) + width_, ScanLine(height_ - 1 - y));
}
// Since the rows have no padding, reversing the whole array moves (x, y) to (width_ - 1 - x,
// height_ - 1 - y), which is the half turn.
void TBitmap32::Rotate180() {
  std::reverse(pixels_.begin(), pixels_.end());
}
