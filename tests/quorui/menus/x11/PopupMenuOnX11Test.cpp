/*
 * Runs the menu on a real X server with a window manager, using pointer input sent by the driver,
 * and skips where these are not available. Server, window manager and program work at their own
 * pace, so each step waits with LoopUntil for its effect before the next one depends on it. The
 * first test has an active owner and closes the menu by an item, a press in the owner and a loss
 * of focus. The second covers the pointer grab that closes a menu opened with no active window.
 * Both end the application before its window system.
 */
#include <gtest/gtest.h>

#include "XDriver.h"
#include "platform/window/x11/X11WindowSystem.h"
#include "quorui/menus/PopupMenuFixture.h"

namespace {

TEST(PopupMenuOnX11, TheOwnerKeepsTheFocusAndClicksAndOtherProgramsCloseTheMenu) {
  XDriver server;
  if (std::string missing = server.Start(XDriver::kWindowManager); !missing.empty())
    GTEST_SKIP() << missing << " is not available";
  UiTest::ResetLoop();
  std::unique_ptr<WindowSystem> ws = server.OpenWindowSystem();
  // A second connection to the same server plays the other program.
  std::unique_ptr<WindowSystem> other = server.OpenWindowSystem();
  {
    // The inner block ends the application while its window system still exists.
    TApplication app(*ws);
    auto* owner = PlainForm(app, 40, 40, 400, 300);
    auto* host = new MenuFormComponent(owner);  // the owner's side of the pop-up protocol
    owner->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
      // The owner passes its presses on to an open pop-up. Without one the handle is 0 and nothing
      // is posted.
      if (host->PopupHandle()) PostMessage(host->PopupHandle(), WM_POPUP_FORM_MOUSEDOWN, 0, 0);
    };
    auto* menu = new TQuorPopupMenu(owner);
    menu->SetDDForm(host);
    std::vector<std::string> clicks;
    std::vector<bool> closes;
    menu->OnMenuClose = [&](TObject*, bool normal) { closes.push_back(normal); };
    for (const char* c : {"Open", "Delay", "Exit"}) {
      TQuorMenuItem* it = menu->AddItem();
      it->SetCaption(c);
      it->Name = c;
      it->OnClick = [&clicks](TObject* s) { clicks.push_back(static_cast<TQuorMenuItem*>(s)->Name); };
    }
    TQuorMenuItem* delay = menu->MenuItems()->GetItemByName("Delay");
    for (const char* c : {"10 minutes", "1 hour"}) {
      TQuorMenuItem* it = delay->AddItem();
      it->SetCaption(c);
      it->Name = c;
      it->OnClick = [&clicks](TObject* s) { clicks.push_back(static_cast<TQuorMenuItem*>(s)->Name); };
    }
    owner->Show();
    // The window manager grants the focus some time after Show, and the later checks need the
    // owner active from the start.
    ASSERT_TRUE(LoopUntil([&] { return owner->Active(); }));

    auto centre = [&](int level, TQuorMenuItem* it) {
      TQuorMenuForm* f = menu->LevelForm(level);
      return TPoint{f->Left() + (it->ItemRect.Left + it->ItemRect.Right) / 2,
                    f->Top() + (it->ItemRect.Top + it->ItemRect.Bottom) / 2};
    };

    // Open, hover the parent, wait for the sub-level, click its item.
    menu->Popup(120, 100, false);
    ASSERT_TRUE(menu->MenuShowing());
    uint64_t xid = X11WindowHandle(*menu->LevelForm(0)->PlatformWindow());
    // The level's form exists before its pixels are on the server, so the test waits for the white
    // box before it moves the pointer. The mask leaves out the alpha byte.
    ASSERT_TRUE(LoopUntil([&] { return (server.PixelOf(xid, 40, 60) & 0xFFFFFF) == 0xFFFFFF; }));
    TPoint d = centre(0, delay);
    server.MoveTo(d.X, d.Y);
    server.Sync();
    // No test clock runs here: the hover delay passes in real time while LoopUntil runs the loop.
    ASSERT_TRUE(LoopUntil([&] { return menu->LevelForm(1) != nullptr; }));
    EXPECT_TRUE(owner->Active());
    uint64_t sub = X11WindowHandle(*menu->LevelForm(1)->PlatformWindow());
    ASSERT_TRUE(LoopUntil([&] { return (server.PixelOf(sub, 40, 20) & 0xFFFFFF) == 0xFFFFFF; }));
    // Bounds, pictures and the item's centre are taken before the click, as the level forms are
    // gone after it.
    TRect l0 = menu->LevelForm(0)->BoundsRect();
    TRect l1 = menu->LevelForm(1)->BoundsRect();
    TBitmap32 shot = server.ReadWindow(xid, l0.Width(), l0.Height());
    SaveShot(shot, "menu-x11-level0");
    SaveShot(server.ReadWindow(sub, l1.Width(), l1.Height()), "menu-x11-level1");
    TPoint h = centre(1, delay->GetItem(1));
    server.Click(h.X, h.Y);
    ASSERT_TRUE(LoopUntil([&] { return clicks.size() == 1; }));
    EXPECT_EQ(clicks[0], "1 hour");
    // No further wait is needed: once the click has been recorded, the menu has closed as well.
    EXPECT_FALSE(menu->MenuShowing());
    EXPECT_EQ(menu->LevelForm(0), nullptr);
    EXPECT_EQ(menu->LevelForm(1), nullptr);
    EXPECT_EQ(closes, (std::vector<bool>{true}));
    EXPECT_TRUE(owner->Active());

    // A press in the owner closes an open menu.
    menu->Popup(120, 100, false);
    ASSERT_TRUE(menu->MenuShowing());
    // The press reaches the owner's OnMouseDown, which posts the notice; the menu closes when the
    // loop delivers it.
    server.Click(400, 300);
    ASSERT_TRUE(LoopUntil([&] { return !menu->MenuShowing(); }));
    EXPECT_TRUE(clicks.size() == 1);

    // Another program takes the focus: the menu closes.
    menu->Popup(120, 100, false);
    ASSERT_TRUE(menu->MenuShowing());
    WindowParams p;
    p.bounds = {500, 50, 700, 200};
    std::unique_ptr<Window> stranger = other->CreateWindow(p);
    stranger->Show(true);
    stranger->Activate();
    ASSERT_TRUE(LoopUntil([&] { return !menu->MenuShowing(); }));
    // One close each for the item, the press in the owner and the lost focus.
    EXPECT_EQ(closes.size(), 3u);
    stranger.reset();
    // The vectors are destroyed before app, so a close event during its teardown would write to a
    // vector that is gone.
    menu->OnMenuClose = nullptr;
  }
  // Both connections are closed before the server they talk to, which was declared first and goes
  // last.
  other.reset();
  ws.reset();
}

TEST(PopupMenuOnX11, AMenuOpenedWithNoActiveWindowClosesOnAPressElsewhere) {
  XDriver server;
  if (std::string missing = server.Start(XDriver::kWindowManager); !missing.empty())
    GTEST_SKIP() << missing << " is not available";
  UiTest::ResetLoop();
  std::unique_ptr<WindowSystem> ws = server.OpenWindowSystem();
  {
    TApplication app(*ws);
    // A tray menu: its owner form is never shown, so no window of ours is active.
    auto* owner = PlainForm(app, 40, 40, 400, 300);
    auto* host = new MenuFormComponent(owner);
    auto* menu = new TQuorPopupMenu(owner);
    menu->SetDDForm(host);
    std::vector<std::string> clicks;
    std::vector<bool> closes;
    menu->OnMenuClose = [&](TObject*, bool normal) { closes.push_back(normal); };
    for (const char* c : {"Open", "Exit"}) {
      TQuorMenuItem* it = menu->AddItem();
      it->SetCaption(c);
      it->Name = c;
      it->OnClick = [&clicks](TObject* s) { clicks.push_back(static_cast<TQuorMenuItem*>(s)->Name); };
    }
    // True once level 0 exists and is painted: the point is 15 pixels from the window's right
    // edge, beyond the 6-pixel shadow and inside the white box.
    auto shown = [&] {
      if (!menu->LevelForm(0)) return false;
      uint64_t xid = X11WindowHandle(*menu->LevelForm(0)->PlatformWindow());
      return (server.PixelOf(xid, menu->Level(0).Width - 15, 20) & 0xFFFFFF) == 0xFFFFFF;
    };

    // A press on the empty desktop closes it, once, as the user's choice.
    menu->Popup(120, 100, false);
    ASSERT_TRUE(menu->MenuShowing());
    ASSERT_TRUE(LoopUntil(shown));
    // The grab is checked only after the window is seen on the screen, since X refuses a grab for
    // a window that is not viewable.
    EXPECT_TRUE(menu->LevelForm(0)->PlatformWindow()->HasPointerGrab());
    EXPECT_FALSE(app.Windows().AppActive());
    server.Click(700, 500);
    ASSERT_TRUE(LoopUntil([&] { return !menu->MenuShowing(); }));
    EXPECT_EQ(closes, (std::vector<bool>{true}));
    EXPECT_TRUE(clicks.empty());

    // The menu's own items still take their clicks.
    menu->Popup(120, 100, false);
    ASSERT_TRUE(LoopUntil(shown));
    TQuorMenuForm* f = menu->LevelForm(0);
    TQuorMenuItem* open = menu->MenuItems()->GetItemByName("Open");
    // The grab is on during this click too, so the menu has to tell a press on its own item from
    // one elsewhere.
    server.Click(f->Left() + (open->ItemRect.Left + open->ItemRect.Right) / 2,
                 f->Top() + (open->ItemRect.Top + open->ItemRect.Bottom) / 2);
    ASSERT_TRUE(LoopUntil([&] { return clicks.size() == 1; }));
    EXPECT_EQ(clicks[0], "Open");
    EXPECT_EQ(closes, (std::vector<bool>{true, true}));

    // A menu opened by a press: the release still goes where the press began,
    // and the grab comes after it.
    int ups = 0;
    owner->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
      // The mouse position is relative to the form, while Popup takes a screen point.
      menu->Popup(owner->Left() + x, owner->Top() + y, false);
    };
    owner->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { ++ups; };
    owner->Show();
    ASSERT_TRUE(LoopUntil([&] { return owner->Active(); }));
    server.MoveTo(200, 200);
    server.Button(1, true);
    server.Sync();
    ASSERT_TRUE(LoopUntil([&] { return menu->MenuShowing() && shown(); }));
    // The button is still down, and X sends pointer events to the window that got the press until
    // it is released. Grabbing now would take the release away from the owner.
    EXPECT_FALSE(menu->LevelForm(0)->PlatformWindow()->HasPointerGrab());
    server.Button(1, false);
    server.Sync();
    ASSERT_TRUE(LoopUntil([&] { return ups == 1; }));
    // The grab follows the release by itself, and from then on a press on the desktop closes this
    // menu as well.
    ASSERT_TRUE(LoopUntil([&] { return menu->LevelForm(0)->PlatformWindow()->HasPointerGrab(); }));
    server.Click(700, 500);
    ASSERT_TRUE(LoopUntil([&] { return !menu->MenuShowing(); }));
    EXPECT_EQ(closes, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(clicks.size(), 1u);

    // With the menu gone, the pointer is free: a new grab can be had by anyone.
    WindowParams p;
    p.kind = WindowKind::Popup;
    p.bounds = {600, 400, 700, 450};
    std::unique_ptr<Window> probe = ws->CreateWindow(p);
    // The probe is shown first because a hidden window cannot get the grab; hiding it afterwards
    // gives the grab up.
    probe->Show(false);
    probe->GrabPointer();
    EXPECT_TRUE(probe->HasPointerGrab());
    probe->Hide();
    EXPECT_FALSE(probe->HasPointerGrab());
    // The probe belongs to ws and has to go before it.
    probe.reset();
    menu->OnMenuClose = nullptr;
  }
  ws.reset();
}

}  // namespace
