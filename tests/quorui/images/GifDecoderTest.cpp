/*
 * Checks the GIF decoder against small animations that are described as layouts, encoded in memory
 * and loaded back, plus fixture files for input that is damaged or absent. Frame k of a generated
 * animation is filled with colour index k + 1, so a pixel tells which frame was drawn. The tests
 * cover timing, frame selection, animation state, drawing with transparency, and the null result
 * for unreadable data.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/runtime/TestClock.h"
#include "quorui/images/GifFiles.h"
#include "quorui/images/QuorUIGif.h"
#include "quorui/images/QuorUIGifDecoder.h"

namespace {

// An animation of n frames, each 3 x 2 and filled with index k + 1 except a
// corner pixel of index 0, which frame k makes transparent when transparent.
GifLayout Animation(int n, int loopCount, std::vector<int> delays, bool transparent) {
  GifLayout s{3, 2, TestPalette(8, 7), loopCount, {}};
  for (int k = 0; k < n; ++k) {
    GifFrameLayout f;
    f.width = 3;
    f.height = 2;
    f.pixels.assign(6, uint8_t(k + 1));
    f.pixels[0] = 0;
    // A missing or negative delay adds no control block here, while 0 adds one that holds a zero
    // delay; the timing test needs both forms.
    if (k < int(delays.size()) && delays[k] >= 0) {
      f.withControl = true;
      f.delay = delays[k];
    }
    if (transparent) {
      f.withControl = true;
      f.transparentIndex = 0;
    }
    s.frames.push_back(f);
  }
  return s;
}

// The null check is not fatal and the null pointer is still returned, so a caller that must stop
// cleanly needs its own ASSERT.
std::unique_ptr<TQuorUIGifDecoder> Decoder(const GifLayout& layout) {
  auto d = LoadGifDecoderFromMemory(EncodeGif(layout));
  EXPECT_NE(d, nullptr);
  return d;
}

TEST(GifDecoderTest, DelaysDurationAndLoops) {
  // GIF delay (hundredths; -1 = no control block) -> ms.
  auto d = Decoder(Animation(5, -1, {1, -1, 0, 3, 12}, false));
  ASSERT_TRUE(d);
  // A delay of 1 is raised from 10 ms to 30, an absent or zero delay becomes 100, and 3 and 12
  // convert directly to 30 and 120. The sum is the 380 ms expected of Duration.
  const int expected[] = {30, 100, 100, 30, 120};
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(d->Frames().GetFrame(i).frDelay, expected[i - 1]) << i;
    EXPECT_EQ(d->GetDelay(i), expected[i - 1]) << i;
  }
  EXPECT_EQ(d->Duration(), 380);
  EXPECT_TRUE(d->IsAnimated());
  EXPECT_EQ(d->NumFrames(), 5);

  // The file's count is of repeats after the first showing, so 3 gives 4 iterations. No loop block
  // means one showing, and 0 stays 0.
  const std::pair<int, int> loops[] = {{-1, 1}, {0, 0}, {3, 4}};
  for (auto [loop, iterations] : loops)
    EXPECT_EQ(Decoder(Animation(2, loop, {}, false))->NumIterations(), iterations) << loop;

  // With one frame GetDelay reports 100, while Duration still reflects the stored delay: 50
  // hundredths are 500 ms.
  auto single = Decoder(Animation(1, -1, {50}, false));
  EXPECT_FALSE(single->IsAnimated());
  EXPECT_EQ(single->GetDelay(1), 100);
  EXPECT_EQ(single->Duration(), 500);
}

TEST(GifDecoderTest, FrameNumbersWrapAndRecordTheDisposalLeft) {
  GifLayout layout = Animation(3, -1, {}, false);
  layout.frames[1].withControl = true;
  layout.frames[1].disposal = 3;
  auto d = Decoder(layout);
  EXPECT_EQ(d->CurrentFrame(), 1);
  EXPECT_EQ(d->LastDisposal(), dtToBackground);
  // A number below 1 selects the last frame and one past the end selects the first. This is not
  // modulo arithmetic: with three frames, -5 would then give 1, not 3.
  const std::pair<int, int> moves[] = {{2, 2}, {0, 3}, {4, 1}, {-5, 3}, {1, 1}};
  for (auto [to, at] : moves) {
    d->SetCurrentFrame(to);
    EXPECT_EQ(d->CurrentFrame(), at) << to;
  }
  EXPECT_EQ(d->Frames().GetFrame(2).frDisposalMethod, dtToPrevious);
  // GetFrame counts from 1 and throws outside 1 to 3, where SetCurrentFrame wraps.
  EXPECT_THROW(d->Frames().GetFrame(0), std::out_of_range);
  EXPECT_THROW(d->Frames().GetFrame(4), std::out_of_range);
  // This block checks the message alone; it would pass if nothing were thrown, which the
  // EXPECT_THROW above rules out.
  try {
    d->Frames().GetFrame(4);
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Frame index out of range");
  }
}

TEST(GifDecoderTest, AnimateTimesTheCurrentFrame) {
  TestClock clock(EncodeDateTime(2026, 1, 1, 12, 0, 0, 0), 7000);
  auto d = Decoder(Animation(2, -1, {5, 9}, false));
  d->SetCurrentFrame(2);
  d->SetAnimate(true);
  // Frame 2 is current, so its delay of 9 hundredths gives the interval, not frame 1's 5.
  EXPECT_EQ(d->CurrentInterval(), 90);
  EXPECT_EQ(d->LastTime(), 7000u);
  clock.Advance(40);
  d->SetAnimate(true);  // unchanged: the timing stays
  EXPECT_EQ(d->LastTime(), 7000u);

  // A single frame accepts the animate flag but gets interval 0, as there is no next frame to
  // time.
  auto single = Decoder(Animation(1, -1, {5}, false));
  single->SetAnimate(true);
  EXPECT_TRUE(single->Animate());
  EXPECT_EQ(single->CurrentInterval(), 0);
}

TEST(GifDecoderTest, DrawStretchesTheCurrentFrameWithItsTransparency) {
  auto d = Decoder(Animation(2, -1, {}, true));
  ASSERT_TRUE(d->IsTransparent());
  // The same size and seed as in Animation reproduce its palette, so colour(i) is the opaque pixel
  // expected for index i.
  const std::vector<GifRgb> palette = TestPalette(8, 7);
  auto colour = [&](int i) {
    return 0xFF000000u | (palette[i].r << 16) | (palette[i].g << 8) | palette[i].b;
  };

  // Each source pixel covers a 2 x 2 block, so the picture fills x 1 to 6 and y 1 to 4. The
  // rectangle's right and bottom edges, 7 and 5, are exclusive.
  TBitmap32 dest(10, 6);
  dest.Clear(0xFF123456);
  d->SetCurrentFrame(2);
  d->Draw(dest, 1, 1, 6, 4);  // twice the size
  EXPECT_EQ(d->StretchedRect(), (TRect{1, 1, 7, 5}));
  // Frame 2 shows frame 1 where its own corner is transparent.
  EXPECT_EQ(dest.Pixel(1, 1), 0x00000000u);  // frame 1's corner is transparent too
  // The far pixel of the corner's block: transparency is written as zero over the background, not
  // blended with it.
  EXPECT_EQ(dest.Pixel(2, 2), 0x00000000u);
  EXPECT_EQ(dest.Pixel(3, 1), colour(2));
  EXPECT_EQ(dest.Pixel(6, 4), colour(2));
  EXPECT_EQ(dest.Pixel(0, 0), 0xFF123456u);
  EXPECT_EQ(dest.Pixel(7, 1), 0xFF123456u);

  d->SetVisible(false);
  dest.Clear(0xFF123456);
  d->Draw(dest, 0, 0, 3, 2);
  EXPECT_EQ(dest.Pixel(1, 1), 0xFF123456u);

  // The first frame opaque, and its mask.
  const TBitmap32& first = d->MaskedBitmap();
  ASSERT_EQ(first.Width(), 3);
  EXPECT_EQ(first.Pixel(0, 0) >> 24, 0xFFu);
  EXPECT_EQ(first.Pixel(1, 0), colour(1));
  ASSERT_NE(d->Mask(), nullptr);
  // The mask is white where the frame is transparent and black where it is opaque.
  EXPECT_EQ(d->Mask()->Pixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(d->Mask()->Pixel(1, 0), 0xFF000000u);
  EXPECT_EQ(&d->Bitmap(), &first);

  auto opaque = Decoder(Animation(2, -1, {}, false));
  EXPECT_FALSE(opaque->IsTransparent());
  EXPECT_EQ(opaque->Mask(), nullptr);
}

TEST(GifDecoderTest, FilesThatCannotBeReadGiveNoDecoder) {
  const std::string dir = SLUMBRA_FIXTURES "/gfx/gif/";
  auto animated = LoadGifDecoderFromFile(dir + "animated_transparent.gif");
  ASSERT_NE(animated, nullptr);
  EXPECT_EQ(animated->NumFrames(), 3);
  EXPECT_TRUE(animated->IsTransparent());
  // An animation with a cut second image still loads, keeping the one frame before it.
  auto cut = LoadGifDecoderFromFile(dir + "second_image_cut.gif");
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->NumFrames(), 1);

  EXPECT_EQ(LoadGifDecoderFromFile(dir + "missing.gif"), nullptr);
  // A directory path must give null just as a missing file does.
  EXPECT_EQ(LoadGifDecoderFromFile(dir), nullptr);
  EXPECT_EQ(LoadGifDecoderFromFile(dir + "bad_lzw_code.gif"), nullptr);
  EXPECT_EQ(LoadGifDecoderFromFile(dir + "strip_too_large.gif"), nullptr);
  EXPECT_EQ(LoadGifDecoderFromMemory("GIF89a"), nullptr);
}

}  // namespace
