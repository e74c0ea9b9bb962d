/*
 * Checks polygon filling and stroking on shapes small enough to work out by hand. Pixel x covers
 * the span from x to x + 1, so upright edges on whole numbers give coverage of exactly 0 or 255,
 * while pixels cut by slanted or round edges are held to ranges. Fills are judged mostly by the
 * colours left in a bitmap, strokes mostly by their raw coverage mask, which keeps blending out of
 * the result.
 */
#include "platform/gfx/Polygons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "GfxTestUtil.h"

namespace {

constexpr TColor32 W = 0xFFFFFFFF;
constexpr TColor32 K = 0xFF000000;

// A five-pointed star drawn in one stroke: its middle pentagon is wound twice.
TArrayOfFloatPoint Pentagram(double cx, double cy, double r) {
  TArrayOfFloatPoint pts;
  for (int i = 0; i < 5; ++i) {
    // Each step is 144 degrees, so the stroke skips a tip every time and five steps make two full
    // turns. The first tip points up, because y grows downwards.
    double a = -std::numbers::pi / 2 + i * 4 * std::numbers::pi / 5;
    pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return pts;
}

// Clockwise as seen on screen, with y growing downwards; the other order gives the opposite
// winding, which only pfWinding can tell apart.
TArrayOfFloatPoint Square(double l, double t, double r, double b, bool clockwise = true) {
  if (clockwise) return {{l, t}, {r, t}, {r, b}, {l, b}};
  return {{l, t}, {l, b}, {r, b}, {r, t}};
}

TEST(Polygons, PixelAlignedSquareCoversWholePixelsOnly) {
  TBitmap32 bmp = Filled(4, 4, W);
  PolygonFS(bmp, Square(1, 1, 3, 3), K);
  EXPECT_EQ(Pixels(bmp), (std::vector<TColor32>{W, W, W, W, W, K, K, W, W, K, K, W, W, W, W, W}))
      << Dump(bmp);
}

TEST(Polygons, ColourAlphaAndCombineMode) {
  TBitmap32 blend = Filled(2, 2, W);
  PolygonFS(blend, Square(0, 0, 2, 2), 0x80000000);
  // Black at alpha 128 leaves 127/255 of the white, 0x7F, and the opaque destination stays opaque.
  EXPECT_EQ(Hex(blend.Pixel(1, 1)), Hex(0xFF7F7F7F));
  TBitmap32 merge(2, 2);  // transparent
  merge.CombineMode = cmMerge;
  PolygonFS(merge, Square(0, 0, 2, 2), 0x80FF0000);
  EXPECT_EQ(Hex(merge.Pixel(0, 0)), Hex(0x80FF0000));
  TBitmap32 blendOnTransparent(2, 2);
  PolygonFS(blendOnTransparent, Square(0, 0, 2, 2), K);
  // The default mode mixes colour but leaves the destination's alpha alone, so even opaque black
  // on a transparent bitmap stays at alpha 0.
  EXPECT_EQ(Hex(blendOnTransparent.Pixel(0, 0)), Hex(0x00000000));
}

TEST(Polygons, FillModesOnASelfOverlappingStarAndNestedContours) {
  struct Case {
    const char* name;
    TArrayOfArrayOfFloatPoint contours;
    TPolyFillMode mode;
    // The centre is enclosed twice in the star and in the same-direction squares: even-odd sees an
    // even count and leaves it open, non-zero sees 2 and fills it. A reversed inner square gives 1
    // - 1 = 0, open under non-zero too.
    bool centreFilled;
  } cases[] = {
      {"star even-odd leaves the middle open", {Pentagram(24, 24, 20)}, pfAlternate, false},
      {"star non-zero fills the middle", {Pentagram(24, 24, 20)}, pfWinding, true},
      {"same-direction hole, even-odd", {Square(4, 4, 44, 44), Square(16, 16, 32, 32)}, pfAlternate, false},
      {"same-direction hole, non-zero", {Square(4, 4, 44, 44), Square(16, 16, 32, 32)}, pfWinding, true},
      {"reversed hole, non-zero", {Square(4, 4, 44, 44), Square(16, 16, 32, 32, false)}, pfWinding, false},
  };
  for (const auto& c : cases) {
    TBitmap32 bmp = Filled(48, 48, W);
    PolyPolygonFS(bmp, c.contours, K, c.mode);
    EXPECT_EQ(bmp.Pixel(23, 23), c.centreFilled ? K : W) << c.name;
    // A point of the star (or the outer ring) is filled in every mode.
    EXPECT_EQ(bmp.Pixel(23, 8), K) << c.name;
    EXPECT_EQ(bmp.Pixel(1, 46), W) << c.name;
  }
}

// Coverage of one row across a horizontal stroke from x = 2 to x = 8 at y = 5, width 2.
std::vector<uint8_t> StrokeRow(TEndStyle end) {
  // Half the width on each side of y = 5 spans y from 4 to 6, which fills rows 4 and 5 and nothing
  // else.
  AlphaMask m = PolylineMask(10, 10, {{{2, 5}, {8, 5}}}, false, 2, jsMiter, end, 4);
  std::vector<uint8_t> row;
  for (int x = 0; x < 10; ++x) row.push_back(m.At(x, 4));
  EXPECT_EQ(m.At(4, 3), 0) << "stroke reaches above y = 4";
  EXPECT_EQ(m.At(4, 5), 255) << "stroke misses row 5";
  EXPECT_EQ(m.At(4, 6), 0) << "stroke reaches below y = 6";
  return row;
}

TEST(Polygons, StrokeWidthAndCaps) {
  EXPECT_EQ(StrokeRow(esButt), (std::vector<uint8_t>{0, 0, 255, 255, 255, 255, 255, 255, 0, 0}));
  // A square cap adds half the width, 1, at each end, so columns 1 and 8 join the 2 to 7 of the
  // butt stroke. A round cap covers only part of those pixels.
  EXPECT_EQ(StrokeRow(esSquare), (std::vector<uint8_t>{0, 255, 255, 255, 255, 255, 255, 255, 255, 0}));
  std::vector<uint8_t> round = StrokeRow(esRound);
  EXPECT_GT(round[1], 0);
  EXPECT_LT(round[1], 255);
  EXPECT_EQ(round[0], 0);
  EXPECT_EQ(round[9], 0);
}

TEST(Polygons, JoinsAndMiterLimit) {
  // A right angle at (2, 2); the outer corner pixel (1, 1) is the join's.
  const TArrayOfArrayOfFloatPoint path = {{{2, 8}, {2, 2}, {8, 2}}};
  // The miter fills the corner pixel, the bevel cuts it along its diagonal to about half (127),
  // and the round join covers a quarter disc of radius 1, about 0.785 of it (200).
  auto corner = [&](TJoinStyle join, double limit) {
    return PolylineMask(10, 10, path, false, 2, join, esButt, limit).At(1, 1);
  };
  EXPECT_EQ(corner(jsMiter, 4), 255);
  const int bevel = corner(jsBevel, 4);
  EXPECT_GT(bevel, 100);
  EXPECT_LT(bevel, 160);
  const int round = corner(jsRound, 4);
  EXPECT_GT(round, bevel);
  EXPECT_LT(round, 255);
  // A right-angle miter is sqrt(2) stroke widths long: a limit of 1 turns it into a bevel.
  EXPECT_EQ(corner(jsMiter, 1), bevel);
  // Closing the path adds the join at the start.
  AlphaMask open = PolylineMask(10, 10, {Square(2, 2, 8, 8)}, false, 2, jsMiter, esButt, 4);
  AlphaMask closed = PolylineMask(10, 10, {Square(2, 2, 8, 8)}, true, 2, jsMiter, esButt, 4);
  // This pixel belongs to the left side, from (2, 8) back to (2, 2), which only the closed path
  // strokes; in the open one the bottom side's butt end stops at x = 2.
  EXPECT_EQ(open.At(1, 7), 0);
  EXPECT_EQ(closed.At(1, 7), 255);
}

TEST(Polygons, DegenerateInputDrawsNothingAndNeverCrashes) {
  // The calls share one white bitmap that is compared once after them, so a stray pixel from any
  // of them fails the test.
  TBitmap32 bmp = Filled(8, 8, W);
  const double nan = std::nan("");
  PolygonFS(bmp, {}, K);
  PolygonFS(bmp, {{1, 1}, {5, 5}}, K);              // two points
  PolygonFS(bmp, {{nan, 1}, {5, nan}, {2, 2}}, K);  // not finite
  PolylineFS(bmp, {{1, 1}, {5, 5}}, K, false, 0);   // zero width
  PolylineFS(bmp, {{1, 1}, {5, 5}}, K, false, -3);
  PolylineFS(bmp, {{1, 1}, {5, 5}}, K, false, nan);
  PolygonFS(bmp, {{1, 1}, {5, 1}, {5, 5}}, 0x00000000);  // transparent colour
  EXPECT_EQ(Pixels(bmp), std::vector<TColor32>(64, W));
  // Huge coordinates are cut, not wrapped.
  PolygonFS(bmp, {{-1e12, -1e12}, {1e12, -1e12}, {1e12, 1e12}, {-1e12, 1e12}}, K);
  EXPECT_EQ(Pixels(bmp), std::vector<TColor32>(64, K));
  // The result is not compared here; the call only has to return.
  PolylineFS(bmp, {{-1e15, 3}, {1e15, 3}}, W, false, 1e20, jsMiter, esSquare, 1e9);
  EXPECT_TRUE(PolygonMask(-5, 3, {Square(0, 0, 2, 2)}, pfWinding).Coverage.empty());
}

TEST(Polygons, CirclePointCount) {
  EXPECT_EQ(CircleStepCount(0), 0);
  EXPECT_EQ(CircleStepCount(-2), 0);
  EXPECT_EQ(CircleStepCount(std::nan("")), 0);
  // 5 / 5.125 is about 0.9756, its arc cosine about 0.2213, and pi over that about 14.2, cut to
  // 14.
  EXPECT_EQ(CircleStepCount(5), 14);  // Trunc(pi / ArcCos(5 / 5.125))
  EXPECT_TRUE(Circle(0, 0, 0).empty());
  TArrayOfFloatPoint c = Circle(10, 10, 5);
  ASSERT_EQ(c.size(), 14u);
  for (const auto& p : c) EXPECT_NEAR(std::hypot(p.X - 10, p.Y - 10), 5, 1e-9);
  TArrayOfFloatPoint arc = Arc(0, 0, 0, std::numbers::pi / 2, 10);
  ASSERT_GE(arc.size(), 3u);
  // An arc includes both its ends: angle 0 gives x = 10 and angle pi / 2 gives y = 10.
  EXPECT_NEAR(arc.front().X, 10, 1e-9);
  EXPECT_NEAR(arc.back().Y, 10, 1e-9);
}

}  // namespace
