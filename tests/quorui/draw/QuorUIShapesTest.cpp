#include "quorui/draw/QuorUIShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// A transparent canvas that merges, so after drawing an opaque colour a
// pixel's alpha is the shape's coverage there.
TBitmap32 Canvas(int w, int h) {
  TBitmap32 bmp(w, h);
  bmp.CombineMode = cmMerge;
  return bmp;
}

int Coverage(const TBitmap32& bmp, int x, int y) {
  return AlphaComponent(bmp.Pixel(x, y));
}

int CountPainted(const TBitmap32& bmp) {
  int n = 0;
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x) n += bmp.Pixel(x, y) != 0;
  return n;
}

// The painted area in pixels (sum of coverage).
double InkArea(const TBitmap32& bmp) {
  double sum = 0;
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x) sum += Coverage(bmp, x, y);
  return sum / 255.0;
}

// The bounding box of painted pixels.
TRect InkBounds(const TBitmap32& bmp) {
  TRect r{bmp.Width(), bmp.Height(), 0, 0};
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x)
      if (bmp.Pixel(x, y) != 0) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
  return r;
}

constexpr TColor32 kRed32 = 0xFFFF0000;
// The renderer's anti-aliasing samples on a fixed grid, so a mirrored shape
// differs by a few levels; a shape off by a pixel differs by far more.
constexpr int kAaTolerance = 12;

}  // namespace

TEST(QuorUIShapes, BorderSidesAreBandsInsideTheRect) {
  struct Case {
    TQuorUIRect widths;
    int painted;
  } cases[] = {
      {TQuorUIRect(1, 1, 1, 1), 36},  // the outermost ring of 10 x 10
      {TQuorUIRect(0, 2, 0, 0), 20},
      {TQuorUIRect(3, 0, 0, 1), 37},  // left 3 columns + bottom row minus the overlap
      {TQuorUIRect(0, 0, 0, 0), 0},
      {TQuorUIRect(-2, 0, 0, -1), 0},
      {TQuorUIRect(50, 0, 0, 0), 100},  // a band never spills past the rect
  };
  for (const Case& c : cases) {
    TBitmap32 bmp(12, 12);
    DrawBorderSides32(bmp, Rect(1, 1, 11, 11), c.widths, clRed);
    EXPECT_EQ(CountPainted(bmp), c.painted)
        << c.widths.Left << "," << c.widths.Top << "," << c.widths.Right << "," << c.widths.Bottom;
    // Nothing outside the rect.
    for (int i = 0; i < 12; ++i) {
      EXPECT_EQ(bmp.Pixel(0, i), 0u);
      EXPECT_EQ(bmp.Pixel(i, 11), 0u);
    }
  }
  TBitmap32 ring(10, 10);
  DrawBorderSides32(ring, Rect(0, 0, 10, 10), TQuorUIRect(1, 1, 1, 1), clRed);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      bool edge = x == 0 || y == 0 || x == 9 || y == 9;
      EXPECT_EQ(ring.Pixel(x, y), edge ? kRed32 : 0u) << x << "," << y;
    }
}

TEST(QuorUIShapes, BorderSidesRespectTheClipRect) {
  TBitmap32 bmp(10, 10);
  bmp.SetClipRect(Rect(0, 0, 5, 10));
  DrawBorderSides32(bmp, Rect(0, 0, 10, 10), TQuorUIRect(1, 1, 1, 1), clRed);
  EXPECT_EQ(CountPainted(bmp), 5 + 5 + 8);  // top, bottom, left; the right column is clipped away
}

TEST(QuorUIShapes, RectPixelPathAndAntiAliasedPath) {
  TBitmap32 filled(8, 8);
  DrawRect32(filled, Rect(2, 2, 6, 5), clRed, true, 255, 0.5);
  EXPECT_EQ(CountPainted(filled), 12);
  EXPECT_EQ(filled.Pixel(5, 4), kRed32);

  TBitmap32 frame(8, 8);
  DrawRect32(frame, Rect(2, 2, 6, 6), clRed, false, 255, 0.5);
  EXPECT_EQ(CountPainted(frame), 12);
  EXPECT_EQ(frame.Pixel(3, 3), 0u);

  // Alpha 128 takes the anti-aliased path: the stroke is centred on the edge
  // coordinates, so it reaches the pixels just outside the rectangle.
  TBitmap32 aa = Canvas(8, 8);
  DrawRect32(aa, Rect(2, 2, 6, 6), clRed, false, 128, 0.5);
  EXPECT_GT(Coverage(aa, 1, 4), 0);
  EXPECT_GT(Coverage(aa, 6, 4), 0);
  EXPECT_LT(Coverage(aa, 2, 4), 128);
  EXPECT_EQ(Coverage(aa, 4, 4), 0);
}

TEST(QuorUIShapes, OnePixelLinesLeaveOutTheEndPoint) {
  struct Case {
    bool vertical;
    int a, b;  // start and end along the line
    int first, last;
  } cases[] = {
      {true, 2, 7, 2, 6}, {true, 7, 2, 3, 7}, {false, 1, 4, 1, 3}, {false, 4, 1, 2, 4}, {true, 5, 5, 1, 0}};
  for (const Case& c : cases) {
    TBitmap32 bmp(10, 10);
    if (c.vertical) {
      DrawVLine32(bmp, 3, c.a, c.b, clRed, 255, 0.5);
    } else {
      DrawHLine32(bmp, c.a, 3, c.b, clRed, 255, 0.5);
    }
    for (int i = 0; i < 10; ++i) {
      TColor32 p = c.vertical ? bmp.Pixel(3, i) : bmp.Pixel(i, 3);
      EXPECT_EQ(p, (i >= c.first && i <= c.last) ? kRed32 : 0u) << c.a << "->" << c.b << " at " << i;
    }
    EXPECT_EQ(CountPainted(bmp), std::max(0, c.last - c.first + 1));
  }
  // Blended with the alpha.
  TBitmap32 white(4, 4);
  white.Clear(clWhite32);
  DrawHLine32(white, 0, 1, 4, clBlack, 128, 0.5);
  EXPECT_EQ(white.Pixel(2, 1), 0xFF7F7F7Fu);
  // A wide line is stroked around the line through the coordinates.
  TBitmap32 wide = Canvas(10, 10);
  DrawVLine32(wide, 5, 2, 8, clRed, 255, 2.0);
  EXPECT_EQ(Coverage(wide, 4, 5), 255);
  EXPECT_EQ(Coverage(wide, 5, 5), 255);
  EXPECT_EQ(Coverage(wide, 6, 5), 0);
  EXPECT_EQ(Coverage(wide, 5, 1), 0);
}

TEST(QuorUIShapes, CircleIsRoundInAWideRect) {
  TBitmap32 bmp = Canvas(20, 10);
  DrawCircle32(bmp, Rect(0, 0, 20, 10), clRed, true);
  // Radius 5 about (10, 5): 14 points, so a little less than pi * 25.
  EXPECT_EQ(InkBounds(bmp), Rect(5, 0, 15, 10));
  EXPECT_NEAR(InkArea(bmp), 75.9, 1.0);
  EXPECT_EQ(bmp.Pixel(10, 5), kRed32);
  EXPECT_EQ(bmp.Pixel(5, 0), 0u);

  // Outlined, radius 10: 19 points, so a perimeter of 2 * 19 * 10 * sin(pi / 19).
  TBitmap32 ring = Canvas(24, 24);
  DrawCircle32(ring, Rect(2, 2, 22, 22), clRed, false, 255, 1.0);
  EXPECT_EQ(Coverage(ring, 12, 12), 0);
  EXPECT_GT(Coverage(ring, 2, 12) + Coverage(ring, 1, 12), 200);
  EXPECT_NEAR(InkArea(ring), 380 * std::sin(M_PI / 19), 1.0);
}

TEST(QuorUIShapes, CircleWithoutPositiveRadiusDrawsNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const TFloatRect rects[] = {{5, 5, 5, 5}, {5, 5, 4.9, 8}, {5, 5, 4.75, 4.75}, {5, 5, 4, 4},
                              {5, 5, 3, 3}, {nan, 0, 4, 4}, {0, 0, inf, inf},   {-inf, -inf, inf, inf}};
  for (const TFloatRect& r : rects) {
    TBitmap32 bmp = Canvas(10, 10);
    DrawCircleF32(bmp, r, clRed, true);
    DrawCircleF32(bmp, r, clRed, false, 255, 1.0);
    EXPECT_EQ(CountPainted(bmp), 0) << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
  }
  TBitmap32 huge = Canvas(10, 10);
  DrawCircleF32(huge, {-1e9, -1e9, 1e9, 1e9}, clRed, true);
  EXPECT_EQ(huge.Pixel(5, 5), kRed32);
}

TEST(QuorUIShapes, OpenArrowsPointTheirWay) {
  // Up, in a 16 x 16 rect with Size 8: tip at (8, 8) = y0 4 + H / 4.
  TBitmap32 up = Canvas(16, 16);
  DrawOpenArrow32(up, 1, 8, Rect(0, 0, 16, 16), clRed, 255, 1.0);
  TRect b = InkBounds(up);
  EXPECT_EQ(b.Top, 7);  // the miter of the tip reaches 0.7 px above it
  EXPECT_GT(Coverage(up, 7, 8) + Coverage(up, 8, 8), 200);
  EXPECT_LE(b.Bottom, 14);
  EXPECT_EQ(Coverage(up, 8, 11), 0);  // open: nothing inside the chevron

  // Left and right mirror each other; down is up turned over, without the shift.
  TBitmap32 left = Canvas(16, 16), right = Canvas(16, 16), down = Canvas(16, 16);
  DrawOpenArrow32(left, 0, 8, Rect(0, 0, 16, 16), clRed, 255, 1.0);
  DrawOpenArrow32(right, 2, 8, Rect(0, 0, 16, 16), clRed, 255, 1.0);
  DrawOpenArrow32(down, 3, 8, Rect(0, 0, 16, 16), clRed, 255, 1.0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      EXPECT_NEAR(Coverage(left, x, y), Coverage(right, 15 - x, y), kAaTolerance) << x << "," << y;
  EXPECT_EQ(InkBounds(left).Left, 3);
  EXPECT_EQ(InkBounds(down).Bottom, 13);  // tip at (8, 12)
  TBitmap32 none = Canvas(16, 16);
  DrawOpenArrow32(none, 4, 8, Rect(0, 0, 16, 16), clRed, 255, 1.0);
  EXPECT_EQ(CountPainted(none), 0);
}

TEST(QuorUIShapes, TrianglesByDirection) {
  // Filled in a 10 x 10 box: the base side's middle pixel is fully covered,
  // the two corners on the apex side are empty. The rect triangle's 0 and 2
  // point the other way than the arrow triangle's.
  enum Side { L, T, R, B };
  struct Case {
    bool rectTriangle;
    int direction;
    Side base;
  } cases[] = {{false, 0, R}, {false, 1, B}, {false, 2, L}, {false, 3, T},
               {true, 0, L},  {true, 1, B},  {true, 2, R},  {true, 3, T}};
  for (const Case& c : cases) {
    TBitmap32 bmp = Canvas(10, 10);
    if (c.rectTriangle) {
      DrawRectTriangle32(bmp, c.direction, Rect(0, 0, 10, 10), clRed, true);
    } else {
      DrawArrowTriangle32(bmp, c.direction, Rect(0, 0, 10, 10), 10, clRed, true);
    }
    struct Probe {
      int bx, by, ax1, ay1, ax2, ay2;
    };
    const Probe p[] = {{0, 5, 9, 0, 9, 9}, {5, 0, 0, 9, 9, 9}, {9, 5, 0, 0, 0, 9}, {5, 9, 0, 0, 9, 0}};
    const Probe& q = p[c.base];
    std::string what = std::string(c.rectTriangle ? "rect" : "arrow") + " dir " + std::to_string(c.direction);
    EXPECT_EQ(Coverage(bmp, q.bx, q.by), 255) << what;
    EXPECT_EQ(Coverage(bmp, q.ax1, q.ay1), 0) << what;
    EXPECT_EQ(Coverage(bmp, q.ax2, q.ay2), 0) << what;
    EXPECT_NEAR(InkArea(bmp), 50, 0.5) << what;
  }
  // Outlined: the inside stays empty.
  TBitmap32 outline = Canvas(20, 20);
  DrawArrowTriangle32(outline, 1, Rect(0, 0, 20, 20), 16, clRed, false, 255, 1.0);
  EXPECT_EQ(Coverage(outline, 10, 13), 0);
  EXPECT_GT(Coverage(outline, 10, 17) + Coverage(outline, 10, 18), 200);
}

TEST(QuorUIShapes, CheckMarkThroughItsThreePoints) {
  // Scale 1 in 16 x 16: (2, 9), (7, 14), (14, 4), width 1.5.
  TBitmap32 bmp = Canvas(16, 16);
  DrawCheckMark32(bmp, Rect(0, 0, 16, 16), clRed, 1.0);
  EXPECT_GT(Coverage(bmp, 4, 11), 240);  // on the first stroke
  EXPECT_EQ(Coverage(bmp, 0, 0), 0);
  EXPECT_EQ(Coverage(bmp, 15, 15), 0);
  EXPECT_EQ(Coverage(bmp, 10, 4), 0);
  const double length = std::hypot(5, 5) + std::hypot(7, 10);
  EXPECT_NEAR(InkArea(bmp), length * 1.5 + 3.14159 * 0.75 * 0.75, 1.5);
  TRect b = InkBounds(bmp);
  EXPECT_EQ(b, Rect(1, 3, 15, 15));

  TBitmap32 scaled = Canvas(32, 32);
  DrawCheckMark32(scaled, Rect(0, 0, 32, 32), clRed, 2.0);
  EXPECT_NEAR(InkArea(scaled), (std::hypot(10, 10) + std::hypot(14, 20)) * 3 + 3.14159 * 1.5 * 1.5, 3.0);
}

TEST(QuorUIShapes, StarIsUprightAndSymmetric) {
  TBitmap32 bmp = Canvas(21, 21);
  DrawStar32(bmp, Rect(0, 0, 21, 21), clRed, true);
  // Area of a five-pointed star: 5 R r sin 36.
  const double R = 10.5, r = R * std::sin(M_PI / 10) / std::sin(3 * M_PI / 10);
  EXPECT_NEAR(InkArea(bmp), 5 * R * r * std::sin(M_PI / 5), 1.0);
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 21; ++x)
      EXPECT_NEAR(Coverage(bmp, x, y), Coverage(bmp, 20 - x, y), 2 * kAaTolerance) << x << "," << y;
  double left = 0, right = 0;
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 10; ++x) {
      left += Coverage(bmp, x, y);
      right += Coverage(bmp, 20 - x, y);
    }
  EXPECT_NEAR(left / right, 1.0, 0.01);
  EXPECT_GT(Coverage(bmp, 10, 0), 0);  // the tip
  EXPECT_EQ(Coverage(bmp, 9, 0), 0);
  EXPECT_EQ(InkBounds(bmp).Bottom, 19);  // lower tips at y = 10.5 + R sin 54 = 18.99
  EXPECT_EQ(Coverage(bmp, 10, 10), 255);

  TBitmap32 outline = Canvas(21, 21);
  DrawStar32(outline, Rect(0, 0, 21, 21), clRed, false, 255, 1.0);
  EXPECT_EQ(Coverage(outline, 10, 11), 0);
  EXPECT_GT(CountPainted(outline), 40);
}

TEST(QuorUIShapes, HalfStarSplitsAtTheMiddleAndRestoresTheClip) {
  TBitmap32 bmp = Canvas(24, 20);
  bmp.SetClipRect(Rect(0, 0, 24, 19));
  DrawHalfStar32(bmp, Rect(0, 0, 20, 20), clRed, clBlue);
  EXPECT_EQ(bmp.ClipRect(), Rect(0, 0, 24, 19));
  int red = 0, blue = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 24; ++x) {
      TColor32 p = bmp.Pixel(x, y) & 0x00FFFFFF;
      if (bmp.Pixel(x, y) == 0) continue;
      if (x < 10) {
        EXPECT_EQ(p, 0xFF0000u) << x << "," << y;
        ++red;
      } else {
        EXPECT_EQ(p, 0x0000FFu) << x << "," << y;
        ++blue;
      }
      EXPECT_LT(y, 19);  // the caller's clip still holds
    }
  EXPECT_EQ(red, blue);
}

TEST(QuorUIShapes, StarRateLightsHalfStarsInOrder) {
  // 'F' front, 'B' back, 'H' half (front left, back right), 'O' outline.
  struct Case {
    TQuorStarRate rate;
    const char* stars;
  } cases[] = {{fsrNone, "BBBBB"}, {FsrHalf, "HBBBB"},     {FsrOne, "FBBBB"},   {FsrOneHalf, "FHBBB"},
               {FsrTwo, "FFBBB"},  {FsrTwoHalf, "FFHBB"},  {FsrThree, "FFFBB"}, {FsrThreeHalf, "FFFHB"},
               {FsrFour, "FFFFB"}, {FsrFourHalf, "FFFFH"}, {FsrFive, "FFFFF"},  {fsrEmpty, "OOOOO"}};
  // Rect 130 x 20: five 20-px stars, 7 px apart ((130 - 100) div 4).
  for (const Case& c : cases) {
    TBitmap32 bmp(130, 20);
    bmp.Clear(clWhite32);
    DrawStarRate32(bmp, Rect(0, 0, 130, 20), c.rate, clRed, clBlue);
    for (int i = 0; i < 5; ++i) {
      const int x0 = i * 27;
      TColor32 l = bmp.Pixel(x0 + 7, 11), r = bmp.Pixel(x0 + 12, 11);
      std::string what = std::to_string(int(c.rate)) + " star " + std::to_string(i);
      switch (c.stars[i]) {
        case 'F':
          EXPECT_EQ(l, kRed32) << what;
          EXPECT_EQ(r, kRed32) << what;
          break;
        case 'B':
          EXPECT_EQ(l, 0xFF0000FFu) << what;
          EXPECT_EQ(r, 0xFF0000FFu) << what;
          break;
        case 'H':
          EXPECT_EQ(l, kRed32) << what;
          EXPECT_EQ(r, 0xFF0000FFu) << what;
          break;
        case 'O':
          EXPECT_EQ(l, clWhite32) << what;
          EXPECT_EQ(r, clWhite32) << what;
          EXPECT_NE(bmp.Pixel(x0 + 10, 1), clWhite32) << what;  // the outline near the tip
          break;
      }
      if (i < 4) {
        EXPECT_EQ(bmp.Pixel(x0 + 23, 11), clWhite32) << what;  // the gap between stars
      }
    }
  }
}

TEST(QuorUIShapes, RoundRectColoursAndRadius) {
  TBitmap32 none = Canvas(20, 10);
  DrawRoundRect32(none, Rect(0, 0, 20, 10), clNone, 3, clNone);
  EXPECT_EQ(CountPainted(none), 0);

  // A radius above half the height makes the ends half-circles of the height.
  TBitmap32 pill = Canvas(40, 10);
  DrawRoundRect32(pill, Rect(0, 0, 40, 10), clNone, 50, clRed);
  for (TPoint p : {TPoint{0, 0}, TPoint{39, 0}, TPoint{0, 9}, TPoint{39, 9}})
    EXPECT_EQ(Coverage(pill, p.X, p.Y), 0);
  EXPECT_EQ(Coverage(pill, 20, 0), 255);
  EXPECT_EQ(Coverage(pill, 20, 9), 255);
  EXPECT_GT(Coverage(pill, 0, 5), 64);
  // Each quarter arc of radius 5 has 3 segments: two 12-gons' worth of ends.
  EXPECT_NEAR(InkArea(pill), 30 * 10 + 0.5 * 12 * 25 * std::sin(M_PI / 6), 1.0);

  // Border and fill: the border on the outermost pixel, the fill inside it.
  TBitmap32 both = Canvas(20, 20);
  DrawRoundRect32(both, Rect(0, 0, 20, 20), clBlue, 4, clRed, 255, 1.0, ccAll);
  EXPECT_EQ(both.Pixel(10, 0), 0xFF0000FFu);
  EXPECT_EQ(both.Pixel(10, 1), kRed32);
  EXPECT_EQ(both.Pixel(10, 10), kRed32);

  // Only the top corners rounded.
  TBitmap32 top = Canvas(20, 20);
  DrawRoundRectEx32(top, Rect(0, 0, 20, 20), ccTop, 6, clRed, true);
  EXPECT_EQ(Coverage(top, 0, 0), 0);
  EXPECT_EQ(Coverage(top, 19, 0), 0);
  EXPECT_EQ(Coverage(top, 0, 19), 255);
  EXPECT_EQ(Coverage(top, 19, 19), 255);
}

TEST(QuorUIShapes, CornerPolyRunsRoundAndCloses) {
  TArrayOfFloatPoint pts;
  BuildCornerPoly(ccLeft, {0, 0, 10, 8}, pts, 2, 2);
  ASSERT_GE(pts.size(), 6u);
  EXPECT_EQ(pts.front(), pts.back());
  EXPECT_NEAR(pts.front().X, 0, 1e-9);  // bottom-left arc starts on the left edge
  EXPECT_NEAR(pts.front().Y, 6, 1e-9);
  // The right corners are square and come in order: bottom-right, top-right.
  auto it = std::find(pts.begin(), pts.end(), TFloatPoint{10, 8});
  ASSERT_NE(it, pts.end());
  EXPECT_EQ(*(it + 1), (TFloatPoint{10, 0}));

  BuildRoundRectPoly({0, 0, 100, 8}, ccAll, pts, 30);  // clamped to 4
  for (const TFloatPoint& p : pts) {
    EXPECT_GE(p.X, -1e-9);
    EXPECT_LE(p.X, 100 + 1e-9);
  }
  EXPECT_NEAR(pts.front().Y, 4, 1e-9);
}

TEST(QuorUIShapes, RoundMaskCutsCornersAndKeepsTranslucency) {
  TBitmap32 bmp(10, 10);
  bmp.Clear(kRed32);
  bmp.SetPixel(5, 5, 0x00000000);  // a transparent skin pixel stays transparent
  bmp.SetPixel(4, 5, 0x80FF0000);  // and a translucent one keeps its alpha
  RoundMask32(bmp, 0xFF00FF, Rect(0, 0, 10, 10), 4);
  EXPECT_EQ(AlphaComponent(bmp.Pixel(0, 0)), 0);
  EXPECT_EQ(bmp.Pixel(5, 0), kRed32);
  EXPECT_EQ(bmp.Pixel(5, 5), 0u);
  EXPECT_EQ(bmp.Pixel(4, 5), 0x80FF0000u);
  EXPECT_EQ(bmp.Pixel(0, 5), kRed32);
  // Only inside the rect; a rect hanging off the bitmap is cut to it.
  TBitmap32 part(10, 10);
  part.Clear(kRed32);
  RoundMask32(part, 0xFF00FF, Rect(5, 5, 15, 15), 4);
  EXPECT_EQ(AlphaComponent(part.Pixel(5, 5)), 0);
  EXPECT_EQ(part.Pixel(4, 4), kRed32);
  EXPECT_EQ(part.Pixel(9, 9), kRed32);
}

TEST(QuorUIShapes, CrossDrawsBothDiagonals) {
  TBitmap32 bmp = Canvas(11, 11);
  DrawCross32(bmp, Rect(0, 0, 11, 11), clRed, 255, 1.0);
  EXPECT_GT(Coverage(bmp, 5, 5), 200);
  EXPECT_GT(Coverage(bmp, 2, 2), 200);
  EXPECT_GT(Coverage(bmp, 8, 2), 200);
  EXPECT_EQ(Coverage(bmp, 5, 0), 0);
  EXPECT_EQ(Coverage(bmp, 0, 5), 0);
}

TEST(QuorUIShapes, DegenerateInputsDrawNothingAndNeverCrash) {
  const int big = std::numeric_limits<int>::max(), small = std::numeric_limits<int>::min();
  const TRect rects[] = {Rect(0, 0, 0, 0),         Rect(5, 5, 2, 2),
                         Rect(3, 3, 3, 9),         Rect(small, small, big, big),
                         Rect(big - 1, 0, big, 5), Rect(-50, -50, -40, -40)};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const TRect& r : rects) {
    for (TBitmap32 bmp : {Canvas(8, 8), TBitmap32()}) {
      DrawRect32(bmp, r, clRed, true, 255, 0.5);
      DrawRect32(bmp, r, clRed, false, 100, 2);
      DrawBorderSides32(bmp, r, TQuorUIRect(big, big, big, big), clRed);
      DrawVLine32(bmp, r.Left, r.Top, r.Bottom, clRed);
      DrawHLine32(bmp, r.Left, r.Top, r.Right, clRed, 255, 3);
      DrawVLine32(bmp, 0, small, big, clRed);
      DrawCross32(bmp, r, clRed, 255, nan);
      DrawRoundRect32(bmp, r, clBlue, 4, clRed, 255, 1, ccAll);
      DrawRoundRect32(bmp, r, clBlue, -4, clRed, 255, 100, 9);
      DrawRoundRectEx32(bmp, r, ccTop, nan, clRed, true);
      RoundMask32(bmp, clRed, r, 3);
      DrawCircle32(bmp, r, clRed, true);
      DrawOpenArrow32(bmp, 1, 0, r, clRed);
      DrawOpenArrow32(bmp, 2, -8, r, clRed, 255, nan);
      DrawArrowTriangle32(bmp, 3, r, 1e300, clRed, true);
      DrawRectTriangle32(bmp, 7, r, clRed, true);
      DrawCheckMark32(bmp, r, clRed, -1);
      DrawStar32(bmp, r, clRed, true);
      DrawHalfStar32(bmp, r, clRed, clBlue);
      DrawStarRate32(bmp, r, FsrThreeHalf, clRed, clBlue);
      DrawStarRate32(bmp, r, static_cast<TQuorStarRate>(99), clRed, clBlue);
      DrawPolygon32(bmp, {}, clRed, true);
      DrawPolygon32(bmp, {{nan, 0}, {1, 1}, {2, 0}}, clRed, false, 255, 1);
      DrawPolyline32(bmp, {{0, 0}}, clRed, true, 255, 1);
    }
  }
  // Empty rects paint nothing.
  TBitmap32 bmp = Canvas(8, 8);
  for (const TRect& r : {Rect(0, 0, 0, 0), Rect(5, 5, 2, 2), Rect(3, 3, 3, 9)}) {
    DrawRect32(bmp, r, clRed, true, 255, 0.5);
    DrawBorderSides32(bmp, r, TQuorUIRect(1, 1, 1, 1), clRed);
    DrawCircle32(bmp, r, clRed, true);
    DrawStar32(bmp, r, clRed, true);
    DrawStarRate32(bmp, r, FsrFive, clRed, clBlue);
    RoundMask32(bmp, clRed, r, 3);
  }
  EXPECT_EQ(CountPainted(bmp), 0);
}
