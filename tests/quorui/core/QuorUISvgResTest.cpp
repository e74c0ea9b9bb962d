#include "quorui/core/QuorUISvgRes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>

#include "ScreenshotFile.h"
#include "platform/gfx/ImageFiles.h"
#include "platform/svg/SvgDocument.h"
#include "quorui/draw/QuorUIBlit.h"
#include "quorui/draw/QuorUITypes.h"

namespace {

using G = TQuorSvgGlyph;

TEST(QuorSvgResManager, GlyphSizesFollowTheFactor) {
  struct Case {
    G glyph;
    double factor;
    int w, h;
  } cases[] = {
      {G::BtnClose, 1.5, 276, 45},  {G::BtnClose, 1.25, 230, 38},   {G::BtnMin, 1.75, 322, 52},
      {G::CheckBox, 1.25, 120, 15}, {G::HalfCheck, 1, 144, 12},     {G::RadioBox, 2, 192, 24},
      {G::Check, 1.5, 24, 24},      {G::Radio, 1, 16, 16},          {G::ArrowLeft, 1.25, 72, 18},
      {G::ArrowUpSmall, 1, 28, 7},  {G::ArrowDownSmall, 2, 56, 14},
  };
  TQuorSvgResManager cache;
  for (const Case& c : cases) {
    cache.SetDfactor(c.factor);
    const TBitmap32& bmp = cache.Glyph(c.glyph);
    EXPECT_EQ(bmp.Width(), c.w) << int(c.glyph) << " at " << c.factor;
    EXPECT_EQ(bmp.Height(), c.h) << int(c.glyph) << " at " << c.factor;
  }
}

// The caption strip is the 184-wide design scaled as a whole; its four
// frames tile it exactly, so a state drawn from it shows only that state.
TEST(QuorSvgResManager, CaptionFramesTileTheStripAndKeepTheirOwnState) {
  TQuorSvgResManager cache;
  for (double factor : {1.0, 1.25, 1.5, 1.75, 2.5}) {
    cache.SetDfactor(factor);
    const TBitmap32& strip = cache.BtnClose();
    int left = 0;
    for (int i = 0; i < 4; ++i) {
      const TRect f = GlyphFrameRect(strip, 4, i);
      EXPECT_EQ(f.Left, left) << factor << " frame " << i;
      EXPECT_LE(std::abs(f.Width() - 46 * factor), 1.0) << factor << " frame " << i;
      EXPECT_EQ(f.Height(), strip.Height());
      left = f.Right;
    }
    EXPECT_EQ(left, strip.Width()) << factor;
  }
  // At 1.25 the hot and pressed frames, drawn onto a 58-wide button, are
  // their own colour edge to edge: no column of the neighbouring state.
  cache.SetDfactor(1.25);
  const TBitmap32& close = cache.BtnClose();
  for (auto [state, colour] : {std::pair{1, 0xFFFF8787u}, {2, 0xFFFF5252u}}) {
    TBitmap32 button;
    button.SetSize(58, 38);
    button.Clear(0);
    const TRect f = GlyphFrameRect(close, 4, state);
    DrawStateFrameRect32(button, close, f.Width(), button.BoundsRect(), f, 0);
    for (int x = 0; x < 58; ++x) EXPECT_EQ(button.Pixel(x, 2), colour) << "state " << state << " x " << x;
  }
}

TEST(QuorSvgResManager, RendersOncePerFactor) {
  TQuorSvgResManager cache;
  cache.SetDfactor(1.5);
  EXPECT_EQ(cache.BtnClose().Width(), 276);
  EXPECT_EQ(cache.BtnClose().Width() / 4, 69);
  EXPECT_EQ(cache.RenderCount(), 1);
  cache.CheckBox();
  cache.SetDfactor(1.5);  // the same factor keeps them
  cache.BtnClose();
  cache.CheckBox();
  EXPECT_EQ(cache.RenderCount(), 2);
  cache.SetDfactor(1);  // another empties all of them
  EXPECT_EQ(cache.BtnClose().Width(), 184);
  cache.CheckBox();
  EXPECT_EQ(cache.RenderCount(), 4);
  EXPECT_EQ(&SvgResManager(), &SvgResManager());
}

// The glyphs are the program's own documents: drawn on the calling thread,
// never handed to the watchdog that gives slow outside documents up.
TEST(QuorSvgResManager, GlyphsAreDrawnHereWhateverTheRenderTimeLimit) {
  const auto limit = SvgDocument::RenderTimeLimit();
  SvgDocument::SetRenderTimeLimit(std::chrono::milliseconds(0));
  TQuorSvgResManager cache;
  cache.SetDfactor(1.25);
  for (int g = 0; g < kQuorSvgGlyphCount; ++g) {
    const TBitmap32& bmp = cache.Glyph(TQuorSvgGlyph(g));
    const TSize size = GlyphBitmapSize(TQuorSvgGlyph(g), 1.25);
    EXPECT_EQ(bmp.Width(), size.cx) << g;
    EXPECT_EQ(bmp.Height(), size.cy) << g;
    int opaque = 0;
    for (int i = 0; i < bmp.Width() * bmp.Height(); ++i) opaque += (bmp.Bits()[i] >> 24) != 0;
    EXPECT_GT(opaque, 0) << g;
  }
  EXPECT_EQ(cache.RenderCount(), kQuorSvgGlyphCount);
  SvgDocument::SetRenderTimeLimit(limit);
}

TEST(QuorSvgResManager, GlyphColours) {
  TQuorSvgResManager cache;
  cache.SetDfactor(1.5);
  const TBitmap32& close = cache.BtnClose();
  EXPECT_EQ(close.Pixel(69 + 3, 3), 0xFFFF8787u);   // frame 1's background
  EXPECT_EQ(close.Pixel(138 + 3, 3), 0xFFFF5252u);  // frame 2's
  for (auto [x, y] : {std::pair{0, 0}, {68, 0}, {0, 44}, {68, 44}})
    EXPECT_EQ(AlphaComponent(close.Pixel(x, y)), 0) << x << "," << y;  // frame 0's corners
  EXPECT_EQ(AlphaComponent(close.Pixel(207 + 3, 3)), 0);               // frame 3 is transparent too
  // The cross is drawn in each frame around (22.5, 14.5) of the design.
  EXPECT_EQ(close.Pixel(33, 21), 0xFF8B8B8Cu);
  EXPECT_EQ(close.Pixel(69 + 33, 21), 0xFFFFFFFFu);

  cache.SetDfactor(1);
  EXPECT_EQ(cache.CheckBox().Pixel(12 + 3, 6), 0xFF040000u);  // the tick of the checked frame
  EXPECT_EQ(cache.CheckBox().Pixel(3, 6), 0xFFFFFFFFu);       // no tick unchecked
  EXPECT_EQ(cache.CheckBox().Pixel(84 + 3, 6), 0xFF888888u);  // disabled tick
  EXPECT_EQ(cache.CheckBox().Pixel(24, 5), 0xFF5397FFu);      // hot border
  EXPECT_EQ(cache.ArrowRight().Pixel(14 + 8, 7), 0xFF71ACF6u);
  // Disabled: the normal colour, faint, so it recedes on light and dark grounds alike.
  const TColor32 faint = cache.ArrowRight().Pixel(42 + 8, 7);
  EXPECT_NEAR(int(faint >> 24), 97, 2);
  EXPECT_NEAR(int(faint >> 16 & 0xFF), 0x91, 3);
  EXPECT_NEAR(int(faint >> 8 & 0xFF), 0x9A, 3);
  EXPECT_NEAR(int(faint & 0xFF), 0xA5, 3);
  EXPECT_EQ(cache.HalfCheck().Pixel(24 + 5, 5), 0xFF040000u);
  EXPECT_EQ(cache.Radio().Pixel(8, 8), 0xFF71ACF6u);
  EXPECT_EQ(AlphaComponent(cache.Radio().Pixel(0, 0)), 0);
  EXPECT_EQ(cache.RadioBox().Pixel(18, 6), 0xFF040000u);
}

// All seventeen strips at 100, 150 and 200 % on a light ground, for a person to look at.
TEST(QuorSvgResManager, WritesScreenshots) {
  const std::string dir = std::string(SLUMBRA_BINARY_DIR) + "/screenshots";
  std::filesystem::create_directories(dir);
  for (int percent : {100, 150, 200}) {
    TQuorSvgResManager cache;
    cache.SetDfactor(percent / 100.0);
    int width = 0, height = 4;
    for (int g = 0; g < kQuorSvgGlyphCount; ++g) {
      width = std::max(width, cache.Glyph(G(g)).Width() + 8);
      height += cache.Glyph(G(g)).Height() + 4;
    }
    TBitmap32 sheet(width, height);
    sheet.Clear(0xFFE8ECF0);
    int y = 4;
    for (int g = 0; g < kQuorSvgGlyphCount; ++g) {
      const TBitmap32& glyph = cache.Glyph(G(g));
      EXPECT_FALSE(glyph.Empty()) << g;
      sheet.Draw(4, y, glyph);
      y += glyph.Height() + 4;
    }
    EXPECT_EQ(cache.RenderCount(), kQuorSvgGlyphCount);
    const std::string path = dir + "/glyphs-" + std::to_string(percent) + ".png";
    WriteScreenshotFile(sheet, path);
    EXPECT_TRUE(std::filesystem::exists(path));
  }
}

}  // namespace
