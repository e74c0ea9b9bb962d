#include <gtest/gtest.h>

#include "PagesFixture.h"
#include "quorui/ShotUtil.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorUIImgList.h"
#include "quorui/draw/QuorUIShapes.h"

// A page control with its tabs on top and one with its tabs on the left, at
// 100, 150 and 200 %, as a person would see them on a white window. The
// pictures go to build/screenshots/widgets-pages-*.png.
namespace {

// Two round images: a green and an orange dot.
class DotImages : public TQuorUIImgList {
 public:
  int GetCount() const override { return 2; }
  void DrawTo(TBitmap32& Dst, int Left, int Top, int index, bool) override {
    DrawCircle32(Dst, {Left, Top, Left + Width(), Top + Height()},
                 index == 0 ? TColor(0x40B040) : TColor(0x2080F0), true, GetAlpha());
  }
};

class PagesShots : public PagesTest, public ::testing::WithParamInterface<double> {};

TEST_P(PagesShots, TabsOnTopAndOnTheLeft) {
  const double f = GetParam();
  const std::string pct = std::to_string(int(f * 100));
  auto S = [f](int v) { return int(v * f + 0.5); };
  TQuorColorManager colours(nullptr);
  DotImages dots;
  dots.SetImgWidth(12);
  dots.SetImgHeight(12);
  window->SetColorManaer(&colours);
  window->Dfactor = f;
  form->SetBounds(100, 100, S(640), S(240));
  TFont font = form->Font();
  font.Height = -S(12);

  auto fill = [&](TQuorPageControl* c, TQuorTabPosition pos, int x) {
    c->SetFont(font);
    c->SetBounds(S(x), S(20), S(300), S(200));
    c->SetImageList(&dots);
    c->SetTabPosition(pos);
    if (pos == TpLeft) {
      c->TabSetting().SetTabSize(96);
      c->TabSetting().SetTabBtnWidth(90);
      c->TabSetting().SetTabBtnHeight(28);
      c->TabSetting().SetTabOffset(8);
    }
    const char* captions[] = {"Idle", "Close apps", "Options", "Log"};
    for (int i = 0; i < 4; ++i) {
      auto* p = new TQuorContentPage(form);
      p->SetPageControl(c);
      p->SetCaption(captions[i]);
      p->SetColor(TColor(0xFAF6F4));
      p->SetBorderColor(TColor(0xB0A8A0));
      if (i < 2) p->SetImgIndex(i);
    }
    c->Pages(1)->SetShowCloseBtn(true);
    // The window's scale reaches the control as it does when the window moves to another screen.
    c->SetDfactor(f);
    c->ActivateFirstPage();
  };
  fill(pc, TpTop, 10);
  auto* left = new TQuorPageControl(form);
  left->SetParent(form);
  left->SetDDForm(window);
  fill(left, TpLeft, 330);
  ShowForm();
  // The hovered tab and the hovered close button.
  ws.MoveMouse(Strip()->ClientToScreen(Centre(Strip()->CloseRect(1))));
  Pump();

  TBitmap32 shot = Win(form)->Pixels();
  ASSERT_EQ(shot.Width(), S(640));
  SaveShot(shot, "widgets-pages-" + pct);

  // The active tabs stand where the scaled settings put them, in their page's colour.
  const TColor32 page = 0xFFF4F6FA;
  const TPoint o = pc->OriginInForm();
  EXPECT_EQ(Strip()->TabRect(0), (TRect{S(10), S(30) - S(25), S(90), S(30)}));
  EXPECT_EQ(shot.Pixel(o.X + S(50), o.Y + S(29)), page);
  const TPoint lo = left->OriginInForm();
  const TRect lt = left->TabControl()->TabRect(0);
  EXPECT_EQ(lt, (TRect{S(96) - S(90), S(8), S(96), S(8) + S(28)}));
  EXPECT_EQ(shot.Pixel(lo.X + lt.Right - 1, lo.Y + (lt.Top + lt.Bottom) / 2), page);
  EXPECT_EQ(left->Pages(0)->BoundsRect(), (TRect{S(96), 0, S(300), S(200)}));
  // The image list goes before the window does.
  pc->SetImageList(nullptr);
  left->SetImageList(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Scales, PagesShots, ::testing::Values(1.0, 1.5, 2.0),
                         [](const ::testing::TestParamInfo<double>& i) {
                           return std::to_string(int(i.param * 100));
                         });

}  // namespace
