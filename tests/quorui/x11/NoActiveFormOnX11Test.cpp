/*
 * Shows a drop-down form on a real X server with a window manager and checks that clicking its
 * item leaves focus with the owner form, while activating a window from a second X connection
 * hides it. Window events arrive asynchronously, so LoopUntil waits for each change before the
 * checks that depend on it.
 */
#include <gtest/gtest.h>

#include "OtherClient.h"
#include "platform/ui/UiFixture.h"
#include "platform/ui/x11/XDriver.h"
#include "platform/window/x11/X11WindowSystem.h"
#include "quorui/forms/QuorNoActiveForm.h"

namespace {

TEST(NoActiveFormOnX11, DropDownKeepsTheOwnersFocusAndClosesWhenAnotherProgramIsActivated) {
  XDriver server;
  if (std::string missing = server.Start(XDriver::kWindowManager); !missing.empty())
    GTEST_SKIP() << missing << " is not available";
  UiTest::ResetLoop();
  std::unique_ptr<WindowSystem> ws = server.OpenWindowSystem();
  std::vector<std::string> log;
  {
    TApplication app(*ws);
    auto* owner = PlainForm(app, 40, 40, 300, 120);
    auto* field = new Probe(owner, owner, "Field", {20, 20, 200, 50}, &log, clBlue);
    field->SetTabStop(true);
    owner->Show();
    ASSERT_TRUE(LoopUntil([&] { return owner->Active(); }));
    field->SetFocus();

    auto* drop = new TQuorNoActiveForm(owner);
    drop->SetBounds(60, 90, 180, 100);
    drop->SetColor(clYellow);
    auto* item = new Probe(drop, drop, "Item", {10, 10, 170, 40}, &log, clRed);
    item->SetTabStop(true);
    drop->Show();
    uint64_t dropXid = X11WindowHandle(*drop->PlatformWindow());
    // Point (50, 20) falls inside the item's 10..170 by 10..40 rectangle, so red means the item
    // itself has been painted, not just the yellow form. The mask drops the bits above the 24-bit
    // colour.
    ASSERT_TRUE(LoopUntil([&] { return (server.PixelOf(dropXid, 50, 20) & 0xFFFFFF) == 0xFF0000; }));
    SaveShot(server.ReadWindow(dropXid, 180, 100), "quorui-no-activate-drop-down");
    EXPECT_TRUE(owner->Active());
    EXPECT_TRUE(drop->FormShowing());

    // A real click on the drop-down's item: it gets the press, the owner keeps the focus.
    server.Click(60 + 50, 90 + 20);
    ASSERT_TRUE(LoopUntil([&] { return std::count(log.begin(), log.end(), "Item:click") == 1; }));
    Pump(300);  // let any activation change arrive
    EXPECT_TRUE(owner->Active());
    EXPECT_FALSE(drop->Active());
    EXPECT_EQ(owner->ActiveControl(), field);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Field:blur"), 0);
    EXPECT_TRUE(drop->Visible());

    // Another program's window is clicked and activated: the drop-down closes.
    OtherClient other(server.Name(), {400, 300, 600, 450});
    ASSERT_TRUE(other.Mapped());
    // This is the centre of the other window (400..600 by 300..450), well clear of the drop-down,
    // which ends at x = 240.
    server.Click(500, 375);
    ASSERT_TRUE(LoopUntil([&] { return !drop->Visible(); }));
    EXPECT_FALSE(drop->FormShowing());
    EXPECT_FALSE(owner->Active());
    EXPECT_FALSE(ws->AppActive());
  }
  // The application was built on *ws, so the inner block ends its life first.
  ws.reset();
}

}  // namespace
