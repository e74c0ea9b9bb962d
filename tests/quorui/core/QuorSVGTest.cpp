#include "quorui/core/QuorSVG.h"

#include <gtest/gtest.h>

#include "SkinTestUtil.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorSkinManager.h"

namespace {

const std::string kTwoRects = SvgDoc(20, 10,
                                     "<rect id=\"a\" width=\"10\" height=\"10\" fill=\"#FF0000\"/>"
                                     "<rect id=\"b\" x=\"10\" width=\"10\" height=\"10\" fill=\"#0000FF\"/>");

TEST(QuorSVG, PictureSizeFromWidthThenDocumentThenFallback) {
  struct Case {
    std::string text;
    int width, height;
    double factor;
    int wantW, wantH;
  } cases[] = {
      {kTwoRects, 0, 0, 1, 20, 10},                                        // the document's own size
      {kTwoRects, 40, 20, 1, 40, 20},                                      // the set size
      {kTwoRects, 40, 20, 1.5, 60, 30},                                    // scaled like a file load
      {"<svg xmlns=\"http://www.w3.org/2000/svg\"/>", 0, 0, 2, 128, 128},  // no size: the fallback
  };
  for (const Case& c : cases) {
    TQuorSVG svg;
    svg.SetDFactor(c.factor);
    svg.SetWidth(c.width);
    svg.SetHeight(c.height);
    svg.LoadFromXml(c.text);
    EXPECT_EQ(svg.SvgBmp().Width(), c.wantW) << c.width << " at " << c.factor;
    EXPECT_EQ(svg.SvgBmp().Height(), c.wantH) << c.width << " at " << c.factor;
  }
  TQuorSVG svg;
  svg.LoadFromXml(kTwoRects);
  EXPECT_EQ(svg.SrcWidth(), 20);
  EXPECT_EQ(svg.ID(), GetSvgId(kTwoRects));
  EXPECT_EQ(svg.SourceXml(), kTwoRects);
}

TEST(QuorSVG, BadTextRaisesNothingAndKeepsThePicture) {
  TQuorSVG svg;
  svg.LoadFromXml("<svg><rect");
  EXPECT_FALSE(svg.IsValid());
  EXPECT_EQ(svg.ID(), "");
  svg.LoadFromXml(kTwoRects);
  ASSERT_TRUE(svg.IsValid());
  svg.LoadFromXml("garbage");
  EXPECT_TRUE(svg.IsValid());
  EXPECT_FALSE(svg.HasDocument());
  svg.LoadFromFile("/nonexistent/file.svg");
  EXPECT_TRUE(svg.IsValid());
}

// Documents that take librsvg gigabytes or minutes, through the loading path
// skins and image files take: each is refused with the limit named and draws
// nothing into the picture it is drawn on.
TEST(QuorSVG, CostlyDocumentsAreRefusedAndDrawNothing) {
  struct Case {
    const char* file;
    int size;  // of the picture drawn after the load
    const char* reason;
  } cases[] = {
      {"svg/entity_many_uses.svg", 64, "than the limit of 262144 bytes"},
      {"svg/entity_nested.svg", 64, "beyond the limit of 262144 bytes"},
      {"svg/text_long.svg", 64, "above the limit of 512"},
      {"svg/turbulence_octaves.svg", 64, "above the limit of 10"},
      // Loaded at its own size of 8192 x 8192; drawn small it would be fine.
      {"svg/blur_canvas.svg", 8192, "8192 x 8192 is above the limit of 16777216 pixels"},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> bytes = ReadSkinFixture(c.file);
    ASSERT_FALSE(bytes.empty()) << c.file;
    TQuorSVG svg;
    svg.LoadFromXml(std::string(bytes.begin(), bytes.end()));
    EXPECT_FALSE(svg.IsValid()) << c.file;
    EXPECT_NE(svg.LastError().find(c.reason), std::string::npos) << c.file << ": " << svg.LastError();
    TBitmap32 target(64, 64);
    target.Clear(0xFF102030);
    svg.DrawTo(target, 0, 0, c.size, c.size);
    EXPECT_EQ(target.Pixel(32, 32), 0xFF102030u) << c.file;
  }
  TQuorSVG svg;
  svg.LoadFromXml(kTwoRects);
  EXPECT_TRUE(svg.IsValid());
  EXPECT_EQ(svg.LastError(), "");
}

// A skin item whose sizes make a strip past the pixel limit is refused
// before the strip is made.
TEST(QuorSVG, SkinItemStripPastThePixelLimitIsNotMade) {
  TQuorSkinItem item;
  item.SvgData.AddSvg(SvgDoc(4, 4, ""));
  item.SvgData.AddSvg(SvgDoc(4, 4, ""));
  item.DefWidth = 4000;  // a 4000 x 8000 strip: within the bitmap's limit, past the SVG one
  item.DefHeight = 8000;
  TQuorSVG svg;
  svg.LoadFromSkinItem(item);
  EXPECT_FALSE(svg.IsValid());
  EXPECT_EQ(svg.RenderCount(), 0);
  EXPECT_NE(svg.LastError().find("above the limit of 16777216 pixels"), std::string::npos) << svg.LastError();
}

TEST(QuorSVG, SettersReloadAndReportChanges) {
  TQuorSVG svg;
  int changes = 0;
  svg.OnChange = [&](TQuorSVG*) { ++changes; };
  svg.SetSvgText(kTwoRects);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(svg.SvgBmp().Pixel(15, 5), 0xFF0000FFu);
  const int renders = svg.RenderCount();
  svg.SetGroupID("a");
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(svg.RenderCount(), renders + 1);
  EXPECT_EQ(svg.SvgBmp().Pixel(5, 5), 0xFFFF0000u);
  EXPECT_EQ(svg.SvgBmp().Pixel(15, 5), 0u);
  svg.SetGroupID("a");  // the same value does nothing
  svg.SetAspectRatio(arXMidYMid);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(svg.RenderCount(), renders + 1);
}

TEST(QuorSVG, DrawToRendersAtTheGivenSize) {
  TQuorSVG svg;
  TBitmap32 dst(30, 30);
  svg.DrawTo(dst, 0, 0, 10, 10);  // no document: nothing
  EXPECT_EQ(svg.RenderCount(), 0);
  svg.LoadFromXml(kTwoRects);
  svg.SetAspectRatio(arNone);
  svg.DrawTo(dst, TRect(5, 5, 25, 25));
  EXPECT_EQ(dst.Pixel(6, 24), 0xFFFF0000u);
  EXPECT_EQ(dst.Pixel(24, 6), 0xFF0000FFu);
  EXPECT_EQ(dst.Pixel(4, 4), 0u);
  const int renders = svg.RenderCount();
  svg.DrawTo(dst, 0, 0, 0, 5);
  EXPECT_EQ(svg.RenderCount(), renders);
}

TEST(QuorSVG, SkinSetGraphShowsSvgItems) {
  TQuorSkinManager mgr;  // the default, found without a form
  TQuorSkinItem* plain = mgr.Skins()->Add();
  plain->SetBmp(TBitmap32(4, 4));
  TQuorSkinItem* vector = mgr.Skins()->Add();
  vector->DefWidth = 10;
  vector->DefHeight = 10;
  vector->StateCount = 2;
  vector->SvgData.AddSvg(kTwoRects);

  TQuorSVG svg;
  int changes = 0;
  svg.OnChange = [&](TQuorSVG*) { ++changes; };
  svg.SkinSet()->SetGraph(0);  // no SVG text: nothing
  EXPECT_EQ(changes, 0);
  svg.SkinSet()->SetGraph(7);  // no such item: nothing, and no error
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(svg.IsValid());
  svg.SkinSet()->SetGraph(1);
  EXPECT_EQ(changes, 1);
  ASSERT_EQ(svg.SvgBmp().Width(), 20);
  EXPECT_EQ(svg.ID(), vector->SvgData.ID);
  svg.SkinSet()->SetGraph(-1);
  EXPECT_EQ(changes, 2);
  EXPECT_FALSE(svg.IsValid());
}

// The renderer plays no animation, so none is reported and nothing samples.
TEST(QuorSVG, AnimatedDocumentsAreDrawnStill) {
  TQuorSVG svg;
  int frames = 0;
  svg.OnAniPaint = [&](TQuorSVG*) { ++frames; };
  svg.LoadFromXml(
      SvgDoc(10, 10,
             "<rect width=\"10\" height=\"10\" fill=\"#00FF00\">"
             "<animate attributeName=\"x\" from=\"0\" to=\"10\" dur=\"1s\" repeatCount=\"indefinite\"/>"
             "</rect>"));
  EXPECT_TRUE(svg.IsValid());
  EXPECT_EQ(svg.SvgBmp().Pixel(5, 5), 0xFF00FF00u);
  EXPECT_FALSE(svg.HasAnimations());
  EXPECT_FALSE(svg.IsAnimate());
  EXPECT_EQ(svg.FPS(), 0);
  EXPECT_EQ(frames, 0);
}

TEST(QuorSVG, StoredTextIsLoadedAfterReading) {
  TQuorSVG source;
  source.SetSvgText(kTwoRects);
  const std::vector<uint8_t> stored = source.SaveSvgContent();
  TQuorSVG copy;
  copy.LoadSvgContent(stored.data(), stored.size());
  EXPECT_FALSE(copy.IsValid());
  copy.Loaded();
  EXPECT_TRUE(copy.IsValid());
  EXPECT_EQ(copy.GetSvg(), source.GetSvg());
}

}  // namespace
