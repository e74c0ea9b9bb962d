/*
 * Runs small bitmaps through Transform and BloatTransform and compares the pixels that come out
 * with values worked out by hand. The mapping cases place one marker pixel on a plain ground, so a
 * misplaced, lost or doubled marker shows at once. Several tests first fill the target with a
 * colour the source lacks, which tells pixels that were drawn from pixels that were left alone.
 */
#include "platform/gfx/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "GfxTestUtil.h"

namespace {

constexpr TColor32 W = 0xFFFFFFFF;
constexpr TColor32 M = 0xFFFF0000;  // marker

TBitmap32 WithMarker(int w, int h, int mx, int my) {
  TBitmap32 bmp = Filled(w, h, W);
  bmp.SetPixel(mx, my, M);
  return bmp;
}

TEST(Transform, StepsMapMarkersExactly) {
  struct Case {
    const char* name;
    void (*build)(TAffineTransformation&);
    TPoint marker;
    TPoint expected;
  } cases[] = {
      {"identity", [](TAffineTransformation&) {}, {3, 0}, {3, 0}},
      {"translate", [](TAffineTransformation& t) { t.Translate(-2, 1); }, {3, 0}, {1, 1}},
      // Positive angles turn counter-clockwise on screen: top-right goes to top-left.
      {"rotate 90 about the centre", [](TAffineTransformation& t) { t.Rotate(2, 2, 90); }, {3, 0}, {0, 0}},
      {"rotate -90 about the centre", [](TAffineTransformation& t) { t.Rotate(2, 2, -90); }, {3, 0}, {3, 3}},
      {"rotate 180", [](TAffineTransformation& t) { t.Rotate(2, 2, 180); }, {3, 0}, {0, 3}},
      {"scale then translate",
       [](TAffineTransformation& t) {
         // Steps apply in call order. Target pixel 2 has its centre at 2.5, and (2.5 - 1) / 0.5 =
         // 3 falls in source pixel 3, the marker. With the steps swapped, 2.5 / 0.5 - 1 = 4 would
         // lie outside the 4-pixel source.
         t.Scale(0.5, 0.5);
         t.Translate(1, 1);
       },
       {3, 3},
       {2, 2}},
  };
  for (const auto& c : cases) {
    TAffineTransformation t;
    c.build(t);
    TBitmap32 src = WithMarker(4, 4, c.marker.X, c.marker.Y);
    TBitmap32 dst = Filled(4, 4, 0xFF000000);
    Transform(dst, src, t);
    EXPECT_EQ(dst.Pixel(c.expected.X, c.expected.Y), M) << c.name << "\n" << Dump(dst);
    const std::vector<TColor32> pixels = Pixels(dst);
    // The position check alone would pass if the marker were also smeared over neighbours, so it
    // must occur exactly once.
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), M), 1) << c.name << "\n" << Dump(dst);
  }
}

TEST(Transform, ScaleUpWithNearestMakesBlocksAndLeavesTheRest) {
  TBitmap32 src = MakeBitmap(2, 1, {0xFF111111, 0xFF222222});
  TAffineTransformation t;
  t.Scale(2, 2);
  // Doubling a 2x1 source covers 4x2 pixels, so column 4 and row 2 of this 5x3 target must keep
  // their 0.
  TBitmap32 dst = Filled(5, 3, 0);
  Transform(dst, src, t);
  const TColor32 a = 0xFF111111, b = 0xFF222222;
  EXPECT_EQ(Pixels(dst), (std::vector<TColor32>{a, a, b, b, 0, a, a, b, b, 0, 0, 0, 0, 0, 0})) << Dump(dst);
}

TEST(Transform, ReverseUndoesForwardAndSingularMapsDrawNothing) {
  TAffineTransformation t;
  t.Rotate(3, 4, 33);
  t.Scale(1.5, 0.7);
  t.Translate(-2, 9);
  TFloatPoint p = t.ReverseTransform(t.Transform({5.25, -1.5}));
  EXPECT_NEAR(p.X, 5.25, 1e-9);
  EXPECT_NEAR(p.Y, -1.5, 1e-9);
  TAffineTransformation flat;
  // A zero x scale sends every x to the same place, so no inverse exists and ReverseTransform
  // answers with NaN.
  flat.Scale(0, 1);
  EXPECT_TRUE(flat.IsSingular());
  EXPECT_TRUE(std::isnan(flat.ReverseTransform({1, 1}).X));
  TBitmap32 dst = Filled(3, 3, W);
  Transform(dst, Filled(3, 3, M), flat);
  TAffineTransformation wild;
  wild.Scale(1e300, 1e300);
  // The product of the two scales passes the largest double, about 1.8e308, so the map is no
  // longer finite. Like the flat map, it must leave the white target as it was.
  wild.Scale(1e300, 1e300);
  Transform(dst, Filled(3, 3, M), wild);
  EXPECT_EQ(Pixels(dst), std::vector<TColor32>(9, W));
}

TEST(Transform, SourceSettingsApply) {
  TBitmap32 src = Filled(2, 2, 0x80FF0000);
  // The modes are set on the source bitmap, since Transform takes none itself. The red must arrive
  // with its 0x80 alpha unchanged.
  src.DrawMode = dmBlend;
  src.CombineMode = cmMerge;
  TBitmap32 dst(2, 2);
  Transform(dst, src, TAffineTransformation{});
  EXPECT_EQ(Hex(dst.Pixel(1, 1)), Hex(0x80FF0000));
}

TEST(Bloat, ZeroIsACopyAndTheRimStays) {
  TBitmap32 src(21, 21);
  // Red encodes the column and green the row, so a pixel tells where it was read from. The largest
  // value, 20 * 12 = 240, still fits a byte.
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 21; ++x) src.SetPixel(x, y, Color32(uint8_t(x * 12), uint8_t(y * 12), 0));
  TBitmap32 dst(21, 21);
  BloatTransform(dst, src, 0, src.BoundsRect());
  EXPECT_EQ(Pixels(dst), Pixels(src));
  for (double power : {0.7, -0.7}) {
    TBitmap32 warped(21, 21);
    BloatTransform(warped, src, power, src.BoundsRect());
    EXPECT_EQ(warped.Pixel(0, 0), src.Pixel(0, 0)) << power;
    EXPECT_EQ(warped.Pixel(20, 10), src.Pixel(20, 10)) << power;
    EXPECT_EQ(warped.Pixel(10, 10), src.Pixel(10, 10)) << power;
    // A bulge reads nearer the middle, a pinch farther out.
    int red = RedComponent(warped.Pixel(14, 10)), plain = RedComponent(src.Pixel(14, 10));
    // Column 14 lies right of the middle column 10 and holds red 14 * 12 = 168, so a lower red
    // means a source column nearer the middle.
    if (power > 0) {
      EXPECT_LT(red, plain);
    } else {
      EXPECT_GT(red, plain);
    }
  }
  // No expectations follow, as these calls need only return: a NaN power, a huge power with a
  // rectangle far beyond both bitmaps, and an empty rectangle.
  TBitmap32 safe(5, 5);
  BloatTransform(safe, src, std::nan(""), src.BoundsRect());
  BloatTransform(safe, src, 1e9, Rect(0, 0, 100000, 100000));
  BloatTransform(safe, src, 1, Rect(5, 5, 5, 5));
}

}  // namespace
