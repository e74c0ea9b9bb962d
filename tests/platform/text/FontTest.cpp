#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "TextTestUtil.h"
#include "platform/text/FontFace.h"
#include "platform/text/TextLayout.h"

TEST(FontTest, SizeAndHeightFollowTheDpi) {
  struct Case {
    int ppi, points, height;
  } cases[] = {{96, 8, -11}, {96, 9, -12}, {120, 8, -13}, {144, 9, -18}, {192, 10, -27}};
  for (const Case& c : cases) {
    TFont font;
    font.PixelsPerInch = c.ppi;
    font.SetSize(c.points);
    EXPECT_EQ(font.Height, c.height) << c.ppi << " dpi, " << c.points << " pt";
    EXPECT_EQ(font.Size(), c.points);
  }
}

TEST(FontTest, MonoMetricsAreExact) {
  const FaceMetrics m = FontMetrics(MonoFont());
  EXPECT_EQ(m.EmPixels, 12);
  EXPECT_EQ(m.Ascent, 11);
  EXPECT_EQ(m.Descent, 3);
  EXPECT_EQ(m.Height, 14);
}

TEST(FontTest, PositiveHeightIsTheCellHeight) {
  const FaceMetrics m = FontMetrics(MonoFont(16));
  EXPECT_EQ(m.Height, 16);
  EXPECT_EQ(m.EmPixels, 14);
  // Height 0 is the default size.
  EXPECT_EQ(FontMetrics(MonoFont(0)).EmPixels, -TFont::kDefaultHeight);
}

TEST(FontTest, MissingFontsFallBackToAnInstalledSans) {
  for (const char* name : {"Tahoma", "Segoe UI", "No Such Font 42", ""}) {
    TFont font;
    font.Name = name;
    TSize size;
    ASSERT_NO_THROW(size = TextExtent(font, "Shut down")) << name;
    EXPECT_GT(size.cx, 20) << name;
    EXPECT_EQ(size.cy, FontMetrics(font).Height) << name;
  }
  // The windows' narrow sans faces map to the condensed DejaVu where it is
  // installed, else to the plain one, never to whatever fontconfig likes best.
  auto faceOf = [](const char* name) {
    TFont font;
    font.Name = name;
    return FontFaceFor(font);
  };
  auto condensed = faceOf("DejaVu Sans Condensed");
  const std::string style = condensed->Face()->style_name ? condensed->Face()->style_name : "";
  auto expected = style.find("Condensed") != std::string::npos ? condensed : faceOf("DejaVu Sans");
  EXPECT_EQ(faceOf("Tahoma").get(), expected.get());
  EXPECT_EQ(faceOf("Segoe UI").get(), expected.get());
}

TEST(FontTest, FacesAreSharedPerFileAndSize) {
  auto a = FontFaceFor(MonoFont());
  auto b = FontFaceFor(MonoFont());
  auto c = FontFaceFor(MonoFont(-13));
  EXPECT_EQ(a.get(), b.get());
  EXPECT_NE(a.get(), c.get());
  // Colour and underline do not change the face.
  TFont coloured = MonoFont();
  coloured.Color = 0x0000FF;
  coloured.Style = fsUnderline;
  EXPECT_EQ(FontFaceFor(coloured).get(), a.get());
}

TEST(FontTest, BoldAndItalicPickOrSynthesiseAFace) {
  TFont bold = MonoFont();
  bold.Style = fsBold;
  TFont italic = MonoFont();
  italic.Style = fsItalic;
  EXPECT_NE(FontFaceFor(bold).get(), FontFaceFor(MonoFont()).get());
  EXPECT_NE(FontFaceFor(italic).get(), FontFaceFor(MonoFont()).get());
  // The monospaced advance holds for the bold face.
  EXPECT_EQ(TextExtent(bold, "Hello").cx, 35);
}

// A font that has no bold face (WenQuanYi Micro Hei, the Chinese file's
// font) is made bold, for its own glyphs as for those taken from others:
// bold text carries clearly more ink than regular text.
TEST(FontTest, BoldIsMadeUpWhereAFontHasNoBoldFace) {
  auto ink = [](const TFont& font, const char* text) {
    TBitmap32 bmp(200, 40);
    bmp.Clear(0xFFFFFFFF);
    TRect r = bmp.BoundsRect();
    DrawTextLayout(&bmp, font, r, text, DT_SINGLELINE, bmp.BoundsRect());
    long sum = 0;
    for (int y = 0; y < bmp.Height(); ++y)
      for (int x = 0; x < bmp.Width(); ++x) sum += 255 - (bmp.Pixel(x, y) & 0xFF);
    return sum;
  };
  for (const char* name : {"WenQuanYi Micro Hei", "DejaVu Sans"}) {
    TFont regular;
    regular.Name = name;
    regular.Height = -16;
    regular.Color = 0x000000;
    TFont bold = regular;
    bold.Style = fsBold;
    for (const char* text : {"\u4EFB\u52A1 Task", "\u5173\u673A"}) {
      const long plain = ink(regular, text), heavy = ink(bold, text);
      EXPECT_GT(heavy, plain * 12 / 10) << name << ": " << text;
    }
  }
}

// Every size of a file shares one opened face; each size must still render
// at its own size, whichever size was used last, and the same glyph drawn
// before and after another size's drawing comes out the same.
TEST(FontTest, SizesOfOneFileRenderAtTheirOwnSize) {
  auto draw = [](const TFont& font, const char* text) {
    TBitmap32 bmp(120, 60);
    TRect rect{0, 0, 120, 60};
    DrawTextLayout(&bmp, font, rect, text, DT_NOPREFIX, bmp.BoundsRect());
    return bmp;
  };
  auto inkRows = [](const TBitmap32& bmp) {
    int rows = 0;
    for (int y = 0; y < bmp.Height(); ++y) rows += AnyInk(bmp, {0, y, bmp.Width(), y + 1});
    return rows;
  };
  const TFont small = MonoFont(-12), big = MonoFont(-40);
  const TBitmap32 first = draw(small, "Hg");
  auto bigFace = FontFaceFor(big);  // keeps the big size alive between the draws
  EXPECT_EQ(FontFaceFor(small)->Face(), bigFace->Face());
  EXPECT_GT(inkRows(draw(big, "Wq")), 30);
  // Glyphs the small size has not drawn yet, right after the big size drew.
  EXPECT_LE(inkRows(draw(small, "Wq")), FontMetrics(small).Height);
  EXPECT_EQ(FirstDifference(draw(small, "Hg"), first), "");
}
