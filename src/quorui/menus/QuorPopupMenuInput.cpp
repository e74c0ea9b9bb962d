// The pop-up menu's input: hover and the sub-level timer, buttons, the wheel and scrolling, shortcuts.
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

// --- input --------------------------------------------------------------------

void TQuorPopupMenu::ShowItemHint(int Level, TQuorMenuItem* Item) {
  TQuorMenuForm* f = FLevels[Level].Form.get();
  // Items that share one hint text count as the same hint: the comparison with the form's current
  // text keeps it from being activated again.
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

// Works in three steps: the scroll arrows' hover flags, then the item under the pointer, then one
// redraw at the end if the hovered item changed. The other input methods rely on the state left
// here, since a press takes FItemMouseOver and does no hit test of its own.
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
    // The hover is shared by all three levels, so a level may clear it only when the item is from
    // its own list. Otherwise a move over an empty spot of one level would drop the hover of
    // another.
    if (over && over->OwnerItems() == items && over->Enabled && over->Visible &&
        over->Index() >= l.FirstIndex) {
      FItemMouseOver = nullptr;
      HideItemHint(Level);
      changed = true;
    }
  } else {
    if (it != FItemMouseOver) {
      // The previous item can belong to another level, which must then be redrawn too to lose its
      // highlight.
      if (FItemMouseOver) oldLevel = FItemMouseOver->Level;
      FItemMouseOver = it;
      // The hint of the item left behind goes, whichever way the pointer moved.
      if (!it->ShowHint || it->Hint.empty()) HideItemHint(Level);
      ShowItemHint(Level, it);
      // Moving on to a different item cancels the press, so a later release does not click either
      // of them.
      if (FItemMouseDown && FItemMouseDown != it) FItemMouseDown = nullptr;
      // Another top-level item makes both open sub-levels stale. The roots are cleared first, then
      // the levels close from the deepest up.
      if (Level == 0 && FMainItemRoot && FMainItemRoot != it) {
        FMainItemRoot = FSubItemRoot = FSubRootItem = nullptr;
        CloseLevel(2);
        CloseLevel(1);
      } else if (Level == 1 && FSubItemRoot && FSubItemRoot != it) {
        FSubItemRoot = FSubRootItem = nullptr;
        CloseLevel(2);
      }
      if (Level < 2 && it->Count() > 0) {
        // Moving to another parent item while the timer runs just replaces the candidate, so the
        // wait is not restarted. Level 2 is the last one and opens nothing.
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

// One shot per wait. The candidate is not cleared when the pointer leaves it, so it counts only if
// it is still the hovered item, and it is compared before it is dereferenced.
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

// Only the sign of Delta matters: each call moves one item, negative towards the end. With 10
// items and 4 shown, FirstIndex may still step from 5 to 6 and then stops, leaving items 6 to 9 in
// view. False means nothing moved.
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
  // The repeat rate follows the keyboard setting: speed 31 gives 1000 / (32 * 2.3), rounded to 14
  // ms, and speed 0 gives 435 ms.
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
    // The first step happens at once and sets the short repeat interval, so the longer initial
    // delay has to be set after it. A keyboard delay of 1 waits 400 ms; the first timer step then
    // switches to the repeat rate.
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
  // A held arrow is looked for on every level, because the release may be reported by another
  // level than the one pressed. While one is held, releases of other buttons are ignored.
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
      // Set before the handler runs: in this mode level 0 ignores item hover, and its deactivation
      // does not close the menu, so the handler can show a window of its own.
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
  // A parent item is never clicked; its sub-level opens from the hover timer.
  if (Item->Count() > 0) {
    RedrawLevel(Level);
    return;
  }
  // Toggled before OnClick, so the handler reads the new state.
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
  // The wheel over the top level goes to the deepest open level. If that one cannot scroll,
  // nothing does.
  if (Level == 0) target = FLevels[2].Form ? 2 : FLevels[1].Form ? 1 : 0;
  if (!FLevels[target].CanScroll) return;
  ScrollLevel(target, Delta);
}

bool TQuorPopupMenu::DoWithMouseWhell(TMessage& Msg) {
  // A closed menu has nothing to scroll; the wheel belongs to someone else then.
  if (!MenuShowing()) return false;
  FormWheel(0, GetWheelDelta(Msg.WParam));
  // True as soon as an open level can scroll, even if it stood at its end and did not move.
  for (auto& l : FLevels)
    if (l.Form && l.CanScroll) return true;
  return false;
}

bool TQuorPopupMenu::DoWithShortCut(TMessage& msg) {
  // Escape closes an open menu, whichever of our windows has the keys.
  if (MenuShowing() && msg.Msg == WM_KEYDOWN && uint16_t(msg.WParam) == VK_ESCAPE) {
    CloseMenu(true);
    return true;
  }
  if (FShortCutList.empty()) return false;
  TShiftState shift = KeyboardShiftState() & (ssShift | ssCtrl);
  // Bit 29 of a key message's LParam tells that Alt was down. The modifiers must match exactly, so
  // Ctrl+Shift+S does not run an item set to Ctrl+S.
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
  // While AcceptMouseDown is off, the first such message only turns it on; the next one closes the
  // menu, as any other message does at once.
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
