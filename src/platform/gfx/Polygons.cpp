/*
 * Turns polygons, polylines, circles and arcs into antialiased pixels with Cairo. The contours are
 * boxed first, then drawn into a temporary 8-bit surface no larger than that box cut to the clip
 * rectangle or mask size. The resulting coverage is either blended into a bitmap with a colour or
 * copied into a full-size mask. Circle and Arc draw nothing: they compute points that can be
 * handed to the drawing functions. Nothing is kept between calls.
 */
#include "platform/gfx/Polygons.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "platform/gfx/Sampling.h"

namespace {

// Cairo works in 24.8 fixed point; keep coordinates well inside that range.
constexpr double kCoordLimit = 1.0e6;

// Clamps each axis on its own, so an edge to a point beyond the limit changes its slope. NaN
// passes through std::clamp unchanged, which is why callers test Finite first.
double Limit(double v) {
  return std::clamp(v, -kCoordLimit, kCoordLimit);
}

bool Finite(const TFloatPoint& p) {
  return std::isfinite(p.X) && std::isfinite(p.Y);
}

// The bounding box of the finite points of some paths.
struct PathBox {
  // The box starts inside out, so the first finite point sets all four sides. If there is none,
  // right stays below left and Pixels returns an empty rectangle.
  double left = kCoordLimit, top = kCoordLimit, right = -kCoordLimit, bottom = -kCoordLimit;
  explicit PathBox(const TArrayOfArrayOfFloatPoint& paths) {
    for (const auto& path : paths)
      for (const auto& p : path)
        if (Finite(p)) {
          left = std::min(left, Limit(p.X));
          top = std::min(top, Limit(p.Y));
          right = std::max(right, Limit(p.X));
          bottom = std::max(bottom, Limit(p.Y));
        }
  }
  // The pixel rectangle touched, grown by `pad`, cut to `limit`.
  TRect Pixels(double pad, const TRect& limit) const {
    if (right < left || bottom < top) return {};
    // A wide stroke with a large miter limit can make `pad` exceed the range of int, so the value
    // is clamped before the conversion.
    auto px = [](double v) { return int(std::clamp(v, -2.0 * kCoordLimit, 2.0 * kCoordLimit)); };
    // One spare pixel is kept on each side. With pad 0, x from 2.3 to 5.6 gives Left 1 and Right
    // 7, which is columns 1 to 6.
    TRect r{px(std::floor(left - pad)) - 1, px(std::floor(top - pad)) - 1, px(std::ceil(right + pad)) + 1,
            px(std::ceil(bottom + pad)) + 1};
    TRect out;
    IntersectRect(out, r, limit);
    return out;
  }
};

// Coverage of one path over `area` (pixel coordinates of the target).
struct Coverage {
  TRect area;
  std::vector<uint8_t> alpha;  // area.Width() * area.Height()
};

using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using ContextPtr = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

// Adds the contours to the context's path; returns whether anything was added.
bool AddPath(cairo_t* cr, const TArrayOfArrayOfFloatPoint& contours, bool close, size_t minPoints) {
  bool any = false;
  for (const auto& contour : contours) {
    // Usable points are counted before anything is added, so a contour that is too short leaves no
    // stray piece in the path. Points that are not finite are dropped and their neighbours joined
    // directly.
    size_t n = 0;
    for (const auto& p : contour) n += Finite(p) ? 1 : 0;
    if (n < minPoints) continue;
    bool first = true;
    for (const auto& p : contour) {
      if (!Finite(p)) continue;
      if (first)
        cairo_move_to(cr, Limit(p.X), Limit(p.Y));
      else
        cairo_line_to(cr, Limit(p.X), Limit(p.Y));
      first = false;
    }
    if (close) cairo_close_path(cr);
    any = true;
  }
  return any;
}

// Runs `paint` on a surface covering just `area`. A new surface is fully transparent, so a
// callback that returns early yields zero coverage.
template <typename Paint>
Coverage Render(const TRect& area, Paint paint) {
  Coverage out{area, {}};
  if (area.IsEmpty()) return out;
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_A8, area.Width(), area.Height()),
                     cairo_surface_destroy);
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return out;
  ContextPtr cr(cairo_create(surface.get()), cairo_destroy);
  // Lets `paint` use target coordinates: pixel (area.Left, area.Top) lands on the surface's first
  // pixel.
  cairo_translate(cr.get(), -area.Left, -area.Top);
  cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_GRAY);
  cairo_set_source_rgba(cr.get(), 0, 0, 0, 1);
  paint(cr.get());
  // Cairo must finish pending drawing before its memory is read directly.
  cairo_surface_flush(surface.get());
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  // Cairo may pad its rows, so they are copied one by one into an array without gaps.
  out.alpha.resize(size_t(area.Width()) * area.Height());
  for (int y = 0; y < area.Height(); ++y)
    std::copy_n(data + size_t(y) * stride, area.Width(), out.alpha.begin() + size_t(y) * area.Width());
  return out;
}

Coverage FillCoverage(const TRect& limit, const TArrayOfArrayOfFloatPoint& contours, TPolyFillMode mode) {
  return Render(PathBox(contours).Pixels(0, limit), [&](cairo_t* cr) {
    // Fewer than three points enclose no area.
    if (!AddPath(cr, contours, true, 3)) return;
    cairo_set_fill_rule(cr, mode == pfWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
  });
}

Coverage StrokeCoverage(const TRect& limit, const TArrayOfArrayOfFloatPoint& lines, bool closed, double width,
                        TJoinStyle join, TEndStyle end, double miterLimit) {
  // Written as a negation so that NaN is refused too.
  if (!(width > 0) || !std::isfinite(width)) return {};
  width = std::min(width, kCoordLimit);
  // At 1, Cairo bevels every real corner.
  if (!std::isfinite(miterLimit) || miterLimit < 1) miterLimit = 1;
  // Miter tips reach at most miterLimit * width / 2 past a vertex.
  double pad = width / 2 * std::max(miterLimit, std::numbers::sqrt2) + 1;
  // The square root of 2 in `pad` is for square caps, whose corners lie that many half widths from
  // the line's end. Width 4 with miter limit 4 pads by 2 * 4 + 1 = 9.
  return Render(PathBox(lines).Pixels(pad, limit), [&](cairo_t* cr) {
    if (!AddPath(cr, lines, closed, closed ? 2 : 1)) return;
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, join == jsRound   ? CAIRO_LINE_JOIN_ROUND
                            : join == jsBevel ? CAIRO_LINE_JOIN_BEVEL
                                              : CAIRO_LINE_JOIN_MITER);
    cairo_set_line_cap(cr, end == esRound    ? CAIRO_LINE_CAP_ROUND
                           : end == esSquare ? CAIRO_LINE_CAP_SQUARE
                                             : CAIRO_LINE_CAP_BUTT);
    cairo_set_miter_limit(cr, miterLimit);
    cairo_stroke(cr);
  });
}

void BlendCoverage(TBitmap32& bmp, const Coverage& cov, TColor32 color) {
  const uint32_t alpha = color >> 24;
  if (alpha == 0) return;
  TRect area;
  if (!IntersectRect(area, cov.area, bmp.ClipRect())) return;
  const TColor32 rgb = color & 0x00FFFFFFu;
  for (int y = area.Top; y < area.Bottom; ++y) {
    TColor32* row = bmp.ScanLine(y);
    // Biased by area.Left so that c can be indexed with the bitmap's own x.
    const uint8_t* c = cov.alpha.data() + size_t(y - cov.area.Top) * cov.area.Width() - cov.area.Left;
    for (int x = area.Left; x < area.Right; ++x) {
      if (c[x] == 0) continue;
      // Coverage scales the colour's alpha: alpha 128 at coverage 128 becomes 64.
      TColor32 f = rgb | (MulDiv255(alpha, c[x]) << 24);
      row[x] = gfx_detail::CombineByMode(bmp.CombineMode, f, row[x], 255);
    }
  }
}

AlphaMask ToMask(int width, int height, const Coverage& cov) {
  AlphaMask mask;
  if (width <= 0 || height <= 0 || int64_t(width) * height > TBitmap32::kMaxPixels) return mask;
  mask.Width = width;
  mask.Height = height;
  mask.Coverage.assign(size_t(width) * height, 0);
  // Pixels outside the area keep the 0 from above. The area must lie inside the mask, which holds
  // because both callers pass the mask's rectangle as the limit.
  for (int y = cov.area.Top; y < cov.area.Bottom; ++y)
    std::copy_n(cov.alpha.begin() + size_t(y - cov.area.Top) * cov.area.Width(), cov.area.Width(),
                mask.Coverage.begin() + size_t(y) * width + cov.area.Left);
  return mask;
}

}  // namespace

AlphaMask PolygonMask(int width, int height, const TArrayOfArrayOfFloatPoint& contours, TPolyFillMode mode) {
  return ToMask(width, height, FillCoverage({0, 0, width, height}, contours, mode));
}

AlphaMask PolylineMask(int width, int height, const TArrayOfArrayOfFloatPoint& lines, bool closed,
                        double strokeWidth, TJoinStyle join, TEndStyle end, double miterLimit) {
  return ToMask(width, height,
                StrokeCoverage({0, 0, width, height}, lines, closed, strokeWidth, join, end, miterLimit));
}

void PolygonFS(TBitmap32& bmp, const TArrayOfFloatPoint& points, TColor32 color, TPolyFillMode mode) {
  PolyPolygonFS(bmp, TArrayOfArrayOfFloatPoint{points}, color, mode);
}

// All contours are filled as one path, so `mode` decides whether an inner contour is a hole:
// even-odd always cuts it out, winding only if it runs the other way.
void PolyPolygonFS(TBitmap32& bmp, const TArrayOfArrayOfFloatPoint& contours, TColor32 color,
                   TPolyFillMode mode) {
  if ((color >> 24) == 0 || bmp.ClipRect().IsEmpty()) return;
  BlendCoverage(bmp, FillCoverage(bmp.ClipRect(), contours, mode), color);
}

void PolylineFS(TBitmap32& bmp, const TArrayOfFloatPoint& points, TColor32 color, bool closed,
                double strokeWidth, TJoinStyle join, TEndStyle end, double miterLimit) {
  PolyPolylineFS(bmp, TArrayOfArrayOfFloatPoint{points}, color, closed, strokeWidth, join, end, miterLimit);
}

// The lines share one coverage, so a translucent colour is blended once where they cross.
void PolyPolylineFS(TBitmap32& bmp, const TArrayOfArrayOfFloatPoint& lines, TColor32 color, bool closed,
                    double strokeWidth, TJoinStyle join, TEndStyle end, double miterLimit) {
  if ((color >> 24) == 0 || bmp.ClipRect().IsEmpty()) return;
  BlendCoverage(bmp, StrokeCoverage(bmp.ClipRect(), lines, closed, strokeWidth, join, end, miterLimit),
                color);
}

// Picks the step whose half angle has cosine r / (r + 0.125), which keeps chords within about an
// eighth of a pixel of the circle. Radius 10 gives 19.97, cut to 19.
int CircleStepCount(double radius) {
  if (!(radius > 0) || !std::isfinite(radius)) return 0;
  double steps = std::numbers::pi / std::acos(radius / (radius + 0.125));
  // Large radii ask for many points; a few thousand are plenty for any screen.
  return int(std::clamp(std::trunc(steps), 3.0, 4096.0));
}

// The first point is not repeated at the end, so an outline needs `closed` set.
TArrayOfFloatPoint Circle(double cx, double cy, double radius) {
  TArrayOfFloatPoint pts;
  int n = CircleStepCount(radius);
  if (n == 0 || !std::isfinite(cx) || !std::isfinite(cy)) return pts;
  pts.reserve(size_t(n));
  for (int i = 0; i < n; ++i) {
    double a = 2 * std::numbers::pi * i / n;
    pts.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
  }
  return pts;
}

TArrayOfFloatPoint Arc(double cx, double cy, double startAngle, double endAngle, double radius) {
  TArrayOfFloatPoint pts;
  int full = CircleStepCount(radius);
  if (full == 0 || !std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(startAngle) ||
      !std::isfinite(endAngle))
    return pts;
  double span = endAngle - startAngle;
  // The arc takes its share of the full circle's steps, rounded up. A quarter turn at radius 10 is
  // 4.75 of 19, so 5 steps.
  int n = std::max(
      2, int(std::ceil(std::min(std::abs(span), 2 * std::numbers::pi) / (2 * std::numbers::pi) * full)));
  pts.reserve(size_t(n) + 1);
  // Both ends are included, giving n + 1 points; a negative span runs backwards.
  for (int i = 0; i <= n; ++i) {
    double a = startAngle + span * i / n;
    pts.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
  }
  return pts;
}
