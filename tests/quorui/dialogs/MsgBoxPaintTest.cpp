#include <gtest/gtest.h>

#include <sys/stat.h>

#include "MsgBoxFixture.h"
#include "platform/gfx/ImageFiles.h"
#include "quorui/ShotUtil.h"

namespace {

uint8_t A(uint32_t p) {
  return p >> 24;
}
uint32_t Rgb(uint32_t p) {
  return p & 0xFFFFFF;
}

}  // namespace

// Strip, body and shadow of the colour-drawn box.
TEST(MsgBoxPaint, StripBodyAndShadow) {
  auto box = SchedulerBox();
  box->Prepare("", "m", mtInformation, {mbOK}, 0, "");
  const TBitmap32& b = box->FormBmp();
  EXPECT_EQ(b.Pixel(20, 195 - 3), 0xFFF0F0F0u);  // button strip, left of the buttons
  EXPECT_EQ(b.Pixel(300, 100), 0xFFFFFFFFu);     // body right of the text
  const uint8_t shadow = A(b.Pixel(2, 100));
  EXPECT_GT(shadow, 0);
  EXPECT_LT(shadow, 255);
  EXPECT_EQ(A(b.Pixel(0, 0)), 0);
}

// Alpha 128 fades the body, while buttons and texts drawn later stay opaque.
TEST(MsgBoxPaint, AlphaLeavesButtonsOpaque) {
  auto box = SchedulerBox();
  box->SetAlpha(128);
  box->Prepare("", "m", mtInformation, {mbOK}, 0, "");
  const TBitmap32& b = box->FormBmp();
  const TRect btn = box->Buttons()[0].BtnRect;
  EXPECT_NEAR(A(b.Pixel(300, 100)), 128, 1);
  EXPECT_NEAR(A(b.Pixel(20, 192)), 128, 1);
  EXPECT_EQ(A(b.Pixel(btn.Left + 2, btn.Top + 2)), 255);
  EXPECT_EQ(A(b.Pixel(box->Layout().IconRect.Left + 16, box->Layout().IconRect.Top + 16)), 255);
}

// Each built-in icon is painted in its colour at its centre ring; the custom
// type paints nothing there.
TEST(MsgBoxPaint, BuiltInIcons) {
  struct Case {
    TMsgDlgType type;
    uint32_t rgb;  // $RRGGBB of the disc or triangle
  } cases[] = {
      {mtWarning, 0xFA9C22}, {mtError, 0xDB4343}, {mtInformation, 0x449BE5}, {mtConfirmation, 0x5ABC26}};
  for (const Case& c : cases) {
    auto box = SchedulerBox();
    box->Prepare("", "m", c.type, {mbOK}, 0, "");
    const TRect r = box->Layout().IconRect;
    // A point inside the shape, off the white sign.
    const uint32_t p = box->FormBmp().Pixel(r.Left + 8, r.Top + 24);
    EXPECT_EQ(Rgb(p), c.rgb) << c.type;
    // Outside the shape the body shows through.
    EXPECT_EQ(box->FormBmp().Pixel(r.Left, r.Top), 0xFFFFFFFFu) << c.type;
  }
  auto box = SchedulerBox();
  box->Prepare("", "m", mtCustom, {mbOK}, 0, "");
  const TRect r = box->Layout().IconRect;
  EXPECT_EQ(box->FormBmp().Pixel(r.Left + 8, r.Top + 24), 0xFFFFFFFFu);
}

class MsgBoxShots : public ::testing::TestWithParam<double> {};

// Every icon, a long text, five buttons and the check line, over grey.
TEST_P(MsgBoxShots, Gallery) {
  const double f = GetParam();
  struct Shot {
    TMsgDlgType type;
    std::string msg;
    TMsgDlgButtons set;
    std::string check;
  };
  std::string longText;
  for (int i = 0; i < 30; ++i) longText += "The task will run soon. ";
  const std::vector<Shot> shots = {
      {mtWarning, "Please select a process.", {mbOK}, ""},
      {mtError, "The password is wrong.", {mbOK}, ""},
      {mtInformation, "Your computer will hibernate. Enable hibernation now?", {mbYes, mbNo}, ""},
      {mtConfirmation, "Do you want to cancel the task?", {mbYes, mbNo}, "Do not ask again"},
      {mtCustom, longText, {mbOK, mbCancel}, ""},
      {mtConfirmation, "Replace the file?", {mbYes, mbNo, mbCancel, mbNoToAll, mbYesToAll}, ""},
  };
  std::vector<std::unique_ptr<TQuorMsgBox>> boxes;
  int w = 0, h = 0;
  for (const Shot& s : shots) {
    boxes.push_back(SchedulerBox(f));
    boxes.back()->Prepare("Slumbra", s.msg, s.type, s.set, 0, s.check);
    w = std::max(w, boxes.back()->FormBmp().Width());
    h += boxes.back()->FormBmp().Height();
  }
  TBitmap32 sheet(w + 20, h + 20);
  sheet.Clear(0xFFD0D0D0);
  int y = 10;
  for (auto& b : boxes) {
    OverOpaque(sheet, b->FormBmp(), 10, y);
    y += b->FormBmp().Height();
  }
  SaveShot(sheet, "msgbox-gallery-" + std::to_string(int(f * 100)));
  SUCCEED();
}

INSTANTIATE_TEST_SUITE_P(Factors, MsgBoxShots, ::testing::Values(1.0, 1.5, 2.0));

// The drawing hooks: each is called as often as there is something to draw,
// and what it replaces is not drawn by the box.
TEST(MsgBoxPaint, HooksReplaceDefaultDrawing) {
  auto box = SchedulerBox();
  std::vector<std::string> calls;
  box->OnInitMsgForm = [&](TObject*) { calls.push_back("init"); };
  box->OnDrawBack = [&](TObject*, TBitmap32& b, const TRect& r) {
    calls.push_back("back");
    b.FillRect(r.Left, r.Top, r.Right, r.Bottom, 0xFF102030);
  };
  box->OnMsgInfoOwnerDraw = [&](TObject*, TBitmap32&, const std::string& m, const TRect&, bool& def) {
    calls.push_back("info " + m);
    def = false;
  };
  box->OnBtnOwnerDraw = [&](TObject*, TBitmap32&, const TRect& all, const TBtnInfo& b) {
    calls.push_back("btn " + b.BtnCaption);
    EXPECT_EQ(all, box->FormBmp().BoundsRect());
  };
  box->Prepare("", "m", mtCustom, {mbYes, mbNo}, 0, "");
  EXPECT_EQ(calls, (std::vector<std::string>{"init", "back", "info m", "btn No", "btn Yes"}));
  const TBitmap32& b = box->FormBmp();
  const TRect btn = box->Buttons()[0].BtnRect;
  const TRect text = box->Layout().TextRect;
  // The back hook's colour shows in the strip, under the buttons and where the text would be.
  EXPECT_EQ(b.Pixel(20, 192), 0xFF102030u);
  for (int x = btn.Left; x < btn.Right; ++x) EXPECT_EQ(b.Pixel(x, (btn.Top + btn.Bottom) / 2), 0xFF102030u);
  for (int x = text.Left; x < text.Right; ++x)
    EXPECT_EQ(b.Pixel(x, (text.Top + text.Bottom) / 2), 0xFF102030u);
}

// A move to a monitor of twice the DPI doubles both fonts.
TEST(MsgBoxPaint, DpiChangeScalesFonts) {
  auto box = SchedulerBox();
  const int size = box->MsgSetting().Font().Size(), caption = box->MsgSetting().CaptionFont().Size();
  box->DoDPIChange(96, 192);
  EXPECT_EQ(box->MsgSetting().Font().Size(), size * 2);
  EXPECT_EQ(box->MsgSetting().CaptionFont().Size(), caption * 2);
}
