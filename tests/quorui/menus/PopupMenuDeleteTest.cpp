/*
 * Deletes menu items while a popup menu still refers to them, then checks what the menu shows,
 * reports and runs afterwards. Most tests build a small tree with AddItems, open it with Popup,
 * and move the mouse and advance the clock so that sublevels open. They then delete through
 * MenuItems or MenuChilds, either directly or from inside a handler the menu is running. The
 * results are read from the level windows, the menu's item pointers, and the recorded clicks and
 * closes.
 */
#include <gtest/gtest.h>

#include <functional>

#include "PopupMenuFixture.h"
#include "platform/window/KeySyms.h"

namespace {

// Items deleted through their lists while the menu holds on to them: the
// shortcut list, the hovered and pressed items, the open roots and the item
// waiting for the hover timer must all let go.
class PopupDeleteTest : public PopupMenuTest {
 protected:
  PopupDeleteTest() {
    // Keeps the normal flag of every close in order, so a test can check both how often the menu
    // closed and how. A test that assigns its own OnMenuClose replaces this recording.
    menu->OnMenuClose = [this](TObject*, bool normal) { closes.push_back(normal); };
  }
  bool CtrlZ() {
    // The key message carries only 'Z', so Ctrl has to be held in the simulated window system
    // while the shortcut is looked up.
    ws.PressKey(keysym::ControlL);
    TMessage m{WM_KEYDOWN, 'Z', 1, 0};
    bool done = menu->DoWithShortCut(m);
    ws.ReleaseKey(keysym::ControlL);
    return done;
  }
  std::vector<bool> closes;
};

TEST_F(PopupDeleteTest, ADeletedItemsShortcutNoLongerFires) {
  struct Case {
    const char* what;
    std::function<void()> remove;
  } cases[] = {
      {"the item itself", [this] { menu->MenuItems()->Delete(0); }},
      {"its parent", [this] { menu->MenuItems()->Delete(1); }},
      {"a nested item", [this] { Item("Edit")->GetItem(0)->MenuChilds()->Delete(0); }},
      {"every item", [this] { menu->MenuItems()->Clear(); }},
  };
  for (const Case& c : cases) {
    // The cases share one menu, so each starts from an empty tree and an empty click list.
    menu->Clear();
    clicks.clear();
    AddItems(nullptr, {"Undo", "Edit"});
    AddItems(Item("Edit"), {"More"});
    // Redo sits two levels below Edit, so deleting Edit must drop the shortcut of a grandchild as
    // well.
    AddItems(Item("Edit")->GetItem(0), {"Redo"});
    Item("Undo")->SetShortCut(ShortCut('Z', ssCtrl));
    Item("Edit")->GetItem(0)->GetItem(0)->SetShortCut(ShortCut('Z', ssCtrl));
    c.remove();
    // Each case removes one of the two Ctrl+Z items or both; whichever is left fires.
    bool undoLeft = Item("Undo") != nullptr;
    // Edit is tested first because two of the cases delete it, and its child can't be reached
    // then.
    bool redoLeft = Item("Edit") && Item("Edit")->GetItem(0)->Count() > 0;
    EXPECT_EQ(menu->ShortCutList().size(), size_t(undoLeft) + size_t(redoLeft)) << c.what;
    EXPECT_EQ(CtrlZ(), undoLeft || redoLeft) << c.what;
    std::vector<std::string> want;
    if (undoLeft)
      want = {"Undo"};
    else if (redoLeft)
      want = {"Redo"};
    EXPECT_EQ(clicks, want) << c.what;
  }
}

TEST_F(PopupDeleteTest, DeletingTheOpenAndHoveredItemsLetsGoOfThemAndLaysTheLevelOutAgain) {
  AddItems(nullptr, {"A", "B", "C"});
  AddItems(Item("B"), {"b1", "b2"});
  AddItems(Item("B")->GetItem(1), {"deep"});
  menu->Popup(100, 100, false);
  ws.MoveMouse(At(0, Item("B")));
  // The submenu opens from the hover timer, so the clock must move on before an item in the next
  // level can be pointed at.
  clock.Advance(300);
  TQuorMenuItem* b2 = Item("B")->GetItem(1);
  ws.MoveMouse(At(1, b2));
  clock.Advance(300);
  ASSERT_NE(menu->LevelForm(2), nullptr);
  ws.MoveMouse(At(2, b2->GetItem(0)));
  ws.PressButton(MouseButton::Left);
  ASSERT_NE(menu->ItemMouseDown(), nullptr);
  // Height and present count are taken before the deletion, so the checks below measure only its
  // effect.
  int height = LevelWin(0)->Bounds().Height();
  int presents = LevelWin(0)->PresentCount();

  menu->MenuItems()->Delete(1);  // B, with everything open below it
  EXPECT_EQ(menu->ItemMouseOver(), nullptr);
  EXPECT_EQ(menu->ItemMouseDown(), nullptr);
  EXPECT_EQ(menu->MainItemRoot(), nullptr);
  EXPECT_EQ(menu->SubItemRoot(), nullptr);
  EXPECT_EQ(menu->LevelForm(1), nullptr);
  EXPECT_EQ(menu->LevelForm(2), nullptr);
  ASSERT_TRUE(menu->MenuShowing());
  // Level 0 shows what is left, and its hit tests follow.
  EXPECT_EQ(LevelWin(0)->PresentCount(), presents + 1);
  // One row less: an item of 22 plus the margin of 2.
  EXPECT_EQ(LevelWin(0)->Bounds().Height(), height - 24);
  // The button went down on an item that is now deleted, so letting it go must click nothing.
  ws.ReleaseButton(MouseButton::Left);
  Pump();
  EXPECT_TRUE(clicks.empty());
  ws.ClickAt(At(0, Item("C")));
  EXPECT_EQ(clicks, (std::vector<std::string>{"C"}));
  EXPECT_EQ(closes, (std::vector<bool>{true}));
}

TEST_F(PopupDeleteTest, AParentDeletedBeforeTheHoverTimerFiresOpensNothing) {
  AddItems(nullptr, {"A", "B"});
  AddItems(Item("B"), {"b1"});
  menu->Popup(100, 100, false);
  ws.MoveMouse(At(0, Item("B")));
  clock.Advance(100);
  menu->MenuItems()->Delete(1);
  // With the 100 before the deletion this makes 400, past the 300 that opens a submenu in the
  // other tests.
  clock.Advance(300);
  EXPECT_EQ(menu->LevelForm(1), nullptr);
  EXPECT_EQ(menu->MainItemRoot(), nullptr);
  EXPECT_TRUE(menu->MenuShowing());
}

TEST_F(PopupDeleteTest, ALevelLeftWithoutItemsCloses) {
  AddItems(nullptr, {"A", "B"});
  AddItems(Item("A"), {"a1", "a2"});
  menu->Popup(100, 100, false);
  ws.MoveMouse(At(0, Item("A")));
  clock.Advance(300);
  ASSERT_NE(menu->LevelForm(1), nullptr);
  int subHeight = LevelWin(1)->Bounds().Height();
  Item("A")->MenuChilds()->Delete(0);
  ASSERT_NE(menu->LevelForm(1), nullptr);
  EXPECT_EQ(LevelWin(1)->Bounds().Height(), subHeight - 24);
  // a2 moved up to index 0 when a1 was deleted, so this removes the last item of the level.
  Item("A")->MenuChilds()->Delete(0);
  EXPECT_EQ(menu->LevelForm(1), nullptr);
  EXPECT_EQ(menu->MainItemRoot(), nullptr);
  EXPECT_TRUE(menu->MenuShowing());
  // Closing a sublevel alone does not report a menu close.
  EXPECT_TRUE(closes.empty());

  // Nothing left on the top level: the menu closes, once, not by the user's choice.
  menu->MenuItems()->Clear();
  EXPECT_FALSE(menu->MenuShowing());
  EXPECT_EQ(closes, (std::vector<bool>{false}));
  EXPECT_EQ(host->PopupHandle(), 0u);
}

TEST_F(PopupDeleteTest, AHandlerDeletingTheItemItRunsForStopsTheRest) {
  AddItems(nullptr, {"Gone", "Stays"});
  Item("Gone")->SetShortCut(ShortCut(VK_F1 + 1, 0));
  // The close that a shortcut or a click causes deletes the item before its OnClick would run.
  menu->OnMenuClose = [this](TObject*, bool) {
    // The lookup gives null once the item is gone, so a later close deletes nothing.
    if (TQuorMenuItem* it = Item("Gone")) menu->MenuItems()->Delete(it->Index());
  };
  menu->Popup(100, 100, false);
  TMessage f2{WM_KEYDOWN, VK_F1 + 1, 1, 0};
  // The key still counts as handled although the item's click never runs.
  EXPECT_TRUE(menu->DoWithShortCut(f2));
  EXPECT_TRUE(clicks.empty());

  AddItems(nullptr, {"Gone"});
  menu->Popup(100, 100, false);
  ws.ClickAt(At(0, Item("Gone")));
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(Item("Gone"), nullptr);

  // A right-click handler deleting its item.
  menu->OnMenuClose = nullptr;
  AddItems(nullptr, {"Gone"});
  AddItems(Item("Gone"), {"child"});
  std::vector<std::string> rights;
  menu->OnMenuItemRightClick = [&](TObject*, TQuorMenuItem* it) {
    // The name is copied before the deletion, since the item must not be read after it.
    rights.push_back(it->Name);
    menu->MenuItems()->Delete(it->Index());
  };
  menu->Popup(100, 100, false);
  ws.ClickAt(At(0, Item("Gone")), MouseButton::Right);
  EXPECT_EQ(rights, (std::vector<std::string>{"Gone"}));
  EXPECT_EQ(menu->ItemMouseDown(), nullptr);
  // "Stays" is still on the top level, so the menu has something to show and remains open.
  EXPECT_TRUE(menu->MenuShowing());
}

}  // namespace
