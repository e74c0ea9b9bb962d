#include "quorui/core/QuorSkinData.h"

#include <gtest/gtest.h>

#include "SkinTestUtil.h"
#include "platform/gfx/Zlib.h"
#include "quorui/core/QuorSkinItem.h"

namespace {

TBitmap32 Sample() {
  TBitmap32 bmp(3, 2);
  const TColor32 px[] = {0xFFFF0000, 0x8000FF00, 0x000000FF, 0x280A141E, 0xFFFFFFFF, 0x04010203};
  for (int i = 0; i < 6; ++i) bmp.SetPixel(i % 3, i / 3, px[i]);
  return bmp;
}

// Pixels, translucent ones included, come back exactly; rows are stored bottom-up.
TEST(SkinBmpData, RoundTripKeepsEveryPixel) {
  TQuorSkinItem source;
  source.SetBmp(Sample());
  ASSERT_FALSE(source.BmpData.Empty());
  EXPECT_EQ(source.BmpStatus(), fbsValid);

  TQuorSkinItem loaded;
  loaded.BmpData.DataStream = source.BmpData.DataStream;
  EXPECT_TRUE(SamePixels(*loaded.GetBmp(), Sample()));
  EXPECT_EQ(loaded.DecodeCount(), 1);

  // The stored form: uint32 length, then zlib of a bottom-up 32-bpp BMP.
  TBitmap32 fixture;
  DecompressToBitmap(ReadSkinFixture("skins/strip_3x2.skinbmp"), fixture);
  EXPECT_TRUE(SamePixels(fixture, Sample()));
  TBitmap32 topDown;
  DecompressToBitmap(ReadSkinFixture("skins/strip_3x2_topdown.skinbmp"), topDown);
  EXPECT_TRUE(SamePixels(topDown, Sample()));
}

// Bad stored bitmaps: an empty picture, a finished state, one decode only.
TEST(SkinBmpData, BadStreamsGiveAnEmptyBitmapOnce) {
  for (const char* name : {"truncated", "corrupt", "huge_length", "short_stream", "huge_header"}) {
    const std::vector<uint8_t> data = ReadSkinFixture(std::string("skins/") + name + ".skinbmp");
    ASSERT_FALSE(data.empty()) << name;
    TBitmap32 direct(1, 1);
    EXPECT_THROW(DecompressToBitmap(data, direct), EGraphicError) << name;
    EXPECT_EQ(direct.Width(), 1) << name;  // unchanged

    TQuorSkinItem item;
    item.BmpData.DataStream = data;
    EXPECT_TRUE(item.GetBmp()->Empty()) << name;
    EXPECT_EQ(item.BmpStatus(), fbsValid) << name;
    EXPECT_TRUE(item.GetBmp()->Empty()) << name;
    EXPECT_EQ(item.DecodeCount(), 1) << name;
  }
  // Fewer than four bytes cannot even hold the length.
  TBitmap32 bmp;
  const uint8_t three[] = {1, 2, 3};
  EXPECT_THROW(DecompressToBitmap(three, 3, bmp), EGraphicError);
}

TEST(SkinBmpData, NoDataLeavesTheBitmapEmpty) {
  TQuorSkinItem item;
  EXPECT_TRUE(item.GetBmp()->Empty());
  EXPECT_EQ(item.DecodeCount(), 0);
  EXPECT_EQ(item.BmpData.Size(), 0);
}

TEST(SkinSvgData, IdIsMd5OfTheLinesEndedByCrLf) {
  TSkinSvgData data;
  data.AddSvg("<svg/>");
  EXPECT_EQ(data.ID, "76257B2FC6BEB40F21A8D034078A4747");
  EXPECT_EQ(data.Text(), "<svg/>\r\n");
  EXPECT_EQ(GetSvgId("<svg/>\r\n"), data.ID);
  data.Clear();
  EXPECT_EQ(data.ID, "");
}

TEST(SkinSvgData, StoredTextSplitsIntoWholeDocuments) {
  const std::vector<uint8_t> stored = ReadSkinFixture("skins/two_docs.svgcontent");
  TSkinSvgData data;
  data.ID = "STALE";
  data.LoadContent(stored.data(), stored.size());
  ASSERT_EQ(data.SvgCount(), 2);
  EXPECT_EQ(data.GetSvgs(0).substr(0, 4), "<svg");
  EXPECT_EQ(data.GetSvgs(0).substr(data.GetSvgs(0).size() - 6), "</svg>");
  EXPECT_EQ(data.GetSvgs(1).substr(data.GetSvgs(1).size() - 6), "</svg>");  // the stray "x" is dropped
  EXPECT_EQ(data.GetSvgs(2), "");
  // The id is that of the text read, not whatever was stored beside it.
  EXPECT_EQ(data.ID, GetSvgId(data.Text()));

  // Writing and reading again gives the same text and documents.
  const std::vector<uint8_t> again = data.SaveContent();
  TSkinSvgData copy;
  copy.LoadContent(again.data(), again.size());
  EXPECT_EQ(copy.Text(), data.Text());
  EXPECT_EQ(copy.SvgCount(), 2);
}

TEST(SkinSvgData, ReadsByteOrderMarksAndRefusesCorruptData) {
  const std::vector<uint8_t> utf16 = ReadSkinFixture("skins/utf16.svgcontent");
  TSkinSvgData data;
  data.LoadContent(utf16.data(), utf16.size());
  ASSERT_EQ(data.SvgCount(), 1);
  EXPECT_NE(data.GetSvgs(0).find("Grüße"), std::string::npos);

  const uint8_t junk[] = {0x78, 0x9C, 1, 2, 3, 4, 5};
  EXPECT_THROW(data.LoadContent(junk, sizeof junk), EGraphicError);
  EXPECT_EQ(data.SvgCount(), 1);  // unchanged
}

// A few hundred stored bytes that expand to a great many lines or documents
// are refused before the lines are made (each line costs far more to keep
// than the one or two bytes it took in the text).
TEST(SkinSvgData, TextsPastTheLineOrDocumentLimitAreRefused) {
  struct Case {
    const char* file;
    const char* reason;
  } cases[] = {
      {"skins/svg_empty_lines.svgcontent", "262145 lines are above the limit of 262144"},
      {"skins/svg_many_documents.svgcontent", "1025 documents are above the limit of 1024"},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> stored = ReadSkinFixture(c.file);
    ASSERT_FALSE(stored.empty()) << c.file;
    TSkinSvgData data;
    data.AddSvg(SvgDoc(1, 1, ""));
    try {
      data.LoadContent(stored.data(), stored.size());
      ADD_FAILURE() << c.file << " was read";
    } catch (const EGraphicError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.file << ": " << e.what();
    }
    EXPECT_EQ(data.SvgCount(), 1) << c.file;  // unchanged
  }
  const std::vector<uint8_t> stored = ReadSkinFixture("skins/svg_empty_lines.svgcontent");
  TStringLines lines{"kept"};
  EXPECT_THROW(LoadStringsZip(stored.data(), stored.size(), lines), EGraphicError);
  EXPECT_EQ(lines, TStringLines{"kept"});
  // Right at the limit, CR LF ending each line once, the text is read.
  const std::string text = JoinLines(TStringLines(kMaxSkinSvgLines, ""));
  const std::vector<uint8_t> atLimit = ZCompress(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  LoadStringsZip(atLimit.data(), atLimit.size(), lines);
  EXPECT_EQ(lines.size(), kMaxSkinSvgLines);
}

TEST(SkinSvgData, LinesSplitAtEveryLineEnd) {
  EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (TStringLines{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitLines("a\r\n"), (TStringLines{"a"}));
  EXPECT_EQ(JoinLines({"a", ""}), "a\r\n\r\n");
}

}  // namespace
