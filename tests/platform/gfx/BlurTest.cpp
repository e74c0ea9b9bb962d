#include "platform/gfx/Blur.h"

#include <gtest/gtest.h>

#include <cmath>

#include "GfxTestUtil.h"

namespace {

TEST(Blur, ConstantPicturesStayConstant) {
  for (TColor32 c : {0xFF336699u, 0x80336699u, 0x01FFFFFFu, 0x00000000u})
    for (auto [w, h] : {std::pair{9, 7}, {1, 1}, {3, 1}, {1, 2}, {2, 3}}) {
      TBitmap32 bmp = Filled(w, h, c);
      FastBlur(bmp, 8);
      EXPECT_EQ(Pixels(bmp), std::vector<TColor32>(size_t(w) * h, c)) << Hex(c) << " " << w << "x" << h;
    }
}

TEST(Blur, ZeroOrInvalidRadiusChangesNothing) {
  TBitmap32 bmp = MakeBitmap(3, 1, {0xFF000000, 0xFFFFFFFF, 0xFF000000});
  const auto before = Pixels(bmp);
  for (double r : {0.0, -4.0, 0.4, std::nan(""), -HUGE_VAL}) {
    FastBlur(bmp, r);
    FastBlur(bmp, r, {{0, 0}, {3, 0}, {3, 1}, {0, 1}});
    EXPECT_EQ(Pixels(bmp), before) << r;
  }
}

TEST(Blur, TinyBitmapsWithLargeRadius) {
  TBitmap32 bmp = MakeBitmap(3, 1, {0xFF000000, 0xFFFFFFFF, 0xFF000000});
  FastBlur(bmp, 8);
  // Everything mixes toward the mean, symmetrically, and stays opaque.
  EXPECT_EQ(bmp.Pixel(0, 0), bmp.Pixel(2, 0));
  EXPECT_EQ(AlphaComponent(bmp.Pixel(1, 0)), 255);
  EXPECT_LT(RedComponent(bmp.Pixel(1, 0)), 255);
  EXPECT_GT(RedComponent(bmp.Pixel(0, 0)), 0);
  TBitmap32 huge = Filled(2, 2, 0xFF102030);
  FastBlur(huge, 1e12);
  EXPECT_EQ(Pixels(huge), std::vector<TColor32>(4, 0xFF102030));
}

TEST(Blur, SpreadsAlphaWithoutDarkening) {
  TBitmap32 bmp(21, 21);
  bmp.FillRect(7, 7, 14, 14, 0xFFFFFFFF);
  FastBlur(bmp, 4);
  int partial = 0;
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 21; ++x) {
      TColor32 p = bmp.Pixel(x, y);
      if (AlphaComponent(p) == 0) continue;
      EXPECT_EQ(p & 0xFFFFFF, 0xFFFFFFu) << x << "," << y;
      if (AlphaComponent(p) < 255) ++partial;
    }
  EXPECT_GT(partial, 40);
  EXPECT_EQ(AlphaComponent(bmp.Pixel(5, 10)), AlphaComponent(bmp.Pixel(15, 10)));  // symmetric
  EXPECT_EQ(bmp.Pixel(0, 0), 0u);  // beyond the reach of radius 4
}

TEST(Blur, InsideAPolygonOnlyInsidePixelsChange) {
  TBitmap32 bmp(20, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) bmp.SetPixel(x, y, ((x + y) % 2) ? 0xFFFFFFFF : 0xFF000000);
  const TBitmap32 before = bmp;
  FastBlur(bmp, 3, {{5, 5}, {15, 5}, {15, 15}, {5, 15}});
  int changedInside = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      bool inside = x >= 5 && x < 15 && y >= 5 && y < 15;
      if (!inside) {
        EXPECT_EQ(bmp.Pixel(x, y), before.Pixel(x, y)) << x << "," << y;
      } else if (bmp.Pixel(x, y) != before.Pixel(x, y)) {
        ++changedInside;
      }
    }
  EXPECT_EQ(changedInside, 100);
  // A polygon off the bitmap or with too few points changes nothing.
  TBitmap32 again = before;
  FastBlur(again, 3, {{30, 30}, {40, 30}, {40, 40}});
  FastBlur(again, 3, {{1, 1}, {5, 5}});
  EXPECT_EQ(Pixels(again), Pixels(before));
}

}  // namespace
