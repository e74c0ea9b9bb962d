#include "platform/gfx/Blend.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/gfx/BlendLine.h"

#include "GfxTestUtil.h"

namespace {

struct BlendCase {
  const char* name;
  TColor32 (*op)(TColor32, TColor32, uint32_t);
  TColor32 f, b;
  uint32_t m;
  TColor32 expected;
};

TColor32 Blend(TColor32 f, TColor32 b, uint32_t m) {
  return BlendRegEx(f, b, m);
}
TColor32 Merge(TColor32 f, TColor32 b, uint32_t m) {
  return MergeRegEx(f, b, m);
}
TColor32 Combine(TColor32 f, TColor32 b, uint32_t w) {
  return CombineReg(f, b, w);
}

TEST(Blend, Table) {
  const BlendCase cases[] = {
      // Blend mixes the colour by F's alpha and keeps B's alpha.
      {"blend half red over opaque blue", Blend, 0x80FF0000, 0xFF0000FF, 255, 0xFF80007F},
      {"blend opaque keeps background alpha", Blend, 0xFF00FF00, 0x40FFFFFF, 255, 0x4000FF00},
      {"blend transparent F is a no-op", Blend, 0x00FF00FF, 0x12345678, 255, 0x12345678},
      {"blend master alpha halves F", Blend, 0xFFFF0000, 0xFF0000FF, 128, 0xFF80007F},
      {"blend master alpha 0", Blend, 0xFFFF0000, 0xFF0000FF, 0, 0xFF0000FF},
      // Merge is "over": translucent on translucent gives more alpha and a weighted colour.
      {"merge translucent on translucent", Merge, 0x80FF0000, 0x800000FF, 255, 0xC0AA0055},
      {"merge uneven alphas", Merge, 0xC8102030, 0x64F0E0D0, 255, 0xDE263340},
      {"merge onto transparent takes F", Merge, 0x80FF0000, 0x00123456, 255, 0x80FF0000},
      {"merge onto opaque equals blend", Merge, 0x80FF0000, 0xFF0000FF, 255, 0xFF80007F},
      {"merge opaque F replaces", Merge, 0xFF102030, 0x80FFFFFF, 255, 0xFF102030},
      {"merge master alpha onto transparent", Merge, 0xFFFF0000, 0x00000000, 128, 0x80FF0000},
      {"merge transparent F is a no-op", Merge, 0x00FFFFFF, 0x80123456, 255, 0x80123456},
      // Combine mixes all four channels linearly.
      {"combine half", Combine, 0xFF000000, 0x00FFFFFF, 128, 0x807F7F7F},
      {"combine weight 255 gives X", Combine, 0x11223344, 0xAABBCCDD, 255, 0x11223344},
      {"combine weight 0 gives Y", Combine, 0x11223344, 0xAABBCCDD, 0, 0xAABBCCDD},
  };
  for (const auto& c : cases) EXPECT_EQ(Hex(c.op(c.f, c.b, c.m)), Hex(c.expected)) << c.name;
}

// The merge's colour is a weighted mean rounded to nearest; checked against
// plain integer arithmetic over a wide sample of inputs.
TEST(Blend, MergeRoundsLikeExactArithmetic) {
  const uint32_t channels[] = {0, 1, 2, 77, 127, 128, 200, 254, 255};
  for (uint32_t fa = 1; fa < 255; ++fa)
    for (uint32_t ba = 1; ba < 256; ba += ba < 253 ? 3 : 2)  // 1, 4, ..., 253 and opaque
      for (uint32_t fc : channels)
        for (uint32_t bc : channels) {
          const uint32_t wf = fa * 255, wb = ba * (255 - fa), total = wf + wb;
          const uint32_t want = (2 * (fc * wf + bc * wb) + total) / (2 * total);
          const TColor32 got = MergeReg((fa << 24) | fc, (ba << 24) | bc);
          ASSERT_EQ(got & 0xFF, want) << fa << " " << ba << " " << fc << " " << bc;
          ASSERT_EQ(got >> 24, (2 * total + 255) / 510);
        }
}

TEST(Blend, BlendRoundsLikeExactArithmetic) {
  for (uint32_t fa = 0; fa < 256; ++fa)
    for (uint32_t fc = 0; fc < 256; fc += 5)
      for (uint32_t bc = 0; bc < 256; bc += 3) {
        const uint32_t want = Div255(fc * fa + bc * (255 - fa));
        const TColor32 got =
            BlendReg((fa << 24) | (fc << 16) | (bc << 8) | fc, 0x7F000000u | (bc << 16) | (fc << 8) | bc);
        ASSERT_EQ(got >> 16 & 0xFF, want);
        ASSERT_EQ(got & 0xFF, want);
        ASSERT_EQ(got >> 8 & 0xFF, Div255(bc * fa + fc * (255 - fa)));
        ASSERT_EQ(got >> 24, 0x7Fu);
      }
}

TEST(Blend, Div255RoundsToNearest) {
  for (uint32_t v = 0; v <= 255 * 255; ++v) ASSERT_EQ(Div255(v), (v * 2 + 255) / 510) << v;
}

// The run functions take a vector path four pixels at a time (a merge only
// where all four backgrounds are opaque or all transparent) and a scalar
// tail: every length up to 11, over opaque, transparent and mixed
// backgrounds, must match pixel by pixel.
TEST(Blend, LinesMatchThePixelFunctions) {
  std::mt19937 rng(7);
  auto alpha = [&](uint32_t v) { return v % 4 == 0 ? 0u : v % 4 == 1 ? 255u : (v >> 8) & 0xFF; };
  for (uint32_t master : {0u, 1u, 127u, 128u, 254u, 255u})
    for (int n = 0; n < 12; ++n)
      for (int trial = 0; trial < 300; ++trial) {
        std::vector<TColor32> src(static_cast<size_t>(n)), dst(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
          src[size_t(i)] = (rng() & 0x00FFFFFFu) | (alpha(rng()) << 24);
          const uint32_t ba = trial % 3 == 0 ? alpha(rng()) : trial % 3 == 1 ? 255 : 0;
          dst[size_t(i)] = (rng() & 0x00FFFFFFu) | (ba << 24);
        }
        std::vector<TColor32> blend = dst, merge = dst;
        BlendLineEx(src.data(), blend.data(), n, master);
        MergeLineEx(src.data(), merge.data(), n, master);
        for (size_t i = 0; i < size_t(n); ++i) {
          ASSERT_EQ(Hex(blend[i]), Hex(BlendRegEx(src[i], dst[i], master))) << Hex(src[i]) << " " << master;
          ASSERT_EQ(Hex(merge[i]), Hex(MergeRegEx(src[i], dst[i], master))) << Hex(src[i]) << " " << master;
        }
      }
}

}  // namespace
