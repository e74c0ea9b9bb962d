/*
 * Checks the menu's item tree, settings and cached backgrounds without popping the menu up. The
 * tests add items to the menu or to another item, change one property, and read the effect back
 * from the items, the settings or Level(0). The host's Dfactor is the scale that the settings
 * read, so changing it on the host is enough to change their results. Nothing here waits for the
 * message loop.
 */
#include <gtest/gtest.h>

#include "PopupMenuFixture.h"

namespace {

// The caption must equal "-" exactly: a space on either side, a second dash or an empty caption
// makes an ordinary item.
TEST_F(PopupMenuTest, OnlyAPlainDashIsASeparator) {
  struct Case {
    const char* caption;
    bool line;
  } cases[] = {{"-", true}, {" -", false}, {"--", false}, {"", false}, {"- ", false}};
  for (const Case& c : cases) {
    TQuorMenuItem* it = menu->AddItem();
    it->SetCaption(c.caption);
    EXPECT_EQ(it->IsLine(), c.line) << "'" << c.caption << "'";
  }
}

TEST_F(PopupMenuTest, ANewItemStartsEnabledVisibleAndUnmeasured) {
  TQuorMenuItem* it = menu->AddItem();
  EXPECT_TRUE(it->Enabled && it->Visible && it->AutoClose);
  EXPECT_FALSE(it->Checked());
  EXPECT_EQ(it->ImgIndex, -1);
  EXPECT_EQ(it->ShortCut(), 0);
  // -1 marks a size or place not measured yet, as 0 would be a valid coordinate.
  EXPECT_EQ(it->ItemRect, (TRect{-1, -1, -1, -1}));
  EXPECT_EQ(it->ts.cx, -1);
  EXPECT_EQ(it->ShortTs.cy, -1);
  TQuorMenuItem* child = it->AddItem();
  TQuorMenuItem* grandchild = child->AddItem();
  EXPECT_EQ(child->Level, 1);
  EXPECT_EQ(child->Parent, it);
  EXPECT_EQ(grandchild->Level, 2);
  EXPECT_EQ(grandchild->Menu(), menu);
}

TEST_F(PopupMenuTest, CheckingARadioItemUnchecksOnlyItsGroupAmongItsSiblings) {
  TQuorMenuItem* parent = menu->AddItem();
  auto add = [&](TQuorMenuItem* p, bool radio, int group) {
    TQuorMenuItem* it = p ? p->AddItem() : menu->AddItem();
    it->RadioItem = radio;
    it->GroupIndex = group;
    it->SetChecked(true);
    return it;
  };
  // Each add checks its item at once, so b, the last one, finds the other four checked. Only a
  // shares b's parent and group 3 and is a radio item too, so only a loses its check.
  TQuorMenuItem* a = add(parent, true, 3);
  TQuorMenuItem* plain = add(parent, false, 3);
  TQuorMenuItem* other = add(parent, true, 4);
  TQuorMenuItem* topSame = add(nullptr, true, 3);  // same group, another parent
  TQuorMenuItem* b = add(parent, true, 3);
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked() && plain->Checked() && other->Checked() && topSame->Checked());

  // Group -1 is no group: two radio siblings that carry it stay checked together.
  TQuorMenuItem* n1 = add(parent, true, -1);
  TQuorMenuItem* n2 = add(parent, true, -1);
  EXPECT_TRUE(n1->Checked() && n2->Checked());
}

TEST_F(PopupMenuTest, LookupsOutOfRangeGiveNothing) {
  AddItems(nullptr, {"One", "Two"});
  EXPECT_EQ(menu->Get(-1), nullptr);
  // Valid indexes run from 0 to Count() - 1, so Count() itself is already out of range.
  EXPECT_EQ(menu->Get(menu->Count()), nullptr);
  EXPECT_EQ(menu->Get(1)->Name, "Two");
  EXPECT_EQ(menu->MenuItems()->GetItemByName("Three"), nullptr);
  EXPECT_EQ(menu->Get(0)->GetItem(0), nullptr);
}

TEST_F(PopupMenuTest, ScaledSettingsFollowTheFactor) {
  TQuorMenuSetting* s = menu->MenuSetting();
  s->SetFormRound(4.0);
  host->Dfactor = 1.5;
  // The stored values are multiplied by the factor: 160 * 1.5 = 240, 6 * 1.5 = 9 and 4.0 * 1.5 =
  // 6.0.
  EXPECT_EQ(s->MenuMinWidth(), 240);
  EXPECT_EQ(s->ShadowWidth(), 9);
  EXPECT_EQ(s->ItemHeight(), 22);
  EXPECT_DOUBLE_EQ(s->FormRound(), 6.0);
  EXPECT_EQ(s->MarginItem(), 3);
  host->Dfactor = 1.25;  // 2.5 rounds to even
  EXPECT_EQ(s->Space(), 2);
  host->Dfactor = 1.0;
  // The width returns to 160 exactly, because scaling starts from the stored value and not from
  // the last scaled one.
  EXPECT_EQ(s->MenuMinWidth(), 160);

  // Assign leaves the shadow and the window's corners alone.
  TQuorMenuSetting other;
  other.SetMenuMinWidth(140);
  other.SetShadowWidth(1);
  other.SetFormRound(9);
  other.Alpha = 200;
  s->Assign(&other);
  EXPECT_EQ(s->MenuMinWidth(), 140);
  EXPECT_EQ(s->Alpha, 200);
  EXPECT_EQ(s->ShadowWidth(), 6);
  EXPECT_DOUBLE_EQ(s->FormRound(), 4.0);
}

TEST_F(PopupMenuTest, ClearReleasesTheDataOfEveryItemChildrenIncluded) {
  AddItems(nullptr, {"A", "B"});
  AddItems(Item("A"), {"a1", "a2"});
  Item("A")->GetItem(0)->AddItem()->SetCaption("deep");
  std::vector<std::string> deleted;
  menu->OnMenuItemDataDelete = [&](TObject*, TQuorMenuItem* it) { deleted.push_back(it->Caption()); };
  menu->Clear();
  // Items go from last to first and children before their parent: B, then a2, then deep ahead of
  // its parent a1, and A at the end.
  EXPECT_EQ(deleted, (std::vector<std::string>{"B", "a2", "deep", "a1", "A"}));
  EXPECT_EQ(menu->Count(), 0);
  EXPECT_TRUE(menu->ShortCutList().empty());
  menu->Clear();  // nothing left: no events
  EXPECT_EQ(deleted.size(), 5u);
}

TEST_F(PopupMenuTest, ShortCutListIsDepthFirstAndFollowsChanges) {
  AddItems(nullptr, {"A", "B"});
  AddItems(Item("A"), {"a1"});
  Item("B")->SetShortCut(ShortCut(VK_F1 + 1, 0));
  Item("A")->GetItem(0)->SetShortCut(ShortCut('S', ssCtrl));
  Item("A")->SetShortCut(ShortCut('A', ssCtrl));
  std::vector<std::string> names;
  for (auto* it : menu->ShortCutList()) names.push_back(it->Name);
  // The shortcuts were set in the order B, a1, A, but the list follows the tree.
  EXPECT_EQ(names, (std::vector<std::string>{"A", "a1", "B"}));
  Item("A")->SetShortCut(0);
  EXPECT_EQ(menu->ShortCutList().size(), 2u);
}

TEST_F(PopupMenuTest, BarSettingChangesDropTheCachedBackgrounds) {
  AddItems(nullptr, {"A"});
  menu->DrawLevel(0, nullptr);
  ASSERT_NE(menu->Level(0).Back, nullptr);
  // Setting the same caption again is no change and keeps the background; a different one drops
  // it.
  menu->BarSetting()->SetCaption(menu->BarSetting()->Caption());
  EXPECT_NE(menu->Level(0).Back, nullptr);
  menu->BarSetting()->SetCaption("Slumbra");
  EXPECT_EQ(menu->Level(0).Back, nullptr);
  menu->DrawLevel(0, nullptr);
  menu->BarSetting()->SetLogo(TBitmap32(4, 4));
  EXPECT_EQ(menu->Level(0).Back, nullptr);
}

}  // namespace
