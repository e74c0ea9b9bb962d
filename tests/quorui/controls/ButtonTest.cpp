/*
 * Drives a push button through its public surface and checks what a user or a host form would
 * notice: events, status, computed rectangles and painted pixels. Input comes from the mouse
 * helpers, and output is read back from a small bitmap the button is drawn into. Drawing matters
 * for more than pixels: the caption and glyph rectangles and the cut-caption state are read after
 * a draw, so a test that changes layout or size draws again first. Skinned tests attach the button
 * to a test window whose manager holds numbered cells, so a sampled pixel tells which frame was
 * painted.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ControlTestUtil.h"
#include "platform/runtime/TestClock.h"
#include "platform/text/TextLayout.h"
#include "quorui/controls/QuorButton.h"
#include "quorui/controls/QuorCaptionEffect.h"
#include "quorui/core/QuorUIImgList.h"
#include "quorui/draw/QuorUIText.h"

// Holding a repeat button, on the loop's timer: one click at the press, the
// first repeat one delay later, then one per interval until the release.
TEST(ButtonRepeat, HeldButtonClicksAfterOneDelayThenEveryInterval) {
  // The test moves this clock by hand, so the checks one millisecond before and at a tick are
  // exact.
  TestClock clock{EncodeDateTime(2026, 1, 5, 9, 0, 0, 0)};
  // The hook belongs to the class, not to one button. With these two settings the test expects a
  // first delay of 400 ms and an interval of 14 ms.
  TQuorButton::KeyboardRepeatSettings = [](int& d, int& s) { d = 1, s = 31; };
  TQuorButton b(nullptr);
  b.SetRepeatClick(true);
  int clicks = 0;
  b.OnClick = [&](TObject*) { ++clicks; };
  for (int press = 0; press < 2; ++press) {  // a second press starts over with the delay
    // Counts are relative to the start of the press. One round adds 13 clicks: 1 at the press, 1
    // at 400 ms, 1 at 414 ms and 10 more by 554 ms.
    const int base = clicks;
    Press(b, 10, 10);
    EXPECT_EQ(clicks, base + 1);
    // At 399 ms the delay has not run out; the next single millisecond completes it.
    clock.Advance(399);
    EXPECT_EQ(clicks, base + 1);
    clock.Advance(1);
    EXPECT_EQ(clicks, base + 2);
    clock.Advance(13);
    EXPECT_EQ(clicks, base + 2);
    clock.Advance(1);
    EXPECT_EQ(clicks, base + 3);
    // The clock stands exactly on a tick here, so ten whole intervals give ten clicks, 3 + 10 =
    // 13.
    clock.Advance(14 * 10);
    EXPECT_EQ(clicks, base + 13);
    Release(b, 10, 10);
    EXPECT_EQ(clicks, base + 13) << "the release of a repeat button is no extra click";
    // Over 70 intervals would fit in this second, so a timer left running after the release would
    // show up in the count.
    clock.Advance(1000);
    EXPECT_EQ(clicks, base + 13);
  }

  // A handler that throws stops the repeating, and the error goes no further.
  b.OnClick = [&](TObject*) {
    // Counted before the throw, so the failing call is still seen: two rounds of 13 plus this one
    // make 27.
    ++clicks;
    throw std::runtime_error("boom");
  };
  // The press clicks at once, so the handler throws inside this call. Press must return normally,
  // and the timer must be off even though the mouse button is still held.
  Press(b, 10, 10);
  EXPECT_EQ(clicks, 27);
  EXPECT_FALSE(b.RepeatTimer()->Enabled());
  clock.Advance(1000);
  EXPECT_EQ(clicks, 27);
  Release(b, 10, 10);
}

// Hit testing follows the round shape and not the bounding square. On 48 x 48 the circle has its
// centre near (24, 24) and a radius of 24, and both hovering and clicking are decided by the
// point's place in it.
TEST(ButtonRound, CornersAreNeitherHotNorClickable) {
  TQuorButton b(nullptr);
  b.SetDfactor(1.5);
  b.SetBounds(0, 0, 48, 48);
  b.SetRoundValue(360);
  int clicks = 0;
  b.OnClick = [&](TObject*) { ++clicks; };
  Enter(b);
  EXPECT_FALSE(b.IsMouseOver()) << "entering the square is not entering the circle";
  // The point (3, 3) is the telling one: it lies well inside the square, but about 30 pixels from
  // the centre, beyond the radius of 24.
  for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {47, 0}, {0, 47}, {47, 47}, {3, 3}}) {
    MoveTo(b, x, y);
    EXPECT_FALSE(b.IsMouseOver()) << x << "," << y;
    ClickAt(b, x, y);
  }
  EXPECT_EQ(clicks, 0);
  MoveTo(b, 24, 24);
  EXPECT_TRUE(b.IsMouseOver());
  ClickAt(b, 24, 24);
  // Near the top edge but on the vertical axis, 23 pixels from the centre and so still inside the
  // circle.
  ClickAt(b, 24, 1);
  EXPECT_EQ(clicks, 2);
  // Drawn as a circle: the corners stay as they were.
  TBitmap32 c = Canvas(48, 48);
  b.DrawControlRect(c, c.BoundsRect(), 255);
  EXPECT_EQ(c.Pixel(1, 1), kBg);
  EXPECT_NE(c.Pixel(24, 24), kBg);
}

// A click needs a left press and a left release, both over the button. Of the three gestures
// before the first check only the first qualifies: the second uses the right button and the third
// ends outside.
TEST(ButtonClick, ReleaseOverTheButtonClicks) {
  TQuorButton b(nullptr);
  int clicks = 0;
  b.OnClick = [&](TObject*) { ++clicks; };
  ClickAt(b, 5, 5);
  ClickAt(b, 5, 5, mbRight);
  Press(b, 5, 5);
  Release(b, 150, 5);  // dragged off
  EXPECT_EQ(clicks, 1);
  // The second press of a double click is no click of its own.
  b.Perform(WM_LBUTTONDBLCLK, 0, MakeLParam(5, 5));
  Release(b, 5, 5);
  EXPECT_EQ(clicks, 1);
}

// The check state follows the same rule as a click: the right button and a release outside leave
// it alone, so three gestures give one change and one click.
TEST(ButtonCheck, TogglesOnLeftReleaseOverIt) {
  TQuorButton b(nullptr);
  b.SetButtonCheck(true);
  int changes = 0, clicks = 0;
  b.OnCheckedChange = [&](TObject*) { ++changes; };
  b.OnClick = [&](TObject*) { ++clicks; };
  ClickAt(b, 5, 5);
  EXPECT_TRUE(b.Checked());
  ClickAt(b, 5, 5, mbRight);
  Press(b, 5, 5);
  Release(b, 300, 5);
  EXPECT_TRUE(b.Checked());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(clicks, 1);
}

// Tabs sharing a group index under one parent behave like radio buttons: selecting one returns the
// selected one to normal. OnStatusChange reports both sides of that, OnSelect only the newly
// selected tab.
TEST(ButtonTab, GroupSelectionAndVeto) {
  TestParent p;
  auto a = p.Add<TQuorButton>(0, 0);
  auto b = p.Add<TQuorButton>(0, 30);
  auto other = p.Add<TQuorButton>(0, 60);
  for (TQuorButton* t : {a.get(), b.get(), other.get()}) {
    t->SetButtonTab(true);
    t->SetGroupIndex(1);
  }
  // Moved to its own group before anything is selected, so the selections in group 1 never reach
  // it.
  other->SetGroupIndex(2);
  std::vector<std::pair<TObject*, TQuorUIBtnStatus>> heard;
  int selects = 0;
  for (TQuorButton* t : {a.get(), b.get(), other.get()}) {
    t->OnStatusChange = [&](TObject* s, TQuorUIBtnStatus st, bool&) { heard.push_back({s, st}); };
    t->OnSelect = [&](TObject*) { ++selects; };
  }
  // Selecting from code raises the same events as a mouse click; this call accounts for one of the
  // three selects counted below.
  other->SetBtnStatus(bsSelect);
  ClickAt(*a, 5, 5);
  EXPECT_EQ(a->BtnStatus(), bsSelect);
  ClickAt(*b, 5, 5);
  EXPECT_EQ(b->BtnStatus(), bsSelect);
  EXPECT_EQ(a->BtnStatus(), bsNormal);
  EXPECT_EQ(other->BtnStatus(), bsSelect) << "another group keeps its selection";
  EXPECT_EQ(selects, 3);
  // The four entries are the selection of other, of a and of b, then the return of a to normal.
  // The old tab is thus reported after the new one.
  ASSERT_EQ(heard.size(), 4u);
  EXPECT_EQ(heard[3], std::make_pair(static_cast<TObject*>(a.get()), bsNormal));

  // A veto keeps the group's selection.
  a->OnStatusChange = [&](TObject*, TQuorUIBtnStatus, bool& handle) { handle = true; };
  ClickAt(*a, 5, 5);
  EXPECT_EQ(a->BtnStatus(), bsNormal);
  EXPECT_EQ(b->BtnStatus(), bsSelect);
  EXPECT_EQ(selects, 3);
  // A selected tab ignores the mouse.
  int clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  ClickAt(*b, 5, 5);
  EXPECT_EQ(clicks, 0);
}

// The background frame for each state, skin path.
TEST(ButtonSkin, FrameByStatus) {
  struct Case {
    TQuorUIBtnStatus status;
    int states, frame;
  } cases[] = {{bsNormal, 5, 0},  {bsOver, 5, 1},   {bsDown, 5, 2}, {bsDisable, 5, 3}, {bsSelect, 5, 4},
               {bsDisable, 3, 0}, {bsSelect, 4, 2}, {bsDown, 1, 0}, {bsDown, 2, 1},    {bsSelect, 2, 1}};
  // A strip with fewer than five states falls back: disabled shows frame 0 when there are three,
  // selected shows the pressed frame 2 when there are four, and with two states both pressed and
  // selected show frame 1.
  for (const Case& c : cases)
    EXPECT_EQ(ButtonSkinFrame(c.status, c.states), c.frame) << c.status << "/" << c.states;

  TestSkins skins;
  // Four states by two images give eight cells. For a button the states of one image lie together,
  // so the second image starts at cell 4.
  const int idx = skins.AddStrip(20, 10, 4, 2);
  TQuorButton b(nullptr);
  TestWindow win_b(skins.Manager());
  b.SetDDForm(&win_b.form);
  b.SkinSet()->SetBtn(idx);
  b.SetBounds(0, 0, 20, 10);
  TBitmap32 c = Canvas(20, 10);
  // Repaints the button with its present state and samples the middle of the 20 x 10 area,
  // returning the number of the cell found there.
  auto frameDrawn = [&] {
    b.DrawControlRect(c, c.BoundsRect(), 255);
    return CellAt(c, 10, 5);
  };
  EXPECT_EQ(frameDrawn(), 0);
  Enter(b);
  EXPECT_EQ(frameDrawn(), 1);
  Press(b, 5, 5);
  EXPECT_EQ(frameDrawn(), 2);
  Release(b, 5, 5);
  b.SetEnabled(false);
  EXPECT_EQ(frameDrawn(), 3);
  EXPECT_EQ(b.BtnStatus(), bsDisable);
  b.SetEnabled(true);
  // A checked check button shows the second image of a two-image item.
  b.SetButtonCheck(true);
  b.SetChecked(true);
  // The pointer entered earlier, so it has to leave for the normal state to be drawn: image 1,
  // state 0, which is cell 1 x 4 + 0 = 4.
  Leave(b);
  EXPECT_EQ(frameDrawn(), 4);
  // The handler can override the skin index while painting. With -1 no skin frame is painted, so
  // the cleared canvas shows through.
  b.OnGetSkinIndex = [](TObject*, int& v) { v = -1; };
  c.Clear(kBg);
  b.DrawControlRect(c, c.BoundsRect(), 255);
  EXPECT_EQ(c.Pixel(10, 5), kBg);
}

TEST(ButtonColours, FillAndStatesWithoutSkin) {
  TQuorButton b(nullptr);
  b.SetColor(clRed);
  TBitmap32 c = Canvas(100, 25);
  b.DrawControlRect(c, c.BoundsRect(), 255);
  // Canvas pixels hold alpha in the top byte, then red, green and blue, so this is opaque red.
  EXPECT_EQ(c.Pixel(50, 2), 0xFFFF0000u);
  // The handler receives the fill colour by reference and may replace it; clNone means no fill at
  // all, which leaves the background untouched.
  b.OnColorSelect = [](TObject*, TColor& col) { col = clNone; };
  c.Clear(kBg);
  b.DrawControlRect(c, c.BoundsRect(), 255);
  EXPECT_EQ(c.Pixel(50, 2), kBg);
}

TEST(ButtonCaption, AmpersandShownByDefault) {
  TQuorButton b(nullptr);
  b.SetCaption("Save & Exit");
  b.SetColor(clWhite);
  TBitmap32 shown = Canvas(100, 25), marked = Canvas(100, 25);
  b.DrawControlRect(shown, shown.BoundsRect(), 255);
  // Kept from the first draw, because the reference text must go into the rectangle of that
  // drawing and not of the next one.
  const TRect withAmp = b.StrRect();
  b.SetShowAccelChar(false);
  b.DrawControlRect(marked, marked.BoundsRect(), 255);
  // Drawing the same text the two ways tells them apart.
  TBitmap32 ref = Canvas(100, 25);
  TRect r = withAmp;
  TFont f = b.Font();
  // DT_NOPREFIX makes the ampersand an ordinary character. Matching this reference pixel for pixel
  // proves that the button draws it literally by default.
  DrawText32(ref, &f, r, "Save & Exit", DT_END_ELLIPSIS | DT_CENTER | DT_NOPREFIX);
  int same = 0, diff = 0;
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 100; ++x) (shown.Pixel(x, y) == ref.Pixel(x, y) ? same : diff)++;
  EXPECT_EQ(diff, 0);
  bool differs = false;
  // Only some difference is required here; how the caption looks with the setting off is not
  // pinned down.
  for (int y = 0; y < 25 && !differs; ++y)
    for (int x = 0; x < 100; ++x) differs |= shown.Pixel(x, y) != marked.Pixel(x, y);
  EXPECT_TRUE(differs);
}

// Auto hint: a cut caption is the hint; the hint from before comes back when
// it fits, and when the auto hint is turned off.
TEST(ButtonCaption, AutoHintTable) {
  // One row starts with an empty, hidden hint and one with a real, visible one, since both the
  // text and the show flag have to be restored.
  struct Case {
    std::string designerHint;
    bool designerShow;
  } cases[] = {{"", false}, {"Runs the task now", true}};
  for (const Case& c : cases) {
    TQuorButton b(nullptr);
    b.SetHint(c.designerHint);
    b.SetShowHint(c.designerShow);
    b.SetCaption("Shut down the computer when the download ends");
    TBitmap32 canvas = Canvas(100, 25);
    // Whether the caption is cut is found out while drawing, so the hint is replaced by this call
    // and not by SetCaption.
    b.DrawControlRect(canvas, canvas.BoundsRect(), 255);
    EXPECT_TRUE(b.CaptionCut());
    EXPECT_EQ(b.Hint(), b.Caption());
    EXPECT_TRUE(b.ShowHint());
    // Switching off restores the saved hint at once, and switching on again puts the caption back,
    // both without a draw in between. The saved hint must survive that round trip.
    b.SetAutoHint(false);
    EXPECT_EQ(b.Hint(), c.designerHint);
    EXPECT_EQ(b.ShowHint(), c.designerShow);
    b.SetAutoHint(true);
    EXPECT_EQ(b.Hint(), b.Caption());
    b.SetBounds(0, 0, 600, 25);
    TBitmap32 wide = Canvas(600, 25);
    // The new width takes effect on the hint with this draw, which finds that the caption now
    // fits.
    b.DrawControlRect(wide, wide.BoundsRect(), 255);
    EXPECT_FALSE(b.CaptionCut());
    EXPECT_EQ(b.Hint(), c.designerHint);
    EXPECT_EQ(b.ShowHint(), c.designerShow);
  }
}

TEST(ButtonCaption, WordBreakWrapsInsteadOfCutting) {
  TQuorButton b(nullptr);
  b.SetBounds(0, 0, 100, 60);
  b.SetCaption("Shut down the computer now");
  b.SetWordBreak(true);
  TBitmap32 c = Canvas(100, 60);
  b.DrawControlRect(c, c.BoundsRect(), 255);
  EXPECT_FALSE(b.CaptionCut());
  EXPECT_EQ(b.Hint(), "");
  // Taller than 20 pixels shows that the text was really broken into lines, not just reported as
  // fitting.
  EXPECT_GT(b.StrRect().Height(), 20);
}

TEST(ButtonGlyph, PlacementAndDisabledFrame) {
  TestSkins skins;
  const int glyph = skins.AddStrip(16, 16, 4, 1);
  TQuorButton b(nullptr);
  TestWindow win_b(skins.Manager());
  b.SetDDForm(&win_b.form);
  b.SkinSet()->SetGraph(glyph);
  b.SetCaption("Go");
  b.SetColor(clWhite);
  const TSize ext = CaptionExtent(b.Font(), "Go");
  TBitmap32 c = Canvas(100, 25);
  b.DrawControlRect(c, c.BoundsRect(), 255);
  // The glyph and caption are centred as one block. With a caption 20 wide the glyph starts at
  // (100 - 4 - 16 - 20) / 2 = 30, and the caption at 30 + 16 + 2 = 48.
  EXPECT_EQ(b.imgrect().Left, (100 - 4 - 16 - ext.cx) / 2);
  EXPECT_EQ(b.StrRect().Left, b.imgrect().Right + 2);
  b.SetLayout(wlGlphyTop);
  b.DrawControlRect(c, c.BoundsRect(), 255);
  // Above the caption the glyph is centred by itself: (100 - 16) / 2 = 42, with its top at the
  // margin of 2.
  EXPECT_EQ(b.imgrect(), (TRect{42, 2, 58, 18}));
  b.SetLayout(wlGlphyLeft);
  // Pressed: the glyph moves one pixel right and down.
  Press(b, 5, 5);
  c.Clear(kBg);
  b.DrawControlRect(c, c.BoundsRect(), 255);
  // The reported rectangle stays at the unpressed place and only the painting shifts. That is why
  // frame 2 is found one pixel in, and not at the corner itself.
  const TRect g = b.imgrect();
  EXPECT_EQ(CellAt(c, g.Left + 1, g.Top + 1), 2);
  EXPECT_NE(CellAt(c, g.Left, g.Top), 2);
  Release(b, 5, 5);
  // Disabled: frame 3 in grey.
  b.SetEnabled(false);
  c.Clear(kBg);
  b.DrawControlRect(c, c.BoundsRect(), 255);
  // Samples the middle of the 16 x 16 glyph. Equal red, green and blue mean grey, whatever its
  // brightness.
  const TColor32 p = c.Pixel(g.Left + 8, g.Top + 8);
  EXPECT_EQ((p >> 16) & 0xFF, p & 0xFF);
  EXPECT_EQ((p >> 8) & 0xFF, p & 0xFF);
  b.SkinSet()->SetGraph(-1);
  b.DrawControlRect(c, c.BoundsRect(), 255);
  // Without a glyph the rectangle is reset to -1 on all sides, so an old position cannot be
  // mistaken for a drawn glyph.
  EXPECT_EQ(b.imgrect(), (TRect{-1, -1, -1, -1}));
}

TEST(ButtonFit, AutoFitTakesGlyphAndCaption) {
  TestSkins skins;
  const int glyph = skins.AddStrip(16, 16, 1, 1);
  TQuorButton b(nullptr);
  TestWindow win_b(skins.Manager());
  b.SetDDForm(&win_b.form);
  b.SetCaption("Apply");
  b.SetAutoFit(true);
  b.Loaded();
  const TSize ext = CaptionExtent(b.Font(), "Apply");
  EXPECT_EQ(b.Width(), ext.cx + 4);
  EXPECT_EQ(b.Height(), ext.cy + 4);
  // Assigning the glyph refits the button at once, with no draw needed.
  b.SkinSet()->SetGraph(glyph);
  // The height rule changes along with the width. A caption of 30 x 13 alone gives 34 x 17; with
  // the glyph it gives 16 + 4 + 2 + 30 = 52 wide and max(16, 13) = 16 high, with no margin added.
  EXPECT_EQ(b.Width(), 16 + 4 + 2 + ext.cx);
  EXPECT_EQ(b.Height(), std::max(16, ext.cy));
}

TEST(ButtonBadge, DrawnAtItsScaledRectangleAndRepaintsOnChange) {
  TestWindow win(nullptr, nullptr, 1.5);
  TQuorButton b(nullptr);
  b.SetDDForm(&win.form);
  b.SetDfactor(1.5);
  b.SetBounds(0, 0, 150, 40);
  b.SetColor(clWhite);
  int repaints = 0;
  b.OnNeedPaint = [&](TObject*) { ++repaints; };
  TQuorBadge* badge = b.Badge();
  badge->SetColor(clBlue);
  badge->SetBoundRect(TQuorUIRect{80, 2, 96, 14});
  badge->SetVisible(true);
  // The three setters account for three repaints, although the badge becomes visible only with the
  // last. Setting a value it already has must add none.
  EXPECT_EQ(repaints, 3);
  badge->SetVisible(true);
  EXPECT_EQ(repaints, 3);
  TBitmap32 c = Canvas(150, 40);
  b.DrawControlRect(c, c.BoundsRect(), 255);
  // The badge rectangle is given unscaled. Its left and top become 120 and 3, so (121, 4) is just
  // inside and x = 118 just outside.
  EXPECT_EQ(c.Pixel(121, 4), 0xFF0000FFu) << "80 x 1.5 = 120";
  EXPECT_NE(c.Pixel(118, 4), 0xFF0000FFu);
  // Drawn directly, the badge moves with the button's place in the window.
  TBitmap32 form = Canvas(400, 100);
  b.DrawDirectControl(form, TRect{200, 50, 350, 90}, form.BoundsRect());
  // The button's origin is added after scaling: 200 + 120 = 320 and 50 + 3 = 53, so this pixel is
  // again just inside the corner.
  EXPECT_EQ(form.Pixel(321, 54), 0xFF0000FFu);
}

// Where the glyph goes for each layout and alignment (100 x 40 button,
// margin and spacing 2, a 16 x 16 glyph, caption "Go" tw wide).
TEST(ButtonGlyph, PlacementTable) {
  TestSkins skins;
  const int glyph = skins.AddStrip(16, 16, 1, 1);
  TQuorButton b(nullptr);
  TestWindow win(skins.Manager());
  b.SetDDForm(&win.form);
  b.SkinSet()->SetGraph(glyph);
  b.SetCaption("Go");
  b.SetBounds(0, 0, 100, 40);
  const int tw = CaptionExtent(b.Font(), "Go").cx;
  // For a caption 20 wide, glyph left gives 2, 30 or 60 for left, centre and right alignment;
  // glyph right and centred gives 20 + 2 + 30 = 52. Beside the caption the top is (40 - 16) / 2 =
  // 12; below it, 40 - 2 - 16 = 22.
  struct Case {
    TQuorUILayout layout;
    TAlignment align;
    int left, top;
  } cases[] = {
      {wlGlphyLeft, taLeftJustify, 2, 12},
      {wlGlphyLeft, taCenter, (100 - 4 - 16 - tw) / 2, 12},
      {wlGlphyLeft, taRightJustify, 100 - (16 + 2 + tw + 2), 12},
      {wlGlphyRight, taLeftJustify, 2 + tw + 2, 12},
      {wlGlphyRight, taRightJustify, 100 - 16 - 2 - 2, 12},
      {wlGlphyRight, taCenter, tw + 2 + (100 - 4 - 16 - tw) / 2, 12},
      {wlGlphyTop, taRightJustify, 100 - 2 - 16, 2},
      {wlGlphyBottom, taLeftJustify, 2, 40 - 2 - 16},
  };
  TBitmap32 c = Canvas(100, 40);
  for (const Case& k : cases) {
    b.SetLayout(k.layout);
    b.SetAlignment(k.align);
    b.DrawControlRect(c, c.BoundsRect(), 255);
    EXPECT_EQ(b.imgrect().Left, k.left) << k.layout << "/" << k.align;
    EXPECT_EQ(b.imgrect().Top, k.top) << k.layout << "/" << k.align;
    // The caption never overlaps the glyph.
    const TRect s = b.StrRect(), g = b.imgrect();
    // One true comparison is enough to separate the two rectangles. Touching edges pass, since
    // right and bottom are exclusive.
    EXPECT_TRUE(s.Right <= g.Left || s.Left >= g.Right || s.Bottom <= g.Top || s.Top >= g.Bottom)
        << k.layout << "/" << k.align;
  }
}

namespace {

// An image list of solid squares, image k in CellColor(k).
class SquareList : public TQuorUIImgList {
 public:
  int draws = 0;
  // The last scale factor received, which shows that the button passes its own on to the list.
  double handedFactor = 0;
  int GetCount() const override { return 3; }
  // Must still call the base class, which does the scaling that Width() and Height() reflect in
  // Draw.
  void SetDfactor(double v) override {
    handedFactor = v;
    TQuorUIImgList::SetDfactor(v);
  }
  // Fills the scaled size with a colour that encodes the index, so CellAt can tell from a pixel
  // which image was drawn.
  void Draw(TBitmap32& dst, int left, int top, int index, bool) override {
    ++draws;
    dst.FillRect(left, top, left + Width(), top + Height(), CellColor(index));
  }
};

}  // namespace

TEST(ButtonGlyph, ImageListOffsetAndReflection) {
  SquareList list;
  TQuorButton b(nullptr);
  b.SetDfactor(1.5);
  b.SetImageList(&list);
  b.SetImgIndex(2);
  b.SetBounds(0, 0, 60, 60);
  b.SetColor(clWhite);
  b.SetLayout(wlGlphyTop);
  TBitmap32 c = Canvas(60, 60);
  b.DrawControlRect(c, c.BoundsRect(), 255);
  EXPECT_EQ(list.handedFactor, 1.5);
  EXPECT_EQ(list.draws, 1);
  const TRect g = b.imgrect();
  // 16 x 1.5 = 24, so the layout uses the scaled image size, and (12, 12) is the middle of the
  // glyph.
  EXPECT_EQ(g.Width(), 24);
  EXPECT_EQ(CellAt(c, g.Left + 12, g.Top + 12), 2);
  // OnImgDrawLeft moves the drawn glyph.
  b.OnImgDrawLeft = [](TObject*, int& left) { left = 0; };
  c.Clear(kBg);
  b.DrawControlRect(c, c.BoundsRect(), 255);
  // The handler moves the glyph to the left edge, so the pixel at x = 1 now belongs to image 2.
  EXPECT_EQ(CellAt(c, 1, g.Top + 12), 2);
  // A reflection shows under the glyph.
  b.SetReflect(true);
  c.Clear(kBg);
  b.DrawControlRect(c, c.BoundsRect(), 255);
  // The glyph still starts at x = 0 here. Two pixels below its bottom edge the white fill must be
  // tinted by the mirrored image.
  EXPECT_NE(c.Pixel(5, g.Bottom + 2), 0xFFFFFFFFu);
  // An index outside the list draws no glyph.
  b.SetImgIndex(3);
  b.DrawControlRect(c, c.BoundsRect(), 255);
  EXPECT_EQ(b.imgrect(), (TRect{-1, -1, -1, -1}));
}
