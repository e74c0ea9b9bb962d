// Screenshots of a native-frame form (logo, title, close button, a panel
// inside) at 100, 150 and 200 %, with the close button's hint showing.
#include <gtest/gtest.h>

#include "platform/runtime/EventLoop.h"
#include "platform/runtime/TestClock.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Messages.h"
#include "platform/window/headless/HeadlessWindow.h"
#include "platform/window/headless/HeadlessWindowSystem.h"
#include "quorui/ShotUtil.h"
#include "quorui/controls/QuorPanel.h"
#include "quorui/core/QuorCaptionHintManager.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorSkinManager.h"
#include "quorui/forms/QuorNcHintWnd.h"
#include "quorui/forms/QuorStdForm.h"

namespace {

// The test samples the disc's blue at the middle of the logo, 3 pixels below its top. The disc
// starts at y = 1 of 20 and the tick only further down, so that spot stays plain blue at each
// tested scale.
const char* kLogo =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\">"
    "<circle cx=\"10\" cy=\"10\" r=\"9\" fill=\"#2D7DD2\"/>"
    "<path d=\"M6 10 L9 13 L14 7\" stroke=\"white\" stroke-width=\"2\" fill=\"none\"/></svg>";

// The limit of 50 rounds keeps a handler that posts again each time from hanging the test.
void Pump() {
  EventLoop::Main().ClearQuit();
  for (int i = 0; i < 50 && EventLoop::Main().HasPosted(); ++i) EventLoop::Main().ProcessEvents(0);
}

class StdFormShot : public ::testing::TestWithParam<int> {};

TEST_P(StdFormShot, FormWithLogoTitleClosePanelAndHint) {
  const int percent = GetParam();
  TestClock clock{EncodeDateTime(2026, 1, 5, 9, 0, 0, 0)};
  HeadlessWindowSystem ws;
  ws.SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true}});
  // 96 DPI is 100 %, so the runs use 96, 144 and 192. Multiplying first matters in whole numbers:
  // 150 / 100 would drop to 1.
  ws.SetDpi(96 * percent / 100);
  {
    TApplication app{ws};
    auto* form = app.CreateForm<TForm>();
    form->SetPosition(poDesigned);
    form->SetBounds(40, 40, 420, 260);
    form->SetCaption("Slumbra support");
    auto* skins = new TQuorSkinManager(form);
    TQuorSkinItem* logo = skins->Skins()->Add();
    logo->DefWidth = 20;
    logo->DefHeight = 20;
    logo->SvgData.AddSvg(kLogo);
    auto* hints = new TQuorCaptionHintManager(form);
    hints->FormBtnHintSet()->SetClose("Close");
    auto* std = new TQuorStdForm(form);
    std->SetSkinManager(skins);
    std->SetCaptionHintManager(hints);
    std->SkinSet().SetLogo(logo->Index());
    std->CaptionSet().SetHeight(30);
    std->LogoSet().SetOffSetX(6);
    std->CaptionSet().SetOffSetX(6);
    std->BorderSet().Border = {1, 0, 1, 1};
    std->SetFormBtns({TQuorUIFormBtn::BbiClose});
    // TColor keeps blue in the high byte: 0xF4EEE8 is red E8, green EE, blue F4. The pixels
    // compared below have red there instead.
    std->OnCaptionGetColor = [](TObject*, TColor& c) { c = TColor(0xF4EEE8); };
    std->OnFormGetColor = [](TObject*, TColor& c) { c = TColor(0xFCFAF8); };
    auto* panel = new TQuorPanel(form);
    panel->SetParent(form);
    panel->SetAlign(alClient);
    panel->SetColor(TColor(0xFFFFFF));
    panel->SetCaption("Messages to the support centre");
    std->Loaded();
    form->Show();
    Pump();
    auto* win = static_cast<HeadlessWindow*>(form->PlatformWindow());
    // Taken before the mouse moves, this is the picture without hover that the hovered one is
    // compared with.
    TBitmap32 shot = win->Pixels();
    ASSERT_EQ(shot.Width(), form->Width());
    SaveShot(shot, "stdform-" + std::to_string(percent));
    // The close button's hint after the delay, laid over the form's picture.
    TQuorStdForm::TQuorCaptionBtn* close = std->CaptionButton(kStdCodeClose);
    const TPoint c{(close->BtnRect.Left + close->BtnRect.Right) / 2, close->BtnRect.Top + 4};
    // The move has to come before the clock advances, since the hint's delay counts from the
    // hover. The coordinates are the same form-relative ones that BtnRect uses.
    form->Perform(WM_MOUSEMOVE, 0, MakeLParam(c.X, c.Y));
    Pump();
    clock.Advance(TQuorNcHintWnd::kShowDelay);
    Pump();
    ASSERT_TRUE(std->HintWnd() && std->HintWnd()->Visible());
    auto* hintWin = static_cast<HeadlessWindow*>(std->HintWnd()->PlatformWindow());
    // The extra 60 pixels leave room for the hint where it hangs past the form's edge.
    TBitmap32 page(shot.Width() + 60, shot.Height() + 60);
    page.Clear(0xFFFFFFFF);
    TBitmap32 hovered = win->Pixels();
    OverOpaque(page, hovered, 0, 0);
    const TRect hb = std->HintWnd()->BoundsRect();
    // The hint's bounds are in screen coordinates; subtracting the form's corner places it on the
    // page, where the form is drawn at 0, 0.
    OverOpaque(page, hintWin->Pixels(), hb.Left - form->Left(), hb.Top - form->Top());
    SaveShot(page, "stdform-hint-" + std::to_string(percent));
    // The pictures hold what they should: the logo's blue, the hovered button, the hint below it.
    const TRect lr = std->LogoRect();
    // The mask drops alpha, so only the colour is compared.
    EXPECT_EQ(shot.Pixel((lr.Left + lr.Right) / 2, lr.Top + 3) & 0xFFFFFF, 0x2D7DD2u);
    EXPECT_NE(hovered.Pixel(c.X, c.Y + 4), shot.Pixel(c.X, c.Y + 4));
    EXPECT_EQ(hb.Top - form->Top(), close->BtnRect.Bottom);
    // The hint's text grows with the scale as the caption's does.
    EXPECT_GE(hb.Height(), 13 * percent / 100);
    delete form;
  }
  // The main event loop outlives the test, so a quit request left here would still be pending for
  // the next scale's run.
  EventLoop::Main().ClearQuit();
}

// Each percentage also goes into the file names, so 150 writes stdform-150 and stdform-hint-150.
INSTANTIATE_TEST_SUITE_P(Scales, StdFormShot, ::testing::Values(100, 150, 200));

}  // namespace
