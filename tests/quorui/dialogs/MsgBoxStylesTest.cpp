#include "MsgDlgFixture.h"
#include "quorui/dialogs/QuorMsgShowHideTable.h"

namespace {

const char* kNames[] = {"None",       "Fade",      "Zoom",        "ZoomInOut",        "WarpingLeft",
                        "Bloat",      "Jump",      "BlendScroll", "BlendScrollRight", "Spring",
                        "SliderLeft", "SliderTop", "SliderRight", "SliderBottom",     "PushLeft",
                        "PushTop",    "PushRight", "PushBottom"};

uint8_t A(uint32_t p) {
  return p >> 24;
}

// A 360 x 200 picture, opaque, each column its own blue.
TBitmap32 Picture() {
  TBitmap32 b(360, 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 360; ++x) b.SetPixel(x, y, 0xFF000000u | uint32_t(x & 0xFF));
  return b;
}

const ShowHideStyleParams& Style(TQuorFormShowStyle s) {
  return MsgBoxShowHideTable()[size_t(s)];
}

}  // namespace

// One frame of each renderer at the middle of its run, on a 360 x 200 box.
TEST(MsgBoxStyleFrames, EachRendererAtItsMiddle) {
  using S = TQuorFormShowStyle;
  const TBitmap32 src = Picture();
  TBitmap32 work;

  ShowHideFrame f = RenderShowHideFrame(Style(S::FfsFade), src, work, 50, 100, 255, 150);
  EXPECT_EQ(f.pixels, &src);
  EXPECT_EQ(f.alpha, 128);

  f = RenderShowHideFrame(Style(S::FfsZoomInOut), src, work, 100, 50, 255, 150);
  EXPECT_EQ(f.pixels->Width(), 432);
  EXPECT_EQ(f.pixels->Height(), 240);
  EXPECT_EQ(f.offset, (TPoint{-36, -20}));
  EXPECT_EQ(f.alpha, 128);  // the fade that runs with it
  f = RenderShowHideFrame(Style(S::FfsZoom), src, work, 50, 100, 255, 150);
  EXPECT_EQ(f.pixels->Width(), 360);
  EXPECT_EQ(A(work.Pixel(10, 10)), 0);      // outside the half-size picture
  EXPECT_EQ(A(work.Pixel(180, 100)), 255);  // inside it

  f = RenderShowHideFrame(Style(S::FfsPushLeft), src, work, 50, 100, 255, 150);
  EXPECT_EQ(work.Pixel(10, 100), src.Pixel(190, 100));  // drawn at x = -180
  EXPECT_EQ(A(work.Pixel(200, 100)), 0);
  f = RenderShowHideFrame(Style(S::FfsPushBottom), src, work, 50, 100, 255, 150);
  EXPECT_EQ(A(work.Pixel(10, 90)), 0);  // drawn at y = +100
  EXPECT_EQ(work.Pixel(10, 110), src.Pixel(10, 10));

  f = RenderShowHideFrame(Style(S::FfsSliderLeft), src, work, 50, 60, 255, 150);
  EXPECT_EQ(f.windowShift, (TPoint{-75, 0}));
  EXPECT_EQ(f.alpha, 153);

  f = RenderShowHideFrame(Style(S::FfsWarpingLeft), src, work, 200, 100, 255, 150);
  EXPECT_EQ(f.pixels->Width(), 720);
  EXPECT_EQ(f.offset, (TPoint{-360, 0}));

  f = RenderShowHideFrame(Style(S::FfsBloat), src, work, -35, 50, 255, 150);
  EXPECT_EQ(work.Pixel(180, 100), src.Pixel(180, 100));  // the middle stays
  EXPECT_EQ(f.alpha, 128);

  // The wipes: untouched behind the front, fading to nothing 100 pixels on.
  f = RenderShowHideFrame(Style(S::FfsBlendScroll), src, work, 50, 100, 255, 150);
  EXPECT_EQ(work.Pixel(10, 40), src.Pixel(10, 40));
  EXPECT_NEAR(A(work.Pixel(10, 100)), 127, 1);
  EXPECT_EQ(A(work.Pixel(10, 160)), 0);
  f = RenderShowHideFrame(Style(S::FfsBlendScrollRight), src, work, 180, 100, 255, 150);
  EXPECT_EQ(work.Pixel(170, 10), src.Pixel(170, 10));
  EXPECT_NEAR(A(work.Pixel(230, 10)), 127, 1);
  EXPECT_EQ(A(work.Pixel(290, 10)), 0);
}

// A translucent box's wipe: its alpha applies once, so the band starts where
// the rows behind the front are instead of dropping to alpha squared.
TEST(MsgBoxStyleFrames, WipesApplyAlphaOnce) {
  const TBitmap32 src = Picture();
  TBitmap32 work;
  for (auto s : {TQuorFormShowStyle::FfsBlendScroll, TQuorFormShowStyle::FfsBlendScrollRight}) {
    ShowHideFrame f = RenderShowHideFrame(Style(s), src, work, 50, 100, 128, 150);
    EXPECT_EQ(f.alpha, 128);
    const bool rows = s == TQuorFormShowStyle::FfsBlendScroll;
    EXPECT_GE(A(rows ? work.Pixel(10, 51) : work.Pixel(51, 10)), 250);
  }
}

class MsgBoxStyleTest : public MsgDlgTest, public ::testing::WithParamInterface<int> {
 public:
  // Drives the running style to its end in 10 ms steps; the number of frames.
  int RunStyle() {
    int frames = 0;
    while (box->StyleAnimation() && box->StyleAnimation()->Running() && frames < 1000) {
      if (auto* a = box->StyleAlphaAnimation(); a && a->Running()) a->ProcessTick(0.01f);
      box->StyleAnimation()->ProcessTick(0.01f);
      ++frames;
    }
    return frames;
  }
};

// Every style shows the box and hides it again, ending where the window
// belongs; the answer is the first press, one made while hiding changes nothing.
TEST_P(MsgBoxStyleTest, ShowsAndHidesWhereTheWindowBelongs) {
  box->ShowStyle = box->HideStyle = TQuorFormShowStyle(GetParam());
  const TRect placed{320, 300, 680, 500};
  const int result = Ask({mbYes, mbNo}, [&] {
    EXPECT_TRUE(box->StyleAnimation()->Running());
    const int frames = RunStyle();
    EXPECT_GT(frames, 3);
    EXPECT_EQ(box->Host()->BoundsRect(), placed);
    EXPECT_EQ(BoxWindow()->Bounds(), placed);
    EXPECT_EQ(BoxWindow()->Pixels().Pixel(300, 100), 0xFFFFFFFFu);  // the finished picture
    ws.TapKey(keysym::Return);                                      // No
    EXPECT_TRUE(box->Closing());
    ws.ClickAt(Centre(box->Buttons()[1].BtnRect));  // Yes, while hiding
    RunStyle();
    EXPECT_EQ(box->Host()->BoundsRect(), placed);
    EXPECT_TRUE(box->Host()->Visible());  // closed from the loop, after the animation's end
    Wait(20);
  });
  EXPECT_EQ(result, 7);
  EXPECT_EQ(leftOpen, 0);
  EXPECT_FALSE(box->Host()->Visible());
}

INSTANTIATE_TEST_SUITE_P(AllStyles, MsgBoxStyleTest, ::testing::Range(1, kQuorFormShowStyleCount),
                         [](const auto& info) { return std::string(kNames[info.param]); });

// A press while the box is still showing answers it at once: the show ends
// with the finished picture and the box closes on that press.
TEST_F(MsgDlgTest, PressDuringTheShowAnswersAtOnce) {
  box->ShowStyle = TQuorFormShowStyle::FfsFade;
  const int result = Ask({mbYes, mbNo}, [&] {
    box->StyleAnimation()->ProcessTick(0.05f);
    ws.TapKey(keysym::Return);
    EXPECT_FALSE(box->StyleAnimation()->Running());
    EXPECT_EQ(BoxWindow()->Pixels().Pixel(300, 100), 0xFFFFFFFFu);
  });
  EXPECT_EQ(result, 7);
  EXPECT_EQ(leftOpen, 0);
}

// A zoom shown in 100 ms has no time for its fade: the box is visible from
// its first frame and fully opaque at the end.
TEST_F(MsgDlgTest, ShortZoomEndsOpaque) {
  box->ShowStyle = TQuorFormShowStyle::FfsZoom;
  box->ShowTime = 100;
  Ask({mbOK}, [&] {
    box->StyleAnimation()->ProcessTick(0.01f);
    EXPECT_GT(A(BoxWindow()->Pixels().Pixel(180, 100)), 0);
    while (box->StyleAnimation()->Running()) box->StyleAnimation()->ProcessTick(0.01f);
    EXPECT_EQ(BoxWindow()->Pixels().Pixel(300, 100), 0xFFFFFFFFu);
    ws.TapKey(keysym::Return);
  });
  EXPECT_EQ(leftOpen, 0);
}

// Asked again while its show still runs (a timer's question), the box shows
// the new question in a window of its own instead of answering 0 unseen.
TEST_F(MsgDlgTest, AskedAgainWhileShowingIsShown) {
  box->ShowStyle = TQuorFormShowStyle::FfsFade;
  int inner = -1;
  bool innerShown = false;
  Ask({mbYes, mbNo}, [&] {
    ASSERT_TRUE(box->StyleAnimation()->Running());
    TQuorMsgForm* first = box->Host();
    PostToMain([&] {
      innerShown = box->Host() != first && box->Host()->Visible();
      while (box->StyleAnimation()->Running()) box->StyleAnimation()->ProcessTick(0.01f);
      ws.TapKey(keysym::Return);
    });
    inner = box->MsgDlg("Slumbra", "Please select a process.", mtWarning, {mbOK}, 0, "");
    EXPECT_TRUE(first->Visible());
    ws.TapKey(keysym::Return);
  });
  EXPECT_TRUE(innerShown);
  EXPECT_EQ(inner, 1);
  EXPECT_EQ(leftOpen, 0);
}
