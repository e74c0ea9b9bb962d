#include <gtest/gtest.h>

#include <memory>

#include "platform/runtime/LoopHelpers.h"
#include "platform/runtime/TestClock.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/window/headless/HeadlessWindowSystem.h"
#include "quorui/FakeFormComponent.h"
#include "quorui/menus/QuorPopupMenu.h"

namespace {

// A menu whose levels were closed just before the program ends: the closed
// level windows wait for the loop, but the application goes first, then its
// window system, and the loop runs only after that. The levels must go with
// the application, while their window system is still there.
TEST(PopupMenuEndTest, ClosedLevelsGoWithTheApplicationBeforeTheWindowSystem) {
  ResetLoop();
  TestClock clock{EncodeDateTime(2026, 1, 5, 9, 0, 0, 0)};
  auto ws = std::make_unique<HeadlessWindowSystem>();
  ws->SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true}});
  auto app = std::make_unique<TApplication>(*ws);
  auto* owner = app->CreateForm<TForm>();
  owner->SetPosition(poDesigned);
  owner->SetBorderStyle(bsNone);
  owner->SetBounds(100, 100, 300, 200);
  owner->Show();
  auto* host = new FakeFormComponent(owner);
  host->SetUseSvgRes(false);
  auto* menu = new TQuorPopupMenu(owner);
  menu->SetDDForm(host);
  for (const char* caption : {"A", "B"}) menu->AddItem()->SetCaption(caption);
  TQuorMenuItem* b = menu->MenuItems()->GetItem(1);
  b->AddItem()->SetCaption("b1");

  menu->Popup(400, 400, false);
  TQuorMenuForm* top = menu->LevelForm(0);
  ASSERT_NE(top, nullptr);
  ws->MoveMouse({top->Left() + (b->ItemRect.Left + b->ItemRect.Right) / 2,
                 top->Top() + (b->ItemRect.Top + b->ItemRect.Bottom) / 2});
  clock.Advance(300);
  ASSERT_NE(menu->LevelForm(1), nullptr) << "the submenu opens on hover";
  const size_t windows = ws->StackingOrder().size();
  ASSERT_EQ(windows, 3u);  // the owner and two levels
  menu->CloseMenu(false);
  EXPECT_EQ(ws->StackingOrder().size(), windows) << "the levels wait for the loop";

  app.reset();
  EXPECT_TRUE(ws->StackingOrder().empty());
  ws.reset();
  ResetLoop();
}

}  // namespace
