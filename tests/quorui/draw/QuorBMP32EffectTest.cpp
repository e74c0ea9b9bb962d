#include "quorui/draw/QuorBMP32Effect.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ScreenshotFile.h"
#include "platform/gfx/ImageFiles.h"

namespace {

using QuorBMP32Effect::EffectMetrics;
using QuorBMP32Effect::EffectOf;
using QuorBMP32Effect::kEffectCount;
using QuorBMP32Effect::MulDiv;
using QuorBMP32Effect::TEffectMetrics;

constexpr uint8_t kOld = 0x11;
constexpr uint8_t kNew = 0xEE;

// A picture whose pixel (x, y) names itself: red x, green y, blue the picture.
TBitmap32 Picture(int w, int h, uint8_t which) {
  TBitmap32 bmp(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bmp.SetPixel(x, y, Color32(uint8_t(x * 2), uint8_t(y * 4), which, 255));
  bmp.CombineMode = cmMerge;
  bmp.DrawMode = dmBlend;
  return bmp;
}

// One frame of effect e at progress p over the old picture.
TBitmap32 Frame(TQuorEffect e, int p, int w = 96, int h = 48, int step = 4) {
  TBitmap32 display = Picture(w, h, kOld);
  TBitmap32 image = Picture(w, h, kNew);
  EffectOf(e)->Proc(display, image, display.BoundsRect(), step, p);
  return display;
}

bool SameAs(const TBitmap32& a, const TBitmap32& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
  return true;
}

// Which picture, and which of its pixels, landed at (x, y).
struct Origin {
  uint8_t picture;
  int x, y;
  bool operator==(const Origin&) const = default;
};
Origin At(const TBitmap32& bmp, int x, int y) {
  const TColor32 c = bmp.Pixel(x, y);
  return {BlueComponent(c), RedComponent(c) / 2, GreenComponent(c) / 4};
}

TQuorEffect EffectN(int n) {
  return static_cast<TQuorEffect>(n);
}

TEST(QuorBMP32Effect, TableNamesAndPairing) {
  EXPECT_EQ(EffectOf(TQuorEffect::FfeNone), nullptr);
  EXPECT_EQ(EffectOf(EffectN(27)), nullptr);
  EXPECT_EQ(EffectOf(TQuorEffect::FfeUnrollLeft)->Name, "Unroll from Left");
  // The Push values run the slide-in rows and the Slide values the push rows.
  EXPECT_EQ(EffectOf(TQuorEffect::FfePushLeft)->Name, "Slide in from Left");
  EXPECT_EQ(EffectOf(TQuorEffect::FfePushTop)->Name, "SlideinfromTop");
  EXPECT_EQ(EffectOf(TQuorEffect::FfeSlideLeft)->Name, "Push Left");
  EXPECT_EQ(EffectOf(TQuorEffect::FfeClockSweep)->Name, "ClockHandSweep");
  EXPECT_EQ(EffectOf(TQuorEffect::SpeckleAppearTop)->Name, "Speckle Appear From Top");
  for (int n = 1; n <= kEffectCount; ++n) EXPECT_NE(EffectOf(EffectN(n))->Proc, nullptr);
}

TEST(QuorBMP32Effect, MulDivAndMetrics) {
  struct Case {
    int a, b, c, expected;
  };
  for (Case k : {Case{5, 1, 2, 3}, Case{-5, 1, 2, -3}, Case{7, 1, 2, 4}, Case{96, 50, 100, 48},
                 Case{96, 4, 90, 4}, Case{1, 1, 0, -1}, Case{5, -1, 2, -3}})
    EXPECT_EQ(MulDiv(k.a, k.b, k.c), k.expected) << k.a << "*" << k.b << "/" << k.c;
  // The longer side leads; the shorter keeps the proportion.
  TEffectMetrics wide = EffectMetrics({0, 0, 96, 48}, 4, 25);
  EXPECT_EQ(wide.X, 24);
  EXPECT_EQ(wide.Y, 12);
  EXPECT_EQ(wide.S, 4);
  TEffectMetrics tall = EffectMetrics({0, 0, 30, 90}, 9, 50);
  EXPECT_EQ(tall.Y, 45);
  EXPECT_EQ(tall.X, 15);
  EXPECT_EQ(tall.S, 9);
}

TEST(QuorBMP32Effect, EndsOnTheNewPictureAndStartsOnTheOld) {
  const TBitmap32 oldPic = Picture(96, 48, kOld);
  const TBitmap32 newPic = Picture(96, 48, kNew);
  for (int n = 1; n <= kEffectCount; ++n) {
    const TQuorEffect e = EffectN(n);
    SCOPED_TRACE(std::string(EffectOf(e)->Name));
    // The triangles of the shred never tile the whole picture.
    if (e != TQuorEffect::FfeTriangleShred) {
      EXPECT_TRUE(SameAs(Frame(e, 100), newPic));
    }
    // The speckle fringe runs ahead of the band from the very start.
    if (n < int(TQuorEffect::SpeckleAppearRight)) {
      EXPECT_TRUE(SameAs(Frame(e, 0), oldPic));
    }
  }
  // Odd sizes end on the whole new picture too.
  for (TQuorEffect e :
       {TQuorEffect::FfeRectRotational, TQuorEffect::FfeClockSweep, TQuorEffect::FfePivotTopLeft}) {
    SCOPED_TRACE(std::string(EffectOf(e)->Name));
    EXPECT_TRUE(SameAs(Frame(e, 100, 37, 21), Picture(37, 21, kNew)));
  }
}

TEST(QuorBMP32Effect, HalfwaySlideInAndPush) {
  // Slide in from Left: the new picture's right half enters on the left;
  // Push Left: the old picture's right half is pushed to the left.
  struct Case {
    TQuorEffect effect;
    Origin left, right;  // what lands at (0, 5) and at (48, 5)
  };
  const std::vector<Case> cases = {
      {TQuorEffect::FfePushLeft, {kNew, 48, 5}, {kOld, 48, 5}},
      {TQuorEffect::FfeSlideLeft, {kOld, 48, 5}, {kNew, 0, 5}},
      {TQuorEffect::FfePushRight, {kNew, 0, 5}, {kOld, 48, 5}},
      {TQuorEffect::FfeSlideRight, {kNew, 48, 5}, {kOld, 0, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(EffectOf(c.effect)->Name));
    const TBitmap32 f = Frame(c.effect, 50);
    EXPECT_EQ(At(f, 0, 5), c.left);
    EXPECT_EQ(At(f, 48, 5), c.right);
    // Each half moves as one piece.
    EXPECT_EQ(At(f, 47, 5).picture, c.left.picture);
    EXPECT_EQ(At(f, 95, 5).picture, c.right.picture);
    EXPECT_EQ(At(f, 47, 5).x - At(f, 0, 5).x, 47);
  }
  // Vertically, the same at 50: Slide in from Top puts the new bottom half on top.
  const TBitmap32 top = Frame(TQuorEffect::FfePushTop, 50);
  EXPECT_EQ(At(top, 3, 0), (Origin{kNew, 3, 24}));
  EXPECT_EQ(At(top, 3, 24), (Origin{kOld, 3, 24}));
  const TBitmap32 up = Frame(TQuorEffect::FfeSlideTop, 50);
  EXPECT_EQ(At(up, 3, 0), (Origin{kOld, 3, 24}));
  EXPECT_EQ(At(up, 3, 24), (Origin{kNew, 3, 0}));
}

TEST(QuorBMP32Effect, RandomSquaresOnlyGrow) {
  const TBitmap32 p30 = Frame(TQuorEffect::FfeRandomSquares, 30);
  const TBitmap32 again = Frame(TQuorEffect::FfeRandomSquares, 30);
  const TBitmap32 p60 = Frame(TQuorEffect::FfeRandomSquares, 60);
  int shown30 = 0, shown60 = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 96; ++x) {
      const bool at30 = At(p30, x, y).picture == kNew;
      const bool at60 = At(p60, x, y).picture == kNew;
      shown30 += at30;
      shown60 += at60;
      EXPECT_TRUE(!at30 || at60) << x << "," << y;
    }
  EXPECT_TRUE(SameAs(p30, again));  // the same squares every frame
  EXPECT_GT(shown30, 0);
  EXPECT_GT(shown60, shown30);
  EXPECT_LT(shown60, 96 * 48);
}

TEST(QuorBMP32Effect, FadeBlendsByProgress) {
  const TBitmap32 half = Frame(TQuorEffect::FfeFade, 50);
  const TColor32 c = half.Pixel(10, 10);
  EXPECT_NEAR(BlueComponent(c), (kOld + kNew) / 2, 2);
  // The new picture's own master alpha is left as it was.
  TBitmap32 display = Picture(8, 8, kOld), image = Picture(8, 8, kNew);
  image.MasterAlpha = 77;
  EffectOf(TQuorEffect::FfeFade)->Proc(display, image, display.BoundsRect(), 4, 30);
  EXPECT_EQ(image.MasterAlpha, 77);
}

TEST(QuorBMP32Effect, TinyAndEmptyRectanglesRunSafely) {
  // 10 x 4 gives a grid of 0 (10 * 4 < 45); the grid kinds use 1 instead.
  for (int n = 1; n <= kEffectCount; ++n)
    for (int p = -10; p <= 110; p += 10) {
      SCOPED_TRACE(std::string(EffectOf(EffectN(n))->Name) + " at " + std::to_string(p));
      const TBitmap32 f = Frame(EffectN(n), p, 10, 4);
      if (p >= 100 && n != int(TQuorEffect::FfeTriangleShred)) {
        EXPECT_TRUE(SameAs(f, Picture(10, 4, kNew)));
      }
      TBitmap32 empty;
      TBitmap32 image = Picture(3, 3, kNew);
      EffectOf(EffectN(n))->Proc(empty, image, empty.BoundsRect(), 4, p);
      TBitmap32 display = Picture(3, 3, kOld);
      EffectOf(EffectN(n))->Proc(display, image, {0, 0, 0, 0}, 4, p);
    }
}

TEST(QuorBMP32Effect, ContactSheet) {
  // Every effect at 25, 50 and 75 on one sheet, for a person to look at.
  constexpr int w = 96, h = 48, gap = 4;
  const int progress[] = {25, 50, 75};
  TBitmap32 sheet(3 * (w + gap) + gap, kEffectCount * (h + gap) + gap);
  sheet.Clear(0xFF303030);
  TBitmap32 oldPic(w, h), newPic(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      oldPic.SetPixel(x, y, Color32(uint8_t(40 + x * 2), uint8_t(60 + y * 3), 200, 255));
      newPic.SetPixel(x, y, Color32(240, uint8_t(200 - x * 2), uint8_t(y * 5), 255));
    }
  newPic.DrawMode = dmBlend;
  newPic.CombineMode = cmMerge;
  for (int n = 1; n <= kEffectCount; ++n)
    for (int i = 0; i < 3; ++i) {
      TBitmap32 display = oldPic;
      TBitmap32 image = newPic;
      EffectOf(EffectN(n))->Proc(display, image, display.BoundsRect(), 4, progress[i]);
      sheet.CopyRect(gap + i * (w + gap), gap + (n - 1) * (h + gap), display, display.BoundsRect());
    }
  const std::filesystem::path dir = std::filesystem::path(SLUMBRA_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "effects-contact-sheet.png").string();
  WriteScreenshotFile(sheet, path);
  EXPECT_TRUE(std::filesystem::file_size(path) > 1000);
}

}  // namespace
