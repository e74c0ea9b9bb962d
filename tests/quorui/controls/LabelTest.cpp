/*
 * Checks how a label places its icon and caption, when a cut caption turns into a hint and when it
 * renders or repaints. Most cases set properties, paint into an off-screen bitmap and then compare
 * the label's rectangles, hint or pixels with expected values. Each rectangle is read after a
 * paint that follows the last change, so keep that order when adding a case. The label starts with
 * a margin of 2, which the expected positions build on.
 */
#include <gtest/gtest.h>

#include "ControlTestUtil.h"
#include "quorui/controls/QuorCaptionEffect.h"
#include "quorui/controls/QuorLabel.h"
#include "quorui/draw/QuorUITextEffect.h"

namespace {

// Members are destroyed in reverse order, so the label goes before the window whose form it points
// to, and the window before the skins it was given.
struct LabelFixture : ::testing::Test {
  TestSkins skins;
  TestWindow win{skins.Manager()};
  TQuorLabel label{nullptr};
  void SetUp() override {
    label.SetDDForm(&win.form);
    label.SetCaption("Shut down");
  }
};

}  // namespace

// Icon space and image by ImgIndex and the item's image count.
TEST_F(LabelFixture, IconTable) {
  struct Case {
    int images, index;
    int width;  // icon space
    int image;  // image drawn, -1 none
  } cases[] = {
      {3, -1, 16, -1},  // space kept, nothing drawn in it
      {1, -1, 16, 0},   // the only image
      {3, 3, 0, -1},    // beyond the strip: no icon, no space
      {3, 2, 16, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.images << " images, index " << c.index);
    // New skins for each case, so index 0 is this case's strip.
    TestSkins m;
    m.AddStrip(16, 16, 1, c.images);
    TQuorLabel l(nullptr);
    TestWindow win_l(m.Manager());
    l.SetDDForm(&win_l.form);
    l.SkinSet()->SetIcon(0);
    l.SetImgIndex(c.index);
    l.SetCaption("Restart");
    // A value no case expects, so the check below fails if IconSize leaves it untouched.
    int image = -2;
    EXPECT_EQ(l.IconSize(&image).cx, c.width);
    EXPECT_EQ(image, c.width ? c.image : -1);
    TBitmap32 b = Canvas(100, 25);
    l.DrawControlRect(b, b.BoundsRect(), 255);
    // The text starts after the icon's space and a margin.
    EXPECT_EQ(l.CaptionRect().Left, c.width ? 2 + 16 + 2 : 2);
    const TRect icon = l.IconRect();
    if (c.image >= 0) {
      // 8 pixels in from the top left is the middle of the 16-pixel icon.
      EXPECT_EQ(CellAt(b, icon.Left + 8, icon.Top + 8), c.image);
    } else if (c.width) {
      EXPECT_FALSE(AnyInk(b, icon, kBg)) << "an image outside the strip was drawn";
    }
  }
}

TEST_F(LabelFixture, EmptyCaptionKeepsTheIcon) {
  skins.AddStrip(16, 16, 1, 1);
  label.SkinSet()->SetIcon(0);
  label.SetCaption("");
  TBitmap32 b = Canvas(100, 25);
  label.DrawControlRect(b, b.BoundsRect(), 255);
  EXPECT_EQ(CellAt(b, 2 + 8, 12), 0);
}

TEST_F(LabelFixture, AlignmentPlacesTextAndIcon) {
  skins.AddStrip(16, 16, 1, 1);
  label.SkinSet()->SetIcon(0);
  TBitmap32 b = Canvas(200, 25);
  const int M = 2;
  label.SetBounds(0, 0, 200, 25);
  label.SetAlignment(taCenter);
  label.DrawControlRect(b, b.BoundsRect(), 255);
  const TRect text = label.CaptionRect(), icon = label.IconRect();
  // Icon and text centred together with a gap of M.
  EXPECT_EQ(text.Left, icon.Right + M);
  // The free space left of the icon and right of the text may differ by up to 5 pixels.
  EXPECT_NEAR(icon.Left - 0, 200 - text.Right, 2 * M + 1);
  label.SetAlignment(taRightJustify);
  label.DrawControlRect(b, b.BoundsRect(), 255);
  EXPECT_EQ(label.CaptionRect().Right, 200 - M);
  EXPECT_EQ(label.IconRect().Right, label.CaptionRect().Left - M);
  // Direct drawing moves everything by the rectangle's origin, the caption
  // rectangle stays relative to the control.
  TBitmap32 form = Canvas(400, 100);
  label.DrawDirectControl(form, TRect{100, 50, 300, 75}, form.BoundsRect());
  // Still 198; a rectangle relative to the form would give 298.
  EXPECT_EQ(label.CaptionRect().Right, 200 - M);
  EXPECT_TRUE(AnyInk(form, TRect{100, 50, 300, 75}, kBg));
  EXPECT_FALSE(AnyInk(form, TRect{0, 0, 400, 50}, kBg));
}

TEST_F(LabelFixture, CutCaptionBecomesTheHintUntilItFits) {
  label.SetCaption("A caption far too long for a label this narrow");
  label.SetBounds(0, 0, 60, 25);
  TBitmap32 b = Canvas(60, 25);
  label.DrawControlRect(b, b.BoundsRect(), 255);
  EXPECT_EQ(label.Hint(), label.Caption());
  EXPECT_TRUE(label.ShowHint());
  // The cut text ends at the right margin: 60 - 2.
  EXPECT_EQ(label.CaptionRect().Right, 58);
  label.SetBounds(0, 0, 600, 25);
  TBitmap32 wide = Canvas(600, 25);
  label.DrawControlRect(wide, wide.BoundsRect(), 255);
  // Once the caption fits, the borrowed hint goes away and ShowHint with it.
  EXPECT_EQ(label.Hint(), "");
  EXPECT_FALSE(label.ShowHint());

  // A designer's hint stays, cut caption or not.
  label.SetHint("Designer");
  label.SetBounds(0, 0, 60, 25);
  label.DrawControlRect(b, b.BoundsRect(), 255);
  EXPECT_EQ(label.Hint(), "Designer");
}

TEST_F(LabelFixture, WordBreakThatFitsGivesNoHint) {
  label.SetCaption("Close all applications first");
  label.SetBounds(0, 0, 90, 60);
  label.SetWordBreak(true);
  TBitmap32 b = Canvas(90, 60);
  label.DrawControlRect(b, b.BoundsRect(), 255);
  EXPECT_EQ(label.Hint(), "");
  // The height shows that the caption was wrapped, so the empty hint is not down to a caption
  // short enough for one line.
  EXPECT_GT(label.CaptionRect().Height(), 14);
}

TEST_F(LabelFixture, AutoFitTakesIconAndCaption) {
  skins.AddStrip(16, 16, 1, 1);
  label.SkinSet()->SetIcon(0);
  label.BeginLoading();
  label.SetAutoFit(true);
  EXPECT_EQ(label.Width(), 100) << "no fitting before the control is loaded";
  label.Loaded();
  const TSize ext = CaptionExtent(label.Font(), label.Caption());
  // Margin, icon, gap, text, margin: a caption 50 pixels wide gives 72.
  EXPECT_EQ(label.Width(), 2 + 16 + 2 + ext.cx + 2);
  EXPECT_EQ(label.Height(), std::max(16, ext.cy));
  // Only the width is zero, yet the height of 5 must be dropped too: one zero rejects the whole
  // size.
  label.OnAutoFit = [](TObject*, int& w, int& h) { w = 0, h = 5; };
  label.SetCaption("Other");
  EXPECT_EQ(label.Height(), std::max(16, ext.cy)) << "a zero size from OnAutoFit keeps the size";
}

// A shared effect: changing its settings re-renders the caption of every
// label using it, and the state colour too; an unchanged paint renders nothing.
TEST_F(LabelFixture, TextEffectFollowsItsSettings) {
  TQuorUITextEffect effect;
  TQuorLabel other(nullptr);
  other.SetCaption("Sleep");
  label.SetTxtEffect(&effect);
  other.SetTxtEffect(&effect);
  TBitmap32 b = Canvas(100, 25);
  label.DrawControlRect(b, b.BoundsRect(), 255);
  other.DrawControlRect(b, b.BoundsRect(), 255);
  label.DrawControlRect(b, b.BoundsRect(), 255);
  // This label was painted twice but rendered once; the count is per label, so the other one's
  // render does not show here.
  EXPECT_EQ(label.EffectRenders(), 1);
  effect.SetPathcolor(clRed);
  label.DrawControlRect(b, b.BoundsRect(), 255);
  other.DrawControlRect(b, b.BoundsRect(), 255);
  EXPECT_EQ(label.EffectRenders(), 2);
  EXPECT_EQ(other.EffectRenders(), 2);
  TFont f = label.Font();
  // The state colour comes from the font here, so a new font colour costs one more render.
  f.Color = clBlue;
  label.SetFont(f);
  label.DrawControlRect(b, b.BoundsRect(), 255);
  EXPECT_EQ(label.EffectRenders(), 3);
}

TEST_F(LabelFixture, SettersRepaintOnlyOnChange) {
  int repaints = 0;
  label.OnNeedPaint = [&](TObject*) { ++repaints; };
  const int before = 0;
  // Both values are the ones the label already has, so neither setter may ask for a paint.
  label.SetAlignment(taLeftJustify);
  label.SetMargin(2);
  EXPECT_EQ(repaints, before);
  label.SetAlignment(taCenter);
  label.SetMargin(4);
  EXPECT_EQ(repaints, before + 2);
  win.form.Dfactor = 1.5;
  label.SetDfactor(1.5);
  // The margin is reported scaled: 4 * 1.5 = 6.
  EXPECT_EQ(label.Margin(), 6);
}

TEST_F(LabelFixture, VerticalAlignment) {
  label.SetBounds(0, 0, 100, 40);
  const int cy = CaptionExtent(label.Font(), label.Caption()).cy;
  struct Case {
    TVerticalAlignment v;
    // For a text 14 pixels high the tops are 0, 26 and 13.
    int top;
  } cases[] = {{taAlignTop, 0}, {taAlignBottom, 40 - cy}, {taVerticalCenter, (40 - cy) / 2}};
  TBitmap32 b = Canvas(100, 40);
  for (const Case& c : cases) {
    label.SetVertAlignment(c.v);
    label.DrawControlRect(b, b.BoundsRect(), 255);
    EXPECT_EQ(label.CaptionRect().Top, c.top) << c.v;
    EXPECT_EQ(label.CaptionRect().Height(), cy);
  }
}
