#include <gtest/gtest.h>
#include <sys/stat.h>

#include "PopupMenuFixture.h"
#include "ScreenshotFile.h"
#include "platform/base/Rounding.h"
#include "platform/gfx/ImageFiles.h"

namespace {

// A three-level menu with check marks, shortcuts, a disabled item and a last
// level taller than the work area, opened by hovering as a user would, and
// the composited desktop saved for a person to look at.
class PopupShotTest : public PopupMenuTest, public ::testing::WithParamInterface<int> {};

TEST_P(PopupShotTest, ThreeLevelsWithChecksShortcutsAndScrollButtons) {
  int percent = GetParam();
  double f = percent / 100.0;
  host->Dfactor = f;
  ws.SetCompositorActive(true);
  ws.SetBackground(0xFF3A6EA5);
  ws.SetMonitors({{{0, 0, 900, 560}, {0, 0, 900, 520}, true}});
  TFont font = menu->MenuSetting()->MenuFont;
  font.Name = "DejaVu Sans";
  font.Height = int(Round(-12 * f));
  menu->MenuSetting()->SetMenuFont(font);
  AddItems(nullptr, {"Open window", "Start task", "-", "Delay", "Language", "Disabled item", "Exit"});
  Item("Open window")->SetShortCut(ShortCut('O', ssCtrl));
  Item("Start task")->SetChecked(true);
  Item("Disabled item")->Enabled = false;
  Item("Exit")->SetShortCut(ShortCut(VK_F1 + 3, ssAlt));
  AddItems(Item("Delay"), {"10 minutes", "30 minutes", "1 hour", "More"});
  Item("Delay")->GetItem(1)->RadioItem = true;
  Item("Delay")->GetItem(1)->SetChecked(true);
  TQuorMenuItem* more = Item("Delay")->GetItem(3);
  for (int i = 1; i <= 40; ++i) more->AddItem()->SetCaption(std::to_string(i * 15) + " minutes");
  AddItems(Item("Language"), {"English"});

  menu->Popup(int(Round(40 * f)), int(Round(40 * f)), false);
  ws.MoveMouse(At(0, Item("Delay")));
  clock.Advance(300);
  ASSERT_NE(menu->LevelForm(1), nullptr);
  ws.MoveMouse(At(1, more));
  clock.Advance(300);
  ASSERT_NE(menu->LevelForm(2), nullptr);
  EXPECT_FALSE(menu->Level(0).CanScroll);
  EXPECT_TRUE(menu->Level(2).CanScroll);
  TRect down = menu->Level(2).DownRect;
  TRect l2 = LevelWin(2)->Bounds();
  ws.MoveMouse({l2.Left + down.Left + 2, l2.Top + down.Top + 2});
  EXPECT_TRUE(menu->Level(2).DownOver);

  TBitmap32 screen = ws.Compose();
  // The menu's white box shows where level 0 lies; the shadow darkens the desktop beside it.
  TRect l0 = LevelWin(0)->Bounds();
  EXPECT_EQ(screen.Pixel(l0.Left + menu->OutAlphaBox().Left + 1, l0.Bottom - menu->OutAlphaBox().Bottom - 2),
            0xFFFFFFFFu);
  std::string dir = std::string(SLUMBRA_BINARY_DIR) + "/screenshots";
  mkdir(dir.c_str(), 0755);
  WriteScreenshotFile(screen, dir + "/menu-three-levels-" + std::to_string(percent) + ".png");
}

INSTANTIATE_TEST_SUITE_P(Scales, PopupShotTest, ::testing::Values(100, 150));

}  // namespace

namespace {

// Without a compositor the alpha channel never reaches the screen: a shadow
// would show as an opaque dark band, so no level may draw one; with a
// compositor the shadow is there, soft.
TEST_F(PopupMenuTest, LevelsDrawAShadowOnlyWhereACompositorShowsIt) {
  ws.SetMonitors({{{0, 0, 900, 560}, {0, 0, 900, 520}, true}});
  AddItems(nullptr, {"Open window", "Delay", "Exit"});
  AddItems(Item("Delay"), {"10 minutes", "30 minutes"});
  for (bool compositor : {true, false}) {
    SCOPED_TRACE(compositor ? "with a compositor" : "without a compositor");
    ws.SetCompositorActive(compositor);
    menu->Popup(40, 40, false);
    ws.MoveMouse(At(0, Item("Delay")));
    clock.Advance(300);
    ASSERT_NE(menu->LevelForm(1), nullptr);
    for (int level : {0, 1}) {
      const TBitmap32& pixels = LevelWin(level)->Pixels();
      ASSERT_FALSE(pixels.Empty());
      EXPECT_EQ(AllOpaque(pixels), !compositor) << "level " << level;
      EXPECT_EQ(menu->OutAlphaBox() == TRect{}, !compositor);
    }
    menu->CloseMenu(false);
    clock.Advance(300);
  }
}

}  // namespace
