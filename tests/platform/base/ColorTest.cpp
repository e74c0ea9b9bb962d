/*
 * Checks the conversions between TColor and TColor32, whose bytes are alpha, red, green and blue
 * from the top down, and the alpha arithmetic on the latter. Expected values are written out by
 * hand, except for PremultiplyRow, which is measured against Premultiply. A mistake the two share
 * therefore shows only in the test of single pixels.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/base/Color.h"

namespace {

TEST(Color, ConvertsBetweenTColorAndTColor32) {
  EXPECT_EQ(Color32(clRed), 0xFFFF0000u);
  EXPECT_EQ(Color32(clBlue), 0xFF0000FFu);
  EXPECT_EQ(Color32(RGB(0x12, 0x34, 0x56)), 0xFF123456u);
  // The alpha of 0x80 is dropped, not blended in: the channels come back as they stand.
  EXPECT_EQ(WinColor(0x80123456u), RGB(0x12, 0x34, 0x56));
  EXPECT_EQ(WinColor(Color32(RGB(1, 2, 3))), RGB(1, 2, 3));
  EXPECT_EQ(GetRValue(clRed), 0xFF);
  EXPECT_EQ(GetBValue(clBlue), 0xFF);
}

TEST(Color, ResolvesSystemColoursAndMarkers) {
  EXPECT_EQ(ColorToRGB(clWindow), clWhite);
  EXPECT_EQ(ColorToRGB(clBtnFace), 0xF0F0F0);
  EXPECT_EQ(ColorToRGB(SystemColor(200)), clBlack);  // past the palette
  EXPECT_EQ(ColorToRGB(clNone), clBlack);
  EXPECT_EQ(ColorToRGB(clDefault), clBlack);
  EXPECT_EQ(Color32(clNone), clBlack32);
  EXPECT_EQ(ColorToRGB(clTeal), clTeal);
}

TEST(Color, PremultipliesAndBack) {
  EXPECT_EQ(Premultiply(Color32(255, 0, 0, 128)), Color32(128, 0, 0, 128));
  EXPECT_EQ(Premultiply(Color32(200, 100, 50, 255)), Color32(200, 100, 50, 255));
  EXPECT_EQ(Premultiply(Color32(200, 100, 50, 0)), 0u);
  EXPECT_EQ(Unpremultiply(Color32(128, 0, 0, 128)), Color32(255, 0, 0, 128));
  // 255 * 255 / 10 would be 6502, far past a byte, so a channel larger than its alpha stops at
  // 255.
  EXPECT_EQ(Unpremultiply(Color32(255, 255, 255, 10)), Color32(255, 255, 255, 10));  // clamped
  EXPECT_EQ(Unpremultiply(Color32(9, 9, 9, 0)), 0u);
  EXPECT_EQ(SetAlpha(0xFF123456u, 0x40), 0x40123456u);
}

TEST(Color, PremultiplyingARowGivesWhatEachPixelGives) {
  // Every alpha with every channel value, each channel in another place.
  std::vector<TColor32> row;
  // This makes 65536 pixels. As 7 is odd, v * 7 cut to a byte still takes every value once.
  for (uint32_t a = 0; a < 256; ++a)
    for (uint32_t v = 0; v < 256; ++v)
      row.push_back(Color32(uint8_t(v), uint8_t(255 - v), uint8_t(v * 7), uint8_t(a)));
  std::vector<TColor32> out(row.size() + 1, 0xDEADBEEFu);
  PremultiplyRow(row.data(), out.data(), row.size());
  for (size_t i = 0; i < row.size(); ++i) ASSERT_EQ(out[i], Premultiply(row[i])) << std::hex << row[i];
  EXPECT_EQ(out.back(), 0xDEADBEEFu);  // nothing past the row
}

}  // namespace
