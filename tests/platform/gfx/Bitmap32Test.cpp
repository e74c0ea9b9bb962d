/*
 * Runs TBitmap32 and the free functions that draw on it through ordinary and extreme arguments,
 * then compares pixels, sizes and clip rectangles with written-out values. A test builds its own
 * small bitmaps, draws on them and reads them back with Pixels or Pixel, so no state passes from
 * one test to another. Much of the work is at the limits: empty bitmaps, clip rectangles, inverted
 * rectangles and coordinates near the ends of the int range. There, finishing without a crash or
 * an overflow is itself part of the result.
 */
#include "platform/gfx/Bitmap32.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "GfxTestUtil.h"
#include "platform/gfx/Blur.h"
#include "platform/gfx/Polygons.h"
#include "platform/gfx/Transform.h"

namespace {

// Colours are 0xAARRGGBB. All three are opaque, so none can be mistaken for the 0 that a new
// bitmap's pixels hold.
constexpr TColor32 W = 0xFFFFFFFF;
constexpr TColor32 K = 0xFF000000;
constexpr TColor32 R = 0xFFFF0000;

TEST(Bitmap32, SetSizeRefusesHugeAndNegativeSizes) {
  struct Case {
    int w, h;
    bool ok;
    // Sizes after the call. A zero or negative side is accepted and a huge one refused, but both
    // end at 0 x 0, so only the return value tells them apart. 0 x 5 also loses its height.
    int expectW, expectH;
  } cases[] = {
      {3, 2, true, 3, 2},        {0, 5, true, 0, 0},          {-3, 4, true, 0, 0},
      {100000, 10, false, 0, 0}, {30000, 30000, false, 0, 0}, {2000000000, 2000000000, false, 0, 0},
  };
  for (const auto& c : cases) {
    // Starting from 4 x 4 makes a size left over from before the call show up.
    TBitmap32 bmp(4, 4);
    EXPECT_EQ(bmp.SetSize(c.w, c.h), c.ok) << c.w << "x" << c.h;
    EXPECT_EQ(bmp.Width(), c.expectW);
    EXPECT_EQ(bmp.Height(), c.expectH);
    // The clip rectangle has to follow the new size; the old 4 x 4 one matches the bounds in none
    // of the cases.
    EXPECT_EQ(bmp.ClipRect(), bmp.BoundsRect());
  }
}

TEST(Bitmap32, EmptyBitmapsAcceptEveryOperation) {
  TBitmap32 empty;
  TBitmap32 other = Filled(4, 4, R);
  empty.Clear(W);
  empty.ResetAlpha();
  empty.FillRect(0, 0, 10, 10, W);
  empty.FillRectS(0, 0, 10, 10, W);
  empty.FillRectTS(0, 0, 10, 10, 0x80FFFFFF);
  empty.FrameRectS(0, 0, 10, 10, W);
  empty.LineS(0, 0, 10, 10, W, true);
  empty.LineFS(0, 0, 10, 10, W, true);
  empty.SetPixel(0, 0, W);
  empty.SetPixelTS(0, 0, W);
  // On an empty bitmap every coordinate is outside, so a read gives 0 and there is no row to point
  // at.
  EXPECT_EQ(empty.Pixel(0, 0), 0u);
  EXPECT_EQ(empty.ScanLine(0), nullptr);
  empty.Draw(0, 0, other);
  empty.Draw(Rect(0, 0, 10, 10), other.BoundsRect(), other);
  other.Draw(0, 0, empty);
  other.Draw(Rect(0, 0, 4, 4), Rect(0, 0, 10, 10), empty);
  PolygonFS(empty, {{0, 0}, {10, 0}, {10, 10}}, K);
  PolylineFS(empty, {{0, 0}, {10, 10}}, K, false, 3);
  FastBlur(empty, 5);
  FastBlur(empty, 5, {{0, 0}, {10, 0}, {10, 10}});
  TAffineTransformation t;
  t.Rotate(0, 0, 30);
  // The destination comes first: here the empty bitmap is drawn on, in the next call it is the
  // source.
  Transform(empty, other, t);
  Transform(other, empty, t);
  BloatTransform(empty, other, 0.5, Rect(0, 0, 4, 4));
  empty.FlipHorz();
  empty.FlipVert();
  empty.Rotate180();
  // Two draws and a Transform with an empty source were aimed at this bitmap, so anything they
  // wrote would show here.
  EXPECT_EQ(Pixels(other), std::vector<TColor32>(16, R));
}

TEST(Bitmap32, ClipRectIsClampedToTheBounds) {
  TBitmap32 bmp(4, 4);
  bmp.SetClipRect(Rect(-5, -5, 100, 100));
  EXPECT_EQ(bmp.ClipRect(), Rect(0, 0, 4, 4));
  // The corners are not swapped into (1, 1, 3, 3). The clip becomes empty, and the fill below
  // leaves all 16 pixels at 0.
  bmp.SetClipRect(Rect(3, 3, 1, 1));  // inverted
  EXPECT_TRUE(bmp.ClipRect().IsEmpty());
  bmp.FillRectS(0, 0, 4, 4, W);
  EXPECT_EQ(Pixels(bmp), std::vector<TColor32>(16, 0u));
}

// Every clipped write, aimed across the whole bitmap, changes pixels inside
// ClipRect and nothing outside it.
TEST(Bitmap32, ClippedWritesStayInsideClipRect) {
  // At 16 x 16 the source still covers the whole 8 x 8 target when drawn at -4 or -2. It has no
  // green, so copied or blended it differs from the green background.
  const TBitmap32 src = Filled(16, 16, 0xC0FF0000);
  using Op = std::function<void(TBitmap32&)>;
  const std::pair<const char*, Op> ops[] = {
      {"SetPixelS",
       [](TBitmap32& b) {
         for (int i = -2; i < 12; ++i)
           for (int j = -2; j < 12; ++j) b.SetPixelS(i, j, R);
       }},
      {"SetPixelTS",
       [](TBitmap32& b) {
         for (int i = -2; i < 12; ++i)
           for (int j = -2; j < 12; ++j) b.SetPixelTS(i, j, 0x80FF0000);
       }},
      {"FillRectS", [](TBitmap32& b) { b.FillRectS(-100, -100, 100, 100, R); }},
      {"FillRectTS", [](TBitmap32& b) { b.FillRectTS(-100, -100, 100, 100, 0x80FF0000); }},
      {"FrameRectS", [](TBitmap32& b) { b.FrameRectS(3, 4, 8, 8, R); }},
      {"FrameRectTS", [](TBitmap32& b) { b.FrameRectTS(3, 4, 8, 8, 0x80FF0000); }},
      {"HorzLineS",
       [](TBitmap32& b) {
         for (int y = 0; y < 8; ++y) b.HorzLineS(-5, y, 20, R);
       }},
      {"VertLineTS",
       [](TBitmap32& b) {
         // The ends are given bottom first, and the line must still appear, since an operation
         // that changes nothing inside the clip fails.
         for (int x = 0; x < 8; ++x) b.VertLineTS(x, 20, -5, 0x80FF0000);
       }},
      {"LineS",
       [](TBitmap32& b) {
         // The two diagonals, y = x and y = 10 - x, both pass through the clip rectangle and leave
         // it on either side.
         b.LineS(-10, -10, 20, 20, R, true);
         b.LineS(-10, 20, 20, -10, R, true);
       }},
      {"LineTS", [](TBitmap32& b) { b.LineTS(0, 3, 8, 3, 0x80FF0000); }},
      {"LineFS", [](TBitmap32& b) { b.LineFS(-3.3, 0.2, 11.7, 7.9, R, true); }},
      {"Draw", [&](TBitmap32& b) { b.Draw(-4, -4, src); }},
      {"Draw stretched", [&](TBitmap32& b) { b.Draw(Rect(-3, -3, 20, 11), src.BoundsRect(), src); }},
      {"PolygonFS",
       [](TBitmap32& b) {
         PolygonFS(b, {{-5, -5}, {20, -2}, {4, 20}}, R);
       }},
      {"PolylineFS",
       [](TBitmap32& b) {
         PolylineFS(b, {{-5, 4}, {20, 4}}, R, false, 5, jsMiter, esSquare);
       }},
      {"Transform",
       [&](TBitmap32& b) {
         TAffineTransformation t;
         t.Rotate(4, 4, 33);
         Transform(b, src, t);
       }},
      {"CopyRect", [&](TBitmap32& b) { b.CopyRect(-2, -2, src, src.BoundsRect()); }},
  };
  // Right and bottom are exclusive: columns 2 to 5 and rows 3 to 5. At least two pixels stay free
  // on each side, so a write that escapes in any direction is seen.
  const TRect clip = Rect(2, 3, 6, 6);
  for (const auto& [name, op] : ops) {
    TBitmap32 bmp = Filled(8, 8, 0xFF00FF00);
    bmp.SetClipRect(clip);
    op(bmp);
    // Without this count, an operation that clipped everything away would pass.
    int changedInside = 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        bool inside = clip.Contains({x, y});
        if (!inside) {
          EXPECT_EQ(bmp.Pixel(x, y), 0xFF00FF00u) << name << " wrote outside at " << x << "," << y;
        } else if (bmp.Pixel(x, y) != 0xFF00FF00u) {
          ++changedInside;
        }
      }
    EXPECT_GT(changedInside, 0) << name << " drew nothing";
  }
}

TEST(Bitmap32, UncheckedWritesAreBoundsSafe) {
  TBitmap32 bmp(3, 2);
  bmp.FillRect(-1000000000, -5, 1000000000, 1000000000, W);
  EXPECT_EQ(Pixels(bmp), std::vector<TColor32>(6, W));
  bmp.SetPixel(-1, 0, K);
  // In a bitmap 3 wide, (3, 0) has the index 0 * 3 + 3, which is pixel (0, 1). A check of the
  // index alone would let it through, so x and y must each be tested.
  bmp.SetPixel(3, 0, K);
  bmp.SetPixel(0, 2, K);
  bmp.SetPixelT(5, 5, K);
  EXPECT_EQ(Pixels(bmp), std::vector<TColor32>(6, W));
  EXPECT_EQ(bmp.Pixel(-1, 0), 0u);
  EXPECT_EQ(bmp.PixelPtr(3, 1), nullptr);
  // Lines with endpoints far outside the bitmap finish at once.
  bmp.LineS(-2000000000, -2000000000, 2000000000, 2000000000, K, true);
  // The ends have to be cut while still floating point, because converting 1e300 to int is
  // undefined.
  bmp.LineFS(-1e300, 1, 1e300, 1, K);
  // The distance between these ends is 4294967294, more than an int holds.
  bmp.HorzLineS(-2147483647, 0, 2147483647, K);
  EXPECT_EQ(bmp.Pixel(0, 0), K);
  // The diagonal misses (2, 0) and the LineFS call runs along row 1, so this pixel checks
  // HorzLineS.
  EXPECT_EQ(bmp.Pixel(2, 0), K);
}

// Rectangles at the ends of the int range must not overflow in width or
// offset arithmetic (UBSan checks this run).
TEST(Bitmap32, ExtremeCoordinatesNeverOverflow) {
  const int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  TBitmap32 src = Filled(4, 4, R);
  TBitmap32 bmp = Filled(4, 4, W);
  bmp.FrameRectS(lo, lo, hi, hi, K);
  bmp.FrameRectTS(lo, lo + 1, lo + 2, hi, K);
  bmp.Draw(lo, lo, src);
  // The first existing source column is 0 - lo = 2147483648 columns into the rectangle, already
  // one more than an int holds before hi is added.
  bmp.Draw(hi, hi, Rect(lo, lo, hi, hi), src);
  bmp.Draw(Rect(lo, lo, hi, hi), Rect(lo, lo, hi, hi), src);
  bmp.Draw(Rect(0, 0, 4, 4), Rect(lo, 0, 4, 4), src);
  bmp.CopyRect(hi, lo, src, Rect(lo, lo, hi, hi));
  BloatTransform(bmp, src, 0.5, Rect(lo, lo, hi, hi));
  // The calls above are the test. This only confirms that the bitmap kept its size.
  EXPECT_EQ(bmp.Width(), 4);
}

TEST(Bitmap32, EmptyAndInvertedRectsDrawNothing) {
  TBitmap32 bmp = Filled(4, 4, W);
  bmp.FillRectS(2, 2, 2, 4, K);
  // Swapping the corners would give a 2 x 2 square at (1, 1), so an inverted rectangle must count
  // as empty, not be put in order.
  bmp.FillRectS(3, 3, 1, 1, K);
  bmp.FillRect(3, 0, 1, 4, K);
  bmp.FillRectTS(3, 3, 1, 1, 0x80000000);
  bmp.FrameRectS(3, 3, 1, 1, K);
  // First the destination is inverted, then the source is empty. Either one must stop the draw
  // although the other rectangle is valid.
  bmp.Draw(Rect(3, 3, 1, 1), Rect(0, 0, 4, 4), Filled(4, 4, K));
  bmp.Draw(Rect(0, 0, 4, 4), Rect(2, 2, 2, 2), Filled(4, 4, K));
  EXPECT_EQ(Pixels(bmp), std::vector<TColor32>(16, W));
}

TEST(Bitmap32, FramesAndLinesHitExactPixels) {
  TBitmap32 frame = Filled(4, 4, W);
  frame.FrameRectS(0, 0, 4, 4, K);
  EXPECT_EQ(Pixels(frame), (std::vector<TColor32>{K, K, K, K, K, W, W, K, K, W, W, K, K, K, K, K}));

  TBitmap32 thin = Filled(3, 3, W);
  thin.FrameRectS(1, 0, 2, 3, K);  // one column wide
  EXPECT_EQ(Pixels(thin), (std::vector<TColor32>{W, K, W, W, K, W, W, K, W}));

  TBitmap32 line = Filled(4, 4, W);
  line.LineS(0, 0, 3, 3, K);  // the end point is left out
  EXPECT_EQ(Pixels(line), (std::vector<TColor32>{K, W, W, W, W, K, W, W, W, W, K, W, W, W, W, W}));
  line.LineS(0, 0, 3, 3, K, true);
  EXPECT_EQ(line.Pixel(3, 3), K);

  // Anti-aliased line on integer rows covers whole pixels; between rows it splits.
  TBitmap32 aa = Filled(4, 3, 0xFF000000);
  aa.LineFS(0, 0, 4, 0, 0xFFFFFFFF);
  // y = 1.5 lies midway between rows 1 and 2, so each takes half the line: white at half cover
  // over black gives 0x80 a channel, with alpha still 255.
  aa.LineFS(0, 1.5, 4, 1.5, 0xFFFFFFFF);
  EXPECT_EQ(Hex(aa.Pixel(1, 0)), Hex(0xFFFFFFFF));
  EXPECT_EQ(Hex(aa.Pixel(1, 1)), Hex(0xFF808080));
  EXPECT_EQ(Hex(aa.Pixel(1, 2)), Hex(0xFF808080));
}

TEST(Bitmap32, CopiesCarrySettingsAndSvgSource) {
  TBitmap32 a = Filled(2, 2, R);
  a.DrawMode = dmBlend;
  a.CombineMode = cmMerge;
  a.MasterAlpha = 99;
  a.SetResamplerClassName("TDraftResampler");
  a.SvgSource = "<svg/>";
  a.FrameCount = 3;
  TBitmap32 b;
  b.Assign(a);
  EXPECT_EQ(Pixels(b), Pixels(a));
  EXPECT_EQ(b.DrawMode, dmBlend);
  EXPECT_EQ(b.CombineMode, cmMerge);
  EXPECT_EQ(b.MasterAlpha, 99);
  EXPECT_EQ(b.ResamplerClassName(), "TDraftResampler");
  // Only SvgSource was set on the original, and that is enough for the copy to report itself as
  // drawn from SVG.
  EXPECT_TRUE(b.IsSvgDrawn());
  EXPECT_EQ(b.FrameCount, 3);
}

TEST(Bitmap32, MovedFromBitmapIsEmpty) {
  TBitmap32 a = Filled(3, 3, R);
  TBitmap32 b(std::move(a));
  EXPECT_EQ(b.Width(), 3);
  EXPECT_EQ(b.Pixel(2, 2), R);
  EXPECT_TRUE(a.Empty());  // NOLINT(bugprone-use-after-move): the state after a move is the point
  // A moved-from bitmap stays usable and acts like one never given a size: writes do nothing and
  // reads give 0.
  a.FillRectS(0, 0, 3, 3, K);
  a.Draw(0, 0, b);
  EXPECT_EQ(a.Pixel(0, 0), 0u);
}

TEST(Bitmap32, ResamplerIsChosenByClassName) {
  TBitmap32 bmp;
  EXPECT_EQ(bmp.ResamplerClassName(), "TNearestResampler");
  bmp.SetResamplerClassName("TDraftResampler");
  EXPECT_EQ(bmp.Resampler(), ResamplerKind::Draft);
  // An unknown name is not ignored: it replaces the Draft chosen just before with Nearest.
  bmp.SetResamplerClassName("TKernelResampler");
  EXPECT_EQ(bmp.Resampler(), ResamplerKind::Nearest);
}

TEST(Bitmap32, FlipsAndResetAlpha) {
  TBitmap32 bmp = MakeBitmap(2, 2, {1, 2, 3, 4});
  bmp.FlipHorz();
  EXPECT_EQ(Pixels(bmp), (std::vector<TColor32>{2, 1, 4, 3}));
  bmp.FlipVert();
  EXPECT_EQ(Pixels(bmp), (std::vector<TColor32>{4, 3, 2, 1}));
  // A half turn equals both flips together, so it undoes the two above and brings back 1, 2, 3, 4.
  bmp.Rotate180();
  EXPECT_EQ(Pixels(bmp), (std::vector<TColor32>{1, 2, 3, 4}));
  // Only the top byte is replaced; the colour bits stay.
  bmp.ResetAlpha(0x80);
  EXPECT_EQ(Pixels(bmp), (std::vector<TColor32>{0x80000001, 0x80000002, 0x80000003, 0x80000004}));
}

}  // namespace
