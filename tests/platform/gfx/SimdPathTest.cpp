// Every vector path of the drawing loops against the scalar one, on random
// pictures: narrow edge widths (1, 3, 7, 17 pixels), rows that start off any
// vector boundary, runs of transparent and opaque pixels (the skips) and
// every alpha in between.
#include "platform/gfx/SimdPath.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/BlendLine.h"
#include "platform/gfx/Blur.h"

#include "GfxTestUtil.h"

namespace {

class SimdPathTest : public ::testing::Test {
 protected:
  void TearDown() override { SetSimdPath(BestSimdPath()); }

  // The pixels `draw` leaves with the scalar path, then with every other path
  // this machine runs; any difference fails with the path, the case and the
  // first differing pixel.
  static void ExpectPathsAgree(const std::string& what, const std::function<TBitmap32()>& draw) {
    SetSimdPath(SimdPath::Scalar);
    const std::vector<TColor32> want = Pixels(draw());
    for (SimdPath path : AvailableSimdPaths()) {
      if (path == SimdPath::Scalar) continue;
      SetSimdPath(path);
      const std::vector<TColor32> got = Pixels(draw());
      ASSERT_EQ(got.size(), want.size());
      for (size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(Hex(got[i]), Hex(want[i])) << SimdPathName(path) << ", " << what << ", pixel " << i;
    }
    SetSimdPath(BestSimdPath());
  }
};

// Random pixels whose alpha comes in runs: a run of 0, of 255, or random
// values, so whole vector groups of each kind occur as well as mixed ones.
TBitmap32 RandomPicture(int w, int h, uint32_t seed) {
  std::mt19937 rng(seed);
  TBitmap32 bmp(w, h);
  uint32_t kind = 0;
  for (int i = 0; i < w * h; ++i) {
    if (rng() % 9 == 0) kind = rng() % 3;
    const uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : rng() & 0xFF;
    bmp.Bits()[i] = (a << 24) | (rng() & 0x00FFFFFFu);
  }
  return bmp;
}

const int kWidths[] = {1, 3, 7, 17, 77};

TEST_F(SimdPathTest, ReportsThePathsItRuns) {
  const auto paths = AvailableSimdPaths();
  ASSERT_FALSE(paths.empty());
  EXPECT_EQ(paths.front(), SimdPath::Scalar);
  EXPECT_EQ(paths.back(), BestSimdPath());
  SetSimdPath(SimdPath::Avx2);  // wider than some machines: taken as the best
  EXPECT_EQ(ActiveSimdPath(), BestSimdPath());
  SetSimdPath(SimdPath::Scalar);
  EXPECT_EQ(ActiveSimdPath(), SimdPath::Scalar);
}

TEST_F(SimdPathTest, BlendAndMergeMatchScalar) {
  for (int w : kWidths)
    for (TCombineMode mode : {cmBlend, cmMerge})
      for (uint32_t master : {255u, 254u, 128u, 1u}) {
        TBitmap32 src = RandomPicture(w, 9, uint32_t(w) * 7 + master);
        src.DrawMode = dmBlend;
        src.CombineMode = mode;
        src.MasterAlpha = uint8_t(master);
        const TBitmap32 dst = RandomPicture(w + 5, 11, uint32_t(w) * 13 + master);
        // Drawn one pixel in, so no row starts on a vector boundary.
        ExpectPathsAgree("width " + std::to_string(w) + (mode == cmMerge ? " merge" : " blend") + " master " +
                             std::to_string(master),
                         [&] {
                           TBitmap32 out = dst;
                           out.Draw(1, 1, src);
                           return out;
                         });
      }
}

TEST_F(SimdPathTest, CoverageRowsMatchScalar) {
  for (int w : kWidths) {
    const TBitmap32 dst = RandomPicture(w + 2, 8, uint32_t(w) * 3);
    // Coverage with runs of 0 and 255, as glyphs have, and the colour's own
    // alpha (ignored) not 255.
    std::vector<uint8_t> coverage(size_t(w) * 8);
    const TBitmap32 cov = RandomPicture(w, 8, uint32_t(w) * 5);
    for (size_t i = 0; i < coverage.size(); ++i) coverage[i] = uint8_t(cov.Bits()[i] >> 24);
    ExpectPathsAgree("coverage width " + std::to_string(w), [&] {
      TBitmap32 out = dst;
      for (int y = 0; y < 4; ++y)
        MergeCoverageLine(&coverage[size_t(y) * w], out.ScanLine(y) + 1, w, 0x40C08020);
      MergeCoverageBlock(&coverage[size_t(4) * w], w, out.ScanLine(4) + 1, w + 2, w, 4, 0x40C08020);
      return out;
    });
  }
}

TEST_F(SimdPathTest, BilinearScalingMatchesScalar) {
  // Up and down, to edge widths and odd sizes, part of it off the destination.
  const std::pair<int, int> sizes[] = {{1, 1}, {3, 2}, {7, 9}, {17, 5}, {40, 33}, {77, 61}};
  for (int w : kWidths)
    for (const auto& size : sizes) {
      const int dw = size.first, dh = size.second;  // named, so the lambda below may capture them
      // Random alphas, opaque, and one translucent alpha everywhere (as skin
      // shadows have): the samplers' shortcuts for neighbours sharing an alpha.
      struct Alphas {
        const char* name;
        int alpha;  // -1: random
      };
      for (const Alphas& alphas : {Alphas{"", -1}, Alphas{" opaque", 255}, Alphas{" shared alpha", 40}}) {
        TBitmap32 src = RandomPicture(w, 13, uint32_t(w * 101 + dw));
        if (alphas.alpha >= 0)
          for (int i = 0; i < w * 13; ++i)
            src.Bits()[i] = (src.Bits()[i] & 0x00FFFFFFu) | uint32_t(alphas.alpha) << 24;
        src.SetResampler(ResamplerKind::Draft);
        src.DrawMode = dmOpaque;
        const TBitmap32 dst = RandomPicture(60, 50, 5);
        ExpectPathsAgree("source width " + std::to_string(w) + " to " + std::to_string(dw) + "x" +
                             std::to_string(dh) + alphas.name,
                         [&] {
                           TBitmap32 out = dst;
                           out.Draw(Rect(-1, 2, dw - 1, dh + 2), Rect(0, 1, w, 12), src);
                           out.Draw(Rect(5, 3, 5 + dw, 3 + dh), src.BoundsRect(), src);
                           return out;
                         });
      }
    }
}

TEST_F(SimdPathTest, BlurConvertsEveryColourAndAlphaAlike) {
  TBitmap32 all(256, 256);  // column: the channel value, row: the alpha
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x)
      all.SetPixel(x, y, Color32(uint8_t(x), uint8_t(255 - x), uint8_t(x), uint8_t(y)));
  ExpectPathsAgree("every channel and alpha", [&] {
    TBitmap32 out = all;
    FastBlur(out, 1);
    return out;
  });
}

TEST_F(SimdPathTest, BlurMatchesScalar) {
  // Radius 75 gives the widest boxes divided by a multiplication, 100 boxes
  // divided by a division, and 700 boxes too wide for either: the scalar
  // fallback inside a vector path must agree too.
  for (int w : kWidths)
    for (double radius : {1.0, 4.0, 8.0, 23.0, 75.0, 100.0, 700.0}) {
      const TBitmap32 picture = RandomPicture(w, 19, uint32_t(w * 31 + radius));
      ExpectPathsAgree("width " + std::to_string(w) + " radius " + std::to_string(radius), [&] {
        TBitmap32 out = picture;
        FastBlur(out, radius);
        return out;
      });
      ExpectPathsAgree("polygon, width " + std::to_string(w) + " radius " + std::to_string(radius), [&] {
        TBitmap32 out = picture;
        FastBlur(out, radius, {{0.5, 2}, {w - 0.5, 4}, {w * 0.6, 17}});
        return out;
      });
    }
}

}  // namespace
