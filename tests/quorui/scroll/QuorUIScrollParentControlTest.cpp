/*
 * Tests a control that scrolls its content with two bars: when they show, how much room they
 * leave, and how wheel, mouse and keys reach them. The ranges are set first and DoUpdateScroll
 * then settles visibility and page sizes, so each test calls it before relying on either. Mouse
 * input goes through the simulated window system and takes effect once the loop is pumped, while
 * held buttons repeat on the test clock.
 */
#include "quorui/scroll/QuorUIScrollParentControl.h"

#include <gtest/gtest.h>

#include "platform/ui/UiFixture.h"
#include "quorui/FakeFormComponent.h"

namespace {

class ScrollParentTest : public UiTest {
 protected:
  void SetUp() override {
    form = MakeForm();
    fc = new FakeFormComponent(form, true);
    sp = new TQuorUIScrollParentControl(form);
    sp->SetParent(form);
    sp->SetDDForm(fc);
    sp->SetBounds(10, 10, 200, 100);
    sp->SetPadding({2, 3, 4, 5});
    // The sender's address tells the bars apart, so an entry such as "v30" names both the bar and
    // its position.
    sp->OnScroll = [this](TObject* bar, int& pos) {
      scrolls.push_back((bar == &sp->VertScrollBar() ? "v" : "h") + std::to_string(pos));
    };
  }
  TForm* form = nullptr;
  FakeFormComponent* fc = nullptr;
  TQuorUIScrollParentControl* sp = nullptr;
  std::vector<std::string> scrolls;
};

TEST_F(ScrollParentTest, BarsAppearOnlyWhenTheContentIsLarger) {
  sp->VertScrollBar().SetMax(300);
  sp->HorzScrollBar().SetMax(100);
  sp->DoUpdateScroll();
  TQuorVirtualScroll& v = sp->VertScrollBar();
  const int border = sp->GetBorderWidth();
  // On each side the larger of padding and border counts. With a border of at most 3 the page is
  // 100 - 3 - 5 = 92, less than the range of 300, so the bar shows.
  EXPECT_EQ(sp->GetVertPageSize(), 100 - std::max(3, border) - std::max(5, border));
  EXPECT_TRUE(v.Visible());
  EXPECT_EQ(v.PageSize(), sp->GetVertPageSize());
  EXPECT_EQ(v.Left(), 200 - 10 - std::max(4, border));
  EXPECT_EQ(v.Top(), std::max(3, border));
  // Horizontal: the page is the width less the vertical bar.
  EXPECT_EQ(sp->GetHorzPageSize(), 200 - std::max(2, border) - std::max(4, border) - 10);
  // With a border of at most 2 the page is 200 - 2 - 4 - 10 = 184, which holds the whole range of
  // 100.
  EXPECT_FALSE(sp->HorzScrollBar().Visible());
  sp->HorzScrollBar().SetMax(1000);
  // The range now needs the horizontal bar, but a setting that allows just the vertical one keeps
  // it hidden.
  sp->SetScrollBars(FSsVert);
  sp->DoUpdateScroll();
  EXPECT_FALSE(sp->HorzScrollBar().Visible());
  sp->SetScrollBars(FSsBoth);
  sp->DoUpdateScroll();
  EXPECT_TRUE(sp->HorzScrollBar().Visible());
  EXPECT_EQ(sp->GetNcClip(), (TRect{2, 3, 200 - 4 - 10, 100 - 5 - 10}));
}

TEST_F(ScrollParentTest, ScrollingReportsOnceAndTheWheelClosesThePopup) {
  sp->VertScrollBar().SetMax(300);
  sp->DoUpdateScroll();
  sp->VertScrollBar().SetPosition(30);
  // The content's offset is the bar's position negated, whereas ScrollToY takes the position
  // itself.
  EXPECT_EQ(sp->ScrollY(), -30);
  sp->ScrollToY(30);  // the same place: nothing
  EXPECT_EQ(scrolls, std::vector<std::string>{"v30"});
  MessageRecorder popup;
  fc->MenuShow(popup.Handle());
  // One notch away from the user: up by the large step.
  EXPECT_EQ(sp->Perform(CM_MOUSEWHEEL, WPARAM(120) << 16, 0), 1);
  EXPECT_EQ(sp->VertScrollBar().Position(), 20);
  Pump();
  EXPECT_EQ(popup.Numbers(), std::vector<uint32_t>{WM_POPUP_CTRL_MOUSEDOWN});
}

TEST_F(ScrollParentTest, MouseAndKeysReachTheBarsAndTheBarsAreDrawnOverTheContent) {
  sp->SetTabStop(true);
  sp->VertScrollBar().SetMax(300);
  sp->HorzScrollBar().SetMax(1000);
  sp->DoUpdateScroll();
  form->Show();
  Pump();
  TQuorVirtualScroll& v = sp->VertScrollBar();
  // The part rectangles come from Layout and are relative to the control. Click points add 100 for
  // the form and 10 for the control's place on it.
  v.Layout();
  const TRect track = v.BackRect();
  // A real click on the vertical track below the thumb pages down once, and
  // the release stops it.
  const TPoint below{100 + 10 + track.Left + 2, 100 + 10 + track.Bottom - 3};
  ws.ClickAt(below);
  Pump();
  EXPECT_EQ(v.Position(), v.PageSize());
  EXPECT_FALSE(v.RepeatRunning());
  EXPECT_TRUE(v.IsFocused());
  // Keys follow the bar clicked last.
  uint16_t key = VK_HOME;
  sp->KeyDown(key, 0);
  EXPECT_EQ(v.Position(), 0);
  TQuorVirtualScroll& h = sp->HorzScrollBar();
  h.Layout();
  ws.ClickAt({100 + 10 + h.BackRect().Right - 3, 100 + 10 + h.BackRect().Top + 2});
  Pump();
  EXPECT_EQ(h.Position(), h.PageSize());
  EXPECT_FALSE(v.IsFocused());
  key = VK_END;
  sp->KeyDown(key, 0);
  EXPECT_EQ(h.Position(), h.MaxPos());
  // Had End reached this bar as well, it would have left 0 for its last position.
  EXPECT_EQ(v.Position(), 0);
  // A click on the content is the control's own: it takes the focus.
  ws.ClickAt({100 + 10 + 50, 100 + 10 + 40});
  Pump();
  EXPECT_EQ(form->ActiveControl(), sp);

  // Drawn into the window bitmap: the track's colour at the bar's place.
  v.SetColor(clLime);
  TBitmap32 dst(200, 100);
  dst.CombineMode = cmMerge;
  dst.Clear(0);
  sp->DrawDirectControl(dst, {0, 0, 200, 100}, {0, 0, 200, 100});
  v.Layout();
  EXPECT_EQ(dst.Pixel(v.RBArea().Left + 2, v.RBArea().Bottom - 2), Color32(clLime));
  sp->SetScrollBars(FSsHorz);
  dst.Clear(0);
  sp->DrawDirectControl(dst, {0, 0, 200, 100}, {0, 0, 200, 100});
  EXPECT_NE(dst.Pixel(v.RBArea().Left + 2, v.RBArea().Bottom - 2), Color32(clLime));
}

TEST_F(ScrollParentTest, HeldTrackPagesThroughTheWindowUntilTheButtonIsReleased) {
  ws.SetKeyRepeat({500, 30});  // 400 ms, then 14 ms
  // With so long a range four pages hardly move the thumb, so it does not reach the pointer and
  // end the paging early.
  sp->VertScrollBar().SetMax(10000);
  sp->DoUpdateScroll();
  form->Show();
  Pump();
  TQuorVirtualScroll& v = sp->VertScrollBar();
  v.Layout();
  const int page = v.PageSize();
  ws.MoveMouse({100 + 10 + v.BackRect().Left + 2, 100 + 10 + v.BackRect().Bottom - 3});
  ws.PressButton(MouseButton::Left);
  Pump();
  EXPECT_EQ(v.Position(), page);
  // The press gave the first page; the second comes after 400 ms, the third and fourth after 14 ms
  // each.
  clock.Advance(400 + 14 * 2);
  EXPECT_EQ(v.Position(), 4 * page);
  ws.ReleaseButton(MouseButton::Left);
  Pump();
  clock.Advance(1000);
  EXPECT_EQ(v.Position(), 4 * page);
  EXPECT_EQ(scrolls.size(), 4u);
}

TEST_F(ScrollParentTest, ClipLeavesOutTheBarsVisiblePart) {
  sp->VertScrollBar().SetMax(300);
  sp->DoUpdateScroll();
  fc->buffer.SetSize(300, 200);
  // Placed at its work rect (10, 10, 210, 110); a clipping parent cuts its right side.
  struct Case {
    int clipRight, want;
  } cases[] = {{210, 200}, {206, 200}, {195, 195}};
  for (const Case& c : cases) {
    // The wanted right edge is the smaller of the clip's edge and 200, the work rect's 210 less
    // the bar's 10. A clip at 206 therefore loses just 6, and one at 195 loses nothing.
    sp->GetBackBmp(&fc->buffer, {10, 10, c.clipRight, 110}, true);
    EXPECT_EQ(sp->GetScrollCurClip(), (TRect{10, 10, c.want, 110})) << c.clipRight;
  }
}

}  // namespace
