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

// --- TQuorPopupMenu: data --------------------------------------------------------

TQuorPopupMenu::TQuorPopupMenu(TComponent* AOwner)
    : TQuorPopupComponent(AOwner),
      FMenuItems(std::make_unique<TQuorMenuItems>(this, nullptr)),
      FBarSetting(std::make_unique<TQuorMenuBarSetting>(this)),
      FMenuSetting(std::make_unique<TQuorMenuSetting>(this)),
      FSkinSet(std::make_unique<TQuorMenuSkinSet>(this)) {
  FPauseTimer.SetEnabled(false);
  FPauseTimer.SetInterval(300);
  FPauseTimer.OnTimer = [this] { PauseTimerFired(); };
}

TQuorPopupMenu::~TQuorPopupMenu() {
  FPauseTimer.SetEnabled(false);
  FUpDownClickTimer.reset();
  if (MenuShowing() && DDForm()) DDForm()->MenuClose(MenuHandle());
  SetMenuShowing(false);
  // The level windows go with the menu, at once: nothing of theirs runs now.
  for (auto& l : FLevels) {
    if (!l.Form) continue;
    l.Form->Detach();
    l.Form.reset();
  }
  Clear();
  // Items still here would tell a half-destroyed menu that they go.
  FMenuItems.reset();
}

HWND TQuorPopupMenu::MenuHandle() const {
  return FLevels[0].Form ? FLevels[0].Form->Handle() : 0;
}

TQuorMenuItem* TQuorPopupMenu::AddItem() {
  TQuorMenuItem* item = FMenuItems->Add();
  item->Level = 0;
  AddShortCuts(item);
  return item;
}

void TQuorPopupMenu::AddShortCuts(TQuorMenuItem* Item) {
  if (Item->ShortCut() != 0) FShortCutList.push_back(Item);
  for (int i = 0; i < Item->Count(); ++i) AddShortCuts(Item->GetItem(i));
}

void TQuorPopupMenu::RebuildShortCutList() {
  FShortCutList.clear();
  for (int i = 0; i < Count(); ++i) AddShortCuts(Get(i));
}

namespace {

// Tells the handler about every descendant of the item, deepest first, so the
// Data of the children is released too.
void FireDataDelete(TQuorPopupMenu* menu, TQuorMenuItem* item) {
  for (int i = item->Count() - 1; i >= 0; --i) FireDataDelete(menu, item->GetItem(i));
  menu->OnMenuItemDataDelete(menu, item);
}

}  // namespace

void TQuorPopupMenu::Clear() {
  if (Count() == 0) return;
  // The open levels show the items that go now.
  if (MenuShowing()) CloseMenu(false);
  FReadyItemRoot = nullptr;
  for (int i = Count() - 1; i >= 0; --i) {
    if (OnMenuItemDataDelete) FireDataDelete(this, Get(i));
    FMenuItems->Delete(i);
  }
  FShortCutList.clear();
}

TQuorPopupMenu::ItemWatch::ItemWatch(TQuorPopupMenu* Menu, TQuorMenuItem* Item) : FMenu(Menu), FItem(Item) {
  FMenu->FWatches.push_back(this);
}

TQuorPopupMenu::ItemWatch::~ItemWatch() {
  std::erase(FMenu->FWatches, this);
}

int TQuorPopupMenu::LevelShowing(const TQuorMenuItem* OwnerItem) const {
  if (!OwnerItem) return FLevels[0].Form ? 0 : -1;
  if (FLevels[1].Form && OwnerItem == FMainItemRoot) return 1;
  if (FLevels[2].Form && OwnerItem == FSubItemRoot) return 2;
  return -1;
}

void TQuorPopupMenu::ItemGone(TQuorMenuItem* Item) {
  // Nothing may point at the item once it is freed: the shortcut list, the
  // hovered and pressed items, the open roots, the item waiting for the hover
  // timer, and the callers watching it across a handler.
  std::erase(FShortCutList, Item);
  for (ItemWatch* w : FWatches)
    if (w->FItem == Item) w->FItem = nullptr;
  if (FItemMouseOver == Item) FItemMouseOver = nullptr;
  if (FItemMouseDown == Item) FItemMouseDown = nullptr;
  if (FReadyItemRoot == Item) {
    FReadyItemRoot = nullptr;
    FPauseTimer.SetEnabled(false);
  }
  if (FMainItemRoot == Item) {
    FMainItemRoot = FSubItemRoot = FSubRootItem = nullptr;
    CloseLevel(2);
    CloseLevel(1);
  } else if (FSubItemRoot == Item || FSubRootItem == Item) {
    FSubItemRoot = FSubRootItem = nullptr;
    CloseLevel(2);
  }
  // The level showing it is laid out again once its list is whole (Update).
  int level = LevelShowing(Item->OwnerItem());
  if (level >= 0) FLevels[level].Stale = true;
}

void TQuorPopupMenu::ItemsChanged(TQuorMenuItems* Items) {
  int level = LevelShowing(Items->OwnerItem());
  if (level < 0 || !FLevels[level].Stale) return;
  FLevels[level].Stale = false;
  RedrawLevel(level);
  const LevelState& l = FLevels[level];
  if (l.Width > 0 && l.Height > 0) return;
  // Nothing is left to show on it.
  if (level == 0) {
    CloseMenu(false);
    return;
  }
  if (level == 1) FMainItemRoot = nullptr;
  FSubItemRoot = FSubRootItem = nullptr;
  CloseLevel(2);
  CloseLevel(level);
  RedrawLevel(level - 1);
}

TQuorMenuItem* TQuorPopupMenu::Get(int Index) const {
  return FMenuItems->GetItem(Index);
}

void TQuorPopupMenu::DoItemChecked(TQuorMenuItem* Item) {
  if (!Item->Checked() || !Item->RadioItem || Item->GroupIndex == -1) return;
  // The siblings: the collection the item lives in.
  auto* siblings = static_cast<TQuorMenuItems*>(Item->Collection());
  if (!siblings) return;
  for (int i = 0; i < siblings->Count(); ++i) {
    TQuorMenuItem* other = siblings->Items(i);
    if (other != Item && other->RadioItem && other->GroupIndex == Item->GroupIndex)
      other->SetCheckedField(false);
  }
}

TQuorSkinManager* TQuorPopupMenu::GetSkinManager() const {
  return ResolveSkinManager(this, DDForm());
}

TQuorColorManager* TQuorPopupMenu::ColorManager() const {
  return ResolveColorManager(this, DDForm());
}

double TQuorPopupMenu::GetDFactor() const {
  // The glyph cache gets the factor only when the menu draws glyphs, so that
  // reading it never throws away glyphs another window drew at its own factor.
  if (ComponentState() & csDesigning) return 1.0;
  if (DDForm()) return DDForm()->Dfactor;
  return Screen ? Screen->PixelsPerInch() / 96.0 : 1.0;
}

void TQuorPopupMenu::Loaded() {
  TComponent::Loaded();
  RebuildShortCutList();
  TFont& f = FMenuSetting->MenuFont;
  double f0 = GetDFactor();
  if (f.PixelsPerInch / 96.0 > 1 && f0 > 1) f.SetSize(int(Round(f.Size() * f.PixelsPerInch / 96.0)));
}

void TQuorPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TQuorPopupComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == BindCtrl) BindCtrl = nullptr;
}

void TQuorPopupMenu::DoDPIChange(double olddpi, double newdpi) {
  if (olddpi <= 0) return;
  TFont& f = FMenuSetting->MenuFont;
  f.SetSize(int(Round(f.Size() * newdpi / olddpi)));
}

void TQuorPopupMenu::FreeCachedBacks() {
  for (auto& l : FLevels) l.Back.reset();
}

// --- showing ----------------------------------------------------------------------

TRect TQuorPopupMenu::WorkAreaAt(TPoint p) const {
  if (!Screen) return FWorkArea;
  return Screen->MonitorFromPoint(p).WorkareaRect();
}

TQuorMenuItem* TQuorPopupMenu::LevelRoot(int Level) const {
  return Level == 0 ? nullptr : Level == 1 ? FMainItemRoot : FSubItemRoot;
}

void TQuorPopupMenu::ShowLevelWindow(int Level, int Left, int Top, bool Activate) {
  LevelState& l = FLevels[Level];
  HWND parent = 0;
  if (DDForm() && DDForm()->ParentForm())
    parent = DDForm()->ParentForm()->Handle();
  else if (auto* f = dynamic_cast<TCustomForm*>(Owner()))
    parent = f->Handle();
  l.Form = std::make_unique<TQuorMenuForm>(this, Level, parent);
  l.Form->SetBounds(Left, Top, l.Width, l.Height);
  l.UpOver = l.UpDown = l.DownOver = l.DownDown = false;
  l.Stale = false;
  l.Form->UpdateLayered(l.Draw, FMenuSetting->Alpha);
  if (Level == 0) {
    SetMenuShowing(true);
    if (DDForm())
      DDForm()->MenuShow(l.Form->Handle());
    else if (OnPopupShow)
      OnPopupShow(this, l.Form->Handle());
    // A handler may have closed the menu again.
    if (!l.Form) return;
  }
  l.Form->ShowNoActivate();
  // The level windows never activate, so without a window of ours active
  // (a tray menu) nothing would tell the menu of a press elsewhere: the top
  // level holds the pointer for that while the menu is open.
  if (Level == 0) l.Form->PlatformWindow()->GrabPointer();
  if (Activate && Application) Application->BringToFront();
}

void TQuorPopupMenu::Popup(int x, int y, bool GetFocus) {
  if (MenuShowing()) CloseMenu(false);
  bool canShow = true;
  if (OnBeforPopup) OnBeforPopup(this, canShow);
  if (!canShow) return;
  if (OnPopup) OnPopup(this);
  if (Count() == 0) return;

  RebuildShortCutList();
  FHaveMouse = false;
  for (auto& l : FLevels) l.FirstIndex = 0;
  TRect wa = WorkAreaAt({x, y});
  FWorkArea = wa;
  DrawLevel(0, nullptr);
  LevelState& l = FLevels[0];
  if (l.Width == 0 || l.Height == 0) return;

  TRect box = OutAlphaBox();
  int W = l.Width, H = l.Height, top, left;
  if (l.CanScroll)
    top = wa.Top;
  else if (wa.Bottom >= y + H)
    top = y;
  else if (BindCtrl)
    top = box.Top + BindCtrl->ClientToScreen({0, 0}).Y - H + box.Bottom;
  else
    top = wa.Bottom + 2 * box.Bottom - H;
  left = wa.Right < x + W ? wa.Right - W : x;
  top -= box.Top;
  left -= box.Left;
  if (OnMenuShowPosition) OnMenuShowPosition(this, W, H, left, top);
  ShowLevelWindow(0, left, top, GetFocus);
}

void TQuorPopupMenu::OpenSubLevel(int Level, TQuorMenuItem* Root) {
  if (!MenuShowing() || !Root) return;
  ItemWatch watch(this, Root);
  if (Level == 1) {
    if (OnSubMenuShow) OnSubMenuShow(Root);
  } else if (OnLastMenuShow) {
    OnLastMenuShow(this);
  }
  if (!watch.Item() || !MenuShowing()) return;
  TQuorMenuForm* above = FLevels[Level - 1].Form.get();
  if (!above) return;
  TRect aboveRect{above->Left(), above->Top(), above->Left() + FLevels[Level - 1].Width,
                  above->Top() + FLevels[Level - 1].Height};
  TRect wa = Screen ? Screen->MonitorFromRect(aboveRect).WorkareaRect() : FWorkArea;
  FWorkArea = wa;
  CloseLevel(Level);
  FLevels[Level].FirstIndex = 0;
  MeasureLevel(Level, Root);
  LevelState& l = FLevels[Level];
  if (l.Width == 0 || l.Height == 0) return;
  if (Level == 1) {
    FMainItemRoot = Root;
  } else {
    FSubRootItem = Root;
    FSubItemRoot = Root;
  }
  // The open root shows as such on the level above.
  RedrawLevel(Level - 1);
  DrawLevel(Level, Root);
  TRect box = OutAlphaBox();
  int top;
  if (l.CanScroll) {
    top = wa.Top - box.Top;
  } else if (Level == 1) {
    top = aboveRect.Top + Root->ItemRect.Top;
    if (top + l.Height > wa.Bottom) top = std::max(aboveRect.Top + Root->ItemRect.Top - l.Height, wa.Top);
  } else {
    top = aboveRect.Top + Root->ItemRect.Top;
    if (top + l.Height > wa.Bottom) top = std::max(aboveRect.Bottom - l.Height, wa.Top);
  }
  int left = aboveRect.Right - ((box.Right + box.Left) * 3 / 4);
  if (wa.Right < left + l.Width) left = aboveRect.Left - l.Width;
  ShowLevelWindow(Level, left, top, false);
}

void TQuorPopupMenu::CloseLevel(int Level) {
  LevelState& l = FLevels[Level];
  if (!l.Form) return;
  // The window may be running one of its own handlers: hide it now, free it
  // from the loop.
  l.Form->HideLevel();
  l.Form->Detach();
  DeferDelete(std::move(l.Form));
}

void TQuorPopupMenu::RedrawLevel(int Level) {
  LevelState& l = FLevels[Level];
  if (!l.Form) return;
  DrawLevel(Level, LevelRoot(Level));
  l.Form->UpdateLayered(l.Draw, FMenuSetting->Alpha);
}

void TQuorPopupMenu::CloseMenu(bool IsNormal) {
  if (FUpDownClickTimer) FUpDownClickTimer->SetEnabled(false);
  if (!MenuShowing()) return;
  if (DDForm()) DDForm()->MenuClose(MenuHandle());
  HideItemHint(0);
  FHaveMouse = false;
  FItemMouseOver = FItemMouseDown = FMainItemRoot = FSubItemRoot = FSubRootItem = FReadyItemRoot = nullptr;
  FPauseTimer.SetEnabled(false);
  RightMode = false;
  SetMenuShowing(false);
  AcceptMouseDown = true;
  CloseLevel(1);
  CloseLevel(2);
  CloseLevel(0);
  if (OnMenuClose) OnMenuClose(this, IsNormal);
}

void TQuorPopupMenu::ReBliudMenu(TQuorMenuItem* Parentitem) {
  if (!Parentitem) {
    FLevels[0].Back.reset();
    FLevels[1].Back.reset();
    // A closed menu is drawn afresh when it opens; drawing it now would only
    // hold its pictures (and the time) from the start of the program.
    if (FLevels[0].Form) RedrawLevel(0);
    return;
  }
  int level = Parentitem->Parent ? 2 : 1;
  if (level == 1)
    FMainItemRoot = Parentitem;
  else
    FSubItemRoot = FSubRootItem = Parentitem;
  if (FLevels[level].Form)
    RedrawLevel(level);
  else
    DrawLevel(level, Parentitem);
}
