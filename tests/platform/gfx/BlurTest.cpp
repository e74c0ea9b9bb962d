#include "platform/gfx/Blur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "platform/gfx/SimdPath.h"

#include "GfxTestUtil.h"

namespace {

// The blur written out the plain way, a whole picture per pass: premultiplied
// with 8 fraction bits (c * a * 256 / 255 rounded, alpha * 256), three box
// passes across and three down (radii adding up to the radius, the first
// ones the larger, each sum divided by the box width rounded half up, edge
// pixels repeating), then back to straight pixels (v * 255 / a rounded half
// up, at most 255; alpha rounded to 8 bits).
std::vector<TColor32> ReferenceBlur(const TBitmap32& bmp, int radius) {
  const int w = bmp.Width(), h = bmp.Height();
  std::vector<uint32_t> v(size_t(w) * h * 4), t(v.size());
  for (int i = 0; i < w * h; ++i) {
    const uint32_t p = bmp.Bits()[i], a = p >> 24;
    for (int k = 0; k < 3; ++k) v[size_t(i) * 4 + k] = (((p >> (8 * k)) & 0xFF) * a * 256 + 127) / 255;
    v[size_t(i) * 4 + 3] = a << 8;
  }
  auto pass = [&](int r, bool across) {
    const int n = across ? w : h, lines = across ? h : w;
    for (int line = 0; line < lines; ++line)
      for (int i = 0; i < n; ++i)
        for (int k = 0; k < 4; ++k) {
          uint32_t sum = 0;
          for (int j = i - r; j <= i + r; ++j) {
            const int at = std::clamp(j, 0, n - 1);
            sum += v[(across ? size_t(line) * w + at : size_t(at) * w + line) * 4 + k];
          }
          t[(across ? size_t(line) * w + i : size_t(i) * w + line) * 4 + k] = (sum + r) / (2 * r + 1);
        }
    std::swap(v, t);
  };
  const int radii[3] = {(radius + 2) / 3, (radius + 1) / 3, radius / 3};
  for (bool across : {true, false})
    for (int r : radii)
      if (r > 0) pass(r, across);
  std::vector<TColor32> out(size_t(w) * h);
  for (int i = 0; i < w * h; ++i) {
    const uint32_t a = v[size_t(i) * 4 + 3];
    if (a == 0) continue;
    TColor32 p = ((a + 128) >> 8) << 24;
    for (int k = 0; k < 3; ++k) p |= std::min<uint32_t>(255, (v[size_t(i) * 4 + k] * 510 + a) / (2 * a)) << (8 * k);
    out[size_t(i)] = p;
  }
  return out;
}

// Pictures taller and wider than the blur works through at once, on every
// instruction path, pixel for pixel against the plain blur.
TEST(Blur, MatchesThePlainBlurOnLargePictures) {
  struct Case {
    int w, h, radius;
  } cases[] = {{300, 150, 8}, {257, 97, 1}, {1100, 70, 40}, {70, 300, 5}};
  for (const Case& c : cases) {
    std::mt19937 rng(uint32_t(c.w * 7 + c.radius));
    TBitmap32 picture(c.w, c.h);
    for (int i = 0; i < c.w * c.h; ++i) {
      const uint32_t a = i % 97 < 20 ? 0 : i % 97 < 50 ? 255 : rng() & 0xFF;
      picture.Bits()[i] = (a << 24) | (rng() & 0x00FFFFFFu);
    }
    const std::vector<TColor32> want = ReferenceBlur(picture, c.radius);
    for (SimdPath path : AvailableSimdPaths()) {
      SetSimdPath(path);
      TBitmap32 out = picture;
      FastBlur(out, c.radius);
      const std::vector<TColor32> got = Pixels(out);
      for (size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(Hex(got[i]), Hex(want[i])) << SimdPathName(path) << ", " << c.w << "x" << c.h << " radius "
                                             << c.radius << ", pixel " << i % c.w << "," << i / c.w;
    }
    SetSimdPath(BestSimdPath());
  }
}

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
