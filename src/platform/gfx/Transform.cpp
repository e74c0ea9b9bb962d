#include "platform/gfx/Transform.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/gfx/Sampling.h"

void TAffineTransformation::Clear() {
  a_ = d_ = 1;
  b_ = c_ = e_ = f_ = 0;
}

void TAffineTransformation::Translate(double dx, double dy) {
  e_ += dx;
  f_ += dy;
}

void TAffineTransformation::Scale(double sx, double sy) {
  a_ *= sx;
  c_ *= sx;
  e_ *= sx;
  b_ *= sy;
  d_ *= sy;
  f_ *= sy;
}

void TAffineTransformation::Rotate(double cx, double cy, double angle) {
  const double rad = angle * std::numbers::pi / 180;
  const double cs = std::cos(rad), sn = std::sin(rad);
  // About (cx, cy): x' = cx + cs (x - cx) + sn (y - cy), y' = cy - sn (x - cx) + cs (y - cy).
  Translate(-cx, -cy);
  const double a = cs * a_ + sn * b_, c = cs * c_ + sn * d_, e = cs * e_ + sn * f_;
  const double b = -sn * a_ + cs * b_, d = -sn * c_ + cs * d_, f = -sn * e_ + cs * f_;
  a_ = a;
  b_ = b;
  c_ = c;
  d_ = d;
  e_ = e;
  f_ = f;
  Translate(cx, cy);
}

TFloatPoint TAffineTransformation::Transform(TFloatPoint p) const {
  return {a_ * p.X + c_ * p.Y + e_, b_ * p.X + d_ * p.Y + f_};
}

bool TAffineTransformation::IsSingular() const {
  const double det = a_ * d_ - b_ * c_;
  return !std::isfinite(det) || std::abs(det) < 1e-12;
}

TFloatPoint TAffineTransformation::ReverseTransform(TFloatPoint p) const {
  if (IsSingular())
    return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
  const double det = a_ * d_ - b_ * c_;
  const double x = p.X - e_, y = p.Y - f_;
  return {(d_ * x - c_ * y) / det, (-b_ * x + a_ * y) / det};
}

namespace {

// Runs `mapBack` for every pixel of `area` in dst's clip and draws the source
// sample found there.
template <typename MapBack>
void WarpInto(TBitmap32& dst, const TBitmap32& srcIn, const TRect& srcRect, const TRect& area,
              MapBack mapBack) {
  // Drawing a bitmap into itself reads from a snapshot.
  TBitmap32 snapshot;
  const TBitmap32* src = &srcIn;
  if (&srcIn == &dst) {
    snapshot = srcIn;
    src = &snapshot;
  }
  TRect valid, target;
  if (!IntersectRect(valid, srcRect, src->BoundsRect())) return;
  if (!IntersectRect(target, area, dst.ClipRect())) return;
  const bool linear = src->Resampler() == ResamplerKind::Draft;
  const gfx_detail::PixelWriter w = gfx_detail::WriterOf(*src);
  for (int y = target.Top; y < target.Bottom; ++y) {
    TColor32* row = dst.ScanLine(y);
    for (int x = target.Left; x < target.Right; ++x) {
      TFloatPoint s = mapBack(x + 0.5, y + 0.5);
      TColor32 p;
      if (gfx_detail::SampleAt(*src, valid, s.X, s.Y, linear, p)) w(p, row[x]);
    }
  }
}

}  // namespace

void Transform(TBitmap32& dst, const TBitmap32& src, const TAffineTransformation& t) {
  if (src.Empty() || dst.Empty() || t.IsSingular()) return;
  TRect srcRect = t.SrcRect.IsEmpty() ? src.BoundsRect() : t.SrcRect;
  // The destination area is the bounding box of the transformed corners.
  double l = 1e300, tp = 1e300, r = -1e300, b = -1e300;
  for (TFloatPoint p : {TFloatPoint{double(srcRect.Left), double(srcRect.Top)},
                        TFloatPoint{double(srcRect.Right), double(srcRect.Top)},
                        TFloatPoint{double(srcRect.Right), double(srcRect.Bottom)},
                        TFloatPoint{double(srcRect.Left), double(srcRect.Bottom)}}) {
    TFloatPoint q = t.Transform(p);
    if (!std::isfinite(q.X) || !std::isfinite(q.Y)) return;
    l = std::min(l, q.X);
    tp = std::min(tp, q.Y);
    r = std::max(r, q.X);
    b = std::max(b, q.Y);
  }
  auto toInt = [](double v) { return int(std::clamp(v, -1e9, 1e9)); };
  TRect area{toInt(std::floor(l)), toInt(std::floor(tp)), toInt(std::ceil(r)), toInt(std::ceil(b))};
  WarpInto(dst, src, srcRect, area, [&](double x, double y) { return t.ReverseTransform({x, y}); });
}

void BloatTransform(TBitmap32& dst, const TBitmap32& src, double power, const TRect& srcRect) {
  if (src.Empty() || dst.Empty() || srcRect.IsEmpty()) return;
  if (!std::isfinite(power)) power = 0;
  const double k = std::clamp(power, -1.0, 1.0) / 2;
  const double cx = (double(srcRect.Left) + srcRect.Right) / 2,
               cy = (double(srcRect.Top) + srcRect.Bottom) / 2;
  const double hw = (double(srcRect.Right) - srcRect.Left) / 2,
               hh = (double(srcRect.Bottom) - srcRect.Top) / 2;
  // A radial warp over the ellipse inscribed in the rectangle: a destination
  // point at normalised distance r reads the source at r * (1 - k (1 - r)^2).
  // At the rim the factor is 1, so the warp joins the unchanged outside
  // smoothly; the map stays monotonic for |k| <= 1/2.
  WarpInto(dst, src, srcRect, srcRect, [&](double x, double y) {
    const double u = (x - cx) / hw, v = (y - cy) / hh;
    const double r = std::sqrt(u * u + v * v);
    if (r >= 1) return TFloatPoint{x, y};
    const double s = 1 - k * (1 - r) * (1 - r);
    return TFloatPoint{cx + u * s * hw, cy + v * s * hh};
  });
}
