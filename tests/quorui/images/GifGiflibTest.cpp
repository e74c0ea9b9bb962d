// Every composed frame of a corpus written by giflib's encoder must equal, pixel
// for pixel, the frame composed from giflib's own decoding of the same file.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/base/FileIO.h"
#include "quorui/images/GifFiles.h"
#include "quorui/images/QuorUIGif.h"

namespace {

// Builds a frame with no control block and no local palette. Its indexes lie in 0 to colours - 1,
// so colours should not exceed the size of the palette the frame will use.
GifFrameLayout Frame(int left, int top, int w, int h, int colours, uint32_t seed) {
  GifFrameLayout f;
  f.left = left;
  f.top = top;
  f.width = w;
  f.height = h;
  f.pixels = RandomIndexes(w * h, colours, seed);
  return f;
}

// Works on its own copy of the frame and returns it with a control block; a transparent value of
// -1 means no transparent index.
GifFrameLayout Controlled(GifFrameLayout f, int disposal, int delay, int transparent) {
  f.withControl = true;
  f.disposal = disposal;
  f.delay = delay;
  f.transparentIndex = transparent;
  return f;
}

// One corpus entry. The name becomes part of the test's name, so it must be unique and use just
// letters, digits and underscores.
struct CorpusCase {
  const char* name;
  GifLayout layout;
};
// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const CorpusCase& c, std::ostream* os) {
  *os << c.name;
}

// Builds the layouts with fixed seeds, so a failing case can be reproduced exactly. Each layout
// lists width, height, global palette, loop count and frames, in that order.
std::vector<CorpusCase> Corpus() {
  std::vector<CorpusCase> c;
  {
    GifLayout s{7, 5, TestPalette(4, 1), -1, {Frame(0, 0, 7, 5, 4, 2)}};
    c.push_back({"static_odd_size", s});
  }
  {
    GifLayout s{1, 1, TestPalette(2, 3), -1, {Frame(0, 0, 1, 1, 2, 4)}};
    c.push_back({"one_pixel", s});
  }
  {
    // 256 colours on a large picture: the code table fills up and restarts.
    GifLayout s{211, 173, TestPalette(256, 5), -1, {Frame(0, 0, 211, 173, 256, 6)}};
    c.push_back({"full_table_256_colours", s});
  }
  {
    // One colour over many pixels: long strings built from the code being defined.
    GifLayout s{300, 200, TestPalette(2, 7), -1, {Frame(0, 0, 300, 200, 1, 8)}};
    c.push_back({"solid_long_runs", s});
  }
  {
    GifLayout s{13, 11, TestPalette(16, 9), -1, {Frame(0, 0, 13, 11, 16, 10)}};
    s.frames[0].interlaced = true;
    c.push_back({"interlaced_13x11", s});
  }
  // The heights leave different interlace passes empty. Height 1 has a row in the first pass
  // alone, 2 fills the first and last, 3 skips the second, and 5 is the smallest here with a row
  // in all four. Heights 9 and 17 put two and three rows in the first pass.
  for (int h : {1, 2, 3, 5, 9, 17}) {
    GifLayout s{3, h, TestPalette(8, 11), -1, {Frame(0, 0, 3, h, 8, 12 + h)}};
    s.frames[0].interlaced = true;
    c.push_back({h == 1   ? "interlaced_h1"
                 : h == 2 ? "interlaced_h2"
                 : h == 3 ? "interlaced_h3"
                 : h == 5 ? "interlaced_h5"
                 : h == 9 ? "interlaced_h9"
                          : "interlaced_h17",
                 s});
  }
  {
    // Animated, sub-rectangles, local palettes of several sizes, no transparency.
    GifLayout s{20, 16, TestPalette(8, 20), 0, {}};
    s.frames.push_back(Controlled(Frame(0, 0, 20, 16, 8, 21), 1, 10, -1));
    GifFrameLayout f2 = Controlled(Frame(3, 2, 9, 7, 4, 22), 1, 20, -1);
    f2.localPalette = TestPalette(4, 23);
    s.frames.push_back(f2);
    // This frame ends exactly at the 20 x 16 corner. Its indexes run up to 31, so reading them
    // through the 8-colour global palette would fail.
    GifFrameLayout f3 = Controlled(Frame(11, 9, 9, 7, 32, 24), 0, 5, -1);
    f3.localPalette = TestPalette(32, 25);
    s.frames.push_back(f3);
    c.push_back({"animated_local_palettes", s});
  }
  // Each disposal method, with transparency, on frames that overlap.
  for (int disposal = 0; disposal <= 3; ++disposal) {
    GifLayout s{17, 13, TestPalette(8, 30), 3, {}};
    s.frames.push_back(Controlled(Frame(0, 0, 17, 13, 8, 31), 0, 4, 2));
    // The disposal under test is set on the two middle frames, because it shows only in the frame
    // after. The transparent index differs from frame to frame, so one carried over from an
    // earlier frame would be noticed.
    s.frames.push_back(Controlled(Frame(2, 3, 10, 6, 8, 32), disposal, 4, 5));
    s.frames.push_back(Controlled(Frame(5, 1, 9, 11, 8, 33), disposal, 4, 0));
    // Small on purpose: a 4 x 4 frame leaves most of the third frame's area uncovered, so the
    // result of its disposal stays visible.
    s.frames.push_back(Controlled(Frame(1, 1, 4, 4, 8, 34), 0, 4, 1));
    const char* names[] = {"transparent_disposal_0", "transparent_disposal_1", "transparent_disposal_2",
                           "transparent_disposal_3"};
    c.push_back({names[disposal], s});
  }
  // Disposal 2 and 3 on an opaque animation that starts smaller than the screen.
  for (int disposal : {2, 3}) {
    GifLayout s{12, 10, TestPalette(4, 40), -1, {}};
    // No index is transparent, yet the screen outside this 8 x 6 frame is not covered, so the
    // composed frame still has transparent pixels.
    s.frames.push_back(Controlled(Frame(1, 1, 8, 6, 4, 41), disposal, 0, -1));
    s.frames.push_back(Controlled(Frame(4, 3, 8, 7, 4, 42), disposal, 0, -1));
    s.frames.push_back(Frame(0, 0, 5, 5, 4, 43));
    c.push_back({disposal == 2 ? "opaque_disposal_2" : "opaque_disposal_3", s});
  }
  {
    // Interlaced frames partly outside the screen; no global palette.
    GifLayout s{10, 8, {}, -1, {}};
    GifFrameLayout f1 = Controlled(Frame(0, 0, 10, 8, 2, 50), 1, 0, -1);
    f1.localPalette = TestPalette(2, 51);
    // At (6, 5) and 7 x 9 in size, this frame has just 4 columns and 3 rows on the 10 x 8 screen.
    // The remaining pixels must still be decoded to keep the interlaced rows in step.
    GifFrameLayout f2 = Controlled(Frame(6, 5, 7, 9, 16, 52), 0, 0, 3);
    f2.localPalette = TestPalette(16, 53);
    f2.interlaced = true;
    s.frames = {f1, f2};
    c.push_back({"frames_past_the_screen", s});
  }
  return c;
}

// Compares whole pixels, alpha included. The ASSERTs return from this helper alone, so a caller
// that goes on to index the frames has to check the sizes itself.
void ExpectSameFrames(const std::vector<TBitmap32>& frames, const std::vector<TBitmap32>& expected) {
  ASSERT_EQ(frames.size(), expected.size());
  for (size_t k = 0; k < frames.size(); ++k) {
    ASSERT_EQ(frames[k].Width(), expected[k].Width());
    ASSERT_EQ(frames[k].Height(), expected[k].Height());
    // Counts all differing pixels of a frame, but details are printed for the first three to keep
    // the log short.
    int wrong = 0;
    for (int y = 0; y < frames[k].Height(); ++y)
      for (int x = 0; x < frames[k].Width(); ++x)
        if (frames[k].Pixel(x, y) != expected[k].Pixel(x, y) && ++wrong <= 3) {
          ADD_FAILURE() << "frame " << k << " pixel (" << x << ", " << y << "): " << std::hex
                        << frames[k].Pixel(x, y) << " instead of " << expected[k].Pixel(x, y);
        }
    EXPECT_EQ(wrong, 0) << "frame " << k;
  }
}

class GifGiflibTest : public testing::TestWithParam<CorpusCase> {};

TEST_P(GifGiflibTest, ComposedFramesMatchGiflib) {
  const std::string data = EncodeGif(GetParam().layout);
  const std::vector<TBitmap32> expected = GiflibFrames(data);
  // GiflibFrames returns an empty or shorter list when it fails; this stops the test before such a
  // list is used as the reference.
  ASSERT_EQ(expected.size(), GetParam().layout.frames.size());

  TQuorUIGif gif;
  gif.LoadFromStream(data);
  const std::vector<TBitmap32> frames = gif.ComposeFrames();
  ExpectSameFrames(frames, expected);
  // Repeated because a fatal failure inside ExpectSameFrames does not end this test, and the loops
  // below index expected by frame.
  ASSERT_EQ(frames.size(), expected.size());

  // The strip holds the same frames side by side, with a mask where they are transparent.
  TBitmap32 strip, mask;
  gif.GetStripBitmap(strip, &mask);
  ASSERT_EQ(strip.Width(), gif.Width() * int(frames.size()));
  bool anyTransparent = false;
  for (size_t k = 0; k < frames.size(); ++k)
    for (int y = 0; y < gif.Height(); ++y)
      for (int x = 0; x < gif.Width(); ++x) {
        // Frame k starts at column k * Width: with 17-pixel frames, column 5 of frame 2 is strip
        // column 39.
        const int sx = int(k) * gif.Width() + x;
        ASSERT_EQ(strip.Pixel(sx, y), expected[k].Pixel(x, y));
        // Pixels that no image has covered count as transparent too, not just those with a
        // transparent index.
        const bool clear = (expected[k].Pixel(x, y) >> 24) == 0;
        anyTransparent |= clear;
        if (!mask.Empty()) {
          ASSERT_EQ(mask.Pixel(sx, y), clear ? 0xFFFFFFFFu : 0xFF000000u);
        }
      }
  // The mask must be left empty exactly when no pixel of the whole strip is transparent.
  EXPECT_EQ(mask.Empty(), !anyTransparent);
}

// The first fixtures come from another encoder (plain codes, a clear code every
// few); the giflib_ ones from giflib's own.
TEST(GifGiflibFixtureTest, FixturesMatchGiflib) {
  for (const char* name :
       {"animated_transparent.gif", "interlaced_3x9.gif", "unknown_extension.gif",
        "giflib_256_colours_16x16.gif", "giflib_solid_120x90.gif", "giflib_animated_disposals.gif"}) {
    // Adds the fixture's name to failures reported from inside the helpers.
    SCOPED_TRACE(name);
    std::string data;
    ASSERT_TRUE(ReadWholeFile(std::string(SLUMBRA_FIXTURES "/gfx/gif/") + name, data));
    TQuorUIGif gif;
    gif.LoadFromStream(data);
    ExpectSameFrames(gif.ComposeFrames(), GiflibFrames(data));
  }
}

// The lambda names each test after its corpus entry instead of its position, so adding a case does
// not rename the others.
INSTANTIATE_TEST_SUITE_P(Corpus, GifGiflibTest, testing::ValuesIn(Corpus()),
                         [](const testing::TestParamInfo<CorpusCase>& info) { return info.param.name; });

}  // namespace
