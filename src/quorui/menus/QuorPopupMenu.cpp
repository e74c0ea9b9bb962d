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

// --- TQuorMenuSetting ----------------------------------------------------------

double TQuorMenuSetting::Factor() const {
  return FOwner ? FOwner->GetDFactor() : 1.0;
}

int TQuorMenuSetting::Scaled(int v) const {
  double f = Factor();
  return f > 1 ? int(Round(f * v)) : v;
}

double TQuorMenuSetting::ScaledF(double v) const {
  double f = Factor();
  return f > 1 ? f * v : v;
}

void TQuorMenuSetting::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TQuorMenuSetting*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  Alpha = s->Alpha;
  Alignment = s->Alignment;
  FBarWidth = s->FBarWidth;
  FItemHeight = s->FItemHeight;
  FMenuMinWidth = s->FMenuMinWidth;
  FMarginItem = s->FMarginItem;
  FSpace = s->FSpace;
  FMarginCheck = s->FMarginCheck;
  FMarginImgList = s->FMarginImgList;
  FMarginTxt = s->FMarginTxt;
  FMarginBtn = s->FMarginBtn;
  FRoundValue = s->FRoundValue;
  MenuFont.Assign(s->MenuFont);
}

// --- TQuorMenuBarSetting ---------------------------------------------------------

TQuorMenuBarSetting::TQuorMenuBarSetting(TQuorPopupMenu* AOwner) : FOwner(AOwner) {
  FBack.DrawMode = dmBlend;
  FLogo.DrawMode = dmBlend;
}

void TQuorMenuBarSetting::Changed() {
  if (FOwner) FOwner->FreeCachedBacks();
}

void TQuorMenuBarSetting::SetBack(const TBitmap32& v) {
  FBack.Assign(v);
  FBack.DrawMode = dmBlend;
  Changed();
}

void TQuorMenuBarSetting::SetLogo(const TBitmap32& v) {
  FLogo.Assign(v);
  FLogo.DrawMode = dmBlend;
  Changed();
}

void TQuorMenuBarSetting::SetColor(TColor v) {
  if (v == FColor) return;
  FColor = v;
  Changed();
}

void TQuorMenuBarSetting::SetCaption(const std::string& v) {
  if (v == FCaption) return;
  FCaption = v;
  Changed();
}

void TQuorMenuBarSetting::SetShowBar(bool v) {
  if (v == FShowBar) return;
  FShowBar = v;
  Changed();
}

void TQuorMenuBarSetting::SetSplit(const TQuorVerSplit& v) {
  if (v.GetY1() == FSplit.GetY1() && v.GetY2() == FSplit.GetY2()) return;
  FSplit.SetY1(v.GetY1());
  FSplit.SetY2(v.GetY2());
  Changed();
}

// --- TQuorMenuSkinSet --------------------------------------------------------------

void TQuorMenuSkinSet::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TQuorMenuSkinSet*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  Form = s->Form;
  Item = s->Item;
  Line = s->Line;
  ArrowSub = s->ArrowSub;
  BtnUPDown = s->BtnUPDown;
  CheckRadio = s->CheckRadio;
}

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

// --- TQuorMenuForm ----------------------------------------------------------------

TQuorMenuForm::TQuorMenuForm(TQuorPopupMenu* AMenu, int ALevel, HWND AParentWnd)
    : TForm(nullptr), FMenu(AMenu), FLevel(ALevel), FParentWnd(AParentWnd) {
  SetBorderStyle(bsNone);
  SetPosition(poDesigned);
  SetFormStyle(fsStayOnTop);
  SetScaled(false);
}

TQuorMenuForm::~TQuorMenuForm() = default;

void TQuorMenuForm::CreateParams(TCreateParams& params) {
  TForm::CreateParams(params);
  params.ExStyle |= WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  params.WndParent = FParentWnd;
}

void TQuorMenuForm::UpdateLayered(const TBitmap32& Bmp, uint8_t Alpha) {
  if (Bmp.Empty()) return;
  SetBounds(Left(), Top(), Bmp.Width(), Bmp.Height());
  Window& w = WindowNeeded();
  TRect b{Left(), Top(), Left() + Bmp.Width(), Top() + Bmp.Height()};
  if (w.Bounds() != b) w.SetBounds(b);
  w.Present(Bmp, {Left(), Top()}, nullptr, Alpha);
}

void TQuorMenuForm::ShowNoActivate() {
  Window& w = WindowNeeded();
  // Shown as a control (for hints and hit tests) without the form painting
  // its own picture over the menu's.
  TWinControl::SetVisible(true);
  w.Show(false);
  w.Raise();
}

void TQuorMenuForm::HideLevel() {
  TWinControl::SetVisible(false);
  if (PlatformWindow()) PlatformWindow()->Hide();
}

namespace {

bool IsButtonPress(uint32_t msg) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      return true;
  }
  return false;
}

TShiftState MouseShift(WPARAM w) {
  TShiftState s = 0;
  if (w & MK_SHIFT) s |= ssShift;
  if (w & MK_CONTROL) s |= ssCtrl;
  if (w & MK_LBUTTON) s |= ssLeft;
  if (w & MK_RBUTTON) s |= ssRight;
  if (w & MK_MBUTTON) s |= ssMiddle;
  return s;
}

}  // namespace

void TQuorMenuForm::WndProc(TMessage& m) {
  // With the pointer grabbed for the menu, a press anywhere off the program's
  // windows comes here, from outside the window.
  if (FMenu && IsButtonPress(m.Msg) && !ClientRect().Contains({GetXLParam(m.LParam), GetYLParam(m.LParam)})) {
    FMenu->FormOutsidePress(FLevel);
    return;
  }
  switch (m.Msg) {
    case WM_MOUSEACTIVATE:
      m.Result = MA_NOACTIVATE;
      return;
    case WM_ERASEBKGND:
      m.Result = 1;
      return;
    case WM_PAINT:
      return;  // the menu presents its own picture
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MOUSEWHEEL: {
      if (!FMenu) return;
      int x = GetXLParam(m.LParam), y = GetYLParam(m.LParam);
      TShiftState s = MouseShift(m.WParam);
      if (m.Msg == WM_MOUSEMOVE)
        FMenu->FormMouseMove(FLevel, s, x, y);
      else if (m.Msg == WM_LBUTTONDOWN || m.Msg == WM_LBUTTONDBLCLK)
        FMenu->FormMouseDown(FLevel, mbLeft, s, x, y);
      else if (m.Msg == WM_RBUTTONDOWN)
        FMenu->FormMouseDown(FLevel, mbRight, s, x, y);
      else if (m.Msg == WM_LBUTTONUP)
        FMenu->FormMouseUp(FLevel, mbLeft, s, x, y);
      else if (m.Msg == WM_RBUTTONUP)
        FMenu->FormMouseUp(FLevel, mbRight, s, x, y);
      else
        FMenu->FormWheel(FLevel, GetWheelDelta(m.WParam));
      return;
    }
    case WM_ACTIVATE: {
      bool active = LoWord(m.WParam) != WA_INACTIVE;
      ReadyShow = active;
      // The owner keeps its active caption while its menu is open.
      if (FParentWnd) SendMessage(FParentWnd, WM_NCACTIVATE, active ? 1 : 0, 0);
      if (!active && FMenu) FMenu->FormDeactivate(FLevel);
      return;
    }
    case WM_KILLFOCUS:
      ReadyShow = false;
      break;
    default:
      break;
  }
  TForm::WndProc(m);
  if (!FMenu) return;
  switch (m.Msg) {
    case WM_POPUP_FORM_MOUSEDOWN:
    case WM_POPUP_OTHER_OPENED:
    case WM_POPUP_CTRL_MOUSEDOWN:
    case WM_POPUP_FORM_MOVED:
      FMenu->FormProtocol(FLevel, m.Msg);
      break;
    case WM_ACTIVATEAPP:
      if (m.WParam == 0) FMenu->FormProtocol(FLevel, m.Msg);
      break;
    default:
      break;
  }
}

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
    if (FLevels[0].Form)
      RedrawLevel(0);
    else
      DrawLevel(0, nullptr);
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

// --- input --------------------------------------------------------------------

void TQuorPopupMenu::ShowItemHint(int Level, TQuorMenuItem* Item) {
  TQuorMenuForm* f = FLevels[Level].Form.get();
  if (!f || !Item->ShowHint || Item->Hint.empty() || f->Hint() == Item->Hint) return;
  f->SetHint(Item->Hint);
  f->SetShowHint(true);
  if (Application) Application->ActivateHint(Application->Windows().CursorPos());
}

void TQuorPopupMenu::HideItemHint(int Level) {
  TQuorMenuForm* f = FLevels[Level].Form.get();
  if (!f || f->Hint().empty()) return;
  f->SetHint("");
  f->SetShowHint(false);
  if (Application) Application->CancelHint();
}

void TQuorPopupMenu::FormMouseMove(int Level, TShiftState Shift, int X, int Y) {
  LevelState& l = FLevels[Level];
  TPoint p{X, Y};
  if (Level == 0) FHaveMouse = true;
  if (l.CanScroll) {
    bool inUp = l.UpRect.Contains(p), inDown = l.DownRect.Contains(p);
    bool redraw = false;
    bool enteredUp = inUp && !l.UpOver;
    if (inUp != l.UpOver) l.UpOver = inUp, redraw = true;
    if (inDown != l.DownOver) l.DownOver = inDown, redraw = true;
    if (redraw) RedrawLevel(Level);
    if (enteredUp) return;
  }
  if (Level == 0 && RightMode) return;
  TQuorMenuItem* root = LevelRoot(Level);
  if (Level > 0 && (!root || root->Count() == 0)) return;
  TQuorMenuItems* items = Level == 0 ? FMenuItems.get() : root->MenuChilds();
  bool changed = false;
  int oldLevel = -1;
  TQuorMenuItem* it = ItemAt(Level, p);
  if (!it) {
    // Off every item: the hovered item of this level is left.
    TQuorMenuItem* over = FItemMouseOver;
    if (over && over->OwnerItems() == items && over->Enabled && over->Visible &&
        over->Index() >= l.FirstIndex) {
      FItemMouseOver = nullptr;
      HideItemHint(Level);
      changed = true;
    }
  } else {
    if (it != FItemMouseOver) {
      if (FItemMouseOver) oldLevel = FItemMouseOver->Level;
      FItemMouseOver = it;
      // The hint of the item left behind goes, whichever way the pointer moved.
      if (!it->ShowHint || it->Hint.empty()) HideItemHint(Level);
      ShowItemHint(Level, it);
      if (FItemMouseDown && FItemMouseDown != it) FItemMouseDown = nullptr;
      if (Level == 0 && FMainItemRoot && FMainItemRoot != it) {
        FMainItemRoot = FSubItemRoot = FSubRootItem = nullptr;
        CloseLevel(2);
        CloseLevel(1);
      } else if (Level == 1 && FSubItemRoot && FSubItemRoot != it) {
        FSubItemRoot = FSubRootItem = nullptr;
        CloseLevel(2);
      }
      if (Level < 2 && it->Count() > 0) {
        FReadyItemRoot = it;
        // A running timer keeps its schedule.
        if (!FPauseTimer.Enabled()) FPauseTimer.SetEnabled(true);
      }
      changed = true;
    }
    bool handled = false;
    if (OnMenuItemMouseMove) OnMenuItemMouseMove(this, it, Shift, X, Y, handled);
  }
  if (!changed) return;
  if (oldLevel >= 0 && oldLevel != Level && oldLevel < 3) RedrawLevel(oldLevel);
  RedrawLevel(Level);
}

void TQuorPopupMenu::PauseTimerFired() {
  FPauseTimer.SetEnabled(false);
  TQuorMenuItem* r = FReadyItemRoot;
  FReadyItemRoot = nullptr;
  if (!r || r != FItemMouseOver || !MenuShowing()) return;
  if (r->Level == 0)
    OpenSubLevel(1, r);
  else if (r->Level == 1)
    OpenSubLevel(2, r);
}

bool TQuorPopupMenu::ScrollLevel(int Level, int Delta) {
  LevelState& l = FLevels[Level];
  TQuorMenuItems* items = LevelItems(Level, LevelRoot(Level));
  if (!items) return false;
  int count = items->Count();
  if (Delta < 0 && l.FirstIndex <= count - l.ShowCount - 1)
    ++l.FirstIndex;
  else if (Delta > 0 && l.FirstIndex > 0)
    --l.FirstIndex;
  else
    return false;
  RedrawLevel(Level);
  return true;
}

void TQuorPopupMenu::ScrollStep() {
  int keyboardSpeed = Application ? Application->Windows().KeyboardSpeed() : 31;
  if (FUpDownClickTimer) FUpDownClickTimer->SetInterval(uint32_t(Round(1000 / ((keyboardSpeed + 1) * 2.3))));
  for (int i = 0; i < 3; ++i) {
    LevelState& l = FLevels[i];
    if (l.UpDown) {
      ScrollLevel(i, 1);
      return;
    }
    if (l.DownDown) {
      ScrollLevel(i, -1);
      return;
    }
  }
}

void TQuorPopupMenu::FormMouseDown(int Level, TMouseButton Button, TShiftState Shift, int X, int Y) {
  LevelState& l = FLevels[Level];
  if (Button == mbLeft && l.CanScroll && (l.UpOver || l.DownOver)) {
    (l.UpOver ? l.UpDown : l.DownDown) = true;
    RedrawLevel(Level);
    if (!FUpDownClickTimer) {
      FUpDownClickTimer = std::make_unique<TTimer>();
      FUpDownClickTimer->SetEnabled(false);
      FUpDownClickTimer->OnTimer = [this] { ScrollStep(); };
    }
    ScrollStep();
    int keyboardDelay = Application ? Application->Windows().KeyboardDelay() : 1;
    FUpDownClickTimer->SetInterval(uint32_t((keyboardDelay + 1) * 200));
    FUpDownClickTimer->SetEnabled(true);
    return;
  }
  if (Level > 0 && !LevelRoot(Level)) return;
  FItemMouseDown = FItemMouseOver;
  bool handled = false;
  if (FItemMouseDown && OnMenuItemMouseDown) OnMenuItemMouseDown(this, FItemMouseDown, Shift, X, Y, handled);
  RedrawLevel(Level);
}

void TQuorPopupMenu::FormMouseUp(int Level, TMouseButton Button, TShiftState Shift, int X, int Y) {
  for (int i = 0; i < 3; ++i) {
    LevelState& l = FLevels[i];
    if (l.UpDown || l.DownDown) {
      if (Button != mbLeft) return;
      l.UpDown = l.DownDown = false;
      if (FUpDownClickTimer) FUpDownClickTimer->SetEnabled(false);
      RedrawLevel(i);
      return;
    }
  }
  TQuorMenuItem* item = FItemMouseDown;
  if (!item) return;
  // Each handler below may delete the item.
  ItemWatch watch(this, item);
  bool handled = false;
  if (OnMenuItemMouseUP) OnMenuItemMouseUP(this, item, Shift, X, Y, handled);
  if (handled || !watch.Item()) {
    FItemMouseDown = nullptr;
    return;
  }
  if (Button == mbLeft) {
    if (item == FItemMouseOver) ItemClick(item, Level);
    return;
  }
  if (Button != mbRight) return;
  if (Level == 0) {
    if (OnMenuItemRightClick) {
      RightMode = true;
      OnMenuItemRightClick(this, item);
    }
    if (watch.Item() && item->Count() > 0) FItemMouseDown = nullptr;
  } else if (Level == 1) {
    if (OnSubMenuItemRightClick) {
      RightMode = true;
      OnSubMenuItemRightClick(this, item);
    }
  } else {
    RightMode = true;
    if (OnLastMenuItemRightClick) OnLastMenuItemRightClick(this, item);
  }
}

void TQuorPopupMenu::ItemClick(TQuorMenuItem* Item, int Level) {
  FItemMouseDown = nullptr;
  if (Item->Count() > 0) {
    RedrawLevel(Level);
    return;
  }
  if (Item->AutoCheck) Item->SetChecked(!Item->Checked());
  ItemWatch watch(this, Item);
  if (Item->AutoClose)
    CloseMenu(true);
  else
    RedrawLevel(Level);
  if (watch.Item() && Item->OnClick) Item->OnClick(Item);
}

void TQuorPopupMenu::FormWheel(int Level, int Delta) {
  if (!MenuShowing()) return;
  int target = Level;
  if (Level == 0) target = FLevels[2].Form ? 2 : FLevels[1].Form ? 1 : 0;
  if (!FLevels[target].CanScroll) return;
  ScrollLevel(target, Delta);
}

bool TQuorPopupMenu::DoWithMouseWhell(TMessage& Msg) {
  // A closed menu has nothing to scroll; the wheel belongs to someone else then.
  if (!MenuShowing()) return false;
  FormWheel(0, GetWheelDelta(Msg.WParam));
  for (auto& l : FLevels)
    if (l.Form && l.CanScroll) return true;
  return false;
}

bool TQuorPopupMenu::DoWithShortCut(TMessage& msg) {
  if (FShortCutList.empty()) return false;
  TShiftState shift = KeyboardShiftState() & (ssShift | ssCtrl);
  if (msg.LParam & (LPARAM(1) << 29)) shift |= ssAlt;
  uint16_t key = uint16_t(msg.WParam);
  for (TQuorMenuItem* item : FShortCutList) {
    if (!item->Enabled || !item->Visible) continue;
    uint16_t k;
    TShiftState s;
    ShortCutToKey(item->ShortCut(), k, s);
    if (k != key || s != shift) continue;
    // The close handler may delete the item: then there is nothing to run.
    ItemWatch watch(this, item);
    CloseMenu(true);
    if (watch.Item() && watch.Item()->OnClick) watch.Item()->OnClick(watch.Item());
    return true;
  }
  return false;
}

void TQuorPopupMenu::FormProtocol(int /*Level*/, uint32_t Msg) {
  if (Msg == WM_POPUP_CTRL_MOUSEDOWN && !AcceptMouseDown) {
    AcceptMouseDown = true;
    return;
  }
  CloseMenu(true);
}

void TQuorPopupMenu::FormOutsidePress(int /*Level*/) {
  CloseMenu(true);
}

void TQuorPopupMenu::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_POPUP_FORM_MOUSEDOWN) CloseMenu(true);
}

void TQuorPopupMenu::FormDeactivate(int Level) {
  if (Level == 0 && !RightMode) CloseMenu(true);
}
