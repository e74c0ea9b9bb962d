/*
 * Checks Draw, DrawTo and CopyRect against exact pixels, both at equal size and stretched. The
 * source carries the settings: its mode, master alpha, key colour and resampler name are set
 * before it is drawn, and the destination supplies the pixels beneath. Many pictures are one row
 * high, so the expected colours read from left to right.
 */
#include <gtest/gtest.h>

#include "GfxTestUtil.h"
#include "platform/gfx/Bitmap32.h"

namespace {

constexpr TColor32 W = 0xFFFFFFFF;
constexpr TColor32 K = 0xFF000000;
constexpr TColor32 R = 0xFFFF0000;
constexpr TColor32 G = 0xFF00FF00;
constexpr TColor32 B = 0xFF0000FF;

struct DrawCase {
  const char* name;
  TDrawMode mode;
  TCombineMode combine;
  // Scales the source alpha when blending: opaque red at 128 gives the same result as red with
  // alpha 0x80 at 255.
  uint8_t master;
  TColor32 src, dst, expected;
};

TEST(Draw, ModesTable) {
  // For merging 0x80FF0000 onto 0x800000FF, the alpha is 128 + 128 * 127 / 255, about 192 (0xC0).
  // Red weighs 128 * 255 and blue 128 * 127, which makes red 170 (0xAA) and blue 85 (0x55).
  const DrawCase cases[] = {
      {"opaque copies, master alpha ignored", dmOpaque, cmBlend, 10, 0x40FF0000, B, 0x40FF0000},
      {"blend by source alpha", dmBlend, cmBlend, 255, 0x80FF0000, B, 0xFF80007F},
      {"blend with master alpha", dmBlend, cmBlend, 128, R, B, 0xFF80007F},
      {"blend onto transparent keeps it transparent", dmBlend, cmBlend, 255, R, 0x000000FF, 0x00FF0000},
      {"merge onto transparent", dmBlend, cmMerge, 255, 0x80FF0000, 0x00000000, 0x80FF0000},
      {"merge onto translucent", dmBlend, cmMerge, 255, 0x80FF0000, 0x800000FF, 0xC0AA0055},
      {"merge with master alpha", dmBlend, cmMerge, 128, R, 0x00000000, 0x80FF0000},
      {"master alpha 0 draws nothing", dmBlend, cmMerge, 0, R, B, B},
      {"transparent skips the key colour", dmTransparent, cmBlend, 255, 0xFF00FF00, B, B},
      {"transparent copies other colours", dmTransparent, cmBlend, 255, 0x80FF0000, B, 0x80FF0000},
  };
  for (const auto& c : cases) {
    TBitmap32 src = Filled(2, 1, c.src);
    src.DrawMode = c.mode;
    src.CombineMode = c.combine;
    src.MasterAlpha = c.master;
    // In the dmTransparent cases green equals this key and is skipped, while the translucent red
    // is copied with its alpha, not blended.
    src.OuterColor = 0xFF00FF00;
    // One pixel wider than the source, so that pixel 0, left of the drawing, must keep its colour.
    TBitmap32 dst = Filled(3, 1, c.dst);
    dst.Draw(1, 0, src);
    EXPECT_EQ(Hex(dst.Pixel(0, 0)), Hex(c.dst)) << c.name;
    EXPECT_EQ(Hex(dst.Pixel(1, 0)), Hex(c.expected)) << c.name;
    // DrawTo from the source does the same.
    TBitmap32 dst2 = Filled(3, 1, c.dst);
    src.DrawTo(dst2, 1, 0);
    EXPECT_EQ(Pixels(dst2), Pixels(dst)) << c.name;
  }
}

TEST(Draw, SourceRectOutsideTheSourceShiftsTheDestination) {
  TBitmap32 src = MakeBitmap(2, 2, {R, G, B, K});
  TBitmap32 dst = Filled(4, 4, W);
  // Column -1 and row -1 do not exist: the rest lands where it would have.
  dst.Draw(1, 1, Rect(-1, -1, 2, 2), src);
  // Source pixel (0, 0) is one in from the rectangle's corner, so it lands at 1 + 1 = 2 on both
  // axes.
  EXPECT_EQ(Pixels(dst), (std::vector<TColor32>{W, W, W, W, W, W, W, W, W, W, R, G, W, W, B, K}));
}

TEST(Draw, DrawingIntoItselfReadsTheOldPixels) {
  TBitmap32 bmp = MakeBitmap(3, 1, {R, G, B});
  // A plain left-to-right loop would read back the red it had just written and give R, R, R.
  bmp.Draw(1, 0, Rect(0, 0, 2, 1), bmp);
  EXPECT_EQ(Pixels(bmp), (std::vector<TColor32>{R, R, G}));
  // Now the overlap runs the other way: a right-to-left loop would give G, G, G, so no single
  // fixed direction serves both calls.
  bmp.CopyRect(0, 0, bmp, Rect(1, 0, 3, 1));
  EXPECT_EQ(Pixels(bmp), (std::vector<TColor32>{R, G, G}));
}

struct StretchCase {
  const char* name;
  const char* resampler;
  int srcW;
  std::vector<TColor32> src;
  TRect srcRect;
  int dstW;
  std::vector<TColor32> expected;
};

TEST(Draw, StretchTable) {
  // Destination centres are mapped back to the source. Nearest, four to two: (0 + 0.5) * 2 = 1, so
  // the first pixel is G, not R. Draft, two to four: pixel 1 maps to 1.5 * 0.5 - 0.5 = 0.25, a
  // quarter of the way from K to W, which is 0x40; positions beyond the outer centres take the
  // edge pixel.
  const StretchCase cases[] = {
      {"nearest doubles", "TNearestResampler", 2, {R, B}, Rect(0, 0, 2, 1), 4, {R, R, B, B}},
      {"nearest halves", "TNearestResampler", 4, {R, G, B, K}, Rect(0, 0, 4, 1), 2, {G, K}},
      {"nearest three to five", "TNearestResampler", 3, {R, G, B}, Rect(0, 0, 3, 1), 5, {R, R, G, B, B}},
      {"draft interpolates between centres",
       "TDraftResampler",
       2,
       {K, W},
       Rect(0, 0, 2, 1),
       4,
       {K, 0xFF404040, 0xFFBFBFBF, W}},
      // Transparent pixels carry no colour into the mix: the edge fades, it does not darken.
      {"draft weighs colours by alpha",
       "TDraftResampler",
       2,
       {R, 0x00000000},
       Rect(0, 0, 2, 1),
       4,
       {R, 0xBFFF0000, 0x40FF0000, 0x00000000}},
      // One frame of a strip never picks up its neighbour.
      {"draft stays inside the source rect",
       "TDraftResampler",
       4,
       {R, R, B, B},
       Rect(0, 0, 2, 1),
       4,
       {R, R, R, R}},
      {"unknown name is nearest", "TLinearResampler", 2, {K, W}, Rect(0, 0, 2, 1), 4, {K, K, W, W}},
  };
  for (const auto& c : cases) {
    TBitmap32 src = MakeBitmap(c.srcW, 1, c.src);
    src.SetResamplerClassName(c.resampler);
    // The target starts at 0 and the source keeps its default mode, so the resampled pixels arrive
    // with their own alpha.
    TBitmap32 dst(c.dstW, 1);
    src.DrawTo(dst, dst.BoundsRect(), c.srcRect);
    // Compared as hex text so that a failure prints readable colours.
    std::vector<std::string> got, want;
    for (TColor32 p : Pixels(dst)) got.push_back(Hex(p));
    for (TColor32 p : c.expected) want.push_back(Hex(p));
    EXPECT_EQ(got, want) << c.name;
  }
}

TEST(Draw, StretchInTwoDimensionsWithNearest) {
  TBitmap32 src = MakeBitmap(2, 2, {R, G, B, K});
  TBitmap32 dst(4, 4);
  dst.Draw(Rect(0, 0, 4, 4), src.BoundsRect(), src);
  EXPECT_EQ(Pixels(dst), (std::vector<TColor32>{R, R, G, G, R, R, G, G, B, B, K, K, B, B, K, K}))
      << Dump(dst);
}

TEST(Draw, StretchedSourceRectReachingOutsideIsCut) {
  TBitmap32 src = Filled(2, 1, R);
  TBitmap32 dst = Filled(4, 1, W);
  // Source columns 2 and 3 do not exist; their half of the destination stays.
  dst.Draw(Rect(0, 0, 4, 1), Rect(0, 0, 4, 1), src);  // equal size
  EXPECT_EQ(Pixels(dst), (std::vector<TColor32>{R, R, W, W}));
  TBitmap32 dst2 = Filled(8, 1, W);
  // The scale comes from the whole rectangles, 4 to 8, before the cut. Taken from the two existing
  // columns, it would spread red over all eight pixels.
  dst2.Draw(Rect(0, 0, 8, 1), Rect(0, 0, 4, 1), src);
  EXPECT_EQ(Pixels(dst2), (std::vector<TColor32>{R, R, R, R, W, W, W, W}));
}

}  // namespace
