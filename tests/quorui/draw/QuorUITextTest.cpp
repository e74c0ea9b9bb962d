/*
 * Draws text, gradients, textures and glyph masks into small in-memory bitmaps and checks the
 * resulting pixels. Tests that care about existing content keep a copy of the bitmap before
 * drawing and compare afterwards; the others scan a blank one for ink. Colours go in as TColor,
 * with blue in the high byte, and come out as TColor32, with alpha on top and then red, green and
 * blue, so expected values have red and blue swapped. Exact sizes rest on the fixed-pitch font,
 * whose cells are 7 by 14 pixels. The later tests go from masks and blur to RenderEffectText and
 * then to TQuorUITextEffect, which holds the settings and renders with them.
 */
#include <gtest/gtest.h>

#include "platform/gfx/Blend.h"
#include "platform/text/TextTestUtil.h"
#include "quorui/draw/QuorUIText.h"
#include "quorui/draw/QuorUITextEffect.h"

namespace {

TFont Mono(TColor color = 0x000000) {
  TFont font = MonoFont();
  font.Color = color;
  return font;
}

// Gives each pixel its own value, so a write that merely copies a neighbour still shows up as a
// change: (1, 2) holds 0x40000000 | 2001. The number stays far below bit 24 at the sizes used
// here, which keeps alpha at 0x40 throughout. Widths above 1000 would make values repeat from row
// to row.
TBitmap32 Patterned(int w, int h) {
  TBitmap32 bmp(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bmp.SetPixel(x, y, 0x40000000u | uint32_t(y * 1000 + x));
  return bmp;
}

// Counts pixels by alpha alone, so black ink counts too. That works only on bitmaps that start out
// transparent; on a patterned one every pixel would count.
int CountInk(const TBitmap32& bmp) {
  int n = 0;
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x) n += AlphaComponent(bmp.Pixel(x, y)) != 0;
  return n;
}

}  // namespace

TEST(QuorUITextTest, DrawText32ChangesNothingOutsideRectAndClipAndRestoresTheClip) {
  struct Case {
    TRect clip, rect;
  } cases[] = {
      {{0, 0, 60, 30}, {70, 0, 90, 30}},   // entirely outside the clip
      {{10, 5, 40, 25}, {0, 0, 60, 30}},   // clip inside the rect
      {{0, 0, 60, 30}, {20, 10, 90, 40}},  // rect partly outside the bitmap
      {{5, 0, 25, 30}, {15, 3, 50, 20}},   // overlapping
  };
  const TFont font = Mono();
  for (const Case& c : cases) {
    TBitmap32 bmp = Patterned(60, 30);
    bmp.SetClipRect(c.clip);
    const TBitmap32 before = bmp;
    TRect rect = c.rect;
    // Ten characters at 7 pixels make 70, at least as wide as each rect in the table, so centred
    // text reaches every part of the rect where a missing clip would let ink escape.
    DrawText32(bmp, &font, rect, "WWWWWWWWWW", DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    EXPECT_EQ(bmp.ClipRect(), c.clip);
    EXPECT_EQ(rect, c.rect);
    TRect inside;
    // Only pixels in both the clip and the rect may change. For the last case that is (15, 3) to
    // (25, 20); for the first it is empty, and then the final check demands that nothing was drawn
    // at all.
    IntersectRect(inside, c.clip, c.rect);
    bool drewSomething = false;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 60; ++x) {
        const bool changed = bmp.Pixel(x, y) != before.Pixel(x, y);
        drewSomething |= changed;
        if (changed && !inside.Contains({x, y})) ADD_FAILURE() << "changed " << x << "," << y;
      }
    EXPECT_EQ(drewSomething, !inside.IsEmpty());
  }
}

TEST(QuorUITextTest, TextOnTransparentPixelsGetsCoverageAlpha) {
  const TFont font = Mono(0x3060FF);  // $BBGGRR
  TBitmap32 bmp(40, 14);
  TRect rect{0, 0, 40, 14};
  DrawText32(bmp, &font, rect, "Ax", 0);
  int opaque = 0, translucent = 0;
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 40; ++x) {
      const TColor32 p = bmp.Pixel(x, y);
      if (p == 0) continue;
      // The colour is the full font colour even where coverage is partial, because on a
      // transparent pixel only alpha carries the coverage. Blending towards the black underneath
      // would darken the glyph edges and fail here.
      EXPECT_EQ(p & 0xFFFFFF, 0xFF6030u) << x << "," << y;
      (AlphaComponent(p) == 255 ? opaque : translucent)++;
    }
  // Both kinds must occur: solid pixels inside the strokes and partly covered ones at their edges.
  // Text drawn without antialiasing would leave the second count at zero.
  EXPECT_GT(opaque, 0);
  EXPECT_GT(translucent, 0);
}

// Where the ink of turned text lies, relative to its start point.
struct InkBox {
  // The start values lie beyond any pixel used here, so the first ink pixel replaces all four
  // sides. Right and bottom are exclusive, which makes right - left the width. Without ink the box
  // stays inverted, so check count before using the sides.
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1, maxAlpha = 0, count = 0;
};

// Grows the box one ink pixel at a time and, on the way, reports each one whose colour differs
// from the given RGB. Alpha is left out of that comparison and collected as a maximum instead.
InkBox FindInk(const TBitmap32& bmp, TColor32 colour) {
  InkBox b;
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x) {
      const TColor32 p = bmp.Pixel(x, y);
      if (AlphaComponent(p) == 0) continue;
      EXPECT_EQ(p & 0xFFFFFF, colour) << x << "," << y;
      b = {std::min(b.left, x),
           std::min(b.top, y),
           std::max(b.right, x + 1),
           std::max(b.bottom, y + 1),
           std::max(b.maxAlpha, int(AlphaComponent(p))),
           b.count + 1};
    }
  return b;
}

// Angles turn counterclockwise about the top left corner of the text. At 90 degrees the text runs
// upwards and its height extends to the right, so the box is cy wide and reaches cx above the
// start point.
TEST(QuorUITextTest, AngleTextTurnsAboutItsStartPoint) {
  const TFont font = Mono(0x3060FF);
  const TSize ext = TextExtent(font, "Slumbra");
  // Start point in the middle of a 200 x 200 bitmap; the ink lies on the side
  // the text runs to, within the extent turned by the angle.
  struct Case {
    double angle;
    TRect where;  // relative to the start point
  } cases[] = {
      {0, {0, 0, ext.cx, ext.cy}},
      {90, {0, -ext.cx, ext.cy, 0}},
      {180, {-ext.cx, -ext.cy, 0, 0}},
      {270, {-ext.cy, 0, 0, ext.cx}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    TBitmap32 bmp(200, 200);
    bmp.Clear(0);
    DrawAngleText32(bmp, &font, 100, 100, "Slumbra", c.angle);
    const InkBox ink = FindInk(bmp, 0xFF6030u);
    // Must come before the side checks: with no ink the inverted box would satisfy some of them by
    // accident.
    ASSERT_GT(ink.count, 20);
    // One pixel of slack on each side allows for ink that spills over the edge of the turned
    // extent. With a 14 pixel line height at 90 degrees, ink may cover x from 99 to 115.
    EXPECT_GE(ink.left, 100 + c.where.Left - 1);
    EXPECT_GE(ink.top, 100 + c.where.Top - 1);
    EXPECT_LE(ink.right, 100 + c.where.Right + 1);
    EXPECT_LE(ink.bottom, 100 + c.where.Bottom + 1);
    // The text spans most of its length along the turned direction.
    const int along = (c.angle == 0 || c.angle == 180) ? ink.right - ink.left : ink.bottom - ink.top;
    EXPECT_GT(along, ext.cx * 3 / 4);
    // Turned text peaks below full opacity, even at angle 0, unlike DrawText32, which gives pixels
    // with alpha 255. The two bounds hold the strongest pixel between 151 and 200.
    EXPECT_LE(ink.maxAlpha, 200);
    EXPECT_GT(ink.maxAlpha, 150);
  }
}

TEST(QuorUITextTest, AngleTextBlendsOverWhatIsThereAndDrawsNothingForEmptyText) {
  const TFont font = Mono(0x000000);
  TBitmap32 bmp = Patterned(60, 60);
  const TBitmap32 before = bmp;
  DrawAngleText32(bmp, &font, 30, 50, "", 90);
  // The bitmap is 60 by 60, hence 3600 pixels. As the empty text changed none of them, the same
  // copy still serves as the baseline for the next draw.
  EXPECT_TRUE(std::equal(bmp.Bits(), bmp.Bits() + 3600, before.Bits()));
  // Drawn near an edge, the part that falls outside is simply cut off.
  DrawAngleText32(bmp, &font, 2, 58, "Wide text", 45);
  int changed = 0;
  // Compares with the copy instead of using CountInk, since the pattern already has alpha in every
  // pixel.
  for (int i = 0; i < 3600; ++i) changed += bmp.Bits()[i] != before.Bits()[i];
  EXPECT_GT(changed, 20);
}

TEST(QuorUITextTest, DrawsIntoTallBitmaps) {
  TBitmap32 bmp(20, 6000);
  const TFont font = Mono();
  // The rect is one line high and lies far down the bitmap, so the row number has to survive the
  // whole drawing path for ink to land in rows 5000 to 5013.
  TRect rect{0, 5000, 20, 5014};
  DrawText32(bmp, &font, rect, "ab", 0);
  int ink = 0;
  for (int y = 5000; y < 5014; ++y)
    for (int x = 0; x < 20; ++x) ink += bmp.Pixel(x, y) != 0;
  EXPECT_GT(ink, 10);
}

TEST(QuorUITextTest, CalcRectAndExtentsUseTheGivenOrDefaultFont) {
  const TFont font = Mono();
  TBitmap32 bmp(10, 10);
  TRect rect{4, 6, 4, 6};
  // With DT_CALCRECT the call only measures: the top left corner stays, right becomes 4 + 5 * 7 =
  // 39 and bottom 6 + 14 = 20. The height is also the return value, and the bitmap stays
  // untouched.
  EXPECT_EQ(DrawText32(bmp, &font, rect, "Hello", DT_CALCRECT | DT_SINGLELINE), 14);
  EXPECT_EQ(rect, (TRect{4, 6, 39, 20}));
  EXPECT_EQ(CountInk(bmp), 0);
  TSize size;
  TextExtent32(&font, "Hello", size);
  EXPECT_EQ(size, (TSize{35, 14}));
  EXPECT_EQ(TextWidth32(&font, "abc"), 21);
  EXPECT_EQ(TextHeight32(&font, "abc"), 14);
  // No font: the default one.
  TextExtent32(nullptr, "Hello", size);
  EXPECT_EQ(size, TextExtent(DefaultBitmapFont(), "Hello"));
  TBitmap32 a(60, 20), b(60, 20);
  TRect r1{0, 0, 60, 20}, r2 = r1;
  DrawText32(a, nullptr, r1, "Hello", 0);
  DrawText32(b, &DefaultBitmapFont(), r2, "Hello", 0);
  // Keeps the comparison below from passing on two blank bitmaps.
  EXPECT_GT(CountInk(a), 0);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x) ASSERT_EQ(a.Pixel(x, y), b.Pixel(x, y));
}

TEST(QuorUITextTest, FontToLogFontCarriesBoldAndItalicSeparately) {
  struct Case {
    TFontStyles style;
    int weight;
    uint8_t italic;
  } cases[] = {{0, 400, 0},
               {fsBold, 700, 0},
               {fsItalic, 400, 1},
               {fsBold | fsItalic, 700, 1},
               {fsBold | fsUnderline, 700, 0}};
  for (const Case& c : cases) {
    TFont font;
    font.Name = "Segoe UI";
    font.Height = -15;
    font.Style = c.style;
    TLogFont lf;
    // Set beforehand to show that FontToLogFont overwrites what the structure held. Code that
    // wants turned text must therefore set the escapement after the call, not before it.
    lf.lfEscapement = 900;
    FontToLogFont(lf, font);
    EXPECT_EQ(lf.lfWeight, c.weight) << int(c.style);
    EXPECT_EQ(lf.lfItalic, c.italic) << int(c.style);
    EXPECT_EQ(lf.lfHeight, -15);
    EXPECT_EQ(lf.lfFaceName, "Segoe UI");
    EXPECT_EQ(lf.lfEscapement, 0);
    // Underline stays 0 even in the fsUnderline case; of the styles tried here only bold and
    // italic reach the result.
    EXPECT_EQ(lf.lfUnderline, 0);
  }
  TFont longName;
  // The name is 34 bytes long and the face name has room for 31 plus the terminator. Byte 31 is
  // the first half of a two-byte character, so the whole character goes and 30 bytes remain, still
  // valid UTF-8.
  longName.Name = std::string(30, 'a') + "\xC3\xA9\xC3\xA9";  // the cut falls inside an 'é'
  TLogFont lf;
  FontToLogFont(lf, longName);
  EXPECT_EQ(lf.lfFaceName, std::string(30, 'a'));
}

TEST(QuorUITextTest, SelectBmpClipRectStaysInsideTheBitmap) {
  TBitmap32 bmp(20, 10);
  // The right side, 50, is cut to the bitmap width of 20, while the bottom, 8, already fits and is
  // kept.
  SelectBmpClipRect(bmp, {5, 2, 50, 8});
  EXPECT_EQ(bmp.ClipRect(), (TRect{5, 2, 20, 8}));
}

TEST(QuorUITextTest, GradientRows) {
  const TColor red = 0x0000FF, blue = 0xFF0000;
  // Fills a fresh bitmap for each probe, so no colour can be left over from an earlier style or
  // size.
  auto at = [&](TQuorUIGradualStyle style, int w, int h, int x, int y) {
    TBitmap32 bmp(w, h);
    FillGradient32(bmp, style, red, blue);
    return bmp.Pixel(x, y);
  };
  // Four steps from red to blue: 255 - i * 255 div 4 and i * 255 div 4.
  const TColor32 step[4] = {0xFFFF0000, 0xFFC0003F, 0xFF80007F, 0xFF4000BF};
  // The divisor is the number of steps, not one less, so the end colour is never quite reached: at
  // i = 3 the moving part is 765 div 4 = 191, or 0xBF, and the other 64, or 0x40.
  const TColor32 back[4] = {0xFF0000FF, 0xFF3F00C0, 0xFF7F0080, 0xFFBF0040};  // blue to red
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(at(gsTopToBottom, 3, 4, 1, 3 - i), step[i]) << i;  // red on the bottom row
    EXPECT_EQ(at(gsBottomToTop, 3, 4, 1, 3 - i), back[i]) << i;
    EXPECT_EQ(at(gsNone, 3, 4, 2, 3 - i), back[i]) << i;
    EXPECT_EQ(at(gsLeftToRight, 4, 3, i, 0), step[i]) << i;
    EXPECT_EQ(at(gsRightToLeft, 4, 3, i, 2), back[i]) << i;
  }
  // Centre styles: n = (L + 1) div 2 steps, mirrored.
  const TColor32 centre[3] = {0xFF0000FF, 0xFF5500AA, 0xFFAA0055};  // blue, then a third of the way per step
  // Maps each pixel to its step. For L = 5 there are 3 steps, so the end colour lies on both outer
  // edges and the middle pixel, at step 2, comes nearest to the start colour.
  const int mirror[5] = {0, 1, 2, 1, 0};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(at(gsCenterToLR, 5, 2, i, 1), centre[mirror[i]]) << i;
    EXPECT_EQ(at(gsCenterToTB, 2, 5, 0, i), centre[mirror[i]]) << i;
  }
  // One row holds every column's colour; system colours are resolved.
  TBitmap32 one(1, 1);
  // A single column has only step 0, which is the start colour unmixed, so the resolved system
  // colour can be compared exactly.
  FillGradient32(one, gsLeftToRight, clWindow, blue);
  EXPECT_EQ(one.Pixel(0, 0), Color32(clWindow));
  TBitmap32 empty;
  // With no rows the step count is 0, and the fill has to return without dividing by it or
  // touching a pixel. Reaching the end of the test is the check.
  FillGradient32(empty, gsCenterToTB, red, blue);
}

TEST(QuorUITextTest, TextureModesPlaceTheGraphic) {
  TBitmap32 tex(2, 2);
  tex.Clear(0xFF00FF00);
  tex.SetPixel(1, 1, 0x00000000);  // transparent: the back colour shows
  struct Case {
    TQuorUITextureMode mode;
    std::vector<TPoint> green;
  } cases[] = {
      {tmNormal, {{0, 0}, {1, 0}, {0, 1}}},
      {tmCenter, {{1, 1}, {2, 1}, {1, 2}}},
      {tmTiled, {}},
  };
  // Tiles start at the corner and repeat past the edge: only each tile's own
  // transparent corner shows the back colour.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x)
      if (x % 2 == 0 || y % 2 == 0) cases[2].green.push_back({x, y});
  for (const Case& c : cases) {
    TBitmap32 bmp(5, 5);
    FillTexture32(bmp, c.mode, &tex, 0x0000FF);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x) {
        const bool green = std::find(c.green.begin(), c.green.end(), TPoint{x, y}) != c.green.end();
        EXPECT_EQ(bmp.Pixel(x, y), green ? 0xFF00FF00u : 0xFFFF0000u) << c.mode << " " << x << "," << y;
      }
  }
  TBitmap32 bmp(4, 4);
  FillTexture32(bmp, tmStretched, &tex, 0x0000FF);
  EXPECT_EQ(bmp.Pixel(0, 0), 0xFF00FF00u);
  // Without a texture there is nothing to tile, and the back colour alone fills the bitmap.
  FillTexture32(bmp, tmTiled, nullptr, 0x0000FF);
  EXPECT_EQ(bmp.Pixel(3, 3), 0xFFFF0000u);
}

TEST(QuorUITextTest, MaskFontScalesWithQuality) {
  const TFont font = Mono();
  const struct {
    TQuorUITextQuality quality;
    int scale;
  } cases[] = {{aqHighest, 5}, {aqHigh, 4}, {aqNormal, 3}, {aqLow, 2}, {aqNone, 1}};
  for (const auto& c : cases) {
    TMaskFont mask(font);
    mask.SetQuality(c.quality);
    EXPECT_EQ(mask.Scale(), c.scale);
    mask.DrawMask(2, 3, 3, "Hi");
    // The first two arguments widen and heighten the mask beyond the 14 x 14 text. The size is the
    // same at every scale, so the enlarged drawing has been reduced again by the time the masks
    // are read.
    ASSERT_EQ(mask.MaskBmp().Width(), 14 + 2);
    ASSERT_EQ(mask.MaskBmp().Height(), 14 + 3);
    ASSERT_EQ(mask.MaskPathBmp().Width(), 16);
    int ink = 0, margin = 0, outline = 0;
    for (int y = 0; y < 17; ++y)
      for (int x = 0; x < 16; ++x) {
        // Sums coverage instead of counting pixels, so the limit of 255 * 10 below means ten fully
        // covered pixels' worth. The outline is counted by pixels.
        ink += mask.MaskBmp().Value(x, y);
        outline += mask.MaskPathBmp().Value(x, y) != 0;
        // The added columns and rows must stay clear in both masks, even with a pen 3 wide that
        // could spill past the text.
        if (x >= 14 || y >= 14) margin += mask.MaskBmp().Value(x, y) + mask.MaskPathBmp().Value(x, y);
      }
    EXPECT_GT(ink, 255 * 10) << c.scale;
    EXPECT_GT(outline, 10) << c.scale;
    EXPECT_EQ(margin, 0) << c.scale;
  }
  // Without a pen width there is no outline; empty text gives bare margins.
  TMaskFont mask(font);
  mask.DrawMask(1, 1, 0, "Hi");
  for (int y = 0; y < mask.MaskPathBmp().Height(); ++y)
    for (int x = 0; x < mask.MaskPathBmp().Width(); ++x) ASSERT_EQ(mask.MaskPathBmp().Value(x, y), 0);
  // Uses the object again after a larger mask: the width drops to 0 for the text plus 1 of margin,
  // so nothing of the old size may linger.
  mask.DrawMask(1, 1, 2, "");
  EXPECT_EQ(mask.MaskBmp().Width(), 1);
}

TEST(QuorUITextTest, BlurAtZeroAndFullStrength) {
  TByteMap mask(7, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) mask.SetValue(x, y, uint8_t((x * 37 + y * 91) % 256));
  TByteMap same = mask;
  // Blur works in place, hence the copy. At strength 0 each pixel must keep its old value exactly,
  // with no rounding drift.
  TMaskFont::Blur(same, 0);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(same.Value(x, y), mask.Value(x, y));

  // One row: every sample row repeats row 0, so each pixel is the mean of five
  // columns, using the new values of the pixels already done.
  struct Case {
    int strength;
    std::vector<int> row;
  } cases[] = {{100, {50, 70, 74, 29, 21}}, {50, {25, 30, 155, 18, 17}}};
  // Columns outside the row read the nearest edge pixel. At full strength x = 0 gives 250 / 5 =
  // 50, and x = 1 gives (50 + 50 + 0 + 250 + 0) / 5 = 70, with the new 50 read twice. At strength
  // 50 the mean is mixed half and half with the old value: 25 first, then (25 + 25 + 250) / 5 =
  // 60, halved to 30. A blur that read from an untouched copy would give other numbers.
  for (const Case& c : cases) {
    TByteMap line(5, 1);
    line.SetValue(2, 0, 250);
    TMaskFont::Blur(line, c.strength);
    for (int x = 0; x < 5; ++x) EXPECT_EQ(line.Value(x, 0), c.row[size_t(x)]) << c.strength << " @" << x;
    // The same down one column: the rows take the same edge offsets.
    TByteMap column(1, 5);
    column.SetValue(0, 2, 250);
    TMaskFont::Blur(column, c.strength);
    for (int y = 0; y < 5; ++y) EXPECT_EQ(column.Value(0, y), c.row[size_t(y)]) << c.strength << " @" << y;
  }
  // Inside a larger mask, a full-strength pixel is the mean of its 5 x 5 block:
  // a single ink pixel at (3, 3) of 7 x 7 gives (0, 0) nothing, (1, 1) 250 / 25.
  TByteMap dot(7, 7);
  dot.SetValue(3, 3, 250);
  TMaskFont::Blur(dot, 100);
  EXPECT_EQ(dot.Value(0, 0), 0);
  // In row order this is the first pixel whose block reaches the dot, so all pixels done before it
  // are still 0 and in-place reading does not disturb the plain mean.
  EXPECT_EQ(dot.Value(1, 1), 10);
}

// Every size here is smaller than the 5 x 5 block, so the block always hangs over an edge. The
// mean of equal values is that value, 200, so a stray read outside the mask would tend to show as
// a different result.
TEST(QuorUITextTest, BlurStaysInsideTinyMasks) {
  for (int w = 1; w <= 4; ++w)
    for (int h = 1; h <= 4; ++h) {
      TByteMap mask(w, h);
      mask.Clear(200);
      TMaskFont::Blur(mask, 100);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) EXPECT_EQ(mask.Value(x, y), 200) << w << "x" << h;
    }
  TByteMap empty;
  TMaskFont::Blur(empty, 100);
}

TEST(QuorUITextTest, EffectTextPlainIsTheFontColourOverTransparency) {
  const TFont font = Mono(0x00A000);
  // Path and shadow colours of clNone switch both off, so the pen width of 2 and the blur strength
  // have no effect on the result. The size is the 14 x 14 text plus one column and one row.
  auto bmp = RenderEffectText("Hi", aqNone, font, clNone, 2, clNone, 50, BmNone, gsTopToBottom, 0x00FFFF,
                              0x0000FF, tmNormal, nullptr);
  ASSERT_TRUE(bmp);
  EXPECT_EQ(bmp->Width(), 15);
  EXPECT_EQ(bmp->Height(), 15);
  int ink = 0;
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 15; ++x) {
      const TColor32 p = bmp->Pixel(x, y);
      if (x == 14 || y == 14) {
        EXPECT_EQ(AlphaComponent(p), 0);
      }
      if (AlphaComponent(p) == 0) continue;
      ++ink;
      // Only green is set in this colour, so it reads the same in both byte orders.
      EXPECT_EQ(p & 0xFFFFFF, 0x00A000u);
    }
  EXPECT_GT(ink, 10);
}

TEST(QuorUITextTest, EffectTextOutlineShadowAndGradient) {
  const TFont font = Mono(0x000000);
  auto render = [&](TColor path, TColor shadow, TQuorUIBackMode mode) {
    return RenderEffectText("Ho", aqHigh, font, path, 4, shadow, 100, mode, gsTopToBottom, 0x00FFFF, 0x0000FF,
                            tmNormal, nullptr);
  };
  auto plain = render(clNone, clNone, BmNone);
  auto outlined = render(0xFF0000, clNone, BmNone);
  auto shadowed = render(clNone, 0x808080, BmNone);
  auto graded = render(clNone, clNone, BmGradual);
  EXPECT_GT(CountInk(*outlined), CountInk(*plain));
  EXPECT_GT(CountInk(*shadowed), CountInk(*plain));
  bool blueEdge = false, yellowLow = false, redHigh = false;
  for (int y = 0; y < outlined->Height(); ++y)
    for (int x = 0; x < outlined->Width(); ++x) {
      const TColor32 p = outlined->Pixel(x, y);
      blueEdge |= AlphaComponent(p) > 0 && BlueComponent(p) > 200 && RedComponent(p) < 50;
      const TColor32 g = graded->Pixel(x, y);
      // Skips faint edge pixels and judges the gradient by well covered ones. Red is 255 at both
      // ends, so green alone tells the height: in a 15-row fill stepped as in GradientRows, row 9
      // is step 5 with green 170, and row 3 is step 11 with green 68.
      if (AlphaComponent(g) > 128) {
        // The gradient starts (yellow) on the bottom row and heads for red at the top.
        if (y >= 9 && GreenComponent(g) > 160) yellowLow = true;
        if (y <= 3 && GreenComponent(g) < 100 && RedComponent(g) == 255) redHigh = true;
      }
    }
  EXPECT_TRUE(blueEdge);
  EXPECT_TRUE(yellowLow);
  EXPECT_TRUE(redHigh);
}

TEST(QuorUITextEffectTest, DefaultsAndChangeNotifications) {
  TQuorUITextEffect effect;
  EXPECT_EQ(effect.Angle(), 0);
  EXPECT_EQ(effect.TextQuality(), aqNormal);
  EXPECT_EQ(effect.BlurStrength(), 50);
  EXPECT_EQ(effect.ShadowColor(), clNone);
  EXPECT_EQ(effect.Pathcolor(), clNone);
  EXPECT_EQ(effect.PathWidth(), 2);
  EXPECT_EQ(effect.BackMode(), BmNone);
  EXPECT_EQ(effect.GradualStyle(), gsTopToBottom);
  EXPECT_EQ(effect.StartColor(), 0x00FFFF);
  EXPECT_EQ(effect.EndColor(), 0x0000FF);
  EXPECT_EQ(effect.TextureMode(), tmNormal);
  EXPECT_TRUE(effect.Texture().Empty());

  int changes = 0;
  effect.OnEffectChange = [&](TQuorUITextEffect* sender) {
    EXPECT_EQ(sender, &effect);
    ++changes;
  };
  // These values equal the defaults, and setting an equal value must not raise the event.
  effect.SetPathWidth(2);
  effect.SetBackMode(BmNone);
  effect.SetStartColor(0x00FFFF);
  EXPECT_EQ(changes, 0);
  effect.SetPathWidth(3);
  effect.SetAngle(45);
  effect.SetTextQuality(aqHighest);
  effect.SetBlurStrength(10);
  // Black is 0 and differs from clNone, so this switches a shadow on and counts as a change.
  effect.SetShadowColor(0);
  effect.SetPathcolor(0xFF);
  effect.SetBackMode(BmTexture);
  effect.SetGradualStyle(gsCenterToLR);
  effect.SetStartColor(1);
  effect.SetEndColor(2);
  effect.SetTextureMode(tmTiled);
  EXPECT_EQ(changes, 11);
  TBitmap32 picture(3, 2);
  effect.SetTexture(&picture);
  EXPECT_EQ(changes, 12);
  EXPECT_EQ(effect.Texture().Width(), 3);
  EXPECT_NE(&effect.Texture(), &picture);  // a copy
  // Passing the effect its own texture must do nothing: no event, and no clearing of the picture
  // it would be copying from.
  effect.SetTexture(&effect.Texture());
  EXPECT_EQ(changes, 12);
  effect.SetTexture(nullptr);
  EXPECT_TRUE(effect.Texture().Empty());
}

TEST(QuorUITextEffectTest, GetEffectBmp) {
  TQuorUITextEffect effect;
  const TFont font = Mono();
  // Empty text or a missing font gives a null result, not an empty bitmap, so callers have to test
  // the pointer before using it.
  EXPECT_EQ(effect.GetEffectBmp(&font, ""), nullptr);
  EXPECT_EQ(effect.GetEffectBmp(nullptr, "Hi"), nullptr);
  auto bmp = effect.GetEffectBmp(&font, "Hi");
  ASSERT_TRUE(bmp);
  EXPECT_EQ(bmp->Width(), 15);
  EXPECT_EQ(bmp->Height(), 15);
}
