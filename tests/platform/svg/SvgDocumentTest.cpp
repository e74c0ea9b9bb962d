#include "platform/svg/SvgDocument.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(SLUMBRA_FIXTURES) + "/svg/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Doc(const std::string& size, const std::string& body) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + size + ">" + body + "</svg>";
}

TEST(SvgDocument, BadTextGivesNoDocumentAndAReason) {
  for (const char* text : {"", "<svg><rect width=", "not xml at all", "<html/>"}) {
    std::string error;
    EXPECT_EQ(SvgDocument::Parse(text, &error), nullptr) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(SvgDocument, IntrinsicSizeFromSizeThenViewBox) {
  struct Case {
    const char* attrs;
    double w, h;
  } cases[] = {
      {"width=\"30\" height=\"12\"", 30, 12},
      {"viewBox=\"0 0 56 14\"", 56, 14},
      {"width=\"20\" height=\"10\" viewBox=\"0 0 200 100\"", 20, 10},
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    auto doc = SvgDocument::Parse(Doc(c.attrs, ""));
    ASSERT_NE(doc, nullptr) << c.attrs;
    EXPECT_DOUBLE_EQ(doc->IntrinsicSize().Width, c.w) << c.attrs;
    EXPECT_DOUBLE_EQ(doc->IntrinsicSize().Height, c.h) << c.attrs;
  }
}

// librsvg works in premultiplied pixels; what comes out is straight alpha.
TEST(SvgDocument, TranslucentFillComesOutStraight) {
  auto doc = SvgDocument::Parse(Doc(
      "width=\"4\" height=\"4\"", "<rect width=\"4\" height=\"4\" fill=\"#3080F0\" fill-opacity=\"0.5\"/>"));
  TBitmap32 bmp;
  ASSERT_TRUE(doc->Render(bmp, 4, 4));
  const TColor32 c = bmp.Pixel(1, 1);
  EXPECT_NEAR(AlphaComponent(c), 128, 1);
  EXPECT_NEAR(RedComponent(c), 0x30, 1);
  EXPECT_NEAR(GreenComponent(c), 0x80, 1);
  EXPECT_NEAR(BlueComponent(c), 0xF0, 1);
}

// A 20 x 10 box (red left half, blue right half) into a 40 x 40 picture.
TEST(SvgDocument, AlignmentPlacesTheBox) {
  auto doc = SvgDocument::Parse(Doc("viewBox=\"0 0 20 10\"",
                                    "<rect width=\"10\" height=\"10\" fill=\"#FF0000\"/>"
                                    "<rect x=\"10\" width=\"10\" height=\"10\" fill=\"#0000FF\"/>"));
  struct Case {
    SvgAlignment align;
    int redY;    // a row inside the red half
    int emptyY;  // a row left transparent (-1: none)
  } cases[] = {
      {SvgAlignment::XMidYMin, 5, 30},
      {SvgAlignment::XMidYMid, 15, 5},
      {SvgAlignment::XMidYMax, 35, 5},
      {SvgAlignment::None, 35, -1},  // stretched over all 40 rows
  };
  for (const Case& c : cases) {
    TBitmap32 bmp;
    ASSERT_TRUE(doc->Render(bmp, 40, 40, c.align));
    EXPECT_EQ(bmp.Pixel(5, c.redY), 0xFFFF0000u) << int(c.align);
    EXPECT_EQ(bmp.Pixel(35, c.redY), 0xFF0000FFu) << int(c.align);
    if (c.emptyY >= 0) {
      EXPECT_EQ(bmp.Pixel(5, c.emptyY), 0u) << int(c.align);
    }
  }
  // Without the automatic view box the document keeps its own size.
  TBitmap32 bmp;
  ASSERT_TRUE(doc->Render(bmp, 40, 40, SvgAlignment::XMidYMid, false));
  EXPECT_EQ(bmp.Pixel(15, 5), 0xFF0000FFu);
  EXPECT_EQ(bmp.Pixel(25, 5), 0u);
}

TEST(SvgDocument, OneElementByIdStaysInPlace) {
  auto doc = SvgDocument::Parse(Doc("width=\"20\" height=\"10\"",
                                    "<rect id=\"a\" width=\"10\" height=\"10\" fill=\"#FF0000\"/>"
                                    "<rect id=\"b\" x=\"10\" width=\"10\" height=\"10\" fill=\"#0000FF\"/>"));
  EXPECT_TRUE(doc->HasElement("b"));
  EXPECT_FALSE(doc->HasElement("c"));
  TBitmap32 bmp;
  ASSERT_TRUE(doc->Render(bmp, 20, 10, SvgAlignment::XMidYMid, true, "b"));
  EXPECT_EQ(bmp.Pixel(5, 5), 0u);
  EXPECT_EQ(bmp.Pixel(15, 5), 0xFF0000FFu);
  EXPECT_FALSE(doc->Render(bmp, 20, 10, SvgAlignment::XMidYMid, true, "c"));
  EXPECT_TRUE(bmp.Empty());
}

TEST(SvgDocument, RefusedSizesGiveNoPicture) {
  auto doc = SvgDocument::Parse(Doc("width=\"4\" height=\"4\"", ""));
  TBitmap32 bmp(3, 3);
  for (auto [w, h] : {std::pair{0, 4}, {4, -1}, {TBitmap32::kMaxDimension + 1, 1}}) {
    EXPECT_FALSE(doc->Render(bmp, w, h));
    EXPECT_TRUE(bmp.Empty());
  }
}

// External files are never read: a reference to one draws nothing.
TEST(SvgDocument, ExternalReferencesAreNotFollowed) {
  auto doc = SvgDocument::Parse(Doc("width=\"4\" height=\"4\"",
                                    "<image href=\"file:///etc/hostname\" width=\"4\" height=\"4\"/>"
                                    "<use href=\"/etc/passwd#x\"/>"));
  ASSERT_NE(doc, nullptr);
  TBitmap32 bmp;
  doc->Render(bmp, 4, 4);
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x) EXPECT_EQ(bmp.Pixel(x, y), 0u);
}

// Each of these takes librsvg gigabytes or minutes; they are refused from
// their text, before librsvg parses them, with the limit named.
TEST(SvgDocument, CostlyTextsAreRefusedBeforeParsing) {
  struct Case {
    const char* file;
    const char* reason;
  } cases[] = {
      {"entity_many_uses.svg", "entities add more to the text than the limit of 262144 bytes"},
      {"entity_nested.svg", "expands beyond the limit of 262144 bytes"},
      {"entity_parameter.svg", "parameter entities are not read"},
      {"entity_self.svg", "refers to itself"},
      {"text_long.svg", "characters of text are above the limit of 512"},
      {"text_in_entity.svg", "2560 characters of text are above the limit of 512"},
      {"turbulence_octaves.svg", "feTurbulence with 1000000 octaves is above the limit of 10"},
      {"filter_chain.svg", "33 filter primitives are above the limit of 32"},
      {"encoding_utf7.svg", "the encoding \"utf-7\" is not read"},
  };
  for (const Case& c : cases) {
    const std::string text = Fixture(c.file);
    ASSERT_FALSE(text.empty()) << c.file;
    std::string error;
    EXPECT_EQ(SvgDocument::Parse(text, &error), nullptr) << c.file;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.file << ": " << error;
  }
  std::string error;
  EXPECT_EQ(SvgDocument::Parse(std::string(kMaxSvgBytes + 1, ' '), &error), nullptr);
  EXPECT_NE(error.find("above the limit of 4194304"), std::string::npos) << error;
}

// Entities as drawing programs write them still work, replaced where used.
TEST(SvgDocument, SmallEntitiesAreReplaced) {
  auto doc = SvgDocument::Parse(Fixture("entity_names.svg"));
  ASSERT_NE(doc, nullptr);
  TBitmap32 bmp;
  ASSERT_TRUE(doc->Render(bmp, 8, 8));
  EXPECT_EQ(bmp.Pixel(4, 4), 0xFFFF0000u);
}

TEST(SvgDocument, PicturesPastThePixelLimitsAreRefused) {
  struct Case {
    const char* file;
    int width, height;
    const char* reason;  // nullptr: drawn
  } cases[] = {
      {"circle.svg", 4097, 4096, "a picture of 4097 x 4096 is above the limit of 16777216 pixels"},
      {"blur_canvas.svg", 8192, 8192, "a picture of 8192 x 8192 is above the limit of 16777216 pixels"},
      {"blur_canvas.svg", 2048, 1025, "with filters is above the limit of 2097152 pixels"},
      // Its filter works at the document's 8192 x 8192 whatever the picture's size.
      {"blur_canvas.svg", 64, 64,
       "a document of 8192 x 8192 with filters is above the limit of 2097152 pixels"},
      {"turbulence.svg", 1024, 1024, "with 8 turbulence octaves is above the limit of 4194304 pixel octaves"},
      {"turbulence.svg", 64, 64, nullptr},
  };
  for (const Case& c : cases) {
    auto doc = SvgDocument::Parse(Fixture(c.file));
    ASSERT_NE(doc, nullptr) << c.file;
    TBitmap32 bmp(2, 2);
    const bool drawn = doc->Render(bmp, c.width, c.height);
    EXPECT_EQ(drawn, c.reason == nullptr) << c.file << " " << c.width;
    if (c.reason) {
      EXPECT_TRUE(bmp.Empty()) << c.file;
      EXPECT_NE(doc->LastError().find(c.reason), std::string::npos) << c.file << ": " << doc->LastError();
    } else {
      EXPECT_EQ(bmp.Width(), c.width) << c.file;
      EXPECT_TRUE(doc->LastError().empty()) << doc->LastError();
    }
  }
}

struct RenderTimeLimit {
  explicit RenderTimeLimit(std::chrono::milliseconds limit) : old(SvgDocument::RenderTimeLimit()) {
    SvgDocument::SetRenderTimeLimit(limit);
  }
  ~RenderTimeLimit() { SvgDocument::SetRenderTimeLimit(old); }
  std::chrono::milliseconds old;
};

// A render that keeps its caller past the limit is given up: the caller gets
// no picture at once, the document draws nothing from then on (its late
// render may still be using it), and other documents still draw.
TEST(SvgDocument, RenderPastTheTimeLimitIsGivenUp) {
  // Within every limit but slow to draw (a folder of its own keeps it out of the fuzz seeds).
  auto slow = SvgDocument::Parse(Fixture("slow/nested_groups.svg"));
  ASSERT_NE(slow, nullptr);
  TBitmap32 bmp;
  {
    // No render takes no time: this one is given up for sure.
    RenderTimeLimit none(std::chrono::milliseconds(0));
    EXPECT_FALSE(slow->Render(bmp, 64, 64));
    EXPECT_TRUE(bmp.Empty());
    EXPECT_NE(slow->LastError().find("ran past the limit of 0 ms"), std::string::npos) << slow->LastError();
  }
  EXPECT_FALSE(slow->Render(bmp, 64, 64));
  EXPECT_NE(slow->LastError().find("an earlier render of this document ran past"), std::string::npos)
      << slow->LastError();
  auto other = SvgDocument::Parse(Fixture("circle.svg"));
  ASSERT_TRUE(other->Render(bmp, 10, 10));
  EXPECT_EQ(AlphaComponent(bmp.Pixel(5, 5)), 128);
}

}  // namespace
