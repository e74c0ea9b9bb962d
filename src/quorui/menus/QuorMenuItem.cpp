// Menu items and their collections.
#include "quorui/menus/QuorPopupMenu.h"

#include <algorithm>
#include <climits>

#include "platform/base/Rounding.h"
#include "platform/ui/Application.h"
#include "platform/ui/DeferredRelease.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Screen.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorComponents.h"
#include "quorui/menus/QuorPopupMenuSkin.h"

// --- items ---------------------------------------------------------------------

TQuorMenuItems::TQuorMenuItems(TQuorPopupMenu* AMenu, TQuorMenuItem* AOwnerItem)
    : CollectionOf<TQuorMenuItem>([AMenu, this] { return std::make_unique<TQuorMenuItem>(AMenu, this); }),
      FMenu(AMenu),
      FOwnerItem(AOwnerItem) {}

void TQuorMenuItems::Update(TCollectionItem* Item) {
  CollectionOf<TQuorMenuItem>::Update(Item);
  if (FMenu) FMenu->ItemsChanged(this);
}

TQuorMenuItem* TQuorMenuItems::GetItem(int Index) const {
  return Index >= 0 && Index < Count() ? Items(Index) : nullptr;
}

TQuorMenuItem* TQuorMenuItems::GetItemByName(const std::string& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Name == Name) return Items(i);
  return nullptr;
}

TQuorMenuItem::TQuorMenuItem(TQuorPopupMenu* AMenu, TQuorMenuItems* ACollection)
    : FMenu(AMenu),
      FOwnerItems(ACollection),
      FOwnerItem(ACollection ? ACollection->OwnerItem() : nullptr),
      FChilds(std::make_unique<TQuorMenuItems>(AMenu, this)) {}

TQuorMenuItem::~TQuorMenuItem() {
  // The menu lets go of the item before its children go, so that a level
  // showing the children closes instead of being laid out once per child.
  if (FMenu) FMenu->ItemGone(this);
  // The children go first, the last one first.
  while (FChilds->Count() > 0) FChilds->Delete(FChilds->Count() - 1);
  Data = nullptr;
}

void TQuorMenuItem::SetChecked(bool v) {
  FChecked = v;
  if (FMenu) FMenu->DoItemChecked(this);
}

void TQuorMenuItem::SetShortCut(TShortCut v) {
  FShortCut = v;
  if (FMenu) FMenu->RebuildShortCutList();
}

TQuorMenuItem* TQuorMenuItem::AddItem() {
  TQuorMenuItem* child = FChilds->Add();
  child->Parent = this;
  child->Level = std::min(Level + 1, 2);
  return child;
}

std::string TQuorMenuItem::DisplayName() const {
  return Name.empty() ? TCollectionItem::DisplayName() : Name;
}
