/*
 * Steers a form's split button and popup menu through pointer input and paints each state into one
 * wide bitmap, column by column. Each paint captures the button as it is at that moment, so the
 * draws must stay between the input steps that lead to them. The picture is saved before the final
 * colour check, so a failure there still leaves it to look at.
 */
#include <gtest/gtest.h>

#include <string>

#include "ControlTestUtil.h"
#include "platform/ui/UiFixture.h"
#include "quorui/FakeFormComponent.h"
#include "quorui/ShotUtil.h"
#include "quorui/controls/QuorMenuButton.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/draw/QuorUIShapes.h"
#include "quorui/menus/QuorPopupMenu.h"

// The warning window's "Delay" button normal, hot and open with its menu,
// at 100, 150 and 200 %, over a white window; build/screenshots/.
namespace {

class MenuButtonShots : public UiTest, public ::testing::WithParamInterface<double> {};

TEST_P(MenuButtonShots, NormalHotAndOpen) {
  const double f = GetParam();
  // Rounds to the nearest pixel: 25 at 1.5 is 37.5 and becomes 38.
  auto S = [f](int v) { return int(v * f + 0.5); };
  TQuorColorManager colours(nullptr);
  TForm* form = MakeForm();
  form->SetBorderStyle(bsNone);
  auto* window = new FakeFormComponent(form);
  window->SetColorManaer(&colours);
  window->Dfactor = f;
  auto* button = new TQuorMenuButton(form);
  button->SetParent(form);
  button->SetDDForm(window);
  button->SetDfactor(f);
  button->SetMargin(6);
  button->SetCaption("Delay");
  TFont font = button->Font();
  font.Height = -S(12);
  button->SetFont(font);
  button->SetBounds(S(10), S(10), S(100), S(25));
  auto* menu = new TQuorPopupMenu(form);
  menu->SetDDForm(window);
  TFont menuFont = menu->MenuSetting()->MenuFont;
  menuFont.Height = -S(12);
  menu->MenuSetting()->SetMenuFont(menuFont);
  for (const char* c : {"10 minutes", "30 minutes", "1 hour", "4 hours"}) menu->AddItem()->SetCaption(c);
  button->SetBtnMenu(menu);
  form->Show();
  Pump();

  const int bw = button->Width(), bh = button->Height(), pad = S(10);
  // Three padded columns, plus room to the right and below for the menu; at factor 1 that is 3 *
  // 120 + 80 = 440 by 25 + 20 + 110 = 155.
  TBitmap32 shot(3 * (bw + 2 * pad) + S(80), bh + 2 * pad + S(110));
  shot.Clear(0xFFFFFFFF);
  auto drawAt = [&](int column) {
    const int x = column * (bw + 2 * pad) + pad;
    const TRect at{x, pad, x + bw, pad + bh};
    button->DrawDirectControl(shot, at, at);
    return at;
  };
  drawAt(0);
  Enter(*button);
  MoveTo(*button, bw - S(8), bh / 2);
  ASSERT_TRUE(button->RightBtnOver());
  drawAt(1);
  ws.ClickAt(button->ClientToScreen({bw - S(8), bh / 2}));
  Pump();
  ASSERT_TRUE(menu->MenuShowing());
  // With the pointer gone, the right part's hot colour in the third column can only come from the
  // open menu.
  Leave(*button);
  const TRect open = drawAt(2);
  // The menu where it opened, relative to the button.
  const TPoint origin = button->ClientToScreen({0, 0});
  OverOpaque(shot, menu->Level(0).Draw, open.Left + menu->LevelForm(0)->Left() - origin.X,
             open.Top + menu->LevelForm(0)->Top() - origin.Y);
  // The factors in use give exactly 100, 150 and 200; one such as 1.15 would be cut to 114.
  SaveShot(shot, "widgets-menubutton-" + std::to_string(int(f * 100)));
  // The open look: the right part keeps its hot colour while the menu shows.
  EXPECT_EQ(shot.Pixel(open.Right - S(3), open.Top + S(3)), ShapeColor32(colours.Btn()->GetOver(), 255));
  menu->CloseMenu(false);
}

INSTANTIATE_TEST_SUITE_P(Scales, MenuButtonShots, ::testing::Values(1.0, 1.5, 2.0));

}  // namespace
