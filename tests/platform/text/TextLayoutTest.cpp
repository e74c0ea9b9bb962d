#include <gtest/gtest.h>

#include "TextTestUtil.h"
#include "platform/gfx/Blend.h"
#include "platform/text/TextLayout.h"
#include "platform/text/TextShaper.h"

namespace {

const TRect kAll{-100000, -100000, 100000, 100000};

TBitmap32 Drawn(int w, int h, const TRect& rect, const std::string& text, unsigned flags,
                const TFont& font = MonoFont()) {
  TBitmap32 bmp(w, h);
  TRect r = rect;
  DrawTextLayout(&bmp, font, r, text, flags, kAll);
  return bmp;
}

// The lines drawn one by one, left-aligned, as the layout should have drawn them.
TBitmap32 Lines(int w, int h, const TRect& rect, const std::vector<std::string>& lines) {
  TBitmap32 bmp(w, h);
  for (size_t i = 0; i < lines.size(); ++i) {
    TRect r{rect.Left, rect.Top + 14 * int(i), rect.Left + 1000, rect.Top + 14 * int(i) + 14};
    DrawTextLayout(&bmp, MonoFont(), r, lines[i], DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP, kAll);
  }
  return bmp;
}

// Text laid out in a rect width wide, and the lines it should give.
struct LinesCase {
  const char* text;
  int width;
  unsigned flags;
  std::vector<std::string> lines;
};

// The case drawn at (2, 1) into a rect rectHeight high against its lines drawn
// one by one: "" when they match, else the first differing pixel.
std::string LinesDiffer(const LinesCase& c, int rectHeight) {
  const TRect rect{2, 1, 2 + c.width, 1 + rectHeight};
  return FirstDifference(Drawn(120, 60, rect, c.text, c.flags | DT_NOCLIP), Lines(120, 60, rect, c.lines));
}

}  // namespace

TEST(TextLayoutTest, ExtentsAreExact) {
  struct Case {
    const char* text;
    int cx;
  } cases[] = {{"", 0}, {"a", 7}, {"Hello", 35}, {"Hello, world!", 91}, {"\xC3\xA9t\xC3\xA9", 21}};
  for (const Case& c : cases) {
    EXPECT_EQ(TextExtent(MonoFont(), c.text), (TSize{c.cx, 14})) << c.text;
  }
  EXPECT_EQ(TextExtent(MonoFont(-13), "Hello").cx, 40);
}

TEST(TextLayoutTest, UnitExtentsCountUtf16Units) {
  EXPECT_EQ(TextUnitExtents(MonoFont(), u"abc"), (std::vector<int>{7, 14, 21}));
  // U+1F600 is a surrogate pair: the high half adds nothing (its width is
  // that of whichever installed font has it).
  const int smiley = TextExtent(MonoFont(), "\U0001F600").cx;
  ASSERT_GT(smiley, 0);
  EXPECT_EQ(TextUnitExtents(MonoFont(), u"a\U0001F600b"), (std::vector<int>{7, 7, 7 + smiley, 14 + smiley}));
  // A lone surrogate counts as one character.
  const char16_t lone[] = {u'a', char16_t(0xD800), u'b', 0};
  EXPECT_EQ(TextUnitExtents(MonoFont(), lone).size(), 3u);
  EXPECT_TRUE(TextUnitExtents(MonoFont(), u"").empty());
}

TEST(TextLayoutTest, CalcRectMeasuresLines) {
  struct Case {
    const char* text;
    int width;
    unsigned flags;
    int right, bottom;
  } cases[] = {
      {"Hello", 100, DT_SINGLELINE, 35, 14},
      {"Hello", 10, DT_SINGLELINE, 35, 14},
      {"", 100, DT_SINGLELINE, 0, 14},
      {"one\ntwo\r\nthree", 100, 0, 35, 42},
      {"one\ntwo", 100, DT_SINGLELINE, 42, 14},
      {"aaa bbb ccc", 50, DT_WORDBREAK, 49, 28},
      {"aaa bbb ccc", 20, DT_WORDBREAK, 21, 42},
      {"abcdefghij", 35, DT_WORDBREAK, 70, 14},
      {"abcdefghij", 35, DT_WORDBREAK | DT_EDITCONTROL, 35, 28},
      {"&File", 100, DT_SINGLELINE, 28, 14},
      {"&File", 100, DT_SINGLELINE | DT_NOPREFIX, 35, 14},
  };
  for (const Case& c : cases) {
    TRect r{10, 20, 10 + c.width, 500};
    const int h = DrawTextLayout(nullptr, MonoFont(), r, c.text, c.flags | DT_CALCRECT, kAll);
    EXPECT_EQ(r, (TRect{10, 20, 10 + c.right, 20 + c.bottom})) << c.text << " in " << c.width;
    EXPECT_EQ(h, c.bottom) << c.text;
  }
}

TEST(TextLayoutTest, WordBreaksTable) {
  const LinesCase cases[] = {
      {"aaa bbb ccc", 200, DT_WORDBREAK, {"aaa bbb ccc"}},
      {"aaa bbb ccc", 55, DT_WORDBREAK, {"aaa bbb", "ccc"}},
      {"aaa bbb ccc", 49, DT_WORDBREAK, {"aaa bbb", "ccc"}},
      {"aaa bbb ccc", 48, DT_WORDBREAK, {"aaa", "bbb", "ccc"}},
      {"aaa   bbb", 30, DT_WORDBREAK, {"aaa", "bbb"}},
      {"aaa\nbbb ccc", 60, DT_WORDBREAK, {"aaa", "bbb ccc"}},
      {"abcdefgh xy", 35, DT_WORDBREAK, {"abcdefgh", "xy"}},
      {"abcdefgh xy", 35, DT_WORDBREAK | DT_EDITCONTROL, {"abcde", "fgh", "xy"}},
      // Ideographs break between any two: a row two and a half wide holds two
      // (however wide the installed font that draws them makes them).
      {"\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89\xE5\x9B\x9B",
       TextExtent(MonoFont(), "\xE4\xB8\x80").cx * 5 / 2,
       DT_WORDBREAK,
       {"\xE4\xB8\x80\xE4\xBA\x8C", "\xE4\xB8\x89\xE5\x9B\x9B"}},
  };
  for (const LinesCase& c : cases) EXPECT_EQ(LinesDiffer(c, 199), "") << c.text << " in " << c.width;
}

TEST(TextLayoutTest, EllipsisTable) {
  const LinesCase cases[] = {
      {"Hello world", 77, DT_SINGLELINE | DT_END_ELLIPSIS, {"Hello world"}},
      {"Hello world", 76, DT_SINGLELINE | DT_END_ELLIPSIS, {"Hello w..."}},
      {"Hello world", 49, DT_SINGLELINE | DT_END_ELLIPSIS, {"Hell..."}},
      {"Hello world", 48, DT_SINGLELINE | DT_END_ELLIPSIS, {"Hel..."}},
      {"Hello world", 21, DT_SINGLELINE | DT_END_ELLIPSIS, {"..."}},
      {"Hello world", 10, DT_SINGLELINE | DT_END_ELLIPSIS, {"..."}},
      // Only the line that ends the text is shortened.
      {"Hello world\nHi there you", 60, DT_END_ELLIPSIS, {"Hello world", "Hi th..."}},
      // An edit control ends its last whole line with the ellipsis when text remains.
      {"aaa bbb ccc ddd", 40, DT_WORDBREAK | DT_EDITCONTROL | DT_END_ELLIPSIS, {"aaa", "bb..."}},
  };
  // Two whole lines fit.
  for (const LinesCase& c : cases) EXPECT_EQ(LinesDiffer(c, 28), "") << c.text << " in " << c.width;
}

TEST(TextLayoutTest, EditControlDropsAPartlyVisibleLastLine) {
  const TRect rect{0, 0, 30, 20};  // one whole line and part of a second
  TBitmap32 edit = Drawn(40, 40, rect, "aaa bbb", DT_WORDBREAK | DT_EDITCONTROL | DT_NOCLIP);
  TBitmap32 plain = Drawn(40, 40, rect, "aaa bbb", DT_WORDBREAK | DT_NOCLIP);
  EXPECT_FALSE(AnyInk(edit, {0, 14, 40, 40}));
  EXPECT_TRUE(AnyInk(plain, {0, 14, 40, 40}));
  EXPECT_EQ(FirstDifference(edit, Lines(40, 40, rect, {"aaa"})), "");
}

TEST(TextLayoutTest, AlignmentPlacesTheLine) {
  struct Case {
    unsigned flags;
    int dx, dy;
  } cases[] = {
      {DT_LEFT, 0, 0},
      {DT_CENTER, (60 - 14) / 2, 0},
      {DT_RIGHT, 60 - 14, 0},
      {DT_SINGLELINE | DT_VCENTER, 0, (30 - 14) / 2},
      {DT_SINGLELINE | DT_BOTTOM, 0, 30 - 14},
      {DT_VCENTER, 0, 0},  // vertical placement needs DT_SINGLELINE
      {DT_SINGLELINE | DT_VCENTER | DT_RIGHT, 60 - 14, 8},
  };
  for (const Case& c : cases) {
    const TRect rect{5, 3, 65, 33};
    TBitmap32 expected = Lines(80, 40, {5 + c.dx, 3 + c.dy, 0, 0}, {"ab"});
    EXPECT_EQ(FirstDifference(Drawn(80, 40, rect, "ab", c.flags), expected), "") << std::hex << c.flags;
  }
}

TEST(TextLayoutTest, PrefixesMarkTheNextCharacter) {
  const TRect rect{0, 0, 60, 14};
  // "&&" is one ampersand, a trailing '&' marks nothing.
  EXPECT_EQ(FirstDifference(Drawn(60, 14, rect, "a&&b", 0), Drawn(60, 14, rect, "a&b", DT_NOPREFIX)), "");
  EXPECT_EQ(FirstDifference(Drawn(60, 14, rect, "ab&", 0), Drawn(60, 14, rect, "ab", DT_NOPREFIX)), "");
  EXPECT_EQ(FirstDifference(Drawn(60, 14, rect, "&File", DT_HIDEPREFIX), Drawn(60, 14, rect, "File", 0)), "");
  // The mark is a line under the 'i' of "F&ile" only, one pixel below the baseline.
  TBitmap32 marked = Drawn(60, 14, rect, "F&ile", 0);
  TBitmap32 plain = Drawn(60, 14, rect, "File", 0);
  for (int y = 0; y < 14; ++y) {
    for (int x = 0; x < 60; ++x) {
      const bool underline = y == 12 && x >= 7 && x < 14;
      if (underline) {
        EXPECT_EQ(marked.Pixel(x, y), 0xFF000000u) << x << "," << y;
      } else if (marked.Pixel(x, y) != plain.Pixel(x, y)) {
        ADD_FAILURE() << "unexpected change at " << x << "," << y;
      }
    }
  }
}

TEST(TextLayoutTest, CoverageGivesStraightAlphaOnAnyBackground) {
  TFont font = MonoFont();
  font.Color = 0x2040C0;  // $BBGGRR
  const TColor32 ink = 0xFFC04020;
  const TRect rect{0, 0, 60, 14};
  TBitmap32 clear = Drawn(60, 14, rect, "Wag", 0, font);
  TBitmap32 white(60, 14);
  white.Clear(0xFFFFFFFF);
  TRect r = rect;
  DrawTextLayout(&white, font, r, "Wag", 0, kAll);
  int full = 0, partial = 0;
  for (int y = 0; y < 14; ++y) {
    for (int x = 0; x < 60; ++x) {
      const TColor32 p = clear.Pixel(x, y);
      if (AlphaComponent(p) == 0) {
        EXPECT_EQ(p, 0u);
        EXPECT_EQ(white.Pixel(x, y), 0xFFFFFFFFu);
        continue;
      }
      EXPECT_EQ(p & 0xFFFFFF, ink & 0xFFFFFF) << x << "," << y;  // colour untouched, only alpha varies
      EXPECT_EQ(white.Pixel(x, y), MergeReg(p, 0xFFFFFFFF)) << x << "," << y;
      (AlphaComponent(p) == 255 ? full : partial)++;
    }
  }
  EXPECT_GT(full, 5);
  EXPECT_GT(partial, 5);
  // clNone draws nothing.
  TBitmap32 none(60, 14);
  r = rect;
  font.Color = clNone;
  DrawTextLayout(&none, font, r, "Wag", 0, kAll);
  EXPECT_FALSE(AnyInk(none, rect));
}

TEST(TextLayoutTest, NothingIsWrittenOutsideRectAndClip) {
  struct Case {
    TRect rect, clip;
    unsigned flags;
  } cases[] = {
      {{3, 2, 20, 12}, {0, 0, 40, 20}, 0},
      {{0, 0, 40, 20}, {5, 4, 18, 9}, DT_WORDBREAK},
      {{3, 2, 20, 12}, {10, 0, 40, 20}, DT_CENTER | DT_SINGLELINE | DT_VCENTER},
      {{3, 2, 20, 12}, {0, 0, 40, 20}, DT_NOCLIP},  // the clip still holds
      {{-30, -5, 100, 100}, {0, 0, 40, 20}, DT_RIGHT},
      {{50, 50, 90, 90}, {0, 0, 40, 20}, 0},  // outside the bitmap
  };
  for (const Case& c : cases) {
    TBitmap32 bmp(40, 20);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x) bmp.SetPixel(x, y, 0x80000000u | uint32_t(x * 40 + y));
    const TBitmap32 before = bmp;
    TRect r = c.rect;
    DrawTextLayout(&bmp, MonoFont(-20), r, "WWWWWW WWWW", c.flags, c.clip);
    TRect inside = c.clip;
    if (!(c.flags & DT_NOCLIP)) IntersectRect(inside, inside, c.rect);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x)
        if (!inside.Contains({x, y}) && bmp.Pixel(x, y) != before.Pixel(x, y))
          ADD_FAILURE() << "changed " << x << "," << y;
  }
}

TEST(TextLayoutTest, UnderlineAndStrikeOutSpanTheLine) {
  TFont font = MonoFont();
  font.Style = fsUnderline | fsStrikeOut;
  TBitmap32 bmp = Drawn(40, 14, {0, 0, 40, 14}, "a b", 0, font);
  for (int x = 0; x < 21; ++x) {
    EXPECT_EQ(bmp.Pixel(x, 12), 0xFF000000u) << x;  // underline, 1 px below the baseline
    EXPECT_EQ(bmp.Pixel(x, 8), 0xFF000000u) << x;   // strike-out, 3 px above the baseline
  }
  EXPECT_EQ(bmp.Pixel(21, 12), 0u);
}

TEST(TextLayoutTest, RightToLeftRunsAreReordered) {
  // DT_RTLREADING reaches the drawing: a trailing neutral goes to the left end.
  const TRect rect{0, 0, 40, 14};
  EXPECT_EQ(FirstDifference(Drawn(40, 14, rect, "ab!", DT_RTLREADING), Drawn(40, 14, rect, "!ab", 0)), "");
  EXPECT_NE(FirstDifference(Drawn(40, 14, rect, "ab!", 0), Drawn(40, 14, rect, "!ab", 0)), "");
  auto face = FontFaceFor(MonoFont());
  std::lock_guard<std::mutex> guard(face->Lock);
  auto order = [&](std::u32string_view chars, bool rtl) {
    std::vector<uint32_t> out;
    for (const PlacedGlyph& g : ShapeLine(*face, chars, rtl).Glyphs) out.push_back(g.Char);
    return out;
  };
  // Hebrew alef, bet, gimel: shown right to left in any paragraph.
  EXPECT_EQ(order(U"\u05D0\u05D1\u05D2", false), (std::vector<uint32_t>{2, 1, 0}));
  EXPECT_EQ(order(U"ab \u05D0\u05D1", false), (std::vector<uint32_t>{0, 1, 2, 4, 3}));
  // A right-to-left paragraph puts the Latin run after (left of) the Hebrew one.
  EXPECT_EQ(order(U"\u05D0\u05D1 ab", true), (std::vector<uint32_t>{3, 4, 2, 1, 0}));
  EXPECT_EQ(order(U"ab", true), (std::vector<uint32_t>{0, 1}));
  // Glyph positions always run left to right.
  const ShapedLine line = ShapeLine(*face, U"\u05D0\u05D1 ab", true);
  for (size_t i = 0; i < line.Glyphs.size(); ++i) EXPECT_EQ(line.Glyphs[i].X, int(i) * 7);
}

TEST(TextLayoutTest, OutlinesScaleWithTheFont) {
  auto bounds = [](const TArrayOfArrayOfFloatPoint& contours) {
    TFloatRect b{1e9, 1e9, -1e9, -1e9};
    for (const auto& c : contours)
      for (const TFloatPoint& p : c) {
        b.Left = std::min(b.Left, p.X);
        b.Top = std::min(b.Top, p.Y);
        b.Right = std::max(b.Right, p.X);
        b.Bottom = std::max(b.Bottom, p.Y);
      }
    return b;
  };
  const auto one = TextOutline(MonoFont(), "H", 0, 0, 1);
  const auto three = TextOutline(MonoFont(), "H", 10, 20, 3);
  ASSERT_FALSE(one.empty());
  const TFloatRect b1 = bounds(one), b3 = bounds(three);
  // "H" stands on the baseline (11) inside the 7-pixel cell.
  EXPECT_NEAR(b1.Bottom, 11, 0.01);
  EXPECT_GT(b1.Left, 0);
  EXPECT_LT(b1.Right, 7);
  EXPECT_NEAR(b3.Left - 10, 3 * b1.Left, 0.6);
  EXPECT_NEAR(b3.Bottom - 20, 33, 0.01);
  // Filling the outline covers about what the rendered glyph covers.
  AlphaMask mask = PolygonMask(7, 14, one, pfWinding);
  TBitmap32 drawn = Drawn(7, 14, {0, 0, 7, 14}, "H", 0);
  int maskInk = 0, drawnInk = 0;
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 7; ++x) {
      maskInk += mask.At(x, y);
      drawnInk += AlphaComponent(drawn.Pixel(x, y));
    }
  EXPECT_NEAR(maskInk, drawnInk, drawnInk / 4);
  EXPECT_TRUE(TextOutline(MonoFont(), "", 0, 0).empty());
  EXPECT_TRUE(TextOutline(MonoFont(), " ", 0, 0).empty());
}

// A character the font lacks comes from another installed font that has it,
// marks after it go with it, and one no font has keeps the font's own box.
TEST(TextLayoutTest, CharactersTheFontLacksComeFromAnotherFont) {
  auto face = FontFaceFor(MonoFont());
  std::lock_guard<std::mutex> guard(face->Lock);
  ASSERT_FALSE(face->HasChar(U'\U0001D400'));  // mathematical bold capital A
  const ShapedLine line = ShapeLine(*face, U"a\U0001D400\u0301b", false);
  ASSERT_EQ(line.Glyphs.size(), 4u);
  EXPECT_EQ(line.Glyphs[0].Face, nullptr);
  ASSERT_NE(line.Glyphs[1].Face, nullptr);
  EXPECT_TRUE(line.Glyphs[1].Face->HasChar(U'\U0001D400'));
  EXPECT_NE(line.Glyphs[1].Glyph, 0u);
  EXPECT_EQ(line.Glyphs[2].Face, line.Glyphs[1].Face);  // the combining acute
  EXPECT_EQ(line.Glyphs[3].Face, nullptr);
  EXPECT_EQ(line.Glyphs[3].X, line.Width - 7);
  // U+10348 is in no installed font: it stays on the line's face as its box.
  const ShapedLine none = ShapeLine(*face, U"\U00010348", false);
  ASSERT_EQ(none.Glyphs.size(), 1u);
  EXPECT_EQ(none.Glyphs[0].Face, nullptr);
  EXPECT_EQ(none.Glyphs[0].Glyph, 0u);
}

TEST(TextLayoutTest, FallbackGlyphsAreDrawnAndOutlined) {
  const TRect rect{0, 0, 40, 14};
  // The drawn letter is not the box drawn for a character no font has.
  const TBitmap32 letter = Drawn(40, 14, rect, "\U0001D400", 0);
  const TBitmap32 box = Drawn(40, 14, rect, "\U00010348", 0);
  EXPECT_TRUE(AnyInk(letter, rect));
  EXPECT_NE(FirstDifference(letter, box), "");
  // Outlines of fallback glyphs scale like the font's own.
  const auto one = TextOutline(MonoFont(), "\U0001D400", 0, 0, 1);
  const auto two = TextOutline(MonoFont(), "\U0001D400", 0, 0, 2);
  ASSERT_FALSE(one.empty());
  ASSERT_EQ(one.size(), two.size());
  EXPECT_NEAR(two[0][0].X, 2 * one[0][0].X, 1.0);
  EXPECT_NEAR(two[0][0].Y, 2 * one[0][0].Y, 1.0);
}
