#include "platform/gfx/ImageFiles.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>

#include "GfxTestUtil.h"
#include "platform/gfx/LargestAllocation.h"

namespace {

void Load(TBitmap32& bmp, const std::string& fixture) {
  const auto data = ReadFixture(fixture);
  ASSERT_FALSE(data.empty()) << fixture;
  LoadImageFromMemory(bmp, data.data(), data.size());
}

TEST(ImageFiles, PngFixturesDecodeToStraightArgb) {
  TBitmap32 bmp;
  Load(bmp, "rgba_3x2.png");
  ASSERT_EQ(bmp.Width(), 3);
  ASSERT_EQ(bmp.Height(), 2);
  EXPECT_EQ(bmp.Pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(bmp.Pixel(1, 0), 0x8000FF00u);  // not premultiplied
  EXPECT_EQ(AlphaComponent(bmp.Pixel(2, 0)), 0);
  EXPECT_EQ(bmp.Pixel(0, 1), 0xFFFFFFFFu);
  EXPECT_EQ(bmp.Pixel(1, 1), 0x40000000u);
  EXPECT_EQ(bmp.Pixel(2, 1), 0xC80A141Eu);
  Load(bmp, "gray_alpha_2x1.png");
  EXPECT_EQ(Pixels(bmp), (std::vector<TColor32>{0xFF646464, 0x32C8C8C8}));
}

TEST(ImageFiles, BmpFixturesBothRowOrdersAndBitfields) {
  const std::vector<TColor32> expected = {0x04030201, 0x08070605, 0x0C0B0A09, 0x100F0E0D};
  for (const char* name : {"bottomup_2x2.bmp", "topdown_2x2.bmp"}) {
    TBitmap32 bmp;
    Load(bmp, name);
    EXPECT_EQ(Pixels(bmp), expected) << name;
  }
  TBitmap32 bf;
  Load(bf, "bitfields_2x2.bmp");  // masks R G B in byte order, no alpha mask: opaque
  EXPECT_EQ(Pixels(bf), (std::vector<TColor32>{0xFF030201, 0xFF070605, 0xFF0B0A09, 0xFF0F0E0D}));
}

TEST(ImageFiles, JpegFixture) {
  TBitmap32 bmp;
  Load(bmp, "solid_16x8.jpg");
  ASSERT_EQ(bmp.Width(), 16);
  ASSERT_EQ(bmp.Height(), 8);
  for (TColor32 p : Pixels(bmp)) {
    EXPECT_EQ(AlphaComponent(p), 255);
    EXPECT_NEAR(RedComponent(p), 200, 3);
    EXPECT_NEAR(GreenComponent(p), 100, 3);
    EXPECT_NEAR(BlueComponent(p), 50, 3);
  }
}

TBitmap32 Sample() {
  return MakeBitmap(3, 2, {0xFFFF0000, 0x8000FF00, 0x00FF8040, 0x01020304, 0xFFFFFFFF, 0x7F102030});
}

TEST(ImageFiles, RoundTrips) {
  const TBitmap32 src = Sample();
  TBitmap32 back;
  auto png = SavePngToMemory(src);
  LoadPngFromMemory(back, png.data(), png.size());
  EXPECT_EQ(Pixels(back), Pixels(src));
  for (bool topDown : {false, true}) {
    auto bmpFile = SaveBmpToMemory(src, topDown);
    ASSERT_EQ(bmpFile.size(), 54u + 24u);
    EXPECT_EQ(bmpFile[28], 32);                     // bits per pixel
    EXPECT_EQ(bmpFile[25] == 0xFF, topDown);        // negative height for top-down
    EXPECT_EQ(bmpFile[54], topDown ? 0x00 : 0x04);  // B of the first stored row
    LoadBmpFromMemory(back, bmpFile.data(), bmpFile.size());
    EXPECT_EQ(Pixels(back), Pixels(src)) << topDown;
  }
  // Loading gives the picture, not the drawing settings, of the file.
  TBitmap32 styled;
  styled.DrawMode = dmBlend;
  styled.MasterAlpha = 100;
  styled.SetResampler(ResamplerKind::Draft);
  LoadPngFromMemory(styled, png.data(), png.size());
  EXPECT_EQ(Pixels(styled), Pixels(src));
  EXPECT_EQ(styled.DrawMode, dmBlend);
  EXPECT_EQ(styled.MasterAlpha, 100);
  EXPECT_EQ(styled.Resampler(), ResamplerKind::Draft);
  EXPECT_EQ(styled.ClipRect(), styled.BoundsRect());
  const std::string path = std::string(SLUMBRA_BINARY_DIR) + "/gfx_roundtrip.png";
  SavePngToFile(src, path);
  LoadImageFromFile(back, path);
  EXPECT_EQ(Pixels(back), Pixels(src));
  std::remove(path.c_str());
}

TEST(ImageFiles, BadFilesGiveAClearErrorAndKeepTheBitmap) {
  std::vector<std::vector<uint8_t>> inputs;
  for (const char* name : {"truncated.png", "bad_crc.png", "huge_dims.png", "truncated.bmp",
                           "paletted_8bit.bmp", "truncated.jpg"})
    inputs.push_back(ReadFixture(name));
  inputs.push_back({});
  inputs.push_back({'B', 'M'});
  inputs.push_back({0xFF, 0xD8, 0xFF, 0xE0, 0, 0});
  // A good JPEG cut off inside its picture data: libjpeg itself would pad it.
  auto cutJpeg = ReadFixture("solid_16x8.jpg");
  cutJpeg.resize(cutJpeg.size() - 6);  // inside the scan data, which starts 10 bytes before the end
  inputs.push_back(cutJpeg);
  // The same with an end marker glued on: libjpeg warns of corrupt data and greys the rest.
  cutJpeg.insert(cutJpeg.end(), {0xFF, 0xD9});
  inputs.push_back(cutJpeg);
  inputs.push_back({'G', 'I', 'F', '8', '9', 'a'});
  // A BMP header whose width times height overflows 32 bits.
  auto overflow = SaveBmpToMemory(Sample());
  overflow[18] = overflow[19] = overflow[20] = 0xFF;
  overflow[21] = 0x3F;
  inputs.push_back(overflow);
  auto badHeader = SaveBmpToMemory(Sample());
  badHeader[14] = 0xFF;  // header size beyond the file
  inputs.push_back(badHeader);
  for (size_t i = 0; i < inputs.size(); ++i) {
    TBitmap32 bmp = Filled(2, 2, 0xFF123456);
    try {
      LoadImageFromMemory(bmp, inputs[i].data(), inputs[i].size());
      ADD_FAILURE() << "input " << i << " loaded";
    } catch (const EGraphicError& e) {
      EXPECT_GT(std::string(e.what()).size(), 10u) << i;
    }
    EXPECT_EQ(Pixels(bmp), std::vector<TColor32>(4, 0xFF123456)) << i;
  }
  TBitmap32 bmp;
  EXPECT_THROW(LoadImageFromFile(bmp, "/nonexistent/picture.png"), EFileError);
  EXPECT_THROW(SavePngToMemory(TBitmap32()), EGraphicError);
}

// Sets the size a PNG's header (and its bit depth and colour type) or a
// JPEG's frame header claims.
std::vector<uint8_t> PngClaiming(std::vector<uint8_t> png, uint32_t width, uint32_t height, uint8_t depth = 8,
                                 uint8_t colourType = 6) {
  const size_t header = 16;  // IHDR's data: past the signature, the chunk's length and type
  for (int i = 0; i < 4; ++i) {
    png[header + i] = uint8_t(width >> (24 - 8 * i));
    png[header + 4 + i] = uint8_t(height >> (24 - 8 * i));
  }
  png[header + 8] = depth;
  png[header + 9] = colourType;
  const uint32_t crc = uint32_t(crc32(0, png.data() + header - 4, 4 + 13));
  for (int i = 0; i < 4; ++i) png[header + 13 + i] = uint8_t(crc >> (24 - 8 * i));
  return png;
}

std::vector<uint8_t> JpegClaiming(std::vector<uint8_t> jpeg, uint16_t width, uint16_t height) {
  for (size_t i = 2; i + 9 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {  // baseline frame: length, precision, height, width
      jpeg[i + 5] = uint8_t(height >> 8), jpeg[i + 6] = uint8_t(height);
      jpeg[i + 7] = uint8_t(width >> 8), jpeg[i + 8] = uint8_t(width);
      return jpeg;
    }
  ADD_FAILURE() << "no baseline frame header";
  return jpeg;
}

// A small file that claims a picture of the largest size allowed is refused
// before room for its pixels is asked for; files that do hold such a picture,
// however well compressed, still load.
TEST(ImageFiles, ClaimsBeyondTheDataAreRefusedBeforeTheRoomIsTaken) {
  const std::vector<uint8_t> tinyPng = SavePngToMemory(Filled(2, 2, 0xFFFFFFFF));
  const struct {
    const char* name;
    std::vector<uint8_t> data;
  } refused[] = {
      {"png", PngClaiming(tinyPng, 8192, 8192)},
      {"png of one bit a pixel", PngClaiming(tinyPng, 8192, 8192, 1, 0)},
      {"jpeg", JpegClaiming(ReadFixture("solid_16x8.jpg"), 8192, 8192)},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    LargestAllocation largest;
    TBitmap32 bmp;
    try {
      LoadImageFromMemory(bmp, c.data.data(), c.data.size());
      ADD_FAILURE() << "loaded";
    } catch (const EGraphicError& e) {
      EXPECT_NE(std::string(e.what()).find("8192 x 8192 pixels cannot come from"), std::string::npos)
          << e.what();
    }
    EXPECT_LT(largest.Bytes(), size_t(1) << 20);
  }

  // zlib packs one colour near deflate's limit of 1032 bytes for one.
  const TBitmap32 solid = Filled(2048, 2048, 0xFF000000);
  const std::vector<uint8_t> packed = SavePngToMemory(solid);
  ASSERT_LT(packed.size(), size_t(2048) * 2048 * 4 / 500);
  TBitmap32 back;
  LoadImageFromMemory(back, packed.data(), packed.size());
  EXPECT_EQ(back.Width(), 2048);
  EXPECT_EQ(back.Pixel(2047, 2047), 0xFF000000u);
}

}  // namespace
