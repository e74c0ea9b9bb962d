// The row sampler of every instruction path against the pixel formula, on
// random rows and random taps, the extreme weights (0, 1, 65535, 65536 on
// either axis) among them, with the row pairs reused and changed as a scaled
// draw does.
#include "platform/gfx/BilinearSampler.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/gfx/Sampling.h"

#include "GfxTestUtil.h"

namespace {

class BilinearSamplerTest : public ::testing::Test {
 protected:
  void TearDown() override { SetSimdPath(BestSimdPath()); }
};

enum class Alphas { Runs, Shared, Opaque, FewOthers };

// Rows of random colours; the alphas in runs (0, 255 or random), one shared
// value, opaque, or one shared value with a few others.
std::vector<TColor32> RandomRows(int count, Alphas alphas, std::mt19937& rng) {
  std::vector<TColor32> px(static_cast<size_t>(count));
  uint32_t kind = 2;
  const uint32_t shared = 1 + rng() % 254;
  for (TColor32& p : px) {
    if (rng() % 7 == 0) kind = rng() % 3;
    uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : rng() & 0xFF;
    if (alphas == Alphas::Shared) a = shared;
    if (alphas == Alphas::Opaque) a = 255;
    if (alphas == Alphas::FewOthers && rng() % 16 != 0) a = shared;
    p = (a << 24) | (rng() & 0x00FFFFFFu);
  }
  return px;
}

uint32_t RandomWeight(std::mt19937& rng) {
  static const uint32_t extremes[] = {0, 1, 2, 32767, 32768, 65534, 65535, 65536};
  return rng() % 3 == 0 ? extremes[rng() % 8] : rng() % 65537;
}

TEST_F(BilinearSamplerTest, EveryPathMatchesTheFormula) {
  std::mt19937 rng(12);
  for (int width : {1, 3, 7, 8, 17, 61})
    for (Alphas alphas : {Alphas::Runs, Alphas::Shared, Alphas::Opaque, Alphas::FewOthers}) {
      const int srcWidth = width + 5, srcRows = 4;
      // One pixel in, so no source row starts on a vector boundary.
      const std::vector<TColor32> picture = RandomRows(srcWidth * srcRows + 1, alphas, rng);
      auto row = [&](int r) { return picture.data() + 1 + r * srcWidth; };
      const size_t n = static_cast<size_t>(width);
      std::vector<int32_t> x0(n), x1(n);
      std::vector<uint32_t> fx(n);
      for (int k = 0; k < width; ++k) {
        x0[size_t(k)] = int32_t(rng() % uint32_t(srcWidth));
        x1[size_t(k)] = rng() % 5 == 0 ? x0[size_t(k)] : std::min(x0[size_t(k)] + 1, srcWidth - 1);
        if (k > 0 && rng() % 2 == 0) {  // runs of columns between the same two, as scaling up gives
          x0[size_t(k)] = x0[size_t(k - 1)];
          x1[size_t(k)] = x1[size_t(k - 1)];
        }
        fx[size_t(k)] = RandomWeight(rng);
      }
      // Row pairs as a draw asks for them: the same pair again (its gathered
      // neighbours reused), a new pair, one row twice, and an earlier pair.
      const int pairs[][2] = {{0, 1}, {0, 1}, {0, 1}, {1, 2}, {2, 2}, {2, 3}, {0, 1}, {3, 3}};
      std::vector<uint32_t> fys;
      for (size_t i = 0; i < std::size(pairs); ++i) fys.push_back(RandomWeight(rng));
      fys[1] = 0;  // a row taken whole
      fys[2] = 65536;
      fys[4] = 0;  // one row twice, as the clamped rows at a picture's edge
      for (SimdPath path : AvailableSimdPaths())
        for (bool rowsRepeat : {false, true}) {
          SetSimdPath(path);
          BilinearSampler sampler(x0, x1, fx, rowsRepeat);
          ASSERT_EQ(sampler.Count(), width);
          for (size_t i = 0; i < std::size(pairs); ++i) {
            const TColor32 *s0 = row(pairs[i][0]), *s1 = row(pairs[i][1]);
            const TColor32* got = sampler.Row(s0, s1, fys[i]);
            for (int k = 0; k < width; ++k) {
              const int32_t a = x0[size_t(k)], b = x1[size_t(k)];
              const TColor32 want = gfx_detail::Bilinear(s0[a], s0[b], s1[a], s1[b], fx[size_t(k)], fys[i]);
              ASSERT_EQ(Hex(got[k]), Hex(want))
                  << SimdPathName(path) << (rowsRepeat ? " tabulated" : "") << ", width " << width
                  << ", alphas " << int(alphas) << ", row pair " << i << ", column " << k << " (fx "
                  << fx[size_t(k)] << ", fy " << fys[i] << ")";
            }
          }
        }
    }
}

}  // namespace
