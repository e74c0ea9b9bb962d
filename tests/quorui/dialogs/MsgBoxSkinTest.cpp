#include <gtest/gtest.h>

#include "MsgDlgFixture.h"
#include "quorui/controls/TestSkins.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorSkinManager.h"

namespace {

// A box drawing with the test strips: every cell of a strip has its own colour.
struct SkinnedBox {
  TestSkins skins;
  std::unique_ptr<TQuorMsgBox> box = SchedulerBox();
  // The first skin manager made is the one a box without a form component uses.
  SkinnedBox() { EXPECT_EQ(TQuorSkinManager::Default(), skins.Manager()); }
};

}  // namespace

// Buttons take the frame of their state; the close box, the check mark and
// the icon (image number = dialog type) come from their items, at their size.
TEST(MsgBoxSkin, ItemsDrawTheirFrames) {
  SkinnedBox s;
  TQuorMsgSkinSet& set = s.box->SkinSet();
  set.BtnStd = s.skins.AddStrip(10, 10, 5, 1);    // normal, over, down, disabled, focused
  set.BtnClose = s.skins.AddStrip(20, 15, 3, 1);  // normal, over, down
  set.Check = s.skins.AddStrip(8, 8, 6, 1);       // unticked and ticked: normal, over, down
  set.MsgIco = s.skins.AddStrip(24, 24, 1, 5);    // one image per dialog type
  set.Logo = s.skins.AddStrip(16, 16, 1, 1);
  s.box->OnInitCheckInfo = [](TObject*, bool& c) { c = true; };
  s.box->Prepare("T", "m", mtError, {mbYes, mbNo}, 0, "again");
  const TBitmap32& b = s.box->FormBmp();
  const TMsgLayout& L = s.box->Layout();
  auto corner = [&](const TRect& r) { return b.Pixel(r.Left + 1, r.Top + 1); };
  EXPECT_EQ(corner(s.box->Buttons()[0].BtnRect), CellColor(4));  // No: focused
  EXPECT_EQ(corner(s.box->Buttons()[1].BtnRect), CellColor(0));  // Yes: normal
  EXPECT_EQ(L.CloseRect, (TRect{334, 6, 354, 21}));
  EXPECT_EQ(corner(L.CloseRect), CellColor(0));
  EXPECT_EQ(L.CheckMark.Width(), 8);
  EXPECT_EQ(corner(L.CheckMark), CellColor(1));  // ticked
  EXPECT_EQ(L.IconRect.Width(), 24);
  EXPECT_EQ(corner(L.IconRect), CellColor(int(mtError)));
  EXPECT_EQ(L.LogoRect, (TRect{6, 13, 22, 29}));
  EXPECT_EQ(corner(L.LogoRect), CellColor(0));
}

// The Form item is the whole window: its shadow margins are the box's, and it
// is drawn over every pixel.
TEST(MsgBoxSkin, FormItemFramesTheWindow) {
  SkinnedBox s;
  s.box->SkinSet().Form = s.skins.AddStrip(40, 40, 1, 1);
  TQuorSkinItem* form = s.skins.Item(s.box->SkinSet().Form);
  form->Shadow = {4, 5, 6, 7};
  form->Split = {10, 10, 30, 30};
  s.box->Prepare("T", "m", mtInformation, {mbOK}, 0, "");
  EXPECT_EQ(s.box->FormShadow(), (TRect{4, 5, 6, 7}));
  EXPECT_EQ(s.box->CaptionRect(), (TRect{4, 5, 360 - 6, 5 + 30}));
  EXPECT_EQ(s.box->FormBmp().Pixel(0, 0), CellColor(0));
  EXPECT_EQ(s.box->FormBmp().Pixel(359, 199), CellColor(0));
}

// Without a form component the box takes the process-wide colour manager.
TEST(MsgBoxSkin, DefaultColourManager) {
  auto box = SchedulerBox();
  {
    TQuorColorManager colours(nullptr);
    ASSERT_EQ(TQuorColorManager::Default(), &colours);
    colours.Form()->SetMsg(0x00FF00);
    box->Prepare("T", "m", mtInformation, {mbOK}, 0, "");
    EXPECT_EQ(box->FormBmp().Pixel(300, 100), 0xFF00FF00u);
  }
  box->Prepare("T", "m", mtInformation, {mbOK}, 0, "");
  EXPECT_EQ(box->FormBmp().Pixel(300, 100), 0xFFFFFFFFu);
}

// Fonts stored for 144 DPI grow by 1.5 at run time on a 150 % screen, and not on a 100 % one.
TEST(MsgBoxSkin, LoadedScalesFontsOfAHigherDpi) {
  for (double f : {1.0, 1.5}) {
    auto box = SchedulerBox(f);
    TFont font = box->MsgSetting().Font();
    font.PixelsPerInch = 144;
    font.SetSize(10);
    box->MsgSetting().SetFont(font);
    box->MsgSetting().SetCaptionFont(font);
    box->Loaded();
    EXPECT_EQ(box->MsgSetting().Font().Size(), f > 1 ? 15 : 10);
    EXPECT_EQ(box->MsgSetting().CaptionFont().Size(), f > 1 ? 15 : 10);
  }
}

// Without a compositor the shadow band would show opaque: the box has none.
TEST_F(MsgDlgTest, NoShadowWithoutACompositor) {
  ws.SetCompositorActive(false);
  box->Prepare("T", "m", mtInformation, {mbYes, mbNo}, 0, "");
  EXPECT_EQ(box->FormShadow(), TRect{});
  EXPECT_EQ(box->CaptionRect(), (TRect{0, 0, 360, 30}));
  EXPECT_EQ(box->FormBmp().Pixel(0, 100) >> 24, 255u);
  ws.SetCompositorActive(true);
  box->Prepare("T", "m", mtInformation, {mbYes, mbNo}, 0, "");
  EXPECT_EQ(box->CaptionRect(), (TRect{6, 6, 354, 36}));
}
