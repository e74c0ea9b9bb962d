/*
 * Paints one rich label at three scales, checks how its runs are laid out and writes each picture
 * to disk. Each pass builds a fresh fixture with skins, a window and a label of three styles, then
 * adds five runs and draws them into a bitmap. Drawing fills in the runs' rectangles, so the
 * layout checks must follow it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "ControlTestUtil.h"
#include "ScreenshotFile.h"
#include "platform/gfx/ImageFiles.h"
#include "quorui/controls/QuorAdvLabel.h"

// The rich label as the main window uses it, at 100, 150 and 200 %: three
// styles, a summary that wraps and a right-to-left run. The pictures go to
// build/screenshots/widgets-richlabel-*.png.
namespace {

// Member order matters: the window's initializer reads skins and f, and the label, declared last,
// is destroyed before the window it points to.
struct Shot {
  double f;
  TestSkins skins;
  TestWindow window{skins.Manager(), nullptr, f};
  TQuorAdvLabel label{nullptr};

  explicit Shot(double factor) : f(factor) {
    label.SetDDForm(&window.form);
    label.SetDfactor(f);
    label.SetBounds(0, 0, S(250), S(80));
    label.SetPadding({S(4), S(4), S(4), S(4)});
    label.SetWordWrap(true);
    label.SetFont(Sans(clBlack));
    // AddText picks a style by the order added here: 0 plain, 1 bold and clickable, 2 italic on a
    // background.
    AddStyle(Sans(0x333333), clNone);
    TFont bold = Sans(0xC07000);
    bold.Style = fsBold;
    AddStyle(bold, clNone)->CanClick = true;
    TFont italic = Sans(0x0000A0);
    italic.Style = fsItalic;
    AddStyle(italic, 0xD0F0FF)->Spacing = 1;
  }
  int S(int v) const { return int(v * f + 0.5); }
  TFont Sans(TColor colour) const {
    TFont font;
    font.Name = "DejaVu Sans";
    // Negated after rounding: at 1.5 this gives -18, while S(-12) would truncate -17.5 to -17.
    font.Height = -S(12);
    font.Color = colour;
    return font;
  }
  TQuorTxtStyle* AddStyle(const TFont& font, TColor back) {
    TQuorTxtStyle* s = label.Styles()->Add();
    s->SetFont(font);
    s->BackColor = back;
    return s;
  }
};

}  // namespace

TEST(AdvLabelShotTest, ThreeStylesWrappingAndRightToLeft) {
  for (double f : {1.0, 1.5, 2.0}) {
    SCOPED_TRACE(f);
    Shot shot(f);
    TQuorAdvLabel& l = shot.label;
    l.AddText("Shut down", "Change the action", 1, -1, false, false);
    l.AddText("the computer at", "", 0, -1, false, false);
    l.AddText("23:30", "", 2, -1, false, false);
    l.AddText("on every Monday and Friday, after a warning", "", 0, -1, false, false);
    // "Shut down the computer" in Hebrew.
    l.AddText("\xD7\x9B\xD7\x99\xD7\x91\xD7\x95\xD7\x99 \xD7\x94\xD7\x9E\xD7\x97\xD7\xA9\xD7\x91", "", 2, -1,
              true, true);
    TBitmap32 b = Canvas(l.Width(), l.Height());
    l.DrawDirectControl(b, b.BoundsRect(), b.BoundsRect());

    // The long run wraps onto a second row; the right-to-left run starts a row of its own.
    const std::vector<TRect>& wrapped = l.Items(3)->Rects;
    // Fatal, because wrapped[1] is read next.
    ASSERT_GE(wrapped.size(), 2u);
    EXPECT_GT(wrapped[1].Top, wrapped[0].Top);
    const std::vector<TRect>& rtl = l.Items(4)->Rects;
    ASSERT_EQ(rtl.size(), 1u);
    EXPECT_GT(rtl[0].Top, wrapped.back().Top);
    EXPECT_LE(rtl[0].Bottom, l.Height());
    EXPECT_TRUE(AnyInk(b, rtl[0], kBg));

    const std::string dir = std::string(SLUMBRA_BINARY_DIR) + "/screenshots";
    // The result is ignored since the directory may already exist; only this last level is
    // created.
    mkdir(dir.c_str(), 0755);
    const std::string name = "widgets-richlabel-" + std::to_string(int(f * 100)) + ".png";
    WriteScreenshotFile(b, dir + "/" + name);
    struct stat st;
    EXPECT_EQ(stat((dir + "/" + name).c_str(), &st), 0);
  }
}
