/*
 * Checks the image control from loading to painting, with small files written to a temporary
 * directory and pictures built in memory. The GIF tests follow a file into a strip of cells, then
 * step through it by calling AnimationTick directly; one test at the end lets the real timer drive
 * the frames through the main loop. The others cover files that fail to load, SVG rendering per
 * size, and how a skin item is placed and takes precedence over the picture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ControlTestUtil.h"
#include "GifFiles.h"
#include "platform/gfx/ImageFiles.h"
#include "platform/runtime/LoopHelpers.h"
#include "quorui/controls/QuorImage.h"
#include "quorui/motion/QuorTimer.h"

namespace {

namespace fs = std::filesystem;

// The directory is named after the process, so two of these alive at once in one process would
// share it, and the first destroyed would delete the other's files. The tests declare it before
// the image, so it outlives the image.
struct TempDir {
  fs::path dir = fs::temp_directory_path() / ("quor_image_" + std::to_string(::getpid()));
  TempDir() { fs::create_directories(dir); }
  ~TempDir() { fs::remove_all(dir); }
  std::string Write(const std::string& name, const std::string& bytes) {
    const fs::path p = dir / name;
    // The stream is a temporary, closed at the end of this statement, so the bytes are written out
    // before the caller gets the path.
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
};

// Three 2 x 2 frames, delays 10, 20 and 30 hundredths. Index 0 is black, 1
// red, 2 green, 3 the transparent one; frame k is filled with colour k + 1
// except its top-left pixel, which is black, and frame 1's bottom-right
// pixel, which is transparent.
std::string ThreeFrameGif() {
  GifLayout g;
  g.width = g.height = 2;
  g.globalPalette = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  g.loopCount = 0;
  for (int k = 0; k < 3; ++k) {
    GifFrameLayout f;
    f.width = f.height = 2;
    f.withControl = true;
    f.delay = 10 * (k + 1);
    f.disposal = 1;
    // Only the first frame declares index 3 transparent. In the last frame the same index is an
    // ordinary colour and shows as blue.
    f.transparentIndex = k == 0 ? 3 : -1;
    const uint8_t c = uint8_t(k == 2 ? 3 : k + 1);
    // Row by row from the top left, the frames come out as {0, 1, 1, 3}, {0, 2, 2, 2} and {0, 3,
    // 3, 3}.
    f.pixels = {0, c, c, uint8_t(k == 0 ? 3 : c)};
    g.frames.push_back(f);
  }
  return EncodeGif(g);
}

}  // namespace

TEST(Image, GifCellsHoldTheFramesInOrderWithTheirTransparency) {
  TempDir tmp;
  TQuorImage img(nullptr);
  img.Loaded();
  int changes = 0;
  img.OnChange = [&](TObject*) { ++changes; };
  img.SetAutoFit(true);
  img.SetGraphicFile(tmp.Write("three.gif", ThreeFrameGif()));
  ASSERT_EQ(img.FrameCount(), 3);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(img.Picture().Width(), 6);
  EXPECT_EQ(img.Width(), 2) << "AutoFit takes one frame";
  // GIF delays are in hundredths of a second and Delays is in milliseconds, so 10 reads back as
  // 100.
  EXPECT_EQ(img.Delays(), (std::vector<int>{100, 200, 300}));
  const TBitmap32& p = img.Picture();
  // Cell k starts at column 2k, so columns 1, 3 and 5 are the top-right pixels of the three cells,
  // clear of the black top-left ones.
  EXPECT_EQ(p.Pixel(1, 0), 0xFFFF0000u) << "cell 0 is the first frame";
  EXPECT_EQ(p.Pixel(3, 0), 0xFF00FF00u);
  EXPECT_EQ(p.Pixel(5, 0), 0xFF0000FFu);
  EXPECT_EQ(p.Pixel(0, 0), 0xFF000000u) << "black stays black";
  EXPECT_EQ(p.Pixel(1, 1) >> 24, 0u) << "the GIF's transparent pixel";
}

TEST(Image, AnimationShowsEachFrameForItsOwnDelay) {
  TempDir tmp;
  TQuorImage img(nullptr);
  img.BeginLoading();
  img.SetGraphicFile(tmp.Write("three.gif", ThreeFrameGif()));
  img.SetGifAnimated(true);
  EXPECT_EQ(img.Timer(), nullptr) << "nothing before the control is loaded";
  img.Loaded();
  ASSERT_NE(img.Timer(), nullptr);
  EXPECT_TRUE(img.Timer()->Enabled());
  // The first entry is the state before any tick; three ticks then bring it round to frame 0. The
  // interval must change along with the frame, or a frame would last as long as its neighbour.
  std::vector<std::pair<int, uint32_t>> seen{{img.FrameIndex(), img.Timer()->Interval()}};
  int repaints = 0;
  img.OnNeedPaint = [&](TObject*) { ++repaints; };
  for (int i = 0; i < 3; ++i) {
    img.AnimationTick();
    seen.push_back({img.FrameIndex(), img.Timer()->Interval()});
  }
  EXPECT_EQ(seen, (std::vector<std::pair<int, uint32_t>>{{0, 100}, {1, 200}, {2, 300}, {0, 100}}));
  EXPECT_EQ(repaints, 3);
  // The cell painted is the frame shown.
  img.AnimationTick();
  TBitmap32 c(2, 2);
  img.DrawControlRect(c, TRect{0, 0, 2, 2}, 255);
  EXPECT_EQ(c.Pixel(1, 0), 0xFF00FF00u);
  // The fourth tick left the animation on frame 1, so red below shows that a stopped animation
  // paints frame 0 and not the frame it stopped at. The canvas is cleared first so the earlier
  // green cannot linger.
  img.SetGifAnimated(false);
  EXPECT_FALSE(img.Timer()->Enabled());
  c.Clear(0);
  img.DrawControlRect(c, TRect{0, 0, 2, 2}, 255);
  EXPECT_EQ(c.Pixel(1, 0), 0xFFFF0000u) << "a still picture shows the first frame";
}

// A strip set directly carries no delays of its own, so AniDelay decides the interval; zero and
// negative values give 100.
TEST(Image, FrameTimeWithoutDelays) {
  TBitmap32 strip(30, 10);
  strip.FrameCount = 3;
  struct Case {
    int aniDelay;
    uint32_t interval;
  } cases[] = {{300, 300}, {50, 50}, {0, 100}, {-5, 100}};
  for (const Case& c : cases) {
    TQuorImage img(nullptr);
    img.SetPicture(strip);
    img.SetAniDelay(c.aniDelay);
    img.Loaded();
    img.SetGifAnimated(true);
    ASSERT_NE(img.Timer(), nullptr);
    EXPECT_EQ(img.Timer()->Interval(), c.interval) << c.aniDelay;
  }
  TQuorImage single(nullptr);
  single.SetPicture(TBitmap32(10, 10));
  single.Loaded();
  single.SetGifAnimated(true);
  EXPECT_EQ(single.Timer(), nullptr) << "one frame starts no timer";
}

TEST(Image, BadFilesLeaveThePicture) {
  TempDir tmp;
  TQuorImage img(nullptr);
  img.Loaded();
  TBitmap32 red(4, 4);
  red.Clear(0xFFFF0000u);
  // The PNG bytes go into the string by iterators, which keeps the zero bytes that a C string
  // would end at.
  img.SetGraphicFile(tmp.Write("good.png", [&] {
    const std::vector<uint8_t> png = SavePngToMemory(red);
    return std::string(png.begin(), png.end());
  }()));
  ASSERT_EQ(img.Picture().Width(), 4);
  EXPECT_TRUE(img.LoadError().empty());
  for (const char* name : {"bad.png", "bad.gif", "bad.svg"}) {
    // The bytes open with the PNG signature and then break off into text, under three extensions.
    // Each failure must be reported through LoadError with the file's name, without an exception
    // and without losing the red picture.
    EXPECT_NO_THROW(img.SetGraphicFile(tmp.Write(name, "\x89PNG\r\n\x1a\n broken")));
    EXPECT_EQ(img.Picture().Width(), 4) << name;
    EXPECT_NE(img.LoadError().find(name), std::string::npos) << name;
  }
  // A missing file and an unknown extension must also leave the picture alone; for these LoadError
  // is not checked.
  img.SetGraphicFile((tmp.dir / "missing.png").string());
  img.SetGraphicFile(tmp.Write("note.txt", "text"));
  EXPECT_EQ(img.Picture().Pixel(0, 0), 0xFFFF0000u);
}

TEST(Image, SvgStretchRendersOncePerSize) {
  TempDir tmp;
  TQuorImage img(nullptr);
  img.Loaded();
  img.SetGraphicFile(tmp.Write("dot.svg",
                               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                               "<rect x=\"0\" y=\"0\" width=\"5\" height=\"10\" fill=\"#ff0000\"/></svg>"));
  ASSERT_FALSE(img.Picture().Empty());
  EXPECT_TRUE(img.Picture().IsSvgDrawn());
  img.SetStretch(true);
  TBitmap32 c(100, 100);
  // The second draw at the same size must reuse the first rendering; the 50 x 50 draw further down
  // needs a second one.
  img.DrawControlRect(c, c.BoundsRect(), 255);
  img.DrawControlRect(c, c.BoundsRect(), 255);
  EXPECT_EQ(img.SvgRenders(), 1);
  // Rendered at the size, not scaled up: the edge is sharp.
  EXPECT_EQ(c.Pixel(48, 50), 0xFFFF0000u);
  // The red half ends at 5 of 10 units, which is column 50 of 100. Columns 48 and 51 lie close on
  // either side, where an enlarged 10-pixel bitmap could smear the edge.
  EXPECT_EQ(c.Pixel(51, 50) >> 24, 0u);
  TBitmap32 small(50, 50);
  img.DrawControlRect(small, small.BoundsRect(), 255);
  EXPECT_EQ(img.SvgRenders(), 2);
}

TEST(Image, SkinItemHidesThePictureAndBigPicturesAreCut) {
  TestSkins skins;
  const int idx = skins.AddStrip(8, 8, 1, 1);
  TQuorImage img(nullptr);
  TBitmap32 pic(4, 4);
  pic.Clear(0xFF0000FFu);
  // The single green pixel lies outside the 3 x 3 control. Squeezing 4 pixels into 3 could bring
  // green to (2, 2); cutting leaves blue there.
  pic.SetPixel(3, 3, 0xFF00FF00u);
  img.SetPicture(pic);
  img.SetBounds(0, 0, 3, 3);
  TBitmap32 c(10, 10);
  c.Clear(0xFFFFFFFFu);
  img.DrawControlRect(c, TRect{0, 0, 3, 3}, 255);
  EXPECT_EQ(c.Pixel(2, 2), 0xFF0000FFu) << "cut, not squeezed";
  EXPECT_EQ(c.Pixel(3, 3), 0xFFFFFFFFu);
  TestWindow win_img(skins.Manager());
  img.SetDDForm(&win_img.form);
  // The picture is still set, so finding the skin's first cell colour shows that the skin item is
  // drawn in its place.
  img.SkinSet()->SetGraph(idx);
  img.DrawControlRect(c, TRect{0, 0, 3, 3}, 255);
  EXPECT_EQ(CellAt(c, 1, 1), 0);
}

// A centred skin item is its size times the factor, rounded with halves to
// even: 10 x 1.25 is 12 wide, not 13.
TEST(Image, CentredItemSizeRoundsHalvesToEven) {
  struct Case {
    double factor;
    int first, last;  // the columns the item covers in a 20-pixel control
  } cases[] = {{1.0, 5, 14}, {1.25, 4, 15}, {1.5, 2, 16}};
  // The left edge is half the spare room, rounded down: at 1.5 the item is 15 wide, 5 columns are
  // spare and it covers 2 to 16. At 1.25 a width of 13 would start at column 3, which the check
  // just before the first column would catch.
  for (const Case& k : cases) {
    TestSkins skins;
    const int idx = skins.AddStrip(10, 10, 1, 1);
    TestWindow win(skins.Manager(), nullptr, k.factor);
    TQuorImage img(nullptr);
    img.SetDDForm(&win.form);
    img.SkinSet()->SetGraph(idx);
    img.SetCenter(true);
    img.SetBounds(0, 0, 20, 20);
    TBitmap32 c = Canvas(20, 20);
    img.DrawControlRect(c, c.BoundsRect(), 255);
    EXPECT_EQ(CellAt(c, k.first - 1, 10), -1) << k.factor;
    EXPECT_EQ(CellAt(c, k.first, 10), 0) << k.factor;
    EXPECT_EQ(CellAt(c, k.last, 10), 0) << k.factor;
    EXPECT_EQ(CellAt(c, k.last + 1, 10), -1) << k.factor;
  }
}

// The animation runs on the thread-driven timer: ticks reach the main loop,
// advance the frame and ask for repaints.
TEST(Image, AnimationRunsOnTheTimer) {
  ResetLoop();
  {
    TBitmap32 strip(30, 10);
    strip.FrameCount = 3;
    TQuorImage img(nullptr);
    img.SetPicture(strip);
    img.SetAniDelay(15);
    int repaints = 0;
    // The frame seen at each repaint. The check below starts with the second and third entries, so
    // the first may come from turning the animation on and need not be followed by its successor.
    std::vector<int> frames;
    img.OnNeedPaint = [&](TObject*) {
      ++repaints;
      frames.push_back(img.FrameIndex());
    };
    img.SetGifAnimated(true);
    ASSERT_TRUE(RunUntil([&] { return frames.size() >= 5; }));
    // The handler goes first, so a repaint requested while stopping cannot add an entry to the
    // frames about to be checked.
    img.OnNeedPaint = nullptr;
    img.SetGifAnimated(false);
    // Frames follow each other and wrap after the last.
    for (size_t k = 2; k < frames.size(); ++k)
      EXPECT_EQ(frames[k], (frames[k - 1] + 1) % 3) << testing::PrintToString(frames);
  }
  // The inner block has ended, so the image and its timer are gone before the loop is reset for
  // the next test.
  ResetLoop();
}
