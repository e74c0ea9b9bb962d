/*
 * Turns rectangles, colours and sizes into lines, boxes, rounded shapes, arrows, check marks and
 * stars on a TBitmap32. Most routines first build a list of float points, then hand it to Fill or
 * Stroke, which drop degenerate input before calling the anti-aliased polygon and polyline
 * routines. Simple axis-aligned cases, border bands and focus dots skip the polygons and write
 * whole pixels. RoundMask32 instead draws a rounded shape into a temporary bitmap and multiplies
 * its alpha into the target. The half star works by changing the bitmap's clip rectangle, and the
 * rating row is made of whole and half stars.
 */
#include "quorui/draw/QuorUIShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/base/Rounding.h"
#include "platform/gfx/Blend.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kMiterLimit = 4.0;

// Sides and sums in 64 bits, so extreme rectangles cannot overflow.
int64_t Width64(const TRect& r) {
  return int64_t(r.Right) - r.Left;
}
int64_t Height64(const TRect& r) {
  return int64_t(r.Bottom) - r.Top;
}

// Points of an elliptic arc from angle a0 to a1 (radians, y pointing down),
// both ends included; a non-positive radius collapses the arc to its centre.
void AddArc(TArrayOfFloatPoint& pts, double cx, double cy, double rx, double ry, double a0, double a1) {
  // Written as a negated comparison so that a NaN radius also takes this branch. The single point
  // keeps the outline connected where a corner has no rounding.
  if (!(rx > 0) || !(ry > 0)) {
    pts.push_back({cx, cy});
    return;
  }
  int full = CircleStepCount(std::max(rx, ry));
  // The arc gets its share of a full circle's steps, cut down to a whole number but at least 1.
  // With 42 steps for the circle, a quarter turn gets 10 steps, which is 11 points.
  int steps = std::max(1, static_cast<int>(full * std::fabs(a1 - a0) / (2 * kPi)));
  for (int i = 0; i <= steps; ++i) {
    double a = a0 + (a1 - a0) * i / steps;
    pts.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
}

void Fill(TBitmap32& bmp, const TArrayOfFloatPoint& pts, TColor32 c, TPolyFillMode mode = pfAlternate) {
  // Fewer than three points enclose no area. This is also what makes an empty StarPoly result draw
  // nothing.
  if (bmp.Empty() || pts.size() < 3) return;
  PolygonFS(bmp, pts, c, mode);
}

void Stroke(TBitmap32& bmp, const TArrayOfFloatPoint& pts, TColor32 c, bool closed, double width,
            TJoinStyle join = jsMiter, TEndStyle end = esButt) {
  // A width of zero, below zero or NaN draws nothing, so callers can pass a computed width such as
  // 1.5 * Scale without testing it.
  if (bmp.Empty() || pts.size() < 2 || !(width > 0)) return;
  PolylineFS(bmp, pts, c, closed, width, join, end, kMiterLimit);
}

// A closed shape, filled or outlined with a mitred stroke of lineWidth.
void FillOrStroke(TBitmap32& bmp, const TArrayOfFloatPoint& pts, TColor32 c, bool filled, double lineWidth) {
  if (filled) {
    Fill(bmp, pts, c);
  } else {
    Stroke(bmp, pts, c, true, lineWidth);
  }
}

// The top-left corner of a size x size box centred in r.
TFloatPoint CentredBox(const TRect& r, double size) {
  // Rect sides are measured in 64 bits, then halved as doubles, so the box can start on a half
  // pixel. A width of 21 and a size of 10 give an offset of 5.5. A size larger than the rectangle
  // gives a negative offset, and the box then overhangs equally on both sides.
  return {r.Left + (double(Width64(r)) - size) / 2, r.Top + (double(Height64(r)) - size) / 2};
}

}  // namespace

TColor32 ShapeColor32(TColor c, uint8_t alpha) {
  TColor32 c32 = Color32(c);
  // At 255 the colour stays just as Color32 built it; any other value replaces its alpha byte.
  return alpha == 255 ? c32 : SetAlpha(c32, alpha);
}

TArrayOfFloatPoint FloatRectToPoly(const TFloatRect& r) {
  // The first corner is not repeated at the end. Closing the outline is left to the closed flag
  // that FillOrStroke passes, unlike BuildCornerPoly, which adds the closing point itself.
  return {{r.Left, r.Top}, {r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}};
}

TArrayOfFloatPoint VertLinePoly(double x, double y1, double y2) {
  return {{x, y1}, {x, y2}};
}
TArrayOfFloatPoint HorzLinePoly(double x1, double y, double x2) {
  return {{x1, y}, {x2, y}};
}

void DrawRect32(TBitmap32& Bmp, const TRect& Rect, TColor Color, bool Filled, uint8_t Alpha,
                double LineWidth) {
  if (Bmp.Empty() || Rect.IsEmpty()) return;
  TColor32 c = ShapeColor32(Color, Alpha);
  // An opaque colour with a LineWidth of exactly 0.5 selects the whole-pixel path, where the frame
  // lies inside Rect. Any other combination goes through the polygon path, whose outline runs
  // along the edges of Rect themselves.
  if (Alpha == 255 && LineWidth == 0.5) {
    if (Filled) {
      Bmp.FillRectS(Rect, c);
    } else {
      Bmp.FrameRectS(Rect, c);
    }
    return;
  }
  FillOrStroke(Bmp, FloatRectToPoly(FloatRect(Rect)), c, Filled, LineWidth);
}

void DrawBorderSides32(TBitmap32& Bmp, const TRect& Rect, const TQuorUIRect& Widths, TColor Color) {
  // With an empty Rect ruled out, both extents computed below are at least 1, so a clamped band is
  // never negative.
  if (Bmp.Empty() || Rect.IsEmpty()) return;
  TColor32 c = Color32(Color);
  // A band never reaches past the rectangle it borders.
  auto clampW = [](int w, int64_t extent) { return static_cast<int>(std::min<int64_t>(w, extent)); };
  const int64_t w = Width64(Rect), h = Height64(Rect);
  // The four sides are independent and a width of 0 or less skips that side. Bands overlap at the
  // corners, which does no harm because they share one colour. A width of 1 uses a line call whose
  // end is inclusive, hence the - 1, while the fill calls take an exclusive right and bottom.
  if (Widths.Top > 0) {
    if (Widths.Top == 1) {
      Bmp.HorzLineS(Rect.Left, Rect.Top, Rect.Right - 1, c);
    } else {
      Bmp.FillRectS(Rect.Left, Rect.Top, Rect.Right, Rect.Top + clampW(Widths.Top, h), c);
    }
  }
  if (Widths.Left > 0) {
    if (Widths.Left == 1) {
      Bmp.VertLineS(Rect.Left, Rect.Top, Rect.Bottom - 1, c);
    } else {
      Bmp.FillRectS(Rect.Left, Rect.Top, Rect.Left + clampW(Widths.Left, w), Rect.Bottom, c);
    }
  }
  if (Widths.Bottom > 0) {
    if (Widths.Bottom == 1) {
      Bmp.HorzLineS(Rect.Left, Rect.Bottom - 1, Rect.Right - 1, c);
    } else {
      Bmp.FillRectS(Rect.Left, Rect.Bottom - clampW(Widths.Bottom, h), Rect.Right, Rect.Bottom, c);
    }
  }
  if (Widths.Right > 0) {
    if (Widths.Right == 1) {
      Bmp.VertLineS(Rect.Right - 1, Rect.Top, Rect.Bottom - 1, c);
    } else {
      Bmp.FillRectS(Rect.Right - clampW(Widths.Right, w), Rect.Top, Rect.Right, Rect.Bottom, c);
    }
  }
}

void DrawVLine32(TBitmap32& Bmp, int X, int Y1, int Y2, TColor Color, uint8_t Alpha, double Width) {
  if (Bmp.Empty()) return;
  TColor32 c = ShapeColor32(Color, Alpha);
  if (Width == 0.5) {
    // Axis-aligned on whole pixels: nothing to anti-alias.
    if (Y1 == Y2) return;
    Bmp.VertLineTS(X, Y1, Y2 > Y1 ? Y2 - 1 : Y2 + 1, c);  // Y2 != Y1, so no overflow
    return;
  }
  Stroke(Bmp, VertLinePoly(X, Y1, Y2), c, true, Width);
}

void DrawHLine32(TBitmap32& Bmp, int X1, int Y, int X2, TColor Color, uint8_t Alpha, double Width) {
  if (Bmp.Empty()) return;
  TColor32 c = ShapeColor32(Color, Alpha);
  if (Width == 0.5) {
    // Same rule as in DrawVLine32: X2 is left out in either direction, so lines laid end to end do
    // not paint a shared pixel twice.
    if (X1 == X2) return;
    Bmp.HorzLineTS(X1, Y, X2 > X1 ? X2 - 1 : X2 + 1, c);
    return;
  }
  Stroke(Bmp, HorzLinePoly(X1, Y, X2), c, true, Width);
}

void DrawFocusRect32(TBitmap32& Bmp, const TRect& Rect, TColor Color, uint8_t Alpha) {
  if (Bmp.Empty() || Color == clNone || Rect.Width() < 1 || Rect.Height() < 1) return;
  const TColor32 c = ShapeColor32(Color, Alpha);
  const int r = Rect.Right - 1, b = Rect.Bottom - 1;
  // The dots keep one phase all the way round, so the corners meet.
  auto dot = [&](int x, int y) {
    // The parity is taken from the offset to the top-left corner, so the pattern moves with Rect
    // and that corner has a dot. In a rectangle 5 wide the top row has dots at offsets 0, 2 and 4.
    if (((x - Rect.Left) + (y - Rect.Top)) % 2 == 0) Bmp.SetPixelTS(x, y, c);
  };
  for (int x = Rect.Left; x <= r; ++x) {
    dot(x, Rect.Top);
    // In a rectangle one pixel high the top and bottom rows coincide. Drawing them twice would
    // blend a translucent dot twice.
    if (b != Rect.Top) dot(x, b);
  }
  // The columns leave out the first and last rows, whose corner pixels the loop above has already
  // handled.
  for (int y = Rect.Top + 1; y < b; ++y) {
    dot(Rect.Left, y);
    if (r != Rect.Left) dot(r, y);
  }
}

void DrawCross32(TBitmap32& Bmp, const TRect& Rect, TColor Color, uint8_t Alpha, double LineWidth) {
  if (Bmp.Empty()) return;
  TColor32 c = ShapeColor32(Color, Alpha);
  TFloatRect r = FloatRect(Rect);
  Stroke(Bmp, {{r.Left, r.Top}, {r.Right, r.Bottom}}, c, true, LineWidth, jsRound);
  Stroke(Bmp, {{r.Right, r.Top}, {r.Left, r.Bottom}}, c, true, LineWidth, jsRound);
}

void DrawPolygon32(TBitmap32& Bmp, const TArrayOfFloatPoint& Points, TColor Color, bool Filled, uint8_t Alpha,
                   double LineWidth) {
  FillOrStroke(Bmp, Points, ShapeColor32(Color, Alpha), Filled, LineWidth);
}

void DrawPolyline32(TBitmap32& Bmp, const TArrayOfFloatPoint& Points, TColor Color, bool Closed,
                    uint8_t Alpha, double LineWidth) {
  Stroke(Bmp, Points, ShapeColor32(Color, Alpha), Closed, LineWidth);
}

void BuildCornerPoly(int CornerSet, const TFloatRect& Rect, TArrayOfFloatPoint& Points, double RX,
                     double RY) {
  // The vector is emptied first, so a caller can reuse one for several outlines, as
  // DrawRoundRect32 does for its fill and border.
  Points.clear();
  const bool all = CornerSet == ccAll;
  // Each side value rounds the two corners it touches: ccLeft takes bottom left and top left. A
  // CornerSet that matches none of the constants leaves all four corners square.
  const bool bottomLeft = all || CornerSet == ccLeft || CornerSet == ccBottom;
  const bool bottomRight = all || CornerSet == ccRight || CornerSet == ccBottom;
  const bool topRight = all || CornerSet == ccRight || CornerSet == ccTop;
  const bool topLeft = all || CornerSet == ccLeft || CornerSet == ccTop;
  const double l = Rect.Left, t = Rect.Top, r = Rect.Right, b = Rect.Bottom;
  // Angles fall through each corner, so the outline runs one way round.
  if (bottomLeft) {
    // With y pointing down, angle pi is the left side and pi / 2 the bottom, so this arc runs from
    // the left edge down to the bottom edge. The other corners continue from there along the
    // bottom, up the right side and back along the top.
    AddArc(Points, l + RX, b - RY, RX, RY, kPi, kPi / 2);
  } else {
    Points.push_back({l, b});
  }
  if (bottomRight) {
    AddArc(Points, r - RX, b - RY, RX, RY, kPi / 2, 0);
  } else {
    Points.push_back({r, b});
  }
  if (topRight) {
    AddArc(Points, r - RX, t + RY, RX, RY, 0, -kPi / 2);
  } else {
    Points.push_back({r, t});
  }
  if (topLeft) {
    AddArc(Points, l + RX, t + RY, RX, RY, -kPi / 2, -kPi);
  } else {
    Points.push_back({l, t});
  }
  // Repeats the first point, so the outline is closed even for code that does not close it. At
  // least four points were added above, so front() is valid.
  Points.push_back(Points.front());
}

void BuildRoundRectPoly(const TFloatRect& Rect, int CornerSet, TArrayOfFloatPoint& Points, double Radius) {
  // Caps the radius so that the arcs of the upper and lower corners meet at most halfway. A Radius
  // of 30 on a height of 40 becomes 20, which gives half-round ends.
  Radius = std::min(Radius, Rect.Height() / 2);
  BuildCornerPoly(CornerSet, Rect, Points, Radius, Radius);
}

void DrawRoundRect32(TBitmap32& Bmp, const TRect& Rect, TColor BorderColor, double Radius, TColor FillColor,
                     uint8_t Alpha, double LineWidth, int CornerSet) {
  if (Bmp.Empty()) return;
  const bool fill = FillColor != clNone;
  const bool border = BorderColor != clNone;
  TFloatRect r = FloatRect(Rect);
  // Moves all four edges inwards by d. With a LineWidth of 2 on a rectangle from 0 to 100, the
  // border path runs from 1 to 99 and its stroke covers 0 to 2 at the left edge, while the fill
  // starts at 2.
  auto shrunk = [&r](double d) { return TFloatRect{r.Left + d, r.Top + d, r.Right - d, r.Bottom - d}; };
  TArrayOfFloatPoint pts;
  if (fill) {
    // Under a border the fill stays inside the stroke's inner edge.
    BuildRoundRectPoly(border ? shrunk(LineWidth) : r, CornerSet, pts, Radius);
    Fill(Bmp, pts, ShapeColor32(FillColor, Alpha));
  }
  if (border) {
    BuildRoundRectPoly(shrunk(LineWidth / 2), CornerSet, pts, Radius);
    Stroke(Bmp, pts, ShapeColor32(BorderColor, Alpha), true, LineWidth, jsRound, fill ? esRound : esButt);
  }
}

void DrawRoundRectEx32(TBitmap32& Bmp, const TRect& Rect, int CornerSet, double Radius, TColor Color,
                       bool Filled, uint8_t Alpha, double LineWidth) {
  if (Bmp.Empty()) return;
  TArrayOfFloatPoint pts;
  // Radius goes in uncapped here, unlike in BuildRoundRectPoly, so the caller must keep it within
  // half of the shorter side. The outline path also lies on the edges of Rect, not half a line
  // width inside.
  BuildCornerPoly(CornerSet, FloatRect(Rect), pts, Radius, Radius);
  FillOrStroke(Bmp, pts, ShapeColor32(Color, Alpha), Filled, LineWidth);
}

void RoundMask32(TBitmap32& Bmp, TColor Color, const TRect& Rect, double Radius) {
  if (Bmp.Empty() || Rect.IsEmpty()) return;
  TRect target;
  if (!IntersectRect(target, Rect, Bmp.BoundsRect())) return;
  // Tested in 64 bits before Rect.Width() and Rect.Height() are used as int sizes. The mask covers
  // the whole Rect rather than only the visible part, so the rounding stays at Rect's own corners
  // when it hangs over the bitmap's edge.
  if (Width64(Rect) > TBitmap32::kMaxDimension || Height64(Rect) > TBitmap32::kMaxDimension) return;
  TBitmap32 mask;
  if (!mask.SetSize(Rect.Width(), Rect.Height())) return;
  mask.Clear(0);
  // Merge, so the fill lands on the transparent mask with its own alpha.
  mask.CombineMode = cmMerge;
  // Only the mask's alpha is read later, so the shade of Color has no effect. It must not be
  // clNone, which would skip the fill and leave the mask fully transparent.
  DrawRoundRect32(mask, mask.BoundsRect(), clNone, Radius, Color, 255, 1, ccAll);
  for (int y = target.Top; y < target.Bottom; ++y) {
    TColor32* row = Bmp.ScanLine(y);
    // The target lies inside Rect, so this index is never negative. If Rect.Top is -5, bitmap row
    // 0 reads mask row 5.
    const TColor32* m = mask.ScanLine(y - Rect.Top);
    for (int x = target.Left; x < target.Right; ++x) {
      // Mask alpha 255 leaves the pixel's alpha as it was, 0 clears it, and values on the curved
      // edge scale it down. The colour bytes stay unchanged, so the bitmap must hold straight
      // alpha, not premultiplied colour.
      uint32_t a = MulDiv255(row[x] >> 24, m[x - Rect.Left] >> 24);
      row[x] = (row[x] & 0x00FFFFFFu) | (a << 24);
    }
  }
}

void DrawCircle32(TBitmap32& Bmp, const TRect& Rect, TColor Color, bool Filled, uint8_t Alpha,
                  double LineWidth) {
  DrawCircleF32(Bmp, FloatRect(Rect), Color, Filled, Alpha, LineWidth);
}

void DrawCircleF32(TBitmap32& Bmp, const TFloatRect& Rect, TColor Color, bool Filled, uint8_t Alpha,
                   double LineWidth) {
  if (Bmp.Empty()) return;
  // The shorter side sets the radius, so a wide or tall Rect gets a centred circle, not an
  // ellipse.
  const double r = std::min(Rect.Width() / 2, Rect.Height() / 2);
  const TArrayOfFloatPoint pts = Circle((Rect.Left + Rect.Right) / 2, (Rect.Top + Rect.Bottom) / 2, r);
  FillOrStroke(Bmp, pts, ShapeColor32(Color, Alpha), Filled, LineWidth);
}

void DrawOpenArrow32(TBitmap32& Bmp, int Direction, double Size, const TRect& Rect, TColor Color,
                     uint8_t Alpha, double LineWidth) {
  if (Bmp.Empty()) return;
  const auto [x0, y0] = CentredBox(Rect, Size);
  const double s = Size, h = Size / 2;
  TArrayOfFloatPoint pts;
  // The middle point is the tip: 0 points left, 1 up, 2 right and 3 down. Other values draw
  // nothing. The path stays open, so the two ends are not joined.
  switch (Direction) {
    case 0:
      pts = {{x0 + h, y0 + s}, {x0, y0 + h}, {x0 + h, y0}};
      break;
    case 1: {
      const double y1 = y0 + double(Height64(Rect)) / 4;
      pts = {{x0 + s, y1 + h}, {x0 + h, y1}, {x0, y1 + h}};
      break;
    }
    case 2:
      pts = {{x0 + h, y0}, {x0 + s, y0 + h}, {x0 + h, y0 + s}};
      break;
    case 3:
      pts = {{x0, y0 + h}, {x0 + h, y0 + s}, {x0 + s, y0 + h}};
      break;
    default:
      return;
  }
  Stroke(Bmp, pts, ShapeColor32(Color, Alpha), false, LineWidth);
}

void DrawArrowTriangle32(TBitmap32& Bmp, int Direction, const TRect& Rect, double Size, TColor Color,
                         bool Filled, uint8_t Alpha, double LineWidth) {
  if (Bmp.Empty()) return;
  const auto [x0, y0] = CentredBox(Rect, Size);
  const double s = Size, h = Size / 2;
  TArrayOfFloatPoint pts;
  // Directions match DrawOpenArrow32, with the tip listed first: 0 left, 1 up, 2 right, 3 down.
  switch (Direction) {
    case 0:
      pts = {{x0, y0 + h}, {x0 + s, y0}, {x0 + s, y0 + s}};
      break;
    case 1:
      pts = {{x0 + h, y0}, {x0, y0 + s}, {x0 + s, y0 + s}};
      break;
    case 2:
      pts = {{x0 + s, y0 + h}, {x0, y0}, {x0, y0 + s}};
      break;
    case 3:
      pts = {{x0 + h, y0 + s}, {x0, y0}, {x0 + s, y0}};
      break;
    default:
      return;
  }
  DrawPolygon32(Bmp, pts, Color, Filled, Alpha, LineWidth);
}

void DrawRectTriangle32(TBitmap32& Bmp, int Direction, const TRect& Rect, TColor Color, bool Filled,
                        uint8_t Alpha, double LineWidth) {
  if (Bmp.Empty()) return;
  const TFloatRect r = FloatRect(Rect);
  const double W = r.Width(), H = r.Height();
  TArrayOfFloatPoint pts;
  // Here 0 points right and 2 points left, the reverse of DrawArrowTriangle32, while 1 is still up
  // and 3 down. A direction value cannot be passed unchanged from one to the other. The triangle
  // fills the whole of Rect instead of a centred square.
  switch (Direction) {
    case 0:
      pts = {{r.Left, r.Top}, {r.Right, r.Top + H / 2}, {r.Left, r.Bottom}};
      break;
    case 1:
      pts = {{r.Left + W / 2, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}};
      break;
    case 2:
      pts = {{r.Left, r.Top + H / 2}, {r.Right, r.Top}, {r.Right, r.Bottom}};
      break;
    case 3:
      pts = {{r.Left, r.Top}, {r.Right, r.Top}, {r.Left + W / 2, r.Bottom}};
      break;
    default:
      return;
  }
  DrawPolygon32(Bmp, pts, Color, Filled, Alpha, LineWidth);
}

void DrawCheckMark32(TBitmap32& Bmp, const TRect& Rect, TColor Color, double Scale, uint8_t Alpha) {
  if (Bmp.Empty()) return;
  const TFloatRect r = FloatRect(Rect);
  const double W = r.Width(), H = r.Height(), f = Scale;
  auto R = [](double v) { return static_cast<double>(Round(v)); };
  // The three points are the left end, the low corner and the upper right end. In a 16 x 16
  // rectangle at Scale 1 they are (2, 9), (7, 14) and (14, 4). Offsets are rounded to whole
  // pixels, but half the width or height may still add a half.
  TArrayOfFloatPoint pts = {{r.Left + R(2 * f), r.Top + H / 2 + R(f)},
                            {r.Left + W / 2 - R(f), r.Bottom - R(2 * f)},
                            {r.Right - R(2 * f), r.Top + R(4 * f)}};
  Stroke(Bmp, pts, ShapeColor32(Color, Alpha), false, 1.5 * f, jsRound, esRound);
}

TArrayOfFloatPoint StarPoly(const TFloatRect& Rect) {
  const double outer = std::min(Rect.Width() / 2, Rect.Height() / 2);
  if (!(outer > 0) || !std::isfinite(outer)) return {};
  // This ratio, about 0.382, is that of a regular five-pointed star, where the edges of opposite
  // arms lie on one straight line. An outer radius of 10 gives an inner one of about 3.82.
  const double inner = outer * std::sin(kPi / 10) / std::sin(3 * kPi / 10);
  const double cx = (Rect.Left + Rect.Right) / 2, cy = (Rect.Top + Rect.Bottom) / 2;
  // The first tip points straight up, so the star is mirror-symmetric and its
  // two halves match.
  TArrayOfFloatPoint pts(10);
  for (int i = 0; i < 10; ++i) {
    // Steps of 36 degrees, with tips at even indices and notches at odd ones.
    const double a = -kPi / 2 + i * kPi / 5;
    const double rad = (i % 2 == 0) ? outer : inner;
    pts[i] = {cx + rad * std::cos(a), cy + rad * std::sin(a)};
  }
  return pts;
}

void DrawStar32(TBitmap32& Bmp, const TRect& Rect, TColor Color, bool Filled, uint8_t Alpha,
                double LineWidth) {
  if (Bmp.Empty()) return;
  TArrayOfFloatPoint pts = StarPoly(FloatRect(Rect));
  TColor32 c = ShapeColor32(Color, Alpha);
  if (Filled) {
    Fill(Bmp, pts, c, pfWinding);
  } else {
    Stroke(Bmp, pts, c, true, LineWidth, jsRound);
  }
}

void DrawHalfStar32(TBitmap32& Bmp, const TRect& Rect, TColor LeftColor, TColor RightColor, uint8_t Alpha) {
  if (Bmp.Empty()) return;
  TArrayOfFloatPoint pts = StarPoly(FloatRect(Rect));
  // Returns before the clip rectangle is touched.
  if (pts.empty()) return;
  const int mid = SaturatedInt(Rect.Left + Width64(Rect) / 2);
  // Each half is the whole star filled through a clip cut at mid.
  ClipRectGuard guard(Bmp);
  const TRect saved = guard.Saved();
  auto fillPart = [&](int left, int right, TColor color) {
    // Both parts stay within the clip that was in force on entry. They meet at mid without sharing
    // a column, so no pixel is blended by both colours and no anti-aliased seam appears down the
    // middle.
    const TRect clip{left, saved.Top, right, saved.Bottom};
    // One part is empty when the old clip lies wholly on one side of mid.
    if (clip.IsEmpty()) return;
    Bmp.SetClipRect(clip);
    Fill(Bmp, pts, ShapeColor32(color, Alpha), pfWinding);
  };
  fillPart(saved.Left, std::min(saved.Right, mid), LeftColor);
  fillPart(std::max(saved.Left, mid), saved.Right, RightColor);
}

void DrawStarRate32(TBitmap32& Bmp, const TRect& Rect, TQuorStarRate Rate, TColor FrontColor,
                    TColor BackColor, uint8_t Alpha) {
  if (Bmp.Empty() || Rect.IsEmpty()) return;
  const int64_t H = Height64(Rect), W = Width64(Rect);
  if (H <= 0 || H > TBitmap32::kMaxDimension) return;
  // The stars are squares of side H, and the spare width is shared among the four gaps. With H 20
  // and W 140 the step is 30, so the last star spans 120 to 140. With W 60 the step drops to 10
  // and the stars overlap.
  const int64_t step = H + (W - 5 * H) / 4;
  const int rate = static_cast<int>(Rate);
  for (int i = 0; i < 5; ++i) {
    const int64_t left = Rect.Left + i * step;
    const TRect box{SaturatedInt(left), Rect.Top, SaturatedInt(left + H), SaturatedInt(Rect.Top + H)};
    // This rating draws all five stars as outlines, whereas a rating with no lit star fills them
    // in BackColor.
    if (rate == fsrEmpty) {
      DrawStar32(Bmp, box, BackColor, false, Alpha, 1);
      continue;
    }
    // Star i is lit by half stars 2i + 1 and 2i + 2.
    const int lit = (rate >= fsrNone && rate <= FsrFive) ? rate - 2 * i : 0;
    // A rate whose value is 5 gives 5, 3, 1, -1 and -3 for the five stars: two full, one half and
    // two in BackColor. A rate outside the range lights none.
    if (lit >= 2) {
      DrawStar32(Bmp, box, FrontColor, true, Alpha, 1);
    } else if (lit == 1) {
      DrawHalfStar32(Bmp, box, FrontColor, BackColor, Alpha);
    } else {
      DrawStar32(Bmp, box, BackColor, true, Alpha, 1);
    }
  }
}
