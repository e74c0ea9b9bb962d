/*
 * Runs a layered form through a complete show and hide for the styles numbered from 1, then checks
 * two groups of styles in the renderer without a form. The form test sets the styles before
 * showing, steps the animation to its end and closes, comparing bounds, a pixel and the count of
 * full presents. The renderer tests draw a white bitmap and read back alpha or the returned shift.
 */
#include "LayeredFormFixture.h"

namespace {
// Indexed by the style's number, so the order must follow TQuorFormShowStyle; a style added
// without a name here would make the suite read past the array.
const char* kNames[] = {"None",       "Fade",      "Zoom",        "ZoomInOut",        "WarpingLeft",
                        "Bloat",      "Jump",      "BlendScroll", "BlendScrollRight", "Spring",
                        "SliderLeft", "SliderTop", "SliderRight", "SliderBottom",     "PushLeft",
                        "PushTop",    "PushRight", "PushBottom"};
}

class ShowHideStyleTest : public LayeredFormTest, public ::testing::WithParamInterface<int> {};

TEST_P(ShowHideStyleTest, ShowingAndHidingEndWhereTheWindowBelongs) {
  auto style = TQuorFormShowStyle(GetParam());
  Make(false);
  dd->ShowStyle = style;
  dd->HideStyle = style;
  dd->Loaded();
  form->Show();
  Pump();
  EXPECT_TRUE(dd->ShowHideAnimation().Running());
  EXPECT_EQ(dd->FullPresents(), 0);  // only animation frames until the show ends
  int frames = RunShowHide();
  EXPECT_GT(frames, 3);
  EXPECT_LT(frames, 100);
  EXPECT_EQ(Win()->Bounds(), (TRect{100, 100, 500, 400}));
  EXPECT_EQ(form->BoundsRect(), (TRect{100, 100, 500, 400}));
  EXPECT_EQ(Win()->Pixels().Pixel(200, 150), clWhite32);
  EXPECT_EQ(dd->FullPresents(), 1);

  int closes = 0;
  form->OnClose = [&](TObject*, TCloseAction&) { ++closes; };
  dd->BtnCloseClick();
  dd->BtnCloseClick();  // a second close while hiding is ignored
  EXPECT_TRUE(dd->Closing());
  RunShowHide();
  EXPECT_EQ(closes, 0);  // the close comes from the loop, not from inside the animation
  Pump();
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(dd->Closing());
  EXPECT_EQ(form->BoundsRect(), (TRect{100, 100, 500, 400}));
}

INSTANTIATE_TEST_SUITE_P(AllStyles, ShowHideStyleTest, ::testing::Range(1, kQuorFormShowStyleCount),
                         [](const auto& info) { return std::string(kNames[info.param]); });

TEST(ShowHideRenderer, BlendsFadeRowsAndColumnsAlike) {
  TBitmap32 src(300, 300), work;
  src.Clear(0xFFFFFFFF);
  const auto& table = LayeredFormShowHideTable();
  for (uint8_t alpha : {uint8_t(255), uint8_t(128)}) {
    TBitmap32 rows, cols;
    RenderShowHideFrame(table[size_t(TQuorFormShowStyle::FfsBlendScroll)], src, rows, 50, 100, alpha, 150);
    RenderShowHideFrame(table[size_t(TQuorFormShowStyle::FfsBlendScrollRight)], src, cols, 50, 100, alpha,
                        150);
    // Starts above the highest alpha, 255, so the first comparison of the falling check holds for
    // whatever is read.
    int last = 256;
    for (int d = 1; d <= 100; ++d) {
      // One fade runs down and the other across, so x and y swap: d = 100 compares (10, 150) with
      // (150, 10).
      int r = AlphaComponent(rows.Pixel(10, 50 + d)), c = AlphaComponent(cols.Pixel(50 + d, 10));
      EXPECT_EQ(r, c) << "d=" << d << " alpha=" << int(alpha);
      EXPECT_LE(r, last);
      last = r;
    }
    EXPECT_EQ(last, 0);
    // Where the fade begins the picture is still opaque, even when alpha is 128.
    EXPECT_EQ(AlphaComponent(rows.Pixel(10, 50)), 255);
  }
}

TEST(ShowHideRenderer, SlidesStartAScaledDistanceAway) {
  TBitmap32 src(100, 80), work;
  src.Clear(0xFFFFFFFF);
  const auto& t = LayeredFormShowHideTable();
  struct {
    TQuorFormShowStyle style;
    TPoint shift;
  } cases[] = {{TQuorFormShowStyle::FfsSliderLeft, {-150, 0}},
               {TQuorFormShowStyle::FfsSliderTop, {0, -150}},
               {TQuorFormShowStyle::FfsSliderRight, {150, 0}},
               {TQuorFormShowStyle::FfsSliderBottom, {0, 150}}};
  for (auto c : cases) {
    // The shift is 150 on either axis although the bitmap is 100 x 80, so the distance does not
    // follow the picture's size.
    ShowHideFrame f = RenderShowHideFrame(t[size_t(c.style)], src, work, 0, 0, 255, 150);
    EXPECT_EQ(f.windowShift, c.shift);
    EXPECT_EQ(f.alpha, 0);
    f = RenderShowHideFrame(t[size_t(c.style)], src, work, 100, 100, 255, 150);
    EXPECT_EQ(f.windowShift, (TPoint{0, 0}));
    EXPECT_EQ(f.alpha, 255);
  }
}
