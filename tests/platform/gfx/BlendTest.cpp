#include "platform/gfx/Blend.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/gfx/BlendLine.h"
#include "platform/gfx/SimdPath.h"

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

// Plain integer arithmetic for one pixel, written apart from Blend.h: the
// master alpha scales F's alpha, then each colour channel is the weighted
// mean rounded to nearest. Blend keeps B's alpha; merge composes "F over B".
TColor32 PlainBlend(TColor32 f, TColor32 b, uint32_t master, bool merge) {
  const uint32_t fa = (2 * (f >> 24) * master + 255) / 510, ba = b >> 24;
  if (fa == 0) return b;
  const uint32_t wf = merge ? fa * 255 : fa, wb = merge ? ba * (255 - fa) : 255 - fa, total = wf + wb;
  TColor32 out = merge ? ((2 * total + 255) / 510) << 24 : b & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t fc = (f >> shift) & 0xFF, bc = (b >> shift) & 0xFF;
    out |= ((2 * (fc * wf + bc * wb) + total) / (2 * total)) << shift;
  }
  return out;
}

// Every path of the line functions against the plain arithmetic, over the
// alphas where a rounding could slip by one or a skip be taken wrongly (0, 1,
// 254, 255), in runs of odd widths that start off any vector boundary and
// whose groups are all transparent, all opaque, all one edge alpha, or mixed.
TEST(Blend, EveryPathMatchesPlainArithmeticAtEdgeAlphas) {
  const uint32_t edges[] = {0, 1, 254, 255};
  const uint32_t channels[] = {0, 1, 127, 128, 254, 255};
  const int widths[] = {1, 3, 7, 9, 15, 17, 31, 33};
  // Pattern 0..3: every source pixel has edges[pattern]; 4: the edges in turn;
  // 5: every alpha from 0 up, one a pixel.
  auto sourceAlpha = [&](int pattern, int i) {
    return pattern < 4 ? edges[pattern] : pattern == 4 ? edges[i % 4] : uint32_t(i * 8 + pattern) & 0xFF;
  };
  for (SimdPath path : AvailableSimdPaths()) {
    SetSimdPath(path);
    for (bool merge : {false, true})
      for (uint32_t master : {255u, 254u, 128u, 1u})
        for (int width : widths)
          for (int pattern = 0; pattern < 6; ++pattern)
            for (uint32_t backAlpha : {255u, 0u, 1u, 254u}) {
              std::vector<TColor32> src(static_cast<size_t>(width)), dst(static_cast<size_t>(width));
              for (int i = 0; i < width; ++i) {
                TColor32 f = sourceAlpha(pattern, i) << 24, b = backAlpha << 24;
                for (int c = 0; c < 3; ++c) {
                  f |= channels[size_t(i + c) % 6] << (8 * c);
                  b |= channels[size_t(i * 5 + c * 2 + pattern) % 6] << (8 * c);
                }
                src[size_t(i)] = f;
                dst[size_t(i)] = b;
              }
              std::vector<TColor32> got = dst;
              (merge ? MergeLineEx : BlendLineEx)(src.data(), got.data(), width, master);
              for (size_t i = 0; i < size_t(width); ++i)
                ASSERT_EQ(Hex(got[i]), Hex(PlainBlend(src[i], dst[i], master, merge)))
                    << SimdPathName(path) << (merge ? " merge" : " blend") << " master " << master
                    << " width " << width << " pattern " << pattern << " pixel " << i << " of " << Hex(src[i])
                    << " over " << Hex(dst[i]);
            }
  }
  SetSimdPath(BestSimdPath());
}

}  // namespace
