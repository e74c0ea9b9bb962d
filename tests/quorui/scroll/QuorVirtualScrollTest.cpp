/*
 * Tests a scroll bar that is fed mouse, key and wheel input by direct calls and turns to a host
 * for scaling, skins, repaints and notice of a new position. A fake host supplies the answers and
 * records the requests. Layout computes the rectangles of the parts, so tests call it after a
 * change and before reading them. Held buttons repeat on a timer, and the tests for that use a
 * fixture with a test clock, a headless window system and an application.
 */
#include "quorui/scroll/QuorVirtualScroll.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/Bitmap32.h"
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/TestClock.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "platform/window/headless/HeadlessWindowSystem.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorSkinManager.h"

namespace {

// Records what a bar asks of its owner.
class FakeHost : public ScrollBarHost {
 public:
  void RepaintBars() override { ++repaints; }
  double BarsDfactor() const override { return dfactor; }
  TQuorSkinManager* BarsSkinManager() const override { return skins; }
  bool BarsOwnerEnabled() const override { return enabled; }
  void BarScrolled(TQuorVirtualScroll&, int pos) override { scrolled.push_back(pos); }
  void BarPressed(TQuorVirtualScroll&) override { ++pressed; }
  // Lets a test replace the large step the bar is about to take over; an override of 0 leaves the
  // value as it was.
  void BarStepChanged(TQuorVirtualScroll&, bool large, int& value) override {
    if (large && largeOverride) value = largeOverride;
  }
  bool BarsOwnerMouseOver() const override { return mouseOver; }
  void BarsNeedHover() override { ++needHover; }
  int repaints = 0, pressed = 0, largeOverride = 0, needHover = 0;
  // The pointer counts as over the owner unless a test says otherwise, so an auto-hiding bar is
  // drawn by default.
  bool mouseOver = true;
  bool enabled = true;
  TQuorSkinManager* skins = nullptr;
  double dfactor = 1;
  std::vector<int> scrolled;
};

// Runs what is already posted without waiting for more. The limit of 100 rounds keeps an event
// that posts itself again from hanging the test.
void Drain() {
  for (int i = 0; i < 100 && EventLoop::Main().HasPosted(); ++i) EventLoop::Main().ProcessEvents(0);
}

// The last position is Max - page + 1, so that the final page ends exactly at Max: 100 - 10 + 1 =
// 91. A page of 101 covers all values from 0 to 100 and leaves 0 as the one position.
TEST(QuorVirtualScroll, ValuesStayInRange) {
  struct Case {
    int min, max, page, set, want;
  } cases[] = {
      {0, 100, 10, 91, 91},
      {0, 100, 10, 92, 91},
      {0, 100, 10, 200, 91},
      {0, 100, 10, -5, 0},
      {5, 20, 4, 0, 5},
      {0, 100, 1, 100, 100},
      {0, 100, 101, 3, 0},
      // Without a page the last position is Max, never one past it.
      {0, 100, 0, 500, 100},
  };
  for (const Case& c : cases) {
    FakeHost host;
    TQuorVirtualScroll bar(&host);
    // Max goes before Min because a Min above Max is cut down to it, and the page follows once the
    // range is final because it is limited to the number of values.
    bar.SetMax(c.max);
    bar.SetMin(c.min);
    bar.SetPageSize(c.page);
    bar.SetPosition(c.set);
    EXPECT_EQ(bar.Position(), c.want) << c.min << ".." << c.max << " page " << c.page << " set " << c.set;
  }
}

TEST(QuorVirtualScroll, RangeChangesPullPositionAndPageAlong) {
  FakeHost host;
  TQuorVirtualScroll bar(&host);
  bar.SetPageSize(10);
  bar.SetPosition(80);
  EXPECT_EQ(host.scrolled, std::vector<int>{80});
  bar.SetPosition(80);  // the same value tells nobody
  EXPECT_EQ(host.scrolled.size(), 1u);
  // With a page of 10 the new last position is 50 - 10 + 1 = 41, so 80 no longer fits.
  bar.SetMax(50);  // Position pulled down to the new last position
  EXPECT_EQ(bar.Position(), 41);
  bar.SetMin(60);  // above Max: becomes Max; the page shrinks to the one value left
  EXPECT_EQ(bar.Min(), 50);
  EXPECT_EQ(bar.PageSize(), 1);
  EXPECT_EQ(bar.Position(), 50);
  bar.SetPageSize(-3);  // ignored
  EXPECT_EQ(bar.PageSize(), 1);
  // The host has the last word on the large step: 3 is asked for and 7 is kept.
  host.largeOverride = 7;
  bar.SetLargeChange(3);
  EXPECT_EQ(bar.LargeChange(), 7);
}

// The sizes are kept unscaled and the factor is applied to the thickness alone. Turning the bar
// swaps which side that is, so the stored 10 x 200 first reads as 15 x 200 and then as 10 x 300.
TEST(QuorVirtualScroll, ThicknessFollowsDpiLengthDoesNot) {
  FakeHost host;
  host.dfactor = 1.5;
  TQuorVirtualScroll bar(&host);
  bar.SetWidth(10);
  bar.SetHeight(200);
  EXPECT_EQ(bar.Width(), 15);
  EXPECT_EQ(bar.Height(), 200);
  bar.SetKind(skHor);
  EXPECT_EQ(bar.Width(), 10);
  EXPECT_EQ(bar.Height(), 300);
}

TEST(QuorVirtualScroll, LayoutOfArrowsAndFirstLastButtons) {
  FakeHost host;
  TQuorVirtualScroll bar(&host);
  bar.SetLeft(90);
  bar.SetWidth(10);
  bar.SetHeight(200);
  bar.Setting().SetShowButton(true);
  bar.Layout();
  // Without skins every button is as long as the bar is thick.
  EXPECT_EQ(bar.BtnLTRect(), (TRect{90, 0, 100, 10}));
  EXPECT_EQ(bar.BackRect(), (TRect{90, 10, 100, 190}));
  EXPECT_EQ(bar.BtnRBRect(), (TRect{90, 190, 100, 200}));
  // A rectangle of -1 on all sides marks a button that is not shown.
  EXPECT_EQ(bar.BtnFLLTRect(), (TRect{-1, -1, -1, -1}));
  // Joined, all four buttons sit at the far end, 10 pixels each, so the track ends at 200 - 40 =
  // 160.
  bar.Setting().SetButtonjoin(true);
  bar.Setting().SetShowFLButton(true);
  bar.Layout();
  EXPECT_EQ(bar.BackRect(), (TRect{90, 0, 100, 160}));
  EXPECT_EQ(bar.BtnLTRect(), (TRect{90, 160, 100, 170}));
  EXPECT_EQ(bar.BtnRBRect(), (TRect{90, 170, 100, 180}));
  EXPECT_EQ(bar.BtnFLLTRect(), (TRect{90, 180, 100, 190}));
  EXPECT_EQ(bar.BtnFLRBRect(), (TRect{90, 190, 100, 200}));

  TQuorVirtualScroll hor(&host);
  hor.SetKind(skHor);
  hor.SetWidth(200);
  hor.SetHeight(10);
  hor.Setting().SetShowButton(true);
  hor.Setting().SetShowFLButton(true);
  hor.Layout();
  // When not joined, the first and last buttons both stand at the start, ahead of the arrow, and
  // just the other arrow stays at the far end.
  EXPECT_EQ(hor.BtnFLLTRect(), (TRect{0, 0, 10, 10}));
  EXPECT_EQ(hor.BtnFLRBRect(), (TRect{10, 0, 20, 10}));
  EXPECT_EQ(hor.BtnLTRect(), (TRect{20, 0, 30, 10}));
  EXPECT_EQ(hor.BackRect(), (TRect{30, 0, 190, 10}));
  EXPECT_EQ(hor.BtnRBRect(), (TRect{190, 0, 200, 10}));
}

// The thumb takes the page's share of the track. The divisor is 101 because the default range from
// 0 to 100 holds that many values.
TEST(QuorVirtualScroll, ThumbLengthAndPlace) {
  FakeHost host;
  TQuorVirtualScroll bar(&host);
  bar.SetHeight(200);
  bar.SetPageSize(10);  // 200 x 10 / 101 = 20, under the minimum of 25
  bar.Layout();
  EXPECT_EQ(bar.SliderRect(), (TRect{0, 0, 15, 25}));
  bar.SetPageSize(50);  // 200 x 50 / 101 = 99
  bar.SetPosition(51);  // the last position: the thumb ends at the track's end
  bar.Layout();
  EXPECT_EQ(bar.SliderRect(), (TRect{0, 101, 15, 200}));
  // The areas before and after the thumb share out the rest of the track, so at the last position
  // the one after it is empty.
  EXPECT_EQ(bar.LTArea(), (TRect{0, 0, 15, 101}));
  EXPECT_TRUE(bar.RBArea().IsEmpty());
  bar.SetPageSize(0);
  bar.Layout();
  EXPECT_EQ(bar.SliderRect().Height(), TQuorVirtualScroll::SystemThumbHeight);
  bar.SetHeight(17);  // a thumb not shorter than the track is not drawn
  bar.Layout();
  EXPECT_EQ(bar.SliderRect().Height(), 0);
}

TEST(QuorVirtualScroll, KeysStepAndClamp) {
  FakeHost host;
  TQuorVirtualScroll bar(&host);
  bar.SetPageSize(10);
  // The keys run one after another on the same bar, so each expected value builds on the one
  // before. Down and Up move by the large step, 10 by default, and a key that is not for scrolling
  // changes nothing.
  struct Step {
    WPARAM key;
    int want;
  } steps[] = {{VK_NEXT, 10}, {VK_DOWN, 20}, {VK_END, 91}, {VK_RIGHT, 91}, {VK_PRIOR, 81},
               {VK_UP, 71},   {VK_HOME, 0},  {VK_LEFT, 0}, {'A', 0}};
  for (const Step& s : steps) {
    bar.DoKey(s.key);
    EXPECT_EQ(bar.Position(), s.want) << "key " << s.key;
  }
  bar.SetPageSize(0);
  bar.SetPosition(50);
  bar.DoKey(VK_NEXT);  // no page: the large step
  EXPECT_EQ(bar.Position(), 60);
  // A positive delta scrolls up by the large step, whatever its size. With a large step of 0 the
  // delta itself is used, so -3 moves the bar 3 down.
  bar.Wheel(120);
  EXPECT_EQ(bar.Position(), 50);
  bar.SetLargeChange(0);
  bar.Wheel(-3);
  EXPECT_EQ(bar.Position(), 53);
}

// A bar on the application's desktop settings and the test clock.
class RepeatTest : public ::testing::Test {
 protected:
  // Events left over from another test are run before this one starts. The destructor's body runs
  // before the members are destroyed, so the last events still find the application alive.
  RepeatTest() { Drain(); }
  ~RepeatTest() override { Drain(); }
  void Settings(int delayMs, double rate) { ws.SetKeyRepeat({delayMs, rate}); }
  TestClock clock{EncodeDateTime(2026, 1, 5, 9, 0, 0, 0)};
  // Declared before the application, which refers to it and must therefore be destroyed first.
  HeadlessWindowSystem ws;
  TApplication app{ws};
  FakeHost host;
};

// Checks both sides of each deadline, one millisecond before it and exactly on it, so a repeat
// that comes early fails as well as one that comes late.
TEST_F(RepeatTest, ArrowRepeatsAfterTheDelayThenAtTheSpeed) {
  struct Case {
    int delayMs;
    double rate;
    int speedMs;
  } cases[] = {{500, 30, 14}, {500, 2.5, 435}};
  for (const Case& c : cases) {
    Settings(c.delayMs, c.rate);  // delay 1; speed 31, then speed 0
    TQuorVirtualScroll bar(&host);
    bar.SetHeight(200);
    bar.SetMax(100000);
    // With a step of 1 the position counts the repeats, and starting at 50000 keeps both ends of
    // the range out of reach.
    bar.SetLargeChange(1);
    bar.Setting().SetShowButton(true);
    bar.SetPosition(50000);
    ASSERT_TRUE(bar.MouseMove(false, 5, 195));  // over the down arrow
    ASSERT_TRUE(bar.MouseDown(5, 195));
    EXPECT_EQ(bar.Position(), 50001);  // one step at once
    clock.Advance(399);
    EXPECT_EQ(bar.Position(), 50001);
    clock.Advance(1);  // the first repeat after one delay of 400 ms
    EXPECT_EQ(bar.Position(), 50002);
    clock.Advance(c.speedMs - 1);
    EXPECT_EQ(bar.Position(), 50002);
    clock.Advance(1);
    EXPECT_EQ(bar.Position(), 50003);
    // Ten more intervals give exactly ten more steps, from 50003 to 50013.
    clock.Advance(c.speedMs * 10);
    EXPECT_EQ(bar.Position(), 50013);
    bar.MouseUp(5, 195);
    EXPECT_FALSE(bar.RepeatRunning());
    clock.Advance(2000);
    EXPECT_EQ(bar.Position(), 50013);
  }
}

TEST_F(RepeatTest, ArrowRepeatPausesWhileThePointerIsOffIt) {
  Settings(250, 30);  // delay 0: 200 ms
  TQuorVirtualScroll bar(&host);
  bar.Setting().SetShowButton(true);
  bar.SetPosition(50);
  bar.MouseMove(false, 5, 5);
  bar.MouseDown(5, 5);  // the up arrow
  EXPECT_EQ(bar.Position(), 40);
  bar.MouseMove(true, 5, 100);  // dragged off the arrow: no more steps
  clock.Advance(1000);
  EXPECT_EQ(bar.Position(), 40);
  bar.MouseMove(true, 5, 5);  // back on it: the repeat goes on
  // One interval of 14 ms is enough after the return: the first delay of 200 ms is not served
  // again.
  clock.Advance(14);
  EXPECT_EQ(bar.Position(), 30);
  bar.MouseUp(5, 5);
}

TEST_F(RepeatTest, TrackPagesUntilReleaseOrUntilTheThumbReachesThePointer) {
  Settings(250, 30);  // 200 ms, then 14 ms
  TQuorVirtualScroll bar(&host);
  bar.SetHeight(200);
  bar.SetMax(999);
  // The last position is 999 - 100 + 1 = 900, and the 25-pixel thumb has 175 pixels to travel for
  // it. At 400 it starts near 78 and ends near 103, still short of the pointer at 150.
  bar.SetPageSize(100);  // thumb 20 px long... at least 25
  bar.MouseMove(false, 5, 150);
  ASSERT_TRUE(bar.MouseDown(5, 150));  // the track after the thumb
  EXPECT_TRUE(bar.Pressed(TQuorVirtualScroll::pRBArea));
  EXPECT_EQ(bar.Position(), 100);
  clock.Advance(200);
  EXPECT_EQ(bar.Position(), 200);
  clock.Advance(14 * 2);
  EXPECT_EQ(bar.Position(), 400);
  ASSERT_TRUE(bar.MouseUp(5, 150));
  EXPECT_FALSE(bar.RepeatRunning());
  EXPECT_FALSE(bar.IsScrollIng());
  clock.Advance(1000);
  EXPECT_EQ(bar.Position(), 400);

  // Held on: paging stops once the thumb lies under the pointer.
  bar.SetPosition(0);
  bar.MouseMove(false, 5, 150);
  bar.MouseDown(5, 150);
  // Long enough to page to the end if nothing stopped it. At 600 the thumb ends near 142; at 700
  // it covers about 136 to 161 and so holds the pointer.
  clock.Advance(5000);
  bar.Layout();
  EXPECT_TRUE(bar.SliderRect().Contains({5, 150}));
  const int stopped = bar.Position();
  clock.Advance(1000);
  EXPECT_EQ(bar.Position(), stopped);
  bar.MouseUp(5, 150);

  // Hidden while held: the paging ends with it.
  bar.SetPosition(0);
  bar.MouseMove(false, 5, 150);
  bar.MouseDown(5, 150);
  bar.SetVisible(false);
  EXPECT_FALSE(bar.RepeatRunning());
  clock.Advance(1000);
  // Just the page from the press itself, since hiding came before the first repeat was due.
  EXPECT_EQ(bar.Position(), 100);

  // A later drag of the thumb does not page.
  bar.SetPosition(0);
  host.scrolled.clear();
  bar.MouseMove(false, 5, 3);
  ASSERT_TRUE(bar.MouseDown(5, 3));
  EXPECT_TRUE(bar.Pressed(TQuorVirtualScroll::pSlider));
  EXPECT_FALSE(bar.RepeatRunning());
  // The thumb was caught 3 pixels below its top, so a pointer at 38 puts the top at 35. That is 35
  // of 175 pixels, or position 180 of 900.
  bar.MouseMove(true, 5, 3 + 35);
  clock.Advance(1000);
  bar.MouseUp(5, 38);
  ASSERT_FALSE(host.scrolled.empty());
  EXPECT_EQ(host.scrolled.back(), bar.Position());
  bar.Layout();
  EXPECT_EQ(bar.SliderRect().Top, 35);  // the thumb stays under the pointer
}

// An offset of 0 is a valid grab; -1 is the value that means no drag. Treating 0 as nothing caught
// would make the thumb's first pixel dead.
TEST(QuorVirtualScroll, ThumbGrabbedAtItsFirstPixelStillDrags) {
  FakeHost host;
  TQuorVirtualScroll bar(&host);
  bar.SetHeight(200);
  bar.SetPageSize(10);
  bar.MouseMove(false, 5, 0);
  ASSERT_TRUE(bar.MouseDown(5, 0));
  EXPECT_EQ(bar.SliderCatchCoord(), 0);
  bar.MouseMove(true, 5, 175);  // to the end of the track
  EXPECT_EQ(bar.Position(), 91);
  bar.MouseUp(5, 175);
  EXPECT_EQ(bar.SliderCatchCoord(), -1);
}

TEST(QuorVirtualScroll, FirstLastButtonsActOnReleaseOverThemOnly) {
  FakeHost host;
  TQuorVirtualScroll bar(&host);
  bar.SetPageSize(10);
  bar.Setting().SetShowFLButton(true);
  bar.SetPosition(40);
  bar.Layout();
  const TRect last = bar.BtnFLRBRect();
  bar.MouseMove(false, 5, last.Top + 2);
  ASSERT_TRUE(bar.MouseDown(5, last.Top + 2));
  EXPECT_EQ(bar.Position(), 40);    // nothing on the press
  // The release still belongs to the bar, which held the press, so it is reported as handled
  // although the button does not act.
  EXPECT_TRUE(bar.MouseUp(5, 20));  // released off the button
  EXPECT_EQ(bar.Position(), 40);
  EXPECT_FALSE(bar.Pressed(TQuorVirtualScroll::pBtnFLRB));
  EXPECT_FALSE(bar.IsScrollIng());
  bar.MouseMove(false, 5, last.Top + 2);
  bar.MouseDown(5, last.Top + 2);
  bar.MouseUp(5, last.Top + 2);
  EXPECT_EQ(bar.Position(), 91);
  const TRect first = bar.BtnFLLTRect();
  bar.MouseMove(false, 5, first.Top + 1);
  bar.MouseDown(5, first.Top + 1);
  bar.MouseUp(5, first.Top + 1);
  EXPECT_EQ(bar.Position(), 0);
  // The abandoned press left no entry: 40 comes from the setup, 91 and 0 from the two completed
  // clicks.
  EXPECT_EQ(host.scrolled, (std::vector<int>{40, 91, 0}));
}

TEST(QuorVirtualScroll, PressOutsideThePartsUnfocuses) {
  FakeHost host;
  TQuorVirtualScroll bar(&host);
  bar.MouseMove(false, 5, 5);
  bar.MouseDown(5, 5);
  EXPECT_TRUE(bar.IsFocused());
  EXPECT_EQ(host.pressed, 1);
  bar.MouseUp(5, 5);
  // A press that hits no part is refused and takes the focus away, without telling the host that
  // the bar was pressed.
  EXPECT_FALSE(bar.MouseDown(50, 50));
  EXPECT_FALSE(bar.IsFocused());
  EXPECT_EQ(host.pressed, 1);
  bar.SetIsFocused(true);
  bar.SetVisible(false);
  EXPECT_FALSE(bar.IsFocused());
}

TEST(QuorScrollSetting, AssignTakesTheStoredRadius) {
  FakeHost big;
  big.dfactor = 1.5;
  TQuorScrollSetting a(&big), b(&big);
  a.SetSliderRound(4);
  a.SetShowButton(true);
  a.SetBtnOffset(2);
  EXPECT_DOUBLE_EQ(a.SliderRound(), 6);
  // The radius is stored unscaled as 4 and read as 4 x 1.5 = 6. Copying the value as read would
  // scale it twice and give 9.
  b.Assign(&a);
  EXPECT_DOUBLE_EQ(b.SliderRound(), 6);
  EXPECT_TRUE(b.ShowButton());
  EXPECT_EQ(b.BtnOffset(), 2);
  TQuorScrollSkinSet skins(&big);
  EXPECT_THROW(b.Assign(&skins), EConvertError);
  const int before = big.repaints;
  skins.SetSlider(3);
  // The second call sets the same value and must not cost another repaint.
  skins.SetSlider(3);
  EXPECT_EQ(big.repaints, before + 1);
}

TEST(QuorVirtualScroll, DrawsTrackAndThumbInColours) {
  FakeHost host;
  TQuorVirtualScroll bar(&host);
  bar.SetWidth(10);
  bar.SetHeight(100);
  bar.SetPageSize(50);
  bar.SetColor(clWhite);
  TBitmap32 bmp(30, 120);
  bmp.CombineMode = cmMerge;  // as a form's bitmap
  bmp.Clear(0);
  bar.Draw(bmp, {20, 10, 30, 110}, 255);  // the owner drawn at (20, 10)
  // The thumb (clBtnFace without a colour manager) at the top, the track below.
  EXPECT_EQ(bmp.Pixel(25, 12), Color32(clBtnFace));
  EXPECT_EQ(bmp.Pixel(25, 100), 0xFFFFFFFFu);
  EXPECT_EQ(bmp.Pixel(5, 50), 0u);
  // Auto-hidden while the mouse is not over the owner: nothing drawn.
  host.mouseOver = false;
  bar.SetAutoHide(true);
  // Switching auto-hide on makes the bar ask its owner for hover tracking, without which it could
  // not tell when to show itself.
  EXPECT_EQ(host.needHover, 1);
  bmp.Clear(0);
  bar.Draw(bmp, {20, 10, 30, 110}, 255);
  EXPECT_EQ(bmp.Pixel(25, 100), 0u);
}

TEST(QuorVirtualScroll, SkinnedThumbShowsTheFrameOfItsState) {
  TQuorSkinManager skins;
  TQuorSkinItem* thumb = skins.Skins()->Add();
  // Three 10 x 20 state frames side by side: normal, hovered, pressed.
  TBitmap32 strip(30, 20);
  strip.FillRect(0, 0, 10, 20, 0xFFFF0000);
  strip.FillRect(10, 0, 20, 20, 0xFF00FF00);
  strip.FillRect(20, 0, 30, 20, 0xFF0000FF);
  thumb->SetBmp(strip);
  thumb->StateCount = 3;
  thumb->DefWidth = 10;
  thumb->DefHeight = 20;
  FakeHost host;
  host.skins = &skins;
  TQuorVirtualScroll bar(&host);
  bar.SetHeight(200);
  bar.SetPageSize(10);
  // The slider's skin is chosen by index, and the item added above is the first in the list.
  bar.SkinSet().SetSlider(0);
  TBitmap32 dst(15, 200);
  dst.CombineMode = cmMerge;
  struct Case {
    const char* state;
    TColor32 want;
  } cases[] = {{"normal", 0xFFFF0000}, {"hovered", 0xFF00FF00}, {"pressed", 0xFF0000FF}};
  // The order of the cases matters: the bar is first drawn untouched, then with the pointer moved
  // onto the thumb, then with the button held down there.
  for (const Case& c : cases) {
    if (std::string(c.state) == "hovered") bar.MouseMove(false, 7, 5);
    if (std::string(c.state) == "pressed") bar.MouseDown(7, 5);
    dst.Clear(0);
    bar.Draw(dst, {0, 0, 15, 200}, 255);
    EXPECT_EQ(dst.Pixel(7, 10), c.want) << c.state;
    EXPECT_EQ(dst.Pixel(0, 10), 0u) << c.state;  // centred with the skin's width
  }
  bar.MouseUp(7, 5);
}

}  // namespace
