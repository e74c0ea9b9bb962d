#include "quorui/scroll/QuorScrollBar.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/UiFixture.h"

namespace {

// A bar of 15 x 200 on a form, recording every OnScroll value.
class ScrollBarTest : public UiTest {
 protected:
  void SetUp() override {
    form = MakeForm();
    bar = new TQuorScrollBar(form);
    bar->SetParent(form);
    bar->SetBounds(10, 0, 15, 200);
    bar->OnScroll = [this](TObject*, int& p) { scrolls.push_back(p); };
  }
  // The list case: 10 rows, 8 in view.
  void ListRange() {
    bar->SetMax(9);
    bar->SetPageSize(8);
  }
  TBitmap32 Draw() {
    TBitmap32 b(15, 200);
    b.Clear(0xFFFFFFFF);
    bar->DrawControlRect(b, {0, 0, 15, 200}, 255);
    return b;
  }
  void Down(int x, int y) { bar->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(x, y)); }
  void Drag(int x, int y) { bar->Perform(WM_MOUSEMOVE, MK_LBUTTON, MakeLParam(x, y)); }
  void Up(int x, int y) { bar->Perform(WM_LBUTTONUP, 0, MakeLParam(x, y)); }
  void Hover(int x, int y) { bar->Perform(WM_MOUSEMOVE, 0, MakeLParam(x, y)); }

  TForm* form = nullptr;
  TQuorScrollBar* bar = nullptr;
  std::vector<int> scrolls;
};

TEST_F(ScrollBarTest, TheListRangeRunsFromZeroToTwo) {
  ListRange();
  struct Case {
    int set, want;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {9, 2}, {-4, 0}};
  for (const Case& c : cases) {
    bar->SetPosition(c.set);
    EXPECT_EQ(bar->Position(), c.want) << c.set;
  }
  bar->SetPosition(0);
  bar->Step(VK_END);
  EXPECT_EQ(bar->Position(), 2);
  EXPECT_TRUE(bar->IsPositionMax());
  bar->Step(VK_HOME);
  EXPECT_EQ(bar->Position(), 0);
  // 80 percent of the 200-pixel track, well above the one-and-a-half-thumb minimum.
  Draw();
  EXPECT_EQ(bar->SliderRect().Height(), 160);
  EXPECT_EQ(bar->SliderRect().Top, 0);
  bar->SetPosition(2);
  Draw();
  EXPECT_EQ(bar->SliderRect().Bottom, 200);
}

TEST_F(ScrollBarTest, KeysStepByThePageOrTheLargeChange) {
  bar->SetMax(99);
  bar->SetPageSize(10);
  bar->SetLargeChange(3);
  struct Case {
    uint16_t key;
    int from, want;
  } cases[] = {
      {VK_NEXT, 0, 10}, {VK_PRIOR, 15, 5}, {VK_DOWN, 5, 8},  {VK_RIGHT, 5, 8},  {VK_UP, 5, 2},
      {VK_LEFT, 1, 0},  {VK_END, 4, 90},   {VK_HOME, 50, 0}, {VK_NEXT, 85, 90}, {'A', 7, 7},
  };
  for (const Case& c : cases) {
    bar->SetPosition(c.from);
    uint16_t key = c.key;
    bar->KeyDown(key, 0);
    EXPECT_EQ(bar->Position(), c.want) << "key " << c.key << " from " << c.from;
  }
  // Without a page, the page keys fall back to the large step.
  bar->SetPageSize(0);
  bar->SetPosition(10);
  bar->Step(VK_NEXT);
  EXPECT_EQ(bar->Position(), 13);
}

TEST_F(ScrollBarTest, TheHandlerCannotLeaveThePositionOutOfRange) {
  ListRange();
  bar->OnScroll = [this](TObject*, int& p) {
    scrolls.push_back(p);
    p = 50;
  };
  bar->SetPosition(1);
  EXPECT_EQ(bar->Position(), 2);
  bar->OnScroll = [](TObject*, int& p) { p = -7; };
  bar->SetPosition(1);
  EXPECT_EQ(bar->Position(), 0);
}

TEST_F(ScrollBarTest, AWheelNotchMovesBySmallChangeAndReportsTwice) {
  ListRange();
  bar->MouseWheel(-120);  // toward the user: down
  EXPECT_EQ(bar->Position(), 1);
  EXPECT_EQ(scrolls, (std::vector<int>{1, 1}));
  bar->MouseWheel(120);
  EXPECT_EQ(bar->Position(), 0);
  scrolls.clear();
  bar->MouseWheel(120);  // already at the top: nothing moves, nobody is told
  EXPECT_TRUE(scrolls.empty());
  bar->SetSmallChange(0);  // the delta itself then
  bar->SetMax(999);
  bar->MouseWheel(-120);
  EXPECT_EQ(bar->Position(), 120);
}

TEST_F(ScrollBarTest, ADragFromTheSlidersFirstPixelMovesIt) {
  ListRange();
  Draw();
  ASSERT_EQ(bar->SliderRect().Top, 0);
  Down(7, 0);  // the slider's first pixel, at the track's start
  EXPECT_EQ(bar->SliderCatchCoord(), 0);
  EXPECT_TRUE(bar->Pressed(TQuorScrollBar::pSlider));
  Drag(7, 20);  // half of the 40 pixels the slider can travel
  EXPECT_EQ(bar->Position(), 1);
  Drag(7, 80);  // beyond the end: the last position
  EXPECT_EQ(bar->Position(), 2);
  Drag(7, -50);
  EXPECT_EQ(bar->Position(), 0);
  Up(7, -50);
  EXPECT_EQ(bar->SliderCatchCoord(), -1);
  EXPECT_FALSE(bar->Pressed(TQuorScrollBar::pSlider));
  // A move after the release drags nothing.
  Drag(7, 60);
  EXPECT_EQ(bar->Position(), 0);
}

TEST_F(ScrollBarTest, AGrabInsideTheSliderKeepsItsOffset) {
  ListRange();
  bar->SetPosition(1);
  Draw();
  const int top = bar->SliderRect().Top;  // 20
  Down(7, top + 30);
  Drag(7, top + 30 + 20);  // 20 pixels further: the last position
  EXPECT_EQ(bar->Position(), 2);
  Up(7, top + 50);
  Draw();
  EXPECT_EQ(bar->SliderRect().Top, 40);
}

TEST_F(ScrollBarTest, PagingOnTheTrackRepeatsUntilReleasedAndTheReleaseClearsThePress) {
  ws.SetKeyRepeat({200, 1000.0 / 14});
  bar->SetMax(99);
  bar->SetPageSize(10);
  Draw();
  // A press on the track below the slider pages down at once.
  Down(7, 190);
  EXPECT_EQ(bar->Position(), 10);
  EXPECT_TRUE(bar->Pressed(TQuorScrollBar::pRBArea));
  EXPECT_TRUE(bar->RepeatRunning());
  clock.Advance(200);
  EXPECT_EQ(bar->Position(), 20);
  Up(7, 190);
  EXPECT_FALSE(bar->Pressed(TQuorScrollBar::pRBArea));
  EXPECT_FALSE(bar->RepeatRunning());
  clock.Advance(1000);
  EXPECT_EQ(bar->Position(), 20);
  // Paging toward the top works the same and clears the same way.
  Down(7, 2);
  EXPECT_EQ(bar->Position(), 10);
  Up(7, 2);
  EXPECT_FALSE(bar->Pressed(TQuorScrollBar::pLTArea));
}

TEST_F(ScrollBarTest, ArrowButtonsStepAndTheirPlacesFollowTheSetting) {
  bar->SetMax(99);
  bar->SetPageSize(10);
  bar->SetLargeChange(5);
  bar->Setting().SetShowButton(true);
  Draw();
  EXPECT_EQ(bar->BtnLTRect(), (TRect{0, 0, 15, 15}));
  EXPECT_EQ(bar->BtnRBRect(), (TRect{0, 185, 15, 200}));
  EXPECT_EQ(bar->BackRect(), (TRect{0, 15, 15, 185}));
  Down(7, 190);
  Up(7, 190);
  EXPECT_EQ(bar->Position(), 5);
  Down(7, 5);
  Up(7, 5);
  EXPECT_EQ(bar->Position(), 0);
  // Joined: both buttons at the far end, the track before them.
  bar->Setting().SetButtonjoin(true);
  Draw();
  EXPECT_EQ(bar->BtnLTRect(), (TRect{0, 170, 15, 185}));
  EXPECT_EQ(bar->BackRect(), (TRect{0, 0, 15, 170}));
}

TEST_F(ScrollBarTest, APageLargerThanTheRangeLeavesNoSlider) {
  bar->SetMax(9);
  bar->SetPageSize(30);
  EXPECT_EQ(bar->PageSize(), 10);
  Draw();
  EXPECT_TRUE(bar->SliderRect().IsEmpty());
}

TEST_F(ScrollBarTest, ChangingTheKindKeepsTheSize) {
  bar->SetKind(skHor);
  EXPECT_EQ(bar->Width(), 15);
  EXPECT_EQ(bar->Height(), 200);
}

TEST_F(ScrollBarTest, ColoursOfTrackSliderAndGrip) {
  ListRange();
  bar->SetColor(clYellow);
  bar->Setting().SetShowCenter(true);
  TBitmap32 b = Draw();
  EXPECT_EQ(b.Pixel(7, 190) & 0xFFFFFF, Color32(clYellow) & 0xFFFFFF);
  EXPECT_EQ(b.Pixel(1, 20) & 0xFFFFFF, Color32(clBtnFace) & 0xFFFFFF);
  // The grip: three grey lines across the slider's middle (80).
  EXPECT_EQ(b.Pixel(7, 80) & 0xFFFFFF, 0x808080u);
  EXPECT_EQ(b.Pixel(7, 78) & 0xFFFFFF, 0x808080u);
  EXPECT_EQ(b.Pixel(7, 82) & 0xFFFFFF, 0x808080u);
  EXPECT_EQ(b.Pixel(7, 79) & 0xFFFFFF, Color32(clBtnFace) & 0xFFFFFF);
  bar->OnCenterColorSelect = [](TObject*, TColor& c) { c = clNone; };
  b = Draw();
  EXPECT_EQ(b.Pixel(7, 80) & 0xFFFFFF, Color32(clBtnFace) & 0xFFFFFF);
  // Disabled: the grey track.
  bar->SetEnabled(false);
  b = Draw();
  EXPECT_EQ(b.Pixel(7, 190) & 0xFFFFFF, 0x808080u);
}

TEST_F(ScrollBarTest, DirectDrawingPlacesTheBarAtItsBoundsAndHitTestsFollow) {
  ListRange();
  TBitmap32 list(60, 220);
  list.Clear(0xFFFFFFFF);
  bar->SetBounds(40, 10, 15, 200);
  bar->SetColor(clYellow);
  bar->DirectDrawCanvas(list);
  EXPECT_TRUE(bar->DirectDrawn());
  EXPECT_EQ(bar->SliderRect(), (TRect{40, 10, 55, 170}));
  EXPECT_EQ(list.Pixel(45, 200) & 0xFFFFFF, Color32(clYellow) & 0xFFFFFF);
  EXPECT_EQ(list.Pixel(20, 200), 0xFFFFFFFFu);
  // A press in the bar's own coordinates finds the parts where they were drawn.
  Down(7, 190);
  EXPECT_EQ(bar->Position(), 2);
  Up(7, 190);
  // Drawn the ordinary way, the parts lie in the bar's own coordinates again.
  Draw();
  EXPECT_FALSE(bar->DirectDrawn());
  EXPECT_EQ(bar->SliderRect(), (TRect{0, 40, 15, 200}));
}

}  // namespace
