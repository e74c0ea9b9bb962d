#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/base/FileIO.h"
#include "platform/gfx/LargestAllocation.h"
#include "quorui/images/GifFiles.h"
#include "quorui/images/QuorUIGif.h"
#include "quorui/images/QuorUIGifDecoder.h"

using namespace std::string_literals;

namespace {

// A 1 x 1 screen with a black-and-white global table; one 1 x 1 image of index
// 0 (codes clear, 0, end at 3 bits); the trailer.
const std::string kHeader = "GIF89a\x01\x00\x01\x00\x80\x00\x00"s + "\x00\x00\x00\xff\xff\xff"s;
const std::string kImage = "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00"s + "\x02\x02\x44\x01\x00"s;
const std::string kTrailer = "\x3b";

// Screen w x h without a global table.
std::string Screen(int w, int h) {
  return "GIF89a"s + char(w & 0xFF) + char(w >> 8) + char(h & 0xFF) + char(h >> 8) + "\x00\x00\x00"s;
}
// An image at (0, 0) of w x h with a 2-colour local table; data as given.
std::string Image(int w, int h, const std::string& lzw = "\x02\x02\x44\x01\x00"s) {
  return "\x2c\x00\x00\x00\x00"s + char(w & 0xFF) + char(w >> 8) + char(h & 0xFF) + char(h >> 8) + "\x80"s +
         "\x00\x00\x00\xff\xff\xff"s + lzw;
}

int ErrorOf(const std::string& data) {
  TQuorUIGif gif;
  try {
    gif.LoadFromStream(data);
    gif.ComposeFrames();
  } catch (const EInvalidGraphicOperation& e) {
    EXPECT_EQ(gif.LastErrorCode(), e.Code());
    EXPECT_EQ(gif.LastErrorText(), GifErrorText(e.Code()));
    EXPECT_EQ(std::string(e.what()), "TQuorUIGif: " + std::string(GifErrorText(e.Code())));
    return e.Code();
  }
  return 0;
}

TEST(GifReaderTest, ErrorTextsAndCodes) {
  const std::pair<int, const char*> table[] = {{0, "no error"},
                                               {1, "Invalid GIF Signature Code"},
                                               {6, "[special message]"},
                                               {13, "Invalid LZW Data Format"},
                                               {18, "No Image Description"},
                                               {24, "Unexpected end of file"},
                                               {25, "Animated GIF too large"},
                                               {26, "Zero width or height"},
                                               {27, "next message"}};
  for (auto [code, text] : table) EXPECT_EQ(GifErrorText(code), text) << code;
  EXPECT_EQ(GifErrorText(28), "");
  EXPECT_EQ(GifErrorText(-1), "");
  EInvalidGraphicOperation special(gifSpecialMessage, "unknown extension: 00AB");
  EXPECT_STREQ(special.what(), "TQuorUIGif: unknown extension: 00AB");
}

TEST(GifReaderTest, BadFilesFailWithTheirCode) {
  const struct {
    const char* name;
    std::string data;
    int code;
  } cases[] = {
      {"valid", kHeader + kImage + kTrailer, 0},
      {"signature", "GIF88a" + kHeader.substr(6) + kImage, gifInvalidSignature},
      {"no colour table", Screen(1, 1) + "\x2c\0\0\0\0\x01\0\x01\0\0\x02\x02\x44\x01\0"s, gifNoColorTable},
      {"unknown block", kHeader + "\x99" + kImage, gifUnknownOperationCode},
      {"control block size", kHeader + "\x21\xf9\x05\0\0\0\0\0\0"s + kImage, gifInvalidExtensionBlockSize},
      {"plain text block size", kHeader + "\x21\x01\x0b"s + std::string(11, '\0') + "\0"s + kImage,
       gifInvalidExtensionBlockSize},
      {"control terminator", kHeader + "\x21\xf9\x04\0\0\0\0\x07"s + kImage, gifInvalidExtensionTerminator},
      {"no image", kHeader + kTrailer, gifNoImageDescription},
      {"empty", "", gifUnexpectedEof},
      {"cut header", kHeader.substr(0, 9), gifUnexpectedEof},
      {"cut colour table", kHeader.substr(0, 15), gifUnexpectedEof},
      {"cut image data", kHeader + kImage.substr(0, 12), gifUnexpectedEof},
      {"cut comment",
       kHeader + "\x21\xfe\x05"
                 "ab"s,
       gifUnexpectedEof},
      {"zero width", Screen(1, 1) + Image(0, 1), gifZeroSize},
      {"code size 0", Screen(1, 1) + Image(1, 1, "\x00\x02\x44\x01\x00"s), gifInvalidLzwCodeSize},
      {"code size 9", Screen(1, 1) + Image(1, 1, "\x09\x02\x44\x01\x00"s), gifInvalidLzwCodeSize},
      {"code size 12", Screen(1, 1) + Image(1, 1, "\x0c\x02\x44\x01\x00"s), gifInvalidLzwCodeSize},
      // clear then end; then a code far past the table (7 after clear, 0).
      {"clear then end", Screen(1, 1) + Image(1, 1, "\x02\x01\x2c\x00"s), gifInvalidLzwData},
      {"code not in table", Screen(2, 1) + Image(2, 1, "\x02\x02\xc4\x01\x00"s), gifInvalidLzwData},
      // 60000 x 60000 declared with a few bytes of data.
      {"huge image", Screen(60000, 60000) + Image(60000, 60000), gifAnimationTooLarge},
      // 4000 x 4000 x 5 frames: a 240,000,054-byte strip.
      {"strip over the limit",
       Screen(4000, 4000) + Image(1, 1) + Image(1, 1) + Image(1, 1) + Image(1, 1) + Image(1, 1),
       gifAnimationTooLarge},
      // 21846 x 65535 x 1: 4,295,163,954 bytes, which is 196,658 in 32 bits.
      {"strip size past 32 bits", Screen(21846, 65535) + Image(1, 1), gifAnimationTooLarge},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.data), c.code) << c.name;
}

TEST(GifReaderTest, DamageAfterTheFirstImageKeepsTheImagesRead) {
  const struct {
    const char* name;
    std::string tail;
    int code;
  } cases[] = {
      {"no trailer", "", gifNoError},
      {"garbage byte", "\x99", gifUnknownOperationCode},
      {"second image cut", kImage.substr(0, 13), gifUnexpectedEof},
      {"second image bad data", "\x2c\0\0\0\0\x01\0\x01\0\0\x02\x01\x2c\x00"s, gifInvalidLzwData},
  };
  for (const auto& c : cases) {
    TQuorUIGif gif;
    gif.LoadFromStream(kHeader + kImage + c.tail);
    EXPECT_EQ(gif.ImageCount(), 1) << c.name;
    EXPECT_EQ(gif.LastErrorCode(), c.code) << c.name;
    EXPECT_EQ(gif.ComposeFrames().size(), 1u) << c.name;
  }
}

TEST(GifReaderTest, HeaderDescriptorsAndTables) {
  TQuorUIGif gif;
  EXPECT_EQ(gif.Signature(), "------");
  EXPECT_EQ(gif.LoopCount(), -1);
  gif.LoadFromStream("gif89a" + kHeader.substr(6) + kImage + kTrailer);
  EXPECT_EQ(gif.Signature(), "GIF89A");
  EXPECT_EQ(gif.Width(), 1);
  EXPECT_EQ(gif.ColorTableCount(), 1);
  EXPECT_EQ(gif.ScreenDescriptor().rGlobalColorSize, 2);
  EXPECT_EQ(gif.ScreenDescriptor().rGlobalColorTable, 0);
  EXPECT_EQ(gif.ColorTable(0).rColors[1], TColor(0xFFFFFF));
  EXPECT_EQ(gif.GetImageDescriptor(0).rLocalColorTable, 0);
  EXPECT_EQ(gif.TransparentColor(), 1509157);
  EXPECT_FALSE(gif.Transparent());
  EXPECT_EQ(gif.GetImageDelay(0), 0);
  EXPECT_EQ(gif.GetImageDisposal(0), 0);
  EXPECT_EQ(gif.GetTransparentIndex(0), -1);

  for (int bad : {-1, 1}) {
    try {
      gif.GetImageWidth(bad);
      ADD_FAILURE() << bad;
    } catch (const EInvalidGraphicOperation& e) {
      EXPECT_EQ(e.Code(), gifValueOutOfRange);
      EXPECT_EQ(gif.LastErrorCode(), gifValueOutOfRange);
    }
  }

  // A new read replaces the old one.
  gif.LoadFromStream(Screen(3, 2) + Image(3, 2) + Image(2, 1) + kTrailer);
  EXPECT_EQ(gif.ImageCount(), 2);
  EXPECT_EQ(gif.ColorTableCount(), 2);
  EXPECT_EQ(gif.GetImageDescriptor(1).rLocalColorTable, 1);
  EXPECT_EQ(gif.LastErrorCode(), 0);
  EXPECT_EQ(gif.LastErrorText(), "no error");
}

TEST(GifReaderTest, ExtensionsAreKeptWithTheirImage) {
  const std::string control =
      "\x21\xf9\x04\x0d\x07\x00\x01\x00"s;  // disposal 3, transparent index 1, delay 7
  const std::string comment =
      "\x21\xfe\x03"
      "abc\x02"
      "de\x00"s;
  const std::string plain = "\x21\x01\x0c\x01\x00\x02\x00\x03\x00\x04\x00\x05\x06\x07\x08\x02hi\x00"s;
  const std::string unknown = "\x21\xab\x02xy\x01z\x00"s;  // no reader knows $AB: passed over
  const std::string loop = "\x21\xff\x0bNETSCAPE2.0\x03\x01\x03\x00\x00"s;
  TQuorUIGif gif;
  gif.LoadFromStream(kHeader + loop + comment + unknown + kImage + control + plain + kImage + kTrailer);
  ASSERT_EQ(gif.ImageCount(), 2);
  EXPECT_EQ(gif.LoopCount(), 3);

  const auto& first = gif.GetImageDescriptor(0).rExtensionList;
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0].rIdentifier, "NETSCAPE");
  EXPECT_EQ(first[0].rAuthCode, "2.0");
  EXPECT_EQ(first[1].rData, (std::vector<std::string>{"abc", "de"}));
  EXPECT_EQ(first[2].rLabel, 0xAB);
  EXPECT_EQ(first[2].rData, (std::vector<std::string>{"z"}));
  EXPECT_EQ(gif.GetImageDelay(0), 0);

  const auto& second = gif.GetImageDescriptor(1).rExtensionList;
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[1].rGridWidth, 3);
  EXPECT_EQ(second[1].rCellWidth, 5);
  EXPECT_EQ(second[1].rBackgroundIndex, 8);
  EXPECT_EQ(second[1].rData, (std::vector<std::string>{"hi"}));
  EXPECT_EQ(gif.GetImageDelay(1), 7);
  EXPECT_EQ(gif.GetImageDisposal(1), 3);
  EXPECT_EQ(gif.GetTransparentIndex(1), 1);
  EXPECT_TRUE(gif.Transparent());
}

// The data's k-th row lands on row order[k] of an interlaced image.
TEST(GifReaderTest, InterlacedRowsLandInPassOrder) {
  GifLayout layout{1, 9, TestPalette(16, 1), -1, {}};
  GifFrameLayout f;
  f.width = 1;
  f.height = 9;
  for (int k = 0; k < 9; ++k) f.pixels.push_back(uint8_t(k));
  layout.frames.push_back(f);
  std::string data = EncodeGif(layout);
  // Written as plain rows; marking the image interlaced reads those rows in pass order.
  const size_t descriptor = 13 + 16 * 3;
  ASSERT_EQ(uint8_t(data[descriptor]), kGifImageSeparator);
  data[descriptor + 9] |= 0x40;

  TQuorUIGif gif;
  gif.LoadFromStream(data);
  const auto& pixels = gif.GetImageDescriptor(0).rPixelList;
  const int order[9] = {0, 8, 4, 2, 6, 1, 3, 5, 7};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(pixels[order[k]], k) << "data row " << k;
}

// An image taller than the screen is cut to it, and interlaced rows still land
// where the full height puts them.
TEST(GifReaderTest, TallImagesAreCutAfterDecoding) {
  for (bool interlaced : {false, true}) {
    GifLayout layout{2, 4, TestPalette(8, 2), -1, {}};
    GifFrameLayout f;
    f.width = 2;
    f.height = 8;
    f.interlaced = interlaced;
    for (int y = 0; y < 8; ++y) f.pixels.insert(f.pixels.end(), {uint8_t(y), uint8_t(y)});
    layout.frames.push_back(f);
    TQuorUIGif gif;
    gif.LoadFromStream(EncodeGif(layout));
    EXPECT_EQ(gif.GetImageHeight(0), 4);
    EXPECT_EQ(gif.GetImageDescriptor(0).rPixelList, (std::vector<uint8_t>{0, 0, 1, 1, 2, 2, 3, 3}))
        << (interlaced ? "interlaced" : "plain");
  }
}

std::string Fixture(const char* name) {
  std::string data;
  EXPECT_TRUE(ReadWholeFile(std::string(SLUMBRA_FIXTURES "/gfx/gif/") + name, data)) << name;
  return data;
}

// A few bytes that claim a huge picture are refused before anything near its
// size is asked for: the 86-byte file of four 8192 x 8192 images of one code
// each asked for 64 MiB an image, the 35-byte 8000 x 8000 screen with one
// pixel of image for 256 MB a frame.
TEST(GifReaderTest, ClaimsBeyondTheDataAreRefusedBeforeTheRoomIsTaken) {
  constexpr size_t kSmall = 64 * 1024;
  const struct {
    const char* name;
    std::string data;
    int images;     // read before the refusal; 0: the read itself fails
    bool composes;  // the read succeeds and only composing is refused
    const char* text;
  } cases[] = {
      {"four 8192 x 8192 images", Fixture("claims_8192_squared.gif"), 0, false,
       "image of 8192 x 8192 pixels whose 2 bytes of data hold at most 15"},
      {"second image", kHeader + kImage + Image(300, 200), 1, true,
       "image of 300 x 200 pixels whose 2 bytes of data hold at most 15"},
      {"8000 x 8000 screen", Fixture("screen_larger_than_data.gif"), 1, false,
       "screen of 8000 x 8000 pixels larger than its images' data can fill"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LargestAllocation largest;
    TQuorUIGif gif;
    try {
      gif.LoadFromStream(c.data);
      EXPECT_EQ(gif.ImageCount(), c.images);
      gif.ComposeFrames();
      EXPECT_TRUE(c.composes);
    } catch (const EInvalidGraphicOperation& e) {
      EXPECT_FALSE(c.composes);
      EXPECT_EQ(e.Code(), gifSpecialMessage);
      EXPECT_EQ(e.Text(), c.text);
    }
    if (c.composes) {  // the tail that ended the read
      EXPECT_EQ(gif.LastErrorText(), c.text);
    }
    EXPECT_EQ(LoadGifDecoderFromMemory(c.data) == nullptr, !c.composes);
    EXPECT_LT(largest.Bytes(), kSmall);
  }
}

// A small picture on a larger, still small, background is a real file.
TEST(GifReaderTest, ASmallScreenComposesAroundATinyImage) {
  TQuorUIGif gif;
  gif.LoadFromStream(Screen(256, 256) + Image(1, 1) + kTrailer);
  const auto frames = gif.ComposeFrames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].Width(), 256);
  EXPECT_EQ(frames[0].Height(), 256);
  TQuorUIGif larger;
  larger.LoadFromStream(Screen(257, 256) + Image(1, 1) + kTrailer);
  EXPECT_THROW(larger.ComposeFrames(), EInvalidGraphicOperation);
}

// The data that decodes to the most pixels for its size: after a clear code
// one index, then (nearly) always the code about to be made (the previous
// string and one index more), and once the table is full its last, longest
// string again and again. The reader must take images this data fills.
struct Runs {
  std::string blocks;  // the code size byte, the sub-blocks and the empty one
  uint64_t pixels = 0;
};

Runs LongestRuns(int minCodeSize, int codes, uint8_t index) {
  std::string packed;
  uint32_t held = 0;
  int bits = 0;
  auto put = [&](int code, int width) {
    held |= uint32_t(code) << bits;
    for (bits += width; bits >= 8; bits -= 8, held >>= 8) packed += char(held & 0xFF);
  };
  const int clear = 1 << minCodeSize;
  int width = minCodeSize + 1, next = clear + 2;
  uint64_t length = 1;
  Runs runs;
  put(clear, width);
  put(index, width);
  runs.pixels = 1;
  for (int k = 1; k < codes; ++k) {
    if (next == 4096) {
      put(4095, 12);
      runs.pixels += length;
      continue;
    }
    if (next < (1 << width)) {
      put(next, width);
      runs.pixels += ++length;
    } else {  // the first code to be made does not fit yet (one-bit codes): the index again
      put(index, width);
      runs.pixels += 1;
      length = 1;
    }
    if (++next >= (1 << width) && width < 12) ++width;
  }
  put(clear + 1, width);
  if (bits > 0) packed += char(held & 0xFF);
  runs.blocks = char(minCodeSize);
  for (size_t at = 0; at < packed.size(); at += 255) {
    const std::string block = packed.substr(at, 255);
    runs.blocks += char(block.size()) + block;
  }
  runs.blocks += '\0';
  return runs;
}

TEST(GifReaderTest, TheMostCompressedDataStillReads) {
  const struct { int minCodeSize, codes, width; } cases[] = {{1, 100, 101}, {2, 4200, 4096}, {8, 5000, 4096}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.minCodeSize);
    const Runs runs = LongestRuns(c.minCodeSize, c.codes, 1);
    const int height = int(runs.pixels / uint64_t(c.width));
    const std::string data = Screen(c.width, height) + "\x2c\0\0\0\0"s + char(c.width & 0xFF) +
                             char(c.width >> 8) + char(height & 0xFF) + char(height >> 8) + "\x80"s +
                             "\0\0\0\xff\xff\xff"s + runs.blocks + kTrailer;
    TQuorUIGif gif;
    gif.LoadFromStream(data);
    const auto& pixels = gif.GetImageDescriptor(0).rPixelList;
    ASSERT_EQ(pixels.size(), size_t(c.width) * height);
    EXPECT_EQ(pixels.back(), 1);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 1), ptrdiff_t(pixels.size()));
  }
}

// A file of many small blocks costs little more than its size: an image's
// graphic control after a flood of empty comments still counts, and frames
// past what one picture of all of them side by side can hold end the read.
TEST(GifReaderTest, FloodsOfBlocksAreNotAllKept) {
  std::string comments;
  for (int i = 0; i < 50000; ++i) comments += "\x21\xfe\x00"s;
  std::string oneByteBlocks = "\x21\xfe"s;
  for (int i = 0; i < 50000; ++i) oneByteBlocks += "\x01x"s;
  oneByteBlocks += '\0';
  const std::string control = "\x21\xf9\x04\x00\x07\x00\x00\x00"s;  // delay 7
  {
    LargestAllocation largest;
    TQuorUIGif gif;
    gif.LoadFromStream(kHeader + comments + oneByteBlocks + control + kImage + kTrailer);
    EXPECT_EQ(gif.LastErrorCode(), gifNoError);
    EXPECT_EQ(gif.GetImageDelay(0), 7);
    EXPECT_LT(largest.Bytes(), size_t(1) << 20);
  }

  std::string wide = Screen(8192, 1);
  for (int i = 0; i < 5; ++i) wide += Image(1, 1);
  TQuorUIGif gif;
  gif.LoadFromStream(wide);
  EXPECT_EQ(gif.ImageCount(), 4);  // 4 x 8192 is the widest picture
  EXPECT_EQ(gif.LastErrorCode(), gifAnimationTooLarge);
}

}  // namespace
