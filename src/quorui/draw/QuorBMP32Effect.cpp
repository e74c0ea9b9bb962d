#include "quorui/draw/QuorBMP32Effect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "platform/base/Rounding.h"
#include "platform/gfx/Transform.h"
#include "quorui/draw/QuorEffectShape.h"

namespace QuorBMP32Effect {

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const int64_t num = int64_t(a) * b;
  const int64_t q = num / c;
  const int64_t r = num % c;
  int64_t result = q;
  // Round halves away from zero: compare twice the remainder with the divisor.
  if (std::llabs(r) * 2 >= std::llabs(int64_t(c))) result += ((num < 0) != (c < 0)) ? -1 : 1;
  if (result > INT32_MAX || result < INT32_MIN) return -1;
  return static_cast<int>(result);
}

EffectRandom& SpeckleRandom() {
  static EffectRandom random;
  return random;
}

TEffectMetrics EffectMetrics(const TRect& Rect, int Step, int Progress) {
  TEffectMetrics m;
  m.W = std::max(0, Rect.Width());
  m.H = std::max(0, Rect.Height());
  m.L = std::max(m.W, m.H);
  if (m.L == 0) return m;
  const int travelled = MulDiv(m.L, Progress, 100);
  if (m.W >= m.H) {
    m.X = travelled;
    m.Y = MulDiv(m.X, m.H, m.L);
  } else {
    m.Y = travelled;
    m.X = MulDiv(m.Y, m.W, m.L);
  }
  m.S = MulDiv(m.L, Step, 90);
  return m;
}

namespace {

// Every frame starts here: the metrics, or false when there is nothing to paint.
bool Begin(const TBitmap32& Display, const TBitmap32& Image, const TRect& Rect, int Step, int& Progress,
           TEffectMetrics& m) {
  if (Display.Empty() || Image.Empty()) return false;
  Progress = std::clamp(Progress, 0, 100);
  m = EffectMetrics(Rect, Step, Progress);
  // Small rectangles give a grid of 0; a grid is at least one pixel.
  m.S = std::max(1, m.S);
  return m.W > 0 && m.H > 0;
}

// Half the grid, as the shred and square kinds use it.
int HalfGrid(int s) {
  return s > 1 ? s / 2 : s;
}

// Draws srcRect of Image at (x, y), blended by Image's settings.
void DrawPart(TBitmap32& Display, const TBitmap32& Image, const TRect& srcRect, int x, int y) {
  if (srcRect.IsEmpty()) return;
  Display.Draw(x, y, srcRect, Image);
}

// The rolled sheet's back: srcRect of Image cut to its bounds, stretched
// mirrored onto the strip dst. The strip runs one pixel beyond dst on each
// mirrored side, as a mirrored stretch to (Right + 1 .. Left - 1) covers.
void MirrorCopy(TBitmap32& Display, const TBitmap32& Image, const TRect& dst, TRect src, bool mx, bool my) {
  src.Left = std::max(src.Left, 0);
  src.Top = std::max(src.Top, 0);
  src.Right = std::min(src.Right, Image.Width());
  src.Bottom = std::min(src.Bottom, Image.Height());
  if (src.IsEmpty()) return;
  const int ox = mx ? dst.Right + 1 : dst.Left;
  const int oy = my ? dst.Bottom + 1 : dst.Top;
  const int ew = (mx ? dst.Left - 1 : dst.Right) - ox;
  const int eh = (my ? dst.Top - 1 : dst.Bottom) - oy;
  if (ew == 0 || eh == 0) return;
  const int left = std::min(ox, ox + ew), top = std::min(oy, oy + eh);
  const int w = std::abs(ew), h = std::abs(eh);
  const int sw = src.Width(), sh = src.Height();
  const TRect clip = Display.ClipRect();
  for (int i = 0; i < h; ++i) {
    const int y = top + i;
    if (y < clip.Top || y >= clip.Bottom) continue;
    const int si = int(int64_t(i) * sh / h);
    const int sy = (eh < 0) ? src.Bottom - 1 - si : src.Top + si;
    const TColor32* s = Image.ScanLine(sy);
    TColor32* d = Display.ScanLine(y);
    for (int j = 0; j < w; ++j) {
      const int x = left + j;
      if (x < clip.Left || x >= clip.Right) continue;
      const int sj = int(int64_t(j) * sw / w);
      d[x] = s[(ew < 0) ? src.Right - 1 - sj : src.Left + sj];
    }
  }
}

// The width of the rolled part: narrow near both ends of the run.
int RollWidth(int travelled, int side) {
  if (travelled < side / 5) return travelled / 2;
  if (side - travelled < side / 5) return (side - travelled) / 2;
  return side / 10;
}

void UnrollLeft(TBitmap32& D, TBitmap32& I, const TRect& R, int Step, int P) {
  TEffectMetrics m;
  if (!Begin(D, I, R, Step, P, m)) return;
  const int X = m.X, K = RollWidth(X, m.W);
  MirrorCopy(D, I, {X, 0, X + K, m.H}, {X + K, 0, X + 2 * K, m.H}, true, false);
  DrawPart(D, I, {0, 0, X, m.H}, 0, 0);
}

void UnrollRight(TBitmap32& D, TBitmap32& I, const TRect& R, int Step, int P) {
  TEffectMetrics m;
  if (!Begin(D, I, R, Step, P, m)) return;
  const int K = RollWidth(m.X, m.W), F = m.W - m.X;
  MirrorCopy(D, I, {F - K, 0, F, m.H}, {F - 2 * K, 0, F - K, m.H}, true, false);
  DrawPart(D, I, {F, 0, m.W, m.H}, F, 0);
}

void UnrollTop(TBitmap32& D, TBitmap32& I, const TRect& R, int Step, int P) {
  TEffectMetrics m;
  if (!Begin(D, I, R, Step, P, m)) return;
  const int Y = m.Y, K = RollWidth(Y, m.H);
  MirrorCopy(D, I, {0, Y, m.W, Y + K}, {0, Y + K, m.W, Y + 2 * K}, false, true);
  DrawPart(D, I, {0, 0, m.W, Y}, 0, 0);
}

void UnrollBottom(TBitmap32& D, TBitmap32& I, const TRect& R, int Step, int P) {
  TEffectMetrics m;
  if (!Begin(D, I, R, Step, P, m)) return;
  const int K = RollWidth(m.Y, m.H), F = m.H - m.Y;
  MirrorCopy(D, I, {0, F - K, m.W, F}, {0, F - 2 * K, m.W, F - K}, false, true);
  DrawPart(D, I, {0, F, m.W, m.H}, 0, F);
}

void SlideInLeft(TBitmap32& D, TBitmap32& I, const TRect& R, int Step, int P) {
  TEffectMetrics m;
  if (!Begin(D, I, R, Step, P, m)) return;
  D.CopyRect(m.X - m.W, 0, I, I.BoundsRect());
}

void SlideInRight(TBitmap32& D, TBitmap32& I, const TRect& R, int Step, int P) {
  TEffectMetrics m;
  if (!Begin(D, I, R, Step, P, m)) return;
  DrawPart(D, I, {0, 0, m.X, m.H}, 0, 0);
}

void SlideInTop(TBitmap32& D, TBitmap32& I, const TRect& R, int Step, int P) {
  TEffectMetrics m;
  if (!Begin(D, I, R, Step, P, m)) return;
  D.CopyRect(0, m.Y - m.H, I, I.BoundsRect());
}

void SlideInBottom(TBitmap32& D, TBitmap32& I, const TRect& R, int Step, int P) {
  TEffectMetrics m;
  if (!Begin(D, I, R, Step, P, m)) return;
  D.CopyRect(0, m.H - m.Y, I, I.BoundsRect());
}

void PushLeft(TBitmap32& D, TBitmap32& I, const TRect& R, int Step, int P) {
  TEffectMetrics m;
  if (!Begin(D, I, R, Step, P, m)) return;
  D.CopyRect(0, 0, D, {m.X, 0, m.W, m.H});
  DrawPart(D, I, {0, 0, m.X, m.H}, m.W - m.X, 0);
}

void PushRight(TBitmap32& D, TBitmap32& I, const TRect& R, int Step, int P) {
  TEffectMetrics m;
  if (!Begin(D, I, R, Step, P, m)) return;
  D.CopyRect(m.X, 0, D, {0, 0, m.W - m.X, m.H});
  DrawPart(D, I, {m.W - m.X, 0, m.W, m.H}, 0, 0);
}

void PushUp(TBitmap32& D, TBitmap32& I, const TRect& R, int Step, int P) {
  TEffectMetrics m;
  if (!Begin(D, I, R, Step, P, m)) return;
  D.CopyRect(0, 0, D, {0, m.Y, m.W, m.H});
  DrawPart(D, I, {0, 0, m.W, m.Y}, 0, m.H - m.Y);
}

void PushDown(TBitmap32& D, TBitmap32& I, const TRect& R, int Step, int P) {
  TEffectMetrics m;
  if (!Begin(D, I, R, Step, P, m)) return;
  D.CopyRect(0, m.Y, D, {0, 0, m.W, m.H - m.Y});
  DrawPart(D, I, {0, m.H - m.Y, m.W, m.H}, 0, 0);
}

// Image turned by angle degrees about (cx, cy); the whole picture is used, so
// at angle 0 it covers the display exactly.
void Pivot(TBitmap32& D, const TBitmap32& I, double cx, double cy, double angle) {
  TAffineTransformation t;
  t.SrcRect = I.BoundsRect();
  t.Rotate(cx, cy, angle);
  Transform(D, I, t);
}

double PivotAngle(int P) {
  return 90.0 * (100 - P) / 100;
}

void PivotTopLeft(TBitmap32& D, TBitmap32& I, const TRect& R, int Step, int P) {
  TEffectMetrics m;
  if (!Begin(D, I, R, Step, P, m)) return;
  Pivot(D, I, 0, D.Height(), PivotAngle(P));
}

void PivotBottomLeft(TBitmap32& D, TBitmap32& I, const TRect& R, int Step, int P) {
  TEffectMetrics m;
  if (!Begin(D, I, R, Step, P, m)) return;
  Pivot(D, I, 0, R.Bottom, -PivotAngle(P));
}

void PivotTopRight(TBitmap32& D, TBitmap32& I, const TRect& R, int Step, int P) {
  TEffectMetrics m;
  if (!Begin(D, I, R, Step, P, m)) return;
  Pivot(D, I, R.Right, D.Height(), -PivotAngle(P));
}

void PivotBottomRight(TBitmap32& D, TBitmap32& I, const TRect& R, int Step, int P) {
  TEffectMetrics m;
  if (!Begin(D, I, R, Step, P, m)) return;
  Pivot(D, I, R.Right, R.Bottom, PivotAngle(P));
}

void Fade(TBitmap32& D, TBitmap32& I, const TRect& R, int Step, int P) {
  TEffectMetrics m;
  if (!Begin(D, I, R, Step, P, m)) return;
  const uint8_t savedAlpha = I.MasterAlpha;
  I.CombineMode = cmMerge;
  I.DrawMode = dmBlend;
  // 256 at the end does not fit a byte: the last frame is fully opaque.
  I.MasterAlpha = static_cast<uint8_t>(std::min(255, MulDiv(256, P, 100)));
  D.Draw(D.BoundsRect(), I.BoundsRect(), I);
  I.MasterAlpha = savedAlpha;
}

void RectShred(TBitmap32& D, TBitmap32& I, const TRect& R, int Step, int P) {
  TEffectMetrics m;
  if (!Begin(D, I, R, Step, P, m)) return;
  const int xs = m.X / m.S, ys = m.Y / m.S;
  const int s = HalfGrid(m.S);
  const int cw = m.W / s, ch = m.H / s;
  ShapeMask shape(D.Width(), D.Height());
  for (int i = s; i >= 0; --i)
    for (int j = s; j >= 0; --j) shape.AddRect({j * cw - xs, i * ch - ys, j * cw + xs, i * ch + ys});
  shape.CopyThrough(D, I);
}

void ClockSweep(TBitmap32& D, TBitmap32& I, const TRect& R, int Step, int P) {
  TEffectMetrics m;
  if (!Begin(D, I, R, Step, P, m)) return;
  const int cx = m.W / 2, cy = m.H / 2;
  // Out to the farthest corner (for odd sizes one pixel beyond W div 2).
  const double rx = m.W - cx, ry = m.H - cy;
  const double radius = std::ceil(std::sqrt(rx * rx + ry * ry));
  std::vector<TPoint> points{{cx, cy}};
  // k runs to P itself, so the hand closes the circle at 100.
  for (int k = 0; k <= P; ++k) {
    const double a = (-90.0 + 3.6 * k) * std::numbers::pi / 180;
    points.push_back({cx + int(Round(radius * std::cos(a))), cy + int(Round(radius * std::sin(a)))});
  }
  ShapeMask shape(D.Width(), D.Height());
  shape.AddPolygon(points);
  shape.CopyThrough(D, I);
}

void RandomSquares(TBitmap32& D, TBitmap32& I, const TRect& R, int Step, int P) {
  TEffectMetrics m;
  if (!Begin(D, I, R, Step, P, m)) return;
  // Seeded from the size at every frame, so a square once shown stays shown.
  EffectRandom random{uint32_t(m.W) * uint32_t(m.H)};
  const int s = HalfGrid(m.S);
  ShapeMask shape(D.Width(), D.Height());
  for (int x = 0; x < m.W; x += s)
    for (int y = 0; y < m.H; y += s)
      if (random.Next(100) < P) shape.AddRect({x - s, y - s, x + s, y + s});
  shape.CopyThrough(D, I);
}

void RectRotational(TBitmap32& D, TBitmap32& I, const TRect& R, int Step, int P) {
  TEffectMetrics m;
  if (!Begin(D, I, R, Step, P, m)) return;
  const int cx = m.W / 2, cy = m.H / 2;
  // The right and bottom halves take the odd pixel, so the rectangle spans
  // the whole picture at the end also for odd sizes.
  const int a = m.X / 2, b = m.Y / 2;
  const int corners[4][2] = {{-a, -b}, {m.X - a, -b}, {m.X - a, m.Y - b}, {-a, m.Y - b}};
  const double angle = P * std::numbers::pi / 50;
  const double c = std::cos(angle), s = std::sin(angle);
  std::vector<TPoint> points;
  for (const auto& corner : corners) {
    const double dx = corner[0], dy = corner[1];
    points.push_back({cx + int(Round(dx * c - dy * s)), cy + int(Round(dx * s + dy * c))});
  }
  ShapeMask shape(D.Width(), D.Height());
  shape.AddPolygon(points);
  shape.CopyThrough(D, I);
}

void TriangleShred(TBitmap32& D, TBitmap32& I, const TRect& R, int Step, int P) {
  TEffectMetrics m;
  if (!Begin(D, I, R, Step, P, m)) return;
  const int s = HalfGrid(m.S);
  const int xs = m.X / s, ys = m.Y / s, cw = m.W / s, ch = m.H / s;
  ShapeMask shape(D.Width(), D.Height());
  for (int i = s; i >= 0; --i)
    for (int j = s; j >= 0; --j)
      shape.AddPolygon({{j * cw - xs, i * ch - ys}, {j * cw + xs, i * ch - ys}, {j * cw - xs, i * ch + ys}});
  shape.CopyThrough(D, I);
}

// A band grown from one edge with a fringe of random cells ahead of it.
// horizontal: the band grows across (from the left edge, or the right one
// when fromFar); else down (from the top, or the bottom when fromFar).
void Speckle(TBitmap32& D, TBitmap32& I, const TRect& R, int Step, int P, bool horizontal, bool fromFar) {
  TEffectMetrics m;
  if (!Begin(D, I, R, Step, P, m)) return;
  const int along = horizontal ? m.W : m.H;   // the side the band grows over
  const int across = horizontal ? m.H : m.W;  // the side the rows run over
  const int grown = horizontal ? m.X : m.Y;
  const int E = grown < along ? along / 10 : 0;
  const int C = std::max(2, E / 20);
  const int nearCells = (3 * E / C) / 4;
  EffectRandom& random = SpeckleRandom();
  ShapeMask shape(D.Width(), D.Height());
  // Adds [from, to) along the growth x [row, row + C) across it.
  auto add = [&](int from, int to, int row) {
    if (horizontal)
      shape.AddRect({from, row, to, row + C});
    else
      shape.AddRect({row, from, row + C, to});
  };
  for (int row = 0; row < across; row += C / 2) {
    if (fromFar)
      add(along - grown, along, row);
    else
      add(0, grown, row);
    for (int k = E / C; k >= 1; --k) {
      const bool show = k <= nearCells ? random.Next(k) <= 1 : random.Next(k) == 0;
      if (!show) continue;
      if (fromFar)
        add(along - grown - C * k, along - grown - C * k + C, row);
      else
        add(grown + C * k - C, grown + C * k, row);
    }
  }
  shape.CopyThrough(D, I);
}

void SpeckleFromLeftEdge(TBitmap32& D, TBitmap32& I, const TRect& R, int Step, int P) {
  Speckle(D, I, R, Step, P, true, false);
}
void SpeckleFromRightEdge(TBitmap32& D, TBitmap32& I, const TRect& R, int Step, int P) {
  Speckle(D, I, R, Step, P, true, true);
}
void SpeckleFromTopEdge(TBitmap32& D, TBitmap32& I, const TRect& R, int Step, int P) {
  Speckle(D, I, R, Step, P, false, false);
}
void SpeckleFromBottomEdge(TBitmap32& D, TBitmap32& I, const TRect& R, int Step, int P) {
  Speckle(D, I, R, Step, P, false, true);
}

}  // namespace

const std::array<TQuorEffect, kEffectCount> Effects = {{
    {"Unroll from Left", UnrollLeft},
    {"Unroll from Right", UnrollRight},
    {"Unroll from Top", UnrollTop},
    {"Unroll from Bottom", UnrollBottom},
    {"Slide in from Left", SlideInLeft},
    {"Slide in from Right", SlideInRight},
    {"SlideinfromTop", SlideInTop},
    {"Slide in from Bottom", SlideInBottom},
    {"Push Left", PushLeft},
    {"Push Right", PushRight},
    {"Push Up", PushUp},
    {"Push Down", PushDown},
    {"Pivot from TopLeft", PivotTopLeft},
    {"Pivot from BottomLeft", PivotBottomLeft},
    {"Pivot from TopRight", PivotTopRight},
    {"Pivot from BottomRight", PivotBottomRight},
    {"Fade", Fade},
    {"RectShred", RectShred},
    {"ClockHandSweep", ClockSweep},
    {"RandomSquares", RandomSquares},
    {"RectRotational", RectRotational},
    {"TriangleShred", TriangleShred},
    {"Speckle Appear From Right", SpeckleFromLeftEdge},
    {"Speckle Appear From Left", SpeckleFromRightEdge},
    {"Speckle Appear From Bottom", SpeckleFromTopEdge},
    {"Speckle Appear From Top", SpeckleFromBottomEdge},
}};

const TQuorEffect* EffectOf(::TQuorEffect effect) {
  const int n = static_cast<int>(effect);
  if (n < 1 || n > kEffectCount) return nullptr;
  return &Effects[size_t(n - 1)];
}

}  // namespace QuorBMP32Effect
