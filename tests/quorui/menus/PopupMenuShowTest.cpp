/*
 * Opens the menu on the headless desktop and drives it with pointer moves, clicks, keys, posted
 * messages and a test clock. A typical run adds items, calls Popup, hovers a parent for 300 ms to
 * get the next level, then acts and checks clicks, closes and the level windows. Closing takes
 * effect at once for MenuShowing and LevelForm, while the closed windows are freed later from the
 * loop, so tests that count windows call Pump first. Posted messages also need a Pump before they
 * have an effect.
 */
#include <gtest/gtest.h>

#include "PopupMenuFixture.h"

namespace {

// Records the flag of each OnMenuClose event: true for a normal close, false when the menu was cut
// short, as by a second Popup.
class PopupShowTest : public PopupMenuTest {
 protected:
  PopupShowTest() {
    // The handler writes to closes, which is destroyed before the base destructor runs. That
    // destructor clears OnMenuClose before it closes the menu, and must keep that order.
    menu->OnMenuClose = [this](TObject*, bool normal) { closes.push_back(normal); };
  }
  std::vector<bool> closes;
};

TEST_F(PopupShowTest, TheMenuOpensWithoutTakingTheFocusAndRegistersItsWindow) {
  AddItems(nullptr, {"One", "Two", "Three"});
  menu->Popup(300, 200, false);
  ASSERT_TRUE(menu->MenuShowing());
  HeadlessWindow* w = LevelWin(0);
  EXPECT_EQ(w->Kind(), WindowKind::Popup);
  EXPECT_TRUE(w->IsVisible());
  // Opening draws the level once; a second present here would mean it was painted twice.
  EXPECT_EQ(w->PresentCount(), 1);
  EXPECT_EQ(host->PopupHandle(), menu->MenuHandle());
  EXPECT_EQ(host->shows, 1);
  // The owner stays the active window, so the keyboard focus does not move to the menu.
  EXPECT_EQ(ws.ActiveWindow(), Win(owner));
  EXPECT_TRUE(owner->Active());
  // The visible box starts at the point asked for.
  EXPECT_EQ(w->Bounds().Left, 300 - 6);
  EXPECT_EQ(w->Bounds().Top, 200 - 6);
  // The height counts the shadow above and below: 86 less 2 * 6 leaves a visible box of 74.
  EXPECT_EQ(w->Bounds().Height(), 86);
}

TEST_F(PopupShowTest, PlacementKeepsTheMenuInsideTheWorkArea) {
  AddItems(nullptr, {"One", "Two", "Three"});
  // The minimum width is wider than these captions need, so the window is exactly 172 wide and the
  // expected positions do not depend on the font.
  menu->MenuSetting()->SetMenuMinWidth(172);
  struct Case {
    TPoint at;
    TPoint topLeft;
  } cases[] = {{{1900, 100}, {1742, 94}}, {{100, 1000}, {94, 960}}, {{100, 100}, {94, 94}}};
  // At x = 1900 the menu would pass the right edge, so it moves to 1920 - 172 = 1748, less the
  // 6-pixel shadow: 1742. At y = 1000 the window starts at 960 and its visible box ends at 960 +
  // 86 - 6 = 1040, the end of the work area. At 100,100 there is room, and only the shadow is
  // taken off: 94,94.
  for (const Case& c : cases) {
    menu->Popup(c.at.X, c.at.Y, false);
    ASSERT_TRUE(menu->MenuShowing());
    TRect b = LevelWin(0)->Bounds();
    EXPECT_EQ(b.Width(), 172);
    EXPECT_EQ(b.Height(), 86);
    EXPECT_EQ(b.Left, c.topLeft.X) << c.at.X << "," << c.at.Y;
    EXPECT_EQ(b.Top, c.topLeft.Y) << c.at.X << "," << c.at.Y;
    menu->CloseMenu(true);
  }
  int moved = 0;
  // The handler is given the size with the shadow and may replace the position. Its values are
  // used as the window's own corner, so no shadow is subtracted from 5 and 7.
  menu->OnMenuShowPosition = [&](TObject*, int w, int h, int& left, int& top) {
    ++moved;
    EXPECT_EQ(w, 172);
    EXPECT_EQ(h, 86);
    left = 5;
    top = 7;
  };
  menu->Popup(500, 500, false);
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(LevelWin(0)->Bounds().Left, 5);
  EXPECT_EQ(LevelWin(0)->Bounds().Top, 7);
}

TEST_F(PopupShowTest, EmptyOrRefusedMenusNeverOpen) {
  int popups = 0;
  menu->OnPopup = [&](TObject*) { ++popups; };
  menu->Popup(10, 10, false);  // no items
  EXPECT_FALSE(menu->MenuShowing());
  // OnPopup fires even for a menu without items, which then does not open.
  EXPECT_EQ(popups, 1);
  AddItems(nullptr, {"One"});
  menu->OnBeforPopup = [](TObject*, bool& can) { can = false; };
  menu->Popup(10, 10, false);
  EXPECT_FALSE(menu->MenuShowing());
  // A refusal in OnBeforPopup comes before OnPopup, so the count stays at 1, and the host never
  // hears of a window.
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(host->shows, 0);
}

TEST_F(PopupShowTest, ASecondPopupClosesTheFirstAbnormally) {
  AddItems(nullptr, {"One"});
  menu->Popup(10, 10, false);
  HWND first = menu->MenuHandle();
  menu->Popup(50, 50, false);
  // Only the first menu has closed, and with false, since nobody chose to end it.
  EXPECT_EQ(closes, (std::vector<bool>{false}));
  EXPECT_TRUE(menu->MenuShowing());
  EXPECT_NE(menu->MenuHandle(), first);
  // The host must end up with the new window's handle; closing the old one must not leave it with
  // none.
  EXPECT_EQ(host->PopupHandle(), menu->MenuHandle());
  Pump();  // the old window is freed from the loop
  EXPECT_FALSE(IsWindow(first));
  EXPECT_TRUE(menu->MenuShowing());
}

TEST_F(PopupShowTest, TheHoverDelayCountsFromTheFirstParentHovered) {
  AddItems(nullptr, {"A", "B", "C"});
  AddItems(Item("A"), {"a1"});
  AddItems(Item("B"), {"b1", "b2"});
  menu->Popup(100, 100, false);
  ws.MoveMouse(At(0, Item("A")));
  EXPECT_EQ(menu->ItemMouseOver(), Item("A"));
  // A starts the delay at 0 ms and the move to B at 200 ms does not restart it. At 299 ms nothing
  // is open; at 300 ms the level opens for B, the item then under the pointer.
  clock.Advance(200);
  ws.MoveMouse(At(0, Item("B")));
  clock.Advance(99);
  EXPECT_EQ(menu->LevelForm(1), nullptr);
  clock.Advance(1);
  ASSERT_NE(menu->LevelForm(1), nullptr);
  // MainItemRoot is the level 0 item whose children are open, and is null again once that
  // sub-level has closed.
  EXPECT_EQ(menu->MainItemRoot(), Item("B"));
  EXPECT_EQ(LevelWin(1)->Kind(), WindowKind::Popup);
  EXPECT_TRUE(LevelWin(1)->IsVisible());
  // Level 1 opens beside level 0, overlapping its shadow.
  EXPECT_EQ(LevelWin(1)->Bounds().Left, LevelWin(0)->Bounds().Right - 9);

  // Moving to an item without children closes the sub-level and opens nothing.
  ws.MoveMouse(At(0, Item("C")));
  // The sub-level goes with the move itself; the clock has not advanced.
  EXPECT_EQ(menu->LevelForm(1), nullptr);
  ws.MoveMouse(At(0, Item("A")));
  // After 100 ms on A the move to C cancels the pending opening. Were the delay still running, it
  // would end 200 ms into the next 400.
  clock.Advance(100);
  ws.MoveMouse(At(0, Item("C")));
  clock.Advance(400);
  EXPECT_EQ(menu->LevelForm(1), nullptr);
  EXPECT_EQ(menu->MainItemRoot(), nullptr);
}

TEST_F(PopupShowTest, AClickRunsTheItemOnceAndClosesEveryLevel) {
  AddItems(nullptr, {"A", "B"});
  AddItems(Item("A"), {"a1", "a2"});
  AddItems(Item("A")->GetItem(1), {"deep"});
  menu->Popup(100, 100, false);
  ws.MoveMouse(At(0, Item("A")));
  clock.Advance(300);
  TQuorMenuItem* a2 = Item("A")->GetItem(1);
  // The third level opens the same way as the second: the pointer rests on a parent item for the
  // full delay.
  ws.MoveMouse(At(1, a2));
  clock.Advance(300);
  ASSERT_NE(menu->LevelForm(2), nullptr);
  TQuorMenuItem* deep = a2->GetItem(0);
  ws.MoveMouse(At(2, deep));
  ws.Click();
  EXPECT_EQ(clicks, (std::vector<std::string>{"deep"}));
  // Three levels close, but the event comes once for the whole menu.
  EXPECT_EQ(closes, (std::vector<bool>{true}));
  EXPECT_FALSE(menu->MenuShowing());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(menu->LevelForm(i), nullptr);
  EXPECT_EQ(host->PopupHandle(), 0u);
  // The closed level windows are still in the stacking order until the loop runs.
  Pump();
  EXPECT_EQ(ws.StackingOrder().size(), 1u);  // only the owner is left
}

TEST_F(PopupShowTest, AnItemThatStaysOpenTogglesItsCheck) {
  AddItems(nullptr, {"Keep", "Parent"});
  AddItems(Item("Parent"), {"x"});
  TQuorMenuItem* keep = Item("Keep");
  // With AutoClose off a click leaves the menu open, and with AutoCheck on it flips the check.
  // OnClick still runs each time.
  keep->AutoClose = false;
  keep->AutoCheck = true;
  menu->Popup(100, 100, false);
  int presents = LevelWin(0)->PresentCount();
  ws.ClickAt(At(0, keep));
  EXPECT_TRUE(keep->Checked());
  EXPECT_TRUE(menu->MenuShowing());
  // The open level has to be presented again, or the new check mark would not be seen.
  EXPECT_GT(LevelWin(0)->PresentCount(), presents);
  ws.ClickAt(At(0, keep));
  EXPECT_FALSE(keep->Checked());
  EXPECT_EQ(clicks, (std::vector<std::string>{"Keep", "Keep"}));
  // A click on an item with children runs nothing.
  ws.ClickAt(At(0, Item("Parent")));
  EXPECT_EQ(clicks.size(), 2u);
  EXPECT_TRUE(menu->MenuShowing());
}

TEST_F(PopupShowTest, ProtocolNoticesCloseTheMenu) {
  AddItems(nullptr, {"One"});
  for (uint32_t msg :
       {WM_POPUP_FORM_MOUSEDOWN, WM_POPUP_OTHER_OPENED, WM_POPUP_FORM_MOVED, WM_POPUP_CTRL_MOUSEDOWN}) {
    // Each notice is judged alone, so the record of the previous round is dropped first.
    closes.clear();
    menu->Popup(10, 10, false);
    // The notice goes to the menu's own window handle, the one the host keeps as PopupHandle, and
    // is handled when Pump runs the loop.
    PostMessage(menu->MenuHandle(), msg, 0, 0);
    Pump();
    EXPECT_FALSE(menu->MenuShowing()) << msg;
    EXPECT_EQ(closes, (std::vector<bool>{true})) << msg;
  }
  // Another program takes the focus.
  menu->Popup(10, 10, false);
  // Losing the focus to another program closes the menu too, after the loop has run.
  ws.FocusOtherProgram();
  Pump();
  EXPECT_FALSE(menu->MenuShowing());
}

// A tray menu (no window of ours active) on a Wayland desktop: a click on the
// panel or the desktop never reaches us, but the window that takes the focus
// ends the pop-up's grab, which closes the menu with every level, once; and
// Escape closes it too.
TEST_F(PopupShowTest, FocusTakenUnseenOrEscapeClosesTheMenu) {
  AddItems(nullptr, {"Open", "Delay"});
  AddItems(Item("Delay"), {"Soon"});
  // Hiding the owner leaves no active window, so there is no deactivation that could tell the menu
  // to close.
  owner->Hide();
  ASSERT_EQ(ws.ActiveWindow(), nullptr);
  menu->Popup(300, 200, false);
  ws.MoveMouse(At(0, Item("Delay")));
  clock.Advance(300);
  ASSERT_NE(menu->LevelForm(1), nullptr);
  ws.FocusElsewhereUnseen();
  Pump();
  EXPECT_FALSE(menu->MenuShowing());
  EXPECT_EQ(menu->LevelForm(1), nullptr);
  EXPECT_EQ(closes, (std::vector<bool>{true}));
  EXPECT_TRUE(clicks.empty());

  closes.clear();
  menu->Popup(300, 200, false);
  // Only the press of Escape counts: a different key and the release of Escape are both left
  // unhandled, and the menu stays open.
  TMessage other{WM_KEYDOWN, 'A', 1, 0}, up{WM_KEYUP, VK_ESCAPE, 1, 0}, escape{WM_KEYDOWN, VK_ESCAPE, 1, 0};
  EXPECT_FALSE(menu->DoWithShortCut(other));
  EXPECT_FALSE(menu->DoWithShortCut(up));
  EXPECT_TRUE(menu->MenuShowing());
  EXPECT_TRUE(menu->DoWithShortCut(escape));
  EXPECT_FALSE(menu->MenuShowing());
  EXPECT_EQ(closes, (std::vector<bool>{true}));
  // With no menu open Escape is someone else's.
  EXPECT_FALSE(menu->DoWithShortCut(escape));
}

TEST_F(PopupShowTest, AControlPressIsIgnoredOnceWhenAskedFor) {
  AddItems(nullptr, {"One"});
  menu->Popup(10, 10, false);
  // The flag covers a single press: the first notice is swallowed and sets it back to true, so the
  // second closes the menu.
  menu->AcceptMouseDown = false;
  PostMessage(menu->MenuHandle(), WM_POPUP_CTRL_MOUSEDOWN, 0, 0);
  Pump();
  EXPECT_TRUE(menu->MenuShowing());
  EXPECT_TRUE(menu->AcceptMouseDown);
  PostMessage(menu->MenuHandle(), WM_POPUP_CTRL_MOUSEDOWN, 0, 0);
  Pump();
  EXPECT_FALSE(menu->MenuShowing());
  EXPECT_EQ(closes, (std::vector<bool>{true}));
}

TEST_F(PopupShowTest, TheWheelScrollsAnOpenMenuOnlyAndStopsAtTheEnd) {
  for (int i = 0; i < 80; ++i) menu->AddItem()->SetCaption("Item " + std::to_string(i));
  // The monitors are set before Popup, because the level is measured when it opens. Its visible
  // box fills the work area from 0 to 560, and the 6-pixel shadow on both sides gives a top of -6
  // and a height of 572.
  ws.SetMonitors({{{0, 0, 1920, 600}, {0, 0, 1920, 560}, true}});
  menu->Popup(100, 100, false);
  ASSERT_TRUE(menu->Level(0).CanScroll);
  EXPECT_EQ(LevelWin(0)->Bounds().Top, -6);
  EXPECT_EQ(LevelWin(0)->Bounds().Height(), 572);
  // The wheel delta is the signed upper half of wParam. Going through uint16_t keeps -120 as
  // 0xFF88 and stops its sign from spreading into higher bits.
  TMessage wheel{WM_MOUSEWHEEL, WPARAM(uint16_t(-120)) << 16, 0, 0};
  EXPECT_TRUE(menu->DoWithMouseWhell(wheel));
  EXPECT_EQ(menu->Level(0).FirstIndex, 1);
  int shown = menu->Level(0).ShowCount;
  // 200 notches are far more than the 80 items, so the index must stop at 80 - shown, where the
  // last item is at the bottom. One notch up then moves back by exactly one.
  for (int i = 0; i < 200; ++i) menu->DoWithMouseWhell(wheel);
  EXPECT_EQ(menu->Level(0).FirstIndex, 80 - shown);
  TMessage up{WM_MOUSEWHEEL, WPARAM(120) << 16, 0, 0};
  menu->DoWithMouseWhell(up);
  EXPECT_EQ(menu->Level(0).FirstIndex, 80 - shown - 1);

  // Closed, the menu leaves the wheel to others.
  menu->CloseMenu(true);
  // Level(0) can still be read after closing, which lets the test show that the refused wheel
  // message moved nothing.
  int first = menu->Level(0).FirstIndex;
  EXPECT_FALSE(menu->DoWithMouseWhell(wheel));
  EXPECT_EQ(menu->Level(0).FirstIndex, first);
}

TEST_F(PopupShowTest, ScrollButtonsRepeatWhileHeld) {
  for (int i = 0; i < 80; ++i) menu->AddItem()->SetCaption("Item " + std::to_string(i));
  ws.SetMonitors({{{0, 0, 1920, 600}, {0, 0, 1920, 560}, true}});
  ws.SetKeyRepeat({250, 30});  // delay 0: 200 ms; speed 31: 14 ms
  menu->Popup(100, 100, false);
  TRect down = menu->Level(0).DownRect;
  TRect b = LevelWin(0)->Bounds();
  // DownRect is relative to the level's window, so the window's corner is added to get a screen
  // point; 3 pixels keep the pointer inside the button.
  ws.MoveMouse({b.Left + down.Left + 3, b.Top + down.Top + 3});
  ws.PressButton(MouseButton::Left);
  EXPECT_EQ(menu->Level(0).FirstIndex, 1);  // at once
  clock.Advance(199);
  EXPECT_EQ(menu->Level(0).FirstIndex, 1);
  clock.Advance(1);
  EXPECT_EQ(menu->Level(0).FirstIndex, 2);
  // The press scrolled to 1, the first repeat at 200 ms to 2, and three more repeats of 14 ms
  // bring it to 5.
  clock.Advance(14 * 3);
  EXPECT_EQ(menu->Level(0).FirstIndex, 5);
  ws.ReleaseButton(MouseButton::Left);
  // Half a second would allow many more repeats if releasing the button did not stop them.
  clock.Advance(500);
  EXPECT_EQ(menu->Level(0).FirstIndex, 5);
  EXPECT_TRUE(menu->MenuShowing());
}

TEST_F(PopupShowTest, ShortcutsRunEnabledItemsAndCloseTheMenu) {
  AddItems(nullptr, {"Save", "Off"});
  Item("Save")->SetShortCut(ShortCut(VK_F1 + 1, 0));
  Item("Off")->SetShortCut(ShortCut(VK_F1 + 2, 0));
  Item("Off")->Enabled = false;
  menu->Popup(10, 10, false);
  // Builds a key message and returns whether the menu took it; data is lParam, the key data.
  auto key = [&](uint32_t msg, WPARAM vk, LPARAM data) {
    TMessage m{msg, vk, data, 0};
    return menu->DoWithShortCut(m);
  };
  // The shortcut of a disabled item is not taken, and it does not close the menu.
  EXPECT_FALSE(key(WM_KEYDOWN, VK_F1 + 2, 1));
  EXPECT_TRUE(menu->MenuShowing());
  // VK_F1 + 1 is F2, the shortcut of Save: it runs the item and closes the menu in the same call,
  // with no Pump.
  EXPECT_TRUE(key(WM_KEYDOWN, VK_F1 + 1, 1));
  EXPECT_EQ(clicks, (std::vector<std::string>{"Save"}));
  EXPECT_FALSE(menu->MenuShowing());
  // Alt is part of the key data.
  EXPECT_FALSE(key(WM_SYSKEYDOWN, VK_F1 + 1, LPARAM(1) | (LPARAM(1) << 29)));
  EXPECT_EQ(clicks.size(), 1u);
}

}  // namespace

namespace {

TEST_F(PopupShowTest, ALevelIsMeasuredAgainstTheMonitorItOpensOn) {
  // A short primary monitor beside a tall one: a menu opened on the tall one
  // fits there and does not scroll.
  ws.SetMonitors(
      {{{0, 0, 800, 300}, {0, 0, 800, 260}, true}, {{800, 0, 2720, 1200}, {800, 0, 2720, 1160}, false}});
  for (int i = 0; i < 20; ++i) menu->AddItem()->SetCaption("Item " + std::to_string(i));
  menu->Popup(900, 50, false);
  EXPECT_FALSE(menu->Level(0).CanScroll);
  EXPECT_EQ(menu->Level(0).ShowCount, 20);
  // The menu is still open on the tall monitor; this Popup replaces it, and the level is measured
  // afresh against a work area only 260 high.
  menu->Popup(100, 50, false);
  EXPECT_TRUE(menu->Level(0).CanScroll);
  EXPECT_EQ(LevelWin(0)->Bounds().Height(), 260 + 12);
}

TEST_F(PopupShowTest, HoveringAnItemWithAHintShowsItAndLeavingHidesIt) {
  AddItems(nullptr, {"Plain", "Tip"});
  Item("Tip")->Hint = "Shuts the computer down";
  Item("Tip")->ShowHint = true;
  menu->Popup(100, 100, false);
  ws.MoveMouse(At(0, Item("Tip")));
  // The hint appears with the move itself, without any wait on the clock.
  EXPECT_TRUE(app.HintWindow().Visible());
  EXPECT_EQ(app.HintWindow().Caption(), "Shuts the computer down");
  ws.MoveMouse(At(0, Item("Plain")));
  EXPECT_FALSE(app.HintWindow().Visible());
  // The level's form takes its hint from the item under the pointer, so it must be empty again
  // over an item that has none.
  EXPECT_EQ(menu->LevelForm(0)->Hint(), "");
}

}  // namespace

namespace {

TEST_F(PopupShowTest, ABoundControlGetsTheMenuAboveItWhenItDoesNotFitBelow) {
  AddItems(nullptr, {"One", "Two", "Three"});
  auto* button = new Probe(owner, owner, "Button", {10, 150, 90, 175}, nullptr);
  menu->BindCtrl = button;
  int controlTop = button->ClientToScreen({0, 0}).Y;
  // A menu of three items has a visible height of 74, and 1000 + 74 passes the work area's end at
  // 1040, so it goes above the control and not to the y asked for.
  menu->Popup(100, 1000, false);
  TRect b = LevelWin(0)->Bounds();
  // The visible box (the window less its 6-pixel shadow) ends at the control's top.
  EXPECT_EQ(b.Bottom - 6, controlTop);
}

}  // namespace

namespace {

TEST_F(PopupShowTest, ARightClickEntersRightModeWithoutClosing) {
  AddItems(nullptr, {"A", "B"});
  AddItems(Item("A"), {"a1"});
  std::vector<std::string> rights;
  menu->OnMenuItemRightClick = [&](TObject*, TQuorMenuItem* it) { rights.push_back(it->Name); };
  menu->Popup(100, 100, false);
  ws.MoveMouse(At(0, Item("B")));
  ws.Click(MouseButton::Right);
  EXPECT_EQ(rights, (std::vector<std::string>{"B"}));
  // RightMode holds the hover where it is until the menu closes, which resets it.
  EXPECT_TRUE(menu->RightMode);
  EXPECT_TRUE(menu->MenuShowing());
  EXPECT_TRUE(clicks.empty());
  // Level 0 follows the pointer no more while the right-click handler has it.
  ws.MoveMouse(At(0, Item("A")));
  EXPECT_EQ(menu->ItemMouseOver(), Item("B"));
  menu->CloseMenu(true);
  EXPECT_FALSE(menu->RightMode);
}

TEST_F(PopupShowTest, RebuildingRedrawsTheOpenLevelFromANewBackground) {
  AddItems(nullptr, {"A", "B"});
  menu->Popup(100, 100, false);
  int presents = LevelWin(0)->PresentCount();
  // Height - 7 is the last row of the visible box, as the bottom 6 rows are shadow: in a window 86
  // high that is row 79.
  TColor32 before = menu->Level(0).Draw.Pixel(menu->Level(0).Width / 2, menu->Level(0).Height - 7);
  EXPECT_EQ(before, 0xFFFFFFFFu);
  menu->OnBorderSelect = [](TObject*, TColor& c) { c = 0x00FF00; };  // a new colour set
  menu->ReBliudMenu(nullptr);
  // Rebuilding presents the open level exactly once more.
  EXPECT_EQ(LevelWin(0)->PresentCount(), presents + 1);
  EXPECT_EQ(menu->Level(0).Draw.Pixel(menu->Level(0).Width / 2, menu->Level(0).Height - 7), 0xFF00FF00u);
}

TEST_F(PopupShowTest, RebuildingAClosedMenuDrawsNothingUntilItOpensInTheNewColours) {
  AddItems(nullptr, {"A", "B"});
  menu->Popup(100, 100, false);
  menu->CloseMenu(true);
  menu->OnBorderSelect = [](TObject*, TColor& c) { c = 0x00FF00; };
  menu->ReBliudMenu(nullptr);
  // Rebuilding a closed menu only drops the cached background, so the next Popup has to draw a new
  // one and asks OnBorderSelect for the colour.
  EXPECT_EQ(menu->Level(0).Back, nullptr);
  menu->Popup(100, 100, false);
  EXPECT_EQ(menu->Level(0).Draw.Pixel(menu->Level(0).Width / 2, menu->Level(0).Height - 7), 0xFF00FF00u);
}

}  // namespace

namespace {

TEST_F(PopupShowTest, WithNoWindowOfOursActiveAPressElsewhereClosesTheMenu) {
  AddItems(nullptr, {"Open", "Delay"});
  AddItems(Item("Delay"), {"Soon"});
  owner->Hide();  // a tray menu: its owner is out of sight
  ASSERT_EQ(ws.ActiveWindow(), nullptr);

  // Presses on the menu's own windows work as ever.
  menu->Popup(300, 200, false);
  // The level 0 window holds the pointer, so presses anywhere on the screen come to the menu.
  EXPECT_TRUE(LevelWin(0)->HasPointerGrab());
  ws.MoveMouse(At(0, Item("Delay")));
  clock.Advance(300);
  ASSERT_NE(menu->LevelForm(1), nullptr);
  // The press lies on level 1 while level 0 has the grab, and must still reach the item of level
  // 1.
  ws.ClickAt(At(1, Item("Delay")->GetItem(0)));
  EXPECT_EQ(clicks, (std::vector<std::string>{"Soon"}));
  EXPECT_EQ(closes, (std::vector<bool>{true}));

  // Any button pressed off the menu closes it, sub-level and all.
  for (MouseButton b : {MouseButton::Left, MouseButton::Right, MouseButton::Middle}) {
    closes.clear();
    menu->Popup(300, 200, false);
    ws.MoveMouse(At(0, Item("Delay")));
    clock.Advance(300);
    ASSERT_NE(menu->LevelForm(1), nullptr);
    ws.ClickAt({1500, 900}, b);
    // The menu is closed before any Pump: the press is handled directly. The Pump further down
    // checks that no late notice reports a second close.
    EXPECT_FALSE(menu->MenuShowing());
    EXPECT_EQ(menu->LevelForm(1), nullptr);
    EXPECT_EQ(closes, (std::vector<bool>{true}));
    Pump();
    EXPECT_EQ(closes.size(), 1u);
  }
  EXPECT_EQ(clicks.size(), 1u);
  EXPECT_EQ(ws.ActiveWindow(), nullptr);  // the press went nowhere else
  EXPECT_EQ(host->PopupHandle(), 0u);
}

TEST_F(PopupShowTest, AMouseDownNoticeSentToTheMenuItselfClosesIt) {
  AddItems(nullptr, {"One"});
  menu->Popup(10, 10, false);
  // A message that is not one of the pop-up notices must leave the menu open.
  TMessage other{WM_USER, 0, 0, 0};
  menu->Dispatch(other);
  EXPECT_TRUE(menu->MenuShowing());
  TMessage down{WM_POPUP_FORM_MOUSEDOWN, 0, 0, 0};
  // Dispatch hands the message straight to the menu, without its window or the loop, so the close
  // is immediate.
  menu->Dispatch(down);
  EXPECT_FALSE(menu->MenuShowing());
  EXPECT_EQ(closes, (std::vector<bool>{true}));
  menu->Dispatch(down);  // closed already: nothing more
  EXPECT_EQ(closes.size(), 1u);
}

}  // namespace
