/*
 * Clicks the right part of a menu button three times with a real pointer under a window manager:
 * the menu must open, close and open again. The first opening is also checked on the screen, by
 * comparing a pixel and the position of the menu with the button's lower left corner. Each step
 * waits for a visible result before the next click, because input and windows pass through the X
 * server asynchronously.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/runtime/EventLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/UiFixture.h"
#include "platform/ui/x11/XDriver.h"
#include "platform/window/x11/X11WindowSystem.h"
#include "quorui/FakeFormComponent.h"
#include "quorui/ShotUtil.h"
#include "quorui/controls/QuorMenuButton.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/menus/QuorPopupMenu.h"

namespace {

// Real clicks under a window manager: the right part opens the menu below
// the button, a second click on it closes the menu and nothing opens it again.
TEST(MenuButtonOnX11, TheRightPartOpensAndASecondClickClosesTheMenu) {
  XDriver server;
  if (std::string missing = server.Start(XDriver::kWindowManager); !missing.empty())
    GTEST_SKIP() << missing << " is not available";
  UiTest::ResetLoop();
  std::unique_ptr<WindowSystem> ws = server.OpenWindowSystem();
  {
    TApplication app(*ws);
    TQuorColorManager colours(nullptr);
    TForm* form = PlainForm(app, 40, 40, 300, 200);
    auto* window = new FakeFormComponent(form);
    window->SetColorManaer(&colours);
    // The window's side of the pop-up protocol: a press in the form closes its pop-up.
    form->OnMouseDown = [window](TObject*, TMouseButton, TShiftState, int, int) {
      if (window->PopupHandle()) PostMessage(window->PopupHandle(), WM_POPUP_FORM_MOUSEDOWN, 0, 0);
    };
    auto* button = new TQuorMenuButton(form);
    button->SetParent(form);
    button->SetDDForm(window);
    button->SetBounds(20, 30, 100, 25);
    button->SetCaption("Delay");
    auto* menu = new TQuorPopupMenu(form);
    menu->SetDDForm(window);
    for (const char* c : {"10 minutes", "30 minutes", "1 hour"}) menu->AddItem()->SetCaption(c);
    button->SetBtnMenu(menu);
    // The two counts tell a closing click from one that reopens the menu: after the three clicks
    // rightClicks is 1, 2, 3 while popups is 1, 1, 2.
    int popups = 0, rightClicks = 0;
    menu->OnPopup = [&](TObject*) { ++popups; };
    button->OnRightBtnClick = [&](TObject*) { ++rightClicks; };
    form->Show();
    ASSERT_TRUE(LoopUntil([&] { return form->Active(); }));

    // The button is 100 x 25, so x = 90 falls in its right part and y = 12 at about half height.
    const TPoint right = button->ClientToScreen({90, 12});
    server.Click(right.X, right.Y);
    ASSERT_TRUE(LoopUntil([&] { return menu->MenuShowing(); }));
    const uint64_t level = X11WindowHandle(*menu->LevelForm(0)->PlatformWindow());
    const TRect box = menu->OutAlphaBox();
    const TPoint inside{box.Left + 40, box.Top + 10};
    // The alpha byte is masked off on both sides, so only the colour the menu drew is compared
    // with what its window shows.
    const uint32_t drawn = menu->Level(0).Draw.Pixel(inside.X, inside.Y) & 0xFFFFFF;
    ASSERT_TRUE(LoopUntil([&] { return (server.PixelOf(level, inside.X, inside.Y) & 0xFFFFFF) == drawn; }))
        << "the menu is on the screen";
    int x = 0, y = 0;
    server.RootPosition(level, x, y);
    // The menu's box, not its window, has to meet the button's corner. If box.Left were 8, the
    // window would have to stand 8 pixels to the left of the button.
    const TPoint corner = button->ClientToScreen({0, button->Height()});
    EXPECT_EQ(x + box.Left, corner.X);
    EXPECT_EQ(y + box.Top, corner.Y);
    // The menu holds the pointer once the opening click is over.
    ASSERT_TRUE(LoopUntil([&] { return menu->LevelForm(0)->PlatformWindow()->HasPointerGrab(); }));

    server.Click(right.X, right.Y);
    ASSERT_TRUE(LoopUntil([&] { return rightClicks == 2; })) << "the second release reached the button";
    // The release has been counted by now, so a menu reopened by that click would show here or in
    // popups.
    EXPECT_FALSE(menu->MenuShowing());
    EXPECT_EQ(popups, 1) << "the click that closed the menu opened it again";
    // The third click starts only when the button no longer counts its right part as held down.
    ASSERT_TRUE(LoopUntil([&] { return !button->RightBtnDown(); }));

    // And a third click opens it again.
    server.Click(right.X, right.Y);
    ASSERT_TRUE(LoopUntil([&] { return menu->MenuShowing() && rightClicks == 3; }));
    EXPECT_EQ(popups, 2);
    menu->CloseMenu(false);
  }
  // Comes after the block because app refers to *ws and has to be destroyed first.
  ws.reset();
}

}  // namespace
