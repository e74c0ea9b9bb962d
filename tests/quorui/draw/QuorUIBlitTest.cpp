/*
 * Checks the skin blits by drawing small synthetic bitmaps and reading back which source pixel
 * reached each destination pixel. Slicing tests hand a table of cases to RunCases, which builds a
 * lettered source, runs the case's draw call on a blank destination and compares it with rows of
 * text. Scaled nine-slices use a source that stores its coordinates instead, over a background
 * colour the source cannot contain. The remaining tests compare exact colour values for blending,
 * fading, grey, alpha copying and reflections, check the rectangle helpers, and finally run
 * extreme arguments through the drawing calls.
 */
#include "quorui/draw/QuorUIBlit.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/gfx/Blend.h"

namespace {

// A source whose every pixel names itself: pixel (x, y) is opaque with its
// index y * w + x in red and a marker in green and blue. Drawn opaque through
// the nearest resampler, so every destination pixel shows which source pixel
// landed on it.
constexpr uint8_t kMark = 0x5A;

// The index has to stay below 52 for Picture to turn it back into a letter, so sources hold at
// most 52 pixels, for example 8 x 4 = 32. From 256 pixels on, the byte in red would wrap and two
// pixels would share a name.
TBitmap32 Letters(int w, int h) {
  TBitmap32 bmp(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bmp.SetPixel(x, y, Color32(uint8_t(y * w + x), kMark, kMark, 255));
  // Opaque mode copies the pixels without blending, so the index in red arrives unchanged.
  bmp.DrawMode = dmOpaque;
  return bmp;
}

// The destination as rows of letters: source pixel 0 is 'a', 26 is 'A';
// an untouched (transparent) pixel is '.', anything else '?'.
std::vector<std::string> Picture(const TBitmap32& bmp) {
  std::vector<std::string> rows;
  for (int y = 0; y < bmp.Height(); ++y) {
    std::string row;
    for (int x = 0; x < bmp.Width(); ++x) {
      const TColor32 p = bmp.Pixel(x, y);
      const int i = RedComponent(p);
      // Zero is tested first because an untouched pixel would also fail the alpha check below and
      // show as '?'. The limit of 52 keeps the letter arithmetic within a-z and A-Z: index 28
      // gives 'A' + 2 = 'C'.
      if (p == 0)
        row += '.';
      else if (AlphaComponent(p) != 255 || GreenComponent(p) != kMark || BlueComponent(p) != kMark || i >= 52)
        row += '?';
      else
        row += char(i < 26 ? 'a' + i : 'A' + i - 26);
    }
    rows.push_back(row);
  }
  return rows;
}

using Rows = std::vector<std::string>;

// One drawing and its expected picture. dstW and dstH size the whole bitmap, not the rectangle
// drawn to, so a draw call that strays outside its rectangle shows up as letters where dots are
// expected.
struct BlitCase {
  const char* name;
  int srcW, srcH;
  int dstW, dstH;
  Rows expected;
  std::function<void(TBitmap32& dst, const TBitmap32& src)> draw;
};

// Each case gets its own source and destination, so nothing drawn by one case can show in the
// next. The trace carries the case's name into a failure message, since all cases fail on the same
// line.
void RunCases(const std::vector<BlitCase>& cases) {
  for (const BlitCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TBitmap32 src = Letters(c.srcW, c.srcH);
    // A new bitmap is expected to start as all zeros; Picture's '.' depends on it.
    TBitmap32 dst(c.dstW, c.dstH);
    c.draw(dst, src);
    EXPECT_EQ(Picture(dst), c.expected);
  }
}

// Builds the split in one expression so that it can be passed straight into a draw call; y1 and y2
// are the rows where the middle slice starts and ends.
TQuorVerSplit VerSplit(int y1, int y2) {
  TQuorVerSplit s;
  s.SetY1(y1);
  s.SetY2(y2);
  return s;
}

}  // namespace

// Frames lie side by side and are counted from 0, so frame n starts at column n times the frame
// width. With 2-pixel frames, frame 2 of a 6-pixel strip is columns 4 and 5, "ef", and frame 3
// would start at column 6, past the end.
TEST(QuorUIBlit, StateFramesPickTheirColumns) {
  // clang-format off
  RunCases({
      {"frame 1 of a strip of three", 6, 1, 2, 1, {"cd"},
       [](TBitmap32& d, const TBitmap32& s) { DrawStateFrame32(d, s, 2, Rect(0, 0, 2, 1), 1); }},
      {"last frame stretched to twice its width", 6, 1, 4, 1, {"eeff"},
       [](TBitmap32& d, const TBitmap32& s) { DrawStateFrame32(d, s, 2, Rect(0, 0, 4, 1), 2); }},
      {"frame of a strip lying in a source rectangle", 8, 2, 2, 2, {"ef", "mn"},
       [](TBitmap32& d, const TBitmap32& s) {
         // The frame is counted from the rectangle's left: 2 + 1 * 2 = column 4. That is index 4
         // ('e') in row 0 and 8 + 4 = 12 ('m') in row 1.
         DrawStateFrameRect32(d, s, 2, Rect(0, 0, 2, 2), Rect(2, 0, 8, 2), 1);
       }},
      {"a frame beyond the strip draws nothing", 6, 1, 2, 1, {".."},
       [](TBitmap32& d, const TBitmap32& s) { DrawStateFrame32(d, s, 2, Rect(0, 0, 2, 1), 3); }},
  });
  // clang-format on
}

// A short strip falls back to a frame it has; the disabled frame needs a
// strip of exactly four.
TEST(QuorUIBlit, StateFrameIndexFallsBackOnShortStrips) {
  // A pressed control on a strip of two shows frame 1 only while hovered, and otherwise frame 0.
  // With five frames the disabled flag has no effect, so the row with all three flags set goes
  // back to the pressed frame, 2.
  struct Case {
    bool disabled, pressed, hovered;
    int frames[5];  // the frame for strips of 1 to 5 frames
  } cases[] = {
      {false, false, false, {0, 0, 0, 0, 0}}, {false, false, true, {0, 1, 1, 1, 1}},
      {false, true, true, {0, 1, 2, 2, 2}},   {false, true, false, {0, 0, 2, 2, 2}},
      {true, false, false, {0, 0, 0, 3, 0}},  {true, true, true, {0, 1, 2, 3, 2}},
  };
  for (const Case& k : cases)
    for (int n = 1; n <= 5; ++n)
      EXPECT_EQ(StateFrameIndex(k.disabled, k.pressed, k.hovered, n), k.frames[n - 1])
          << k.disabled << k.pressed << k.hovered << " of " << n;
}

TEST(QuorUIBlit, StateFrameRectCountsFramesFromTheRectangle) {
  // Frame 2 of 20-pixel frames in a strip starting at x = 100: columns 140..159.
  TBitmap32 src(200, 1);
  // The largest column, 199, still fits in a byte, so red names the source column without
  // wrapping.
  for (int x = 0; x < 200; ++x) src.SetPixel(x, 0, Color32(uint8_t(x), 0, 0, 255));
  src.DrawMode = dmOpaque;
  TBitmap32 dst(20, 1);
  DrawStateFrameRect32(dst, src, 20, Rect(0, 0, 20, 1), Rect(100, 0, 200, 1), 2);
  for (int x = 0; x < 20; ++x) EXPECT_EQ(RedComponent(dst.Pixel(x, 0)), 140 + x) << x;
}

// The split's Left and Right are offsets where the middle slice starts and ends, not border
// widths. Top and Bottom are left at 0 in these cases, as the height is not sliced.
TEST(QuorUIBlit, HorizontalThreeSlices) {
  // clang-format off
  RunCases({
      {"ends keep their width, the middle stretches", 4, 1, 8, 1, {"abbbcccd"},
       [](TBitmap32& d, const TBitmap32& s) {
         // Offsets 1 and 3 cut the four columns into a, bc and d. The ends take 1 pixel each,
         // which leaves 8 - 2 = 6 for the two middle columns, 3 each.
         DrawHSplit32(d, s, Rect(1, 0, 3, 0), Rect(0, 0, 8, 1), Rect(0, 0, 4, 1));
       }},
      {"height is always stretched", 4, 1, 8, 2, {"abbbcccd", "abbbcccd"},
       [](TBitmap32& d, const TBitmap32& s) {
         DrawHSplit32(d, s, Rect(1, 0, 3, 0), Rect(0, 0, 8, 2), Rect(0, 0, 4, 1));
       }},
      {"Left = Right stretches the whole source rectangle", 4, 1, 8, 1, {"aabbccdd"},
       [](TBitmap32& d, const TBitmap32& s) {
         // With no middle slice, the four columns share 8 pixels evenly, 2 each.
         DrawHSplit32(d, s, Rect(2, 0, 2, 0), Rect(0, 0, 8, 1), Rect(0, 0, 4, 1));
       }},
      {"split offsets count from the source rectangle", 6, 1, 8, 1, {"bcccddde"},
       [](TBitmap32& d, const TBitmap32& s) {
         // The source rectangle starts at column 1, so offset 1 means column 2 and offset 3 means
         // column 4: b, then cd, then e. Counted from the bitmap's edge, the middle would start at
         // b.
         DrawHSplit32(d, s, Rect(1, 0, 3, 0), Rect(0, 0, 8, 1), Rect(1, 0, 5, 1));
       }},
      {"inside a destination rectangle", 4, 1, 10, 1, {".abbbcccd."},
       [](TBitmap32& d, const TBitmap32& s) {
         DrawHSplit32(d, s, Rect(1, 0, 3, 0), Rect(1, 0, 9, 1), Rect(0, 0, 4, 1));
       }},
      {"state variant: frame 1 of two, TQuorUIRect split", 8, 1, 8, 1, {"efffgggh"},
       [](TBitmap32& d, const TBitmap32& s) {
         // Frame 1 covers columns 4 to 7, "efgh", and the split is applied within the frame: e,
         // fg, h.
         DrawStateHSplit32(d, s, 4, TQuorUIRect(1, 0, 3, 0), Rect(0, 0, 8, 1), Rect(0, 0, 8, 1), 1);
       }},
      {"state variant: degenerate split stretches the frame", 8, 1, 8, 1, {"aabbccdd"},
       [](TBitmap32& d, const TBitmap32& s) {
         // Left beyond Right is handled like Left = Right: frame 0 is stretched whole.
         DrawStateHSplit32(d, s, 4, TQuorUIRect(3, 0, 1, 0), Rect(0, 0, 8, 1), Rect(0, 0, 8, 1), 0);
       }},
      {"state TRect variant in a source rectangle", 10, 1, 8, 1, {"ghhhiiij"},
       [](TBitmap32& d, const TBitmap32& s) {
         // The frame starts at 2 + 1 * 4 = column 6, which is 'g'.
         DrawStateHSplitRect32(d, s, 4, Rect(1, 0, 3, 0), Rect(0, 0, 8, 1), Rect(2, 0, 10, 1), 1);
       }},
      {"state TRect variant with an empty source rectangle draws nothing", 10, 1, 8, 1, {"........"},
       [](TBitmap32& d, const TBitmap32& s) {
         // The frame width of 4 does not make up for the rectangle having no width, although the
         // bitmap has pixels at that place.
         DrawStateHSplitRect32(d, s, 4, Rect(1, 0, 3, 0), Rect(0, 0, 8, 1), Rect(2, 0, 2, 1), 0);
       }},
  });
  // clang-format on
}

TEST(QuorUIBlit, VerticalThreeSlices) {
  // clang-format off
  RunCases({
      {"Y1/Y2 over the whole source", 1, 4, 2, 8, {"aa", "bb", "bb", "bb", "cc", "cc", "cc", "dd"},
       [](TBitmap32& d, const TBitmap32& s) { DrawVSplit32(d, s, VerSplit(1, 3), Rect(0, 0, 2, 8)); }},
      {"split over a source rectangle", 2, 5, 1, 8, {"d", "f", "f", "f", "h", "h", "h", "j"},
       [](TBitmap32& d, const TBitmap32& s) {
         // The rectangle is column 1, rows 1 to 4, of a bitmap 2 wide: indexes 3, 5, 7 and 9, or
         // d, f, h and j. Top and Bottom count from row 1, so f and h form the middle.
         DrawVSplitRect32(d, s, Rect(0, 1, 0, 3), Rect(0, 0, 1, 8), Rect(1, 1, 2, 5));
       }},
      {"state frame lower than the destination: three slices", 4, 4, 1, 8, {"d", "h", "h", "h", "l", "l", "l", "p"},
       [](TBitmap32& d, const TBitmap32& s) {
         // Frame 1 is columns 2 and 3, squeezed into a single destination column. The nearest
         // resampler takes column 3, hence d, h, l and p rather than c, g, k and o.
         DrawStateVSplit32(d, s, 2, TQuorUIRect(0, 1, 0, 3), Rect(0, 0, 1, 8), Rect(0, 0, 4, 4), 1);
       }},
      {"state frame with Top >= Bottom is stretched", 2, 2, 2, 4, {"bb", "bb", "dd", "dd"},
       [](TBitmap32& d, const TBitmap32& s) {
         DrawStateVSplit32(d, s, 1, TQuorUIRect(0, 2, 0, 2), Rect(0, 0, 2, 4), Rect(0, 0, 2, 2), 1);
       }},
      {"state frame as high as the destination: unstretched, bottom-aligned", 1, 3, 1, 5, {".", ".", "a", "b", "c"},
       [](TBitmap32& d, const TBitmap32& s) {
         // Frame and destination rectangle are both 3 high, so the split at 1 and 2 plays no part.
         // Rows 0 and 1 lie above the rectangle and stay blank.
         DrawStateVSplit32(d, s, 1, TQuorUIRect(0, 1, 0, 2), Rect(0, 2, 1, 5), Rect(0, 0, 1, 3), 0);
       }},
  });
  // clang-format on
}

TEST(QuorUIBlit, StateVSplitOfATallFrameKeepsItsBottom) {
  // A 30-pixel frame into 20 pixels: drawn at full height, bottom on the
  // destination's bottom, so the frame's rows 10..29 show.
  TBitmap32 src(2, 30);
  // Red holds the column, which is also the frame number with 1-pixel frames, and green holds the
  // row, so one pixel proves both the frame and the vertical offset.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 2; ++x) src.SetPixel(x, y, Color32(uint8_t(x), uint8_t(y), 0, 255));
  src.DrawMode = dmOpaque;
  TBitmap32 dst(1, 20);
  // The split 5..25 is a valid one, yet it must be ignored because 30 is more than 20. Three
  // slices would keep source row 0 at the top; here row 0 shows source row 30 - 20 = 10, and the
  // rows run on without a jump.
  DrawStateVSplit32(dst, src, 1, TQuorUIRect(0, 5, 0, 25), Rect(0, 0, 1, 20), Rect(0, 0, 2, 30), 1);
  for (int y = 0; y < 20; ++y) {
    EXPECT_EQ(GreenComponent(dst.Pixel(0, y)), 10 + y) << y;
    EXPECT_EQ(RedComponent(dst.Pixel(0, y)), 1) << y;
  }
}

TEST(QuorUIBlit, NineSlices) {
  const Rows nine = {"abbccd", "effggh", "effggh", "ijjkkl", "ijjkkl", "mnnoop"};
  // clang-format off
  RunCases({
      {"corners keep their size, edges and centre stretch", 4, 4, 6, 6, nine,
       [](TBitmap32& d, const TBitmap32& s) {
         // Columns split into a, bc and d: the corners take 1 pixel each and the two middle
         // columns share 6 - 2 = 4. Rows work the same way, so each middle row appears twice.
         EXPECT_TRUE(DrawNineSplit32(d, s, Rect(1, 1, 3, 3), Rect(0, 0, 6, 6), Rect(0, 0, 4, 4)));
       }},
      {"Top = Bottom returns false and draws nothing", 4, 4, 2, 2, {"..", ".."},
       [](TBitmap32& d, const TBitmap32& s) {
         // Unlike the three-slice calls, a flat split is not stretched here. The false result lets
         // the caller choose another way to draw.
         EXPECT_FALSE(DrawNineSplit32(d, s, Rect(1, 2, 3, 2), Rect(0, 0, 2, 2), Rect(0, 0, 4, 4)));
       }},
      {"Left > Right returns false", 4, 4, 2, 2, {"..", ".."},
       [](TBitmap32& d, const TBitmap32& s) {
         EXPECT_FALSE(DrawNineSplit32(d, s, Rect(3, 1, 1, 3), Rect(0, 0, 2, 2), Rect(0, 0, 4, 4)));
       }},
      {"state frame 1 of two, TQuorUIRect split", 8, 4, 6, 6, {"effggh", "mnnoop", "mnnoop", "uvvwwx", "uvvwwx", "CDDEEF"},
       [](TBitmap32& d, const TBitmap32& s) {
         // The last two arguments are the number of frames and then the frame, not a frame width.
         // Each frame is 8 / 2 = 4 wide, so frame 1 starts at column 4: 'e' in row 0, 12 ('m') in
         // row 1, 20 ('u') in row 2 and 28 ('C') in row 3.
         DrawStateNineSplit32(d, s, TQuorUIRect(1, 1, 3, 3), Rect(0, 0, 6, 6), Rect(0, 0, 8, 4), 2, 1);
       }},
      {"state TRect variant, frame 0", 8, 4, 6, 6, {"abbccd", "ijjkkl", "ijjkkl", "qrrsst", "qrrsst", "yzzAAB"},
       [](TBitmap32& d, const TBitmap32& s) {
         DrawStateNineSplitRect32(d, s, Rect(1, 1, 3, 3), Rect(0, 0, 6, 6), Rect(0, 0, 8, 4), 2, 0);
       }},
      {"state variant has no fallback for a flat split", 8, 4, 2, 2, {"..", ".."},
       [](TBitmap32& d, const TBitmap32& s) {
         // This variant returns nothing, so a caller cannot learn from it that a flat split left
         // the destination as it was.
         DrawStateNineSplit32(d, s, TQuorUIRect(1, 1, 3, 1), Rect(0, 0, 2, 2), Rect(0, 0, 8, 4), 2, 0);
       }},
      {"a state count of zero draws nothing", 8, 4, 2, 2, {"..", ".."},
       [](TBitmap32& d, const TBitmap32& s) {
         // The frame width comes from dividing the source width by the count, so a count of zero
         // has to be caught before that division.
         DrawStateNineSplit32(d, s, TQuorUIRect(1, 1, 3, 3), Rect(0, 0, 2, 2), Rect(0, 0, 8, 4), 0, 0);
         DrawStateNineSplitRect32(d, s, Rect(1, 1, 3, 3), Rect(0, 0, 2, 2), Rect(0, 0, 8, 4), 0, 0);
       }},
  });
  // clang-format on
}

TEST(QuorUIBlit, NineSliceOrderDecidesOverlaps) {
  // A destination narrower than the two side columns: the right column (drawn
  // after the left one) wins where they overlap, and the centre, drawn last,
  // has a negative width and draws nothing.
  // clang-format off
  RunCases({
      {"overlapping columns", 4, 4, 2, 4, {"ad", "eh", "il", "mp"},
       [](TBitmap32& d, const TBitmap32& s) {
         // The left column is 2 wide and the right one 4 - 3 = 1, together 3 in a destination of
         // 2. Column 1 first receives b and then d, giving "ad"; the centre's width is 2 - 3 = -1.
         DrawNineSplit32(d, s, Rect(2, 1, 3, 3), Rect(0, 0, 2, 4), Rect(0, 0, 4, 4));
       }},
  });
  // clang-format on
}

namespace {

// Source for the scaled nine-slices: opaque, coordinates in red/green.
TBitmap32 Coords(int w, int h) {
  // Blue is 1 in every pixel, while kUntouched has 0x30 there, so no source pixel can be mistaken
  // for the background.
  TBitmap32 bmp(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bmp.SetPixel(x, y, Color32(uint8_t(x), uint8_t(y), 1, 255));
  bmp.DrawMode = dmOpaque;
  return bmp;
}

constexpr TColor32 kUntouched = 0xFF102030;

// Width of the band along the top edge at column x: rows whose pixel came
// from the source's top border (y < margin).
int TopBand(const TBitmap32& dst, int x, int margin) {
  // The height check comes first so that a band reaching the bottom edge ends the loop before a
  // row outside the bitmap is read.
  int n = 0;
  while (n < dst.Height() && dst.Pixel(x, n) != kUntouched && GreenComponent(dst.Pixel(x, n)) < margin) ++n;
  return n;
}

}  // namespace

TEST(QuorUIBlit, ScaledNineSliceBordersAreTruncated) {
  struct Case {
    int margin;
    double factor;
    int border;
  };
  for (const Case& c :
       {Case{5, 1.0, 5}, Case{5, 1.25, 6}, Case{5, 1.75, 8}, Case{3, 2.0, 6}, Case{4, 0.9, 3}}) {
    SCOPED_TRACE(testing::Message() << c.margin << " x " << c.factor);
    const TBitmap32 src = Coords(20, 20);
    TBitmap32 dst(40, 30);
    dst.Clear(kUntouched);
    // Here the four values are border widths, not the split positions that the unscaled
    // nine-slices take.
    const TQuorUIRect m(c.margin, c.margin, c.margin, c.margin);
    DrawNineSplitScaled32(dst, src, m, c.factor);
    EXPECT_EQ(TopBand(dst, 20, c.margin), c.border);
    // Left border, and the right and bottom ones from the source's far edges.
    EXPECT_LT(RedComponent(dst.Pixel(c.border - 1, 15)), c.margin);
    // The first column after the border still shows the background: this variant draws the frame
    // and leaves the centre alone. Row 15 and column 20 lie clear of the widest border, 8, on
    // every side.
    EXPECT_EQ(dst.Pixel(c.border, 15), kUntouched);
    // 40 - border is the first column of the right border, and it must come from the last margin
    // columns of the 20-pixel source. The column before it belongs to the empty centre.
    EXPECT_GE(RedComponent(dst.Pixel(40 - c.border, 15)), 20 - c.margin);
    EXPECT_EQ(dst.Pixel(39 - c.border, 15), kUntouched);
    EXPECT_GE(GreenComponent(dst.Pixel(20, 30 - c.border)), 20 - c.margin);
    EXPECT_EQ(dst.Pixel(20, 29 - c.border), kUntouched);
    // Corners are the source's corners.
    EXPECT_EQ(dst.Pixel(0, 0), src.Pixel(0, 0));
    EXPECT_EQ(dst.Pixel(39, 29), src.Pixel(19, 19));
  }
}

TEST(QuorUIBlit, ScaledNineSliceVariantsPlaceTheirBorders) {
  const TQuorUIRect m(2, 2, 2, 2);
  const TBitmap32 src = Coords(12, 12);
  {
    SCOPED_TRACE("Src: the borders of a source rectangle onto the whole destination");
    TBitmap32 dst(10, 10);
    dst.Clear(kUntouched);
    // The 6 x 6 source area has borders 2 wide, drawn at their own size in the corners.
    // Destination columns 0 and 1 come from source columns 4 and 5, and the last two from 8 and 9,
    // leaving 2 to 7 empty.
    DrawNineSplitScaledSrc32(dst, src, m, Rect(4, 4, 10, 10), 1.0);
    EXPECT_EQ(dst.Pixel(0, 0), src.Pixel(4, 4));
    EXPECT_EQ(dst.Pixel(9, 9), src.Pixel(9, 9));
    EXPECT_EQ(dst.Pixel(1, 9), src.Pixel(5, 9));
    EXPECT_EQ(dst.Pixel(2, 2), kUntouched);
    EXPECT_EQ(dst.Pixel(7, 7), kUntouched);
  }
  {
    SCOPED_TRACE("Rect: Src's borders shifted by the source origin, inside a destination rectangle");
    const TBitmap32 small = Coords(6, 6);
    TBitmap32 dst(12, 12);
    dst.Clear(kUntouched);
    // The destination rectangle ends before 11, so pixel 10 is the last one drawn and takes the
    // last source pixel, 5. Pixels 0 and 11 prove that nothing leaves the rectangle.
    DrawNineSplitScaledRect32(dst, small, m, Rect(0, 0, 6, 6), Rect(1, 1, 11, 11), 1.0);
    EXPECT_EQ(dst.Pixel(0, 0), kUntouched);
    EXPECT_EQ(dst.Pixel(1, 1), small.Pixel(0, 0));
    EXPECT_EQ(dst.Pixel(10, 10), small.Pixel(5, 5));
    EXPECT_EQ(dst.Pixel(11, 11), kUntouched);
    EXPECT_EQ(dst.Pixel(5, 5), kUntouched);
    // Shifted by the origin: the source's right border now reads beyond it.
    TBitmap32 shifted(12, 12);
    shifted.Clear(kUntouched);
    DrawNineSplitScaledRect32(shifted, src, m, Rect(3, 3, 9, 9), Rect(0, 0, 12, 12), 1.0);
    EXPECT_EQ(shifted.Pixel(0, 0), src.Pixel(3, 3));
  }
  {
    SCOPED_TRACE("Ex: margins left out, centre filled, edges scaled");
    // A 12x12 picture with a 2-pixel shadow band, split at 4 and 8.
    TBitmap32 dst(20, 20);
    dst.Clear(kUntouched);
    // The first rectangle gives split positions, while m gives the widths to leave out. The left
    // border is source columns 2 and 3, (4 - 2) * 2.0 = 4 pixels wide, and starts after the margin
    // at 2 * 2.0 = 4. On the right the drawing ends at 20 - 4 = 16.
    DrawNineSplitScaledEx32(dst, src, TQuorUIRect(4, 4, 8, 8), m, Rect(0, 0, 12, 12), 2.0);
    // The shadow band becomes a 4-pixel untouched margin.
    EXPECT_EQ(dst.Pixel(3, 10), kUntouched);
    EXPECT_EQ(dst.Pixel(16, 10), kUntouched);
    // First column from source x 2 (the margin), corners unstretched in source terms.
    EXPECT_EQ(dst.Pixel(4, 4), src.Pixel(2, 2));
    EXPECT_EQ(dst.Pixel(15, 15), src.Pixel(9, 9));
    // The centre is filled from the centre of the source.
    const TColor32 centre = dst.Pixel(10, 10);
    EXPECT_NE(centre, kUntouched);
    EXPECT_GE(RedComponent(centre), 4);
    EXPECT_LT(RedComponent(centre), 8);
    // Columns: [4, 8) from [2, 4), [8, 12) from [4, 8), [12, 16) from [8, 10).
    EXPECT_LT(RedComponent(dst.Pixel(7, 10)), 4);
    EXPECT_GE(RedComponent(dst.Pixel(8, 10)), 4);
    EXPECT_GE(RedComponent(dst.Pixel(12, 10)), 8);
  }
}

// The shape of the split picks the method: split in both directions gives nine slices, in one
// direction three slices, and in neither a plain stretch. A radius of 0 keeps corner clipping out
// of these cases.
TEST(QuorUIBlit, RoundClippedChoosesHowToSlice) {
  // clang-format off
  RunCases({
      {"no radius, nine-slice", 4, 4, 6, 6, {"abbccd", "effggh", "effggh", "ijjkkl", "ijjkkl", "mnnoop"},
       [](TBitmap32& d, const TBitmap32& s) {
         DrawRoundClipped32(d, s, Rect(1, 1, 3, 3), Rect(0, 0, 6, 6), Rect(0, 0, 4, 4), 0);
       }},
      {"smaller than the fixed borders: plain stretch", 4, 4, 2, 2, {"fh", "np"},
       [](TBitmap32& d, const TBitmap32& s) {
         // The borders need 2 + (4 - 3) = 3 pixels but only 2 are there. Stretching 4 pixels into
         // 2 with the nearest resampler takes columns 1 and 3 and rows 1 and 3: indexes 5, 7, 13
         // and 15, or f, h, n and p.
         DrawRoundClipped32(d, s, Rect(2, 2, 3, 3), Rect(0, 0, 2, 2), Rect(0, 0, 4, 4), 0);
       }},
      {"exactly the fixed borders: still nine-slice", 4, 4, 2, 2, {"ad", "mp"},
       [](TBitmap32& d, const TBitmap32& s) {
         // The borders need 1 + 1 = 2, exactly what is there, so only the four corners appear.
         // Together with the case above this pins the comparison as "smaller than", not "smaller
         // or equal".
         DrawRoundClipped32(d, s, Rect(1, 1, 3, 3), Rect(0, 0, 2, 2), Rect(0, 0, 4, 4), 0);
       }},
      {"flat vertically: horizontal three-slice", 4, 1, 8, 1, {"abbbcccd"},
       [](TBitmap32& d, const TBitmap32& s) {
         DrawRoundClipped32(d, s, Rect(1, 0, 3, 0), Rect(0, 0, 8, 1), Rect(0, 0, 4, 1), 0);
       }},
      {"flat horizontally: vertical three-slice", 1, 4, 1, 8, {"a", "b", "b", "b", "c", "c", "c", "d"},
       [](TBitmap32& d, const TBitmap32& s) {
         DrawRoundClipped32(d, s, Rect(0, 1, 0, 3), Rect(0, 0, 1, 8), Rect(0, 0, 1, 4), 0);
       }},
      {"no split: plain stretch", 2, 2, 4, 4, {"aabb", "aabb", "ccdd", "ccdd"},
       [](TBitmap32& d, const TBitmap32& s) {
         DrawRoundClipped32(d, s, Rect(0, 0, 0, 0), Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), 0);
       }},
  });
  // clang-format on
}

TEST(QuorUIBlit, RoundClippedCutsCornersAndKeepsTransparency) {
  // A skin-like source: merge, blend, opaque red except one transparent pixel.
  TBitmap32 src(12, 12);
  src.Clear(0xFFFF0000);
  // This pixel lies well inside the rounded shape, so clipping cannot be the reason that the blue
  // shows through there.
  src.SetPixel(6, 6, 0x00000000);
  src.DrawMode = dmBlend;
  src.CombineMode = cmMerge;
  TBitmap32 dst(12, 12);
  dst.Clear(0xFF0000FF);
  DrawRoundClipped32(dst, src, Rect(0, 0, 0, 0), Rect(0, 0, 12, 12), Rect(0, 0, 12, 12), 4);
  EXPECT_EQ(dst.Pixel(0, 0), 0xFF0000FFu) << "the cut corner shows what was under it";
  EXPECT_EQ(dst.Pixel(11, 11), 0xFF0000FFu);
  EXPECT_EQ(dst.Pixel(6, 3), 0xFFFF0000u) << "inside the shape the source is drawn";
  EXPECT_EQ(dst.Pixel(6, 6), 0xFF0000FFu) << "a transparent source pixel stays transparent, not black";

  // The source's master alpha applies once.
  src.MasterAlpha = 128;
  // The background is restored first; otherwise the half-transparent red would be merged onto the
  // red left by the first drawing.
  dst.Clear(0xFF0000FF);
  DrawRoundClipped32(dst, src, Rect(0, 0, 0, 0), Rect(0, 0, 12, 12), Rect(0, 0, 12, 12), 4);
  // Applied once, a master alpha of 128 turns opaque red into 0x80FF0000. Applied a second time,
  // it would leave an alpha of about 0x40.
  EXPECT_EQ(dst.Pixel(6, 3), MergeReg(0x80FF0000, 0xFF0000FF));
}

TEST(QuorUIBlit, SkinBitmapsMergeOntoTranslucentPixels) {
  // A translucent frame drawn with merge onto a translucent destination, and
  // with a master alpha: the blits pass the source's settings through.
  struct Case {
    const char* name;
    TColor32 src;
    uint8_t master;
    TColor32 dst;
    TColor32 expected;
  };
  // In the first case the alphas add up to 255 - 127 * 127 / 255, about 192 or 0xC0. Red supplies
  // 128 of those 192, two thirds, giving 0xAA, and blue the remaining third, giving 0x55.
  const Case cases[] = {
      {"half red over half blue", 0x80FF0000, 255, 0x800000FF, 0xC0AA0055},
      {"onto transparent: the source as it is", 0x80FF0000, 255, 0x00000000, 0x80FF0000},
      {"opaque source wins", 0xFF00FF00, 255, 0x800000FF, 0xFF00FF00},
      {"master alpha halves an opaque source", 0xFFFF0000, 128, 0x00000000, 0x80FF0000},
      {"master alpha 0 leaves the destination", 0xFFFF0000, 0, 0x800000FF, 0x800000FF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap32 src(2, 1);
    src.Clear(c.src);
    src.DrawMode = dmBlend;
    src.CombineMode = cmMerge;
    src.MasterAlpha = c.master;
    TBitmap32 dst(1, 1);
    dst.Clear(c.dst);
    // Frame 1 of 1-pixel frames is the source's second pixel, which is why the source is 2 wide.
    DrawStateFrame32(dst, src, 1, Rect(0, 0, 1, 1), 1);
    EXPECT_EQ(dst.Pixel(0, 0), c.expected);
  }
}

TEST(QuorUIBlit, RectHelpers) {
  struct Case {
    TRect a, b;
    bool intersect, overlapHalf;
  };
  // The share is measured so that the order of the arguments does not matter: the 2 x 2 rectangle
  // lies wholly in the large one and counts, although it covers only 4 of its 100 pixels. An empty
  // rectangle does not even intersect itself.
  const Case cases[] = {
      {Rect(0, 0, 10, 10), Rect(0, 0, 10, 10), true, true},     // itself
      {Rect(0, 0, 10, 10), Rect(10, 0, 20, 10), false, false},  // shared edge only
      {Rect(0, 0, 10, 10), Rect(5, 0, 15, 10), true, false},    // exactly half is not more than half
      {Rect(0, 0, 10, 10), Rect(4, 0, 14, 10), true, true},     // 60 %
      {Rect(0, 0, 10, 10), Rect(2, 2, 4, 4), true, true},       // all of the small one
      {Rect(0, 0, 10, 10), Rect(9, 9, 30, 30), true, false},
      {Rect(0, 0, 0, 0), Rect(0, 0, 0, 0), false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RectsIntersect(c.a, c.b), c.intersect);
    EXPECT_EQ(RectsOverlapHalf(c.a, c.b), c.overlapHalf);
    EXPECT_EQ(RectsOverlapHalf(c.b, c.a), c.overlapHalf);
  }
  EXPECT_EQ(RectWidth(Rect(3, 4, 10, 20)), 7);
  EXPECT_EQ(RectHeight(Rect(3, 4, 10, 20)), 16);
  EXPECT_FALSE(RectHasValue(Rect(0, 0, 0, 0)));
  // This is not a test for area. The rectangle here is 1 wide and 3 high but has no coordinate
  // above zero, while Rect(0, 0, 0, 1) has no width and still counts as having a value.
  EXPECT_FALSE(RectHasValue(Rect(-1, -5, 0, -2)));
  EXPECT_TRUE(RectHasValue(Rect(0, 0, 0, 1)));
  EXPECT_FALSE(UIRectHasValue(TQuorUIRect()));
  EXPECT_TRUE(UIRectHasValue(TQuorUIRect(0, 3, 0, 0)));
}

TEST(QuorUIBlit, PixelOperations) {
  struct Case {
    const char* name;
    std::function<void(TBitmap32&)> op;
    std::vector<TColor32> before, after;  // one row
  };
  // Fading scales colour as well as alpha, but rounds them differently. With 128, alpha 200 gives
  // 100.4 and becomes 100, alpha 1 gives 0.5 and becomes 0, while colour 3 gives 1.5 and becomes
  // 2. The fourth pixel lies outside the rectangle and must not change.
  const std::vector<Case> cases = {
      {"premultiply",
       [](TBitmap32& b) { PremultiplyBitmap32(b); },
       {0x80FF0000, 0x00FFFFFF, 0xFF123456, 0x01FFFFFF, 0x80804020},
       {0x80800000, 0x00000000, 0xFF123456, 0x01010101, 0x80402010}},
      {"fade by 128 (colour rounded, alpha truncated)",
       [](TBitmap32& b) { FadeBitmapRect(b, Rect(0, 0, 3, 1), 128); },
       {0xC8FF6401, 0xFFFFFFFF, 0x01030303, 0xFFFFFFFF},
       {0x64803201, 0x80808080, 0x00020202, 0xFFFFFFFF}},
      {"fade by 0 and 255",
       [](TBitmap32& b) {
         FadeBitmapRect(b, Rect(0, 0, 1, 1), 0);
         FadeBitmapRect(b, Rect(1, 0, 2, 1), 255);
       },
       {0xFFFFFFFF, 0x80123456},
       {0x00000000, 0x80123456}},
      {"grey: halves round to even, alpha 0 untouched",
       [](TBitmap32& b) { GrayBitmap32(b); },
       {0xFFFF0000, 0x8000FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF050000, 0x00FF0000},
       {0xFF4C4C4C, 0x80969696, 0xFF1C1C1C, 0xFFFFFFFF, 0xFF020202, 0x00FF0000}},
      {"clear black alpha",
       [](TBitmap32& b) { ClearBlackAlpha(b); },
       {0xFF000000, 0x80000001, 0x7F000000, 0xFF010000},
       {0x00000000, 0x80000001, 0x00000000, 0xFF010000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap32 bmp(int(c.before.size()), 1);
    for (size_t i = 0; i < c.before.size(); ++i) bmp.SetPixel(int(i), 0, c.before[i]);
    c.op(bmp);
    std::vector<TColor32> got;
    for (int x = 0; x < bmp.Width(); ++x) got.push_back(bmp.Pixel(x, 0));
    // The whole row is compared at once, so a failure prints all the pixels side by side.
    EXPECT_EQ(got, c.after);
  }
  EXPECT_EQ(GrayPixel(0xFFFF0000), 76);  // 76.5 -> 76
  EXPECT_EQ(GrayPixel(0xFF050000), 2);   // 1.5 -> 2
  // The colour argument has red in its lowest byte, the reverse of a bitmap pixel, so 0x332211
  // comes out as 112233 after the alpha.
  EXPECT_EQ(Color32A(0x0000FF, 128), 0x80FF0000u);
  EXPECT_EQ(Color32A(0x332211, 255), 0xFF112233u);
  EXPECT_EQ(Color32A(clBtnFace, 0xAA), 0xAA0F0000u) << "system colours are not resolved";
  EXPECT_EQ(AlphaTable()[128][255], 128);
  EXPECT_EQ(AlphaTable()[255][7], 7);
  // An entry is the product divided by 255 with the fraction dropped: 254 * 1 / 255 is just under
  // 1 and gives 0.
  EXPECT_EQ(AlphaTable()[254][1], 0);
}

TEST(QuorUIBlit, CopyAlphaRect) {
  TBitmap32 src(4, 4);
  // The alpha reads as row and column in hex: 0x23 is row 2, column 3. The colour is black, so an
  // accidental colour copy would show against the destination's 123456.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) src.SetPixel(x, y, Color32(0, 0, 0, uint8_t(16 * y + x)));
  TBitmap32 dst(4, 4);
  dst.Clear(0xFF123456);

  CopyAlphaRect32(dst, src, Rect(0, 0, 2, 2), Rect(1, 1, 4, 3));  // sizes differ: nothing
  EXPECT_EQ(dst.Pixel(0, 0), 0xFF123456u);

  // The destination rectangle comes before the source one. The offset is one column and two rows,
  // so (1, 0) takes its alpha from (2, 2) and (2, 1) from (3, 3).
  CopyAlphaRect32(dst, src, Rect(1, 0, 3, 2), Rect(2, 2, 4, 4));
  EXPECT_EQ(dst.Pixel(1, 0), 0x22123456u);
  EXPECT_EQ(dst.Pixel(2, 1), 0x33123456u);
  EXPECT_EQ(dst.Pixel(0, 0), 0xFF123456u);
  EXPECT_EQ(dst.Pixel(3, 0), 0xFF123456u);

  // Partly outside both bitmaps: the pairs that exist are copied, aligned.
  dst.Clear(0xFF123456);
  // Source = destination + (2, -3). Clipping one rectangle has to move the other along with it, or
  // the pairs would slip out of step.
  CopyAlphaRect32(dst, src, Rect(-1, 2, 3, 5), Rect(1, -1, 5, 2));
  EXPECT_EQ(dst.Pixel(0, 3), 0x02123456u);  // from (2, 0)
  EXPECT_EQ(dst.Pixel(1, 3), 0x03123456u);  // from (3, 0)
  EXPECT_EQ(dst.Pixel(2, 3), 0xFF123456u) << "its pair (4, 0) is outside the source";
  EXPECT_EQ(dst.Pixel(0, 2), 0xFF123456u) << "its pair (2, -1) is outside the source";

  // Within one bitmap, overlapping: every pixel gets the alpha its pair had before.
  TBitmap32 same = src;
  // Each row takes its alpha from the row above. Copying in place from the top down would carry
  // row 0's alpha all the way to row 3, giving 0x01 there instead of 0x21.
  CopyAlphaRect32(same, same, Rect(0, 1, 4, 4), Rect(0, 0, 4, 3));
  EXPECT_EQ(AlphaComponent(same.Pixel(1, 1)), 1);
  EXPECT_EQ(AlphaComponent(same.Pixel(1, 3)), 0x21);
}

TEST(QuorUIBlit, Reflection) {
  // 3 x 4: rows 0..2 opaque, row 3 visible only in the last column, which
  // does not count and is not copied.
  TBitmap32 src(3, 4);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) src.SetPixel(x, y, Color32(uint8_t(x), uint8_t(y), 0, 255));
  src.SetPixel(2, 3, 0xFFFFFFFF);

  // In both full-height cases the alpha falls by 64 from row to row. The fade is taken off the
  // starting value: 255 - 100 = 155, then 155 - 64 = 91.
  struct Case {
    const char* name;
    int fade;
    TRect rect;
    int w, h;
    std::vector<std::vector<TColor32>> rows;
  };
  // clang-format off
  const Case cases[] = {
      {"no fade: rows 2, 1, 0 with alpha 255, 191, 127", 0, Rect(0, 0, 3, 4), 2, 4,
       {{0xFF000200, 0xFF010200}, {0xBF000100, 0xBF010100}, {0x7F000000, 0x7F010000}, {0, 0}}},
      {"fade 100: three rows tall, alpha 155 and 91, stops at row 1", 100, Rect(0, 0, 3, 4), 2, 3,
       {{0x9B000200, 0x9B010200}, {0x5B000100, 0x5B010100}, {0, 0}}},
      {"rect limits the size", 0, Rect(0, 0, 1, 2), 1, 2, {{0}, {0}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap32 dst(7, 7);
    // The destination starts with the wrong size and opaque white, so the size and the transparent
    // rows checked below must come from the call itself.
    dst.Clear(0xFFFFFFFF);
    MakeReflection32(src, dst, c.rect, c.fade);
    // The sizes are asserted, not just expected, because the loop below indexes the expected rows
    // and the bitmap with them.
    ASSERT_EQ(dst.Width(), c.w);
    ASSERT_EQ(dst.Height(), c.h);
    // A case whose rectangle is lower than the source checks the size only; its rows are not
    // compared.
    if (c.rect.Height() < 4) continue;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) EXPECT_EQ(dst.Pixel(x, y), c.rows[size_t(y)][size_t(x)]) << x << "," << y;
  }
}

TEST(QuorUIBlit, ReflectionOfAnInvisibleBitmapIsTransparent) {
  TBitmap32 src(4, 4);
  // White with alpha 0: a row counts as visible by its alpha, not its colour. With no visible row
  // there is nothing to mirror, yet the result still gets its usual size, one column narrower than
  // the source.
  src.Clear(0x00FFFFFF);
  TBitmap32 dst(2, 2);
  dst.Clear(0xFFFFFFFF);
  MakeReflection32(src, dst, Rect(0, 0, 4, 4), 0);
  ASSERT_EQ(dst.Width(), 3);
  ASSERT_EQ(dst.Height(), 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(dst.Pixel(x, y), 0u);
}

// Runs every source with every rectangle and number. The drawn pixels are not compared, since some
// combinations are valid drawings; the point is that the calls return, and that a reflection never
// outgrows its source.
TEST(QuorUIBlit, DegenerateInputsDrawNothingAndNeverCrash) {
  const TBitmap32 empty;
  const TBitmap32 tiny = Letters(1, 1);
  const TBitmap32 src = Letters(4, 4);
  constexpr int kBig = INT_MAX;
  constexpr int kSmall = INT_MIN;
  const TRect rects[] = {Rect(0, 0, 0, 0),
                         Rect(5, 5, 1, 1),
                         Rect(kSmall, kSmall, kBig, kBig),
                         Rect(kBig, kBig, kSmall, kSmall),
                         Rect(-3, -3, 2, 2),
                         Rect(0, 0, 4, 4),
                         Rect(kBig - 1, 0, kBig, 1)};
  // The same number serves as frame width, frame index, frame count and corner radius, so each of
  // them meets zero, negative and extreme values.
  const int ints[] = {0, -1, 1, 3, kBig, kSmall};
  const double factors[] = {0.0,
                            -1.0,
                            1.5,
                            1e300,
                            std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()};

  for (const TBitmap32* s : {&empty, &tiny, &src}) {
    for (const TRect& r : rects) {
      for (int n : ints) {
        TBitmap32 dst(5, 5);
        TBitmap32 none;
        const TQuorUIRect ui(n, n, r.Right, r.Bottom);
        DrawStateFrame32(dst, *s, n, r, n);
        DrawStateFrameRect32(dst, *s, n, r, r, n);
        DrawStateFrameRect32(none, *s, n, r, r, n);
        DrawHSplit32(dst, *s, r, r, r);
        DrawStateHSplit32(dst, *s, n, ui, r, r, n);
        DrawStateHSplitRect32(dst, *s, n, r, r, r, n);
        DrawVSplit32(dst, *s, VerSplit(n, n / 2), r);
        DrawVSplitRect32(dst, *s, r, r, r);
        DrawStateVSplit32(dst, *s, n, ui, r, r, n);
        DrawNineSplit32(dst, *s, r, r, r);
        // A valid split gets past the check for flat splits, so the extreme rectangles reach the
        // slicing itself. The call before it mostly tries the split.
        DrawNineSplit32(dst, *s, Rect(1, 1, 3, 3), r, r);
        DrawStateNineSplit32(dst, *s, ui, r, r, n, n);
        DrawStateNineSplitRect32(dst, *s, Rect(1, 1, 3, 3), r, r, n, n);
        DrawRoundClipped32(dst, *s, r, r, r, n);
        DrawRoundClipped32(dst, *s, Rect(1, 1, 3, 3), Rect(0, 0, 5, 5), r, n);
        for (double f : factors) {
          DrawNineSplitScaled32(dst, *s, ui, f);
          DrawNineSplitScaledRect32(dst, *s, ui, r, r, f);
          DrawNineSplitScaledSrc32(dst, *s, ui, r, f);
          DrawNineSplitScaledEx32(dst, *s, ui, TQuorUIRect(n, 0, n, 0), r, f);
        }
        FadeBitmapRect(dst, r, uint8_t(n));
        CopyAlphaRect32(dst, *s, r, r);
        CopyAlphaRect32(dst, dst, r,
                        Rect(r.Left / 2, r.Top / 2, r.Left / 2 + RectWidth(r), r.Top / 2 + RectHeight(r)));
        TBitmap32 reflection;
        MakeReflection32(*s, reflection, r, n);
        // The reflection leaves out the last column. For the empty source that would give -1, so
        // the limit is held at 0.
        EXPECT_LE(reflection.Width(), std::max(0, s->Width() - 1));
        EXPECT_LE(reflection.Height(), s->Height());
      }
    }
  }
  // A bitmap with no pixels must pass through the in-place operations and still be empty, even
  // when the fade rectangle lies wholly outside it.
  TBitmap32 none;
  PremultiplyBitmap32(none);
  GrayBitmap32(none);
  ClearBlackAlpha(none);
  FadeBitmapRect(none, Rect(0, 0, 5, 5), 3);
  EXPECT_TRUE(none.Empty());
}
