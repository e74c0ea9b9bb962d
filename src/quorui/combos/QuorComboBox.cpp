// The combo box itself: items and selection, the check rule, the box with
// its buttons, the mouse on it and the keys.
#include "quorui/combos/QuorComboBox.h"

#include <algorithm>

#include "platform/base/Rounding.h"
#include "platform/base/StringUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "quorui/combos/QuorComboList.h"
#include "quorui/controls/QuorCaptionEffect.h"
#include "quorui/controls/QuorSkinLookup.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorUISvgRes.h"
#include "quorui/draw/QuorUIBlit.h"
#include "quorui/draw/QuorUIShapes.h"
#include "quorui/draw/QuorUIText.h"
#include "quorui/motion/QuorAnimate.h"
#include "quorui/scroll/QuorScrollBar.h"

TQuorComboBox::TQuorComboBox(TComponent* AOwner)
    : TQuorCustomEdit(AOwner), FItems(std::make_unique<TQuorComboBoxItems>(this)) {
  SetBounds(Left(), Top(), 150, 25);
  SetColor(clWhite);
  SetTabStop(true);
  SetCursor(crIBeam);
}

TQuorComboBox::~TQuorComboBox() {
  FDestroying = true;
  if (FSlide) FSlide->Stop(false);
  // The items go first, while the events that tell about their data still work.
  FItems->Clear();
  if (FListForm) {
    // The window must not keep posting the pop-up protocol to a list that goes.
    if (DDForm() && FListForm->HandleAllocated()) DDForm()->MenuClose(FListForm->Handle());
    FListForm->Detach();
    // The scroll bar's callbacks are emptied so that it no longer calls into a combo that is
    // going.
    if (FVerDirectScroll) FVerDirectScroll->OnScroll = nullptr, FVerDirectScroll->OnNeedPaint = nullptr;
    if (FListForm->PlatformWindow()) FListForm->PlatformWindow()->Hide();
  }
}

// --- Items and selection ----------------------------------------------------------

int TQuorComboBox::CheckCount() const {
  int n = 0;
  for (int i = 0; i < FItems->Count(); ++i) n += FItems->Items(i)->Checked() ? 1 : 0;
  return n;
}

int TQuorComboBox::ItemIndex() const {
  // The index is asked of the item each time rather than stored, so it stays right when rows
  // before the selected one are added or removed.
  return FSelItem ? FSelItem->Index() : -1;
}

void TQuorComboBox::SetText(const std::string& Value) {
  if (Value == Text()) return;
  // A proposed completion belongs to the text it was made for, so it goes before the new text
  // comes in.
  SetFitContent("");
  TControl::SetText(Value);  // the edit's model and OnChange follow
  UpdateControlCanvas();
}

void TQuorComboBox::SetItemIndex(int Value) {
  // Chooses the row at Value and takes over its image and caption. With five rows, 0 to 4 select,
  // a negative value clears the selection but leaves the text, and 5 or more is ignored.
  if (Value == ItemIndex()) return;
  // Any index below the list clears the selection, as -1 does.
  if (Value < 0) {
    FSelItem = nullptr;
    FImgIndex = -1;
    UpdateControlCanvas();
    return;
  }
  if (Value > Count() - 1) return;
  TQuorCboxItem* item = FItems->Items(Value);
  if (item == FSelItem) return;
  FSelItem = item;
  FImgIndex = item->Imgindex;
  SetText(item->Caption());
  // SetText returns early when the caption equals the present text, but the image may still
  // differ, so the box is repainted here as well.
  UpdateControlCanvas();
  if (FormShowing()) {
    ScrollToItem(item);
    RefreshListForm();
  }
}

void TQuorComboBox::ClearItems() {
  SetText("");
  TQuorCustomEdit::Clear();
  // The selection is dropped before the rows are deleted, so handlers that run during the deletion
  // find no selected item.
  FSelItem = nullptr;
  FItems->Clear();
  if (FVerDirectScroll) FVerDirectScroll->SetPosition(0);
  if (FormShowing()) RefreshListForm();
}

// Called from the item's destructor, so Item is still readable here but must not be kept. It
// clears the selection and the mouse states first, so that OnItemDataDelete runs on a combo that
// no longer refers to the row.
void TQuorComboBox::ItemGone(TQuorCboxItem* Item) {
  // Nothing may point at the item once it is gone.
  if (FSelItem == Item) FSelItem = nullptr;
  if (FMouseItemOver == Item) FMouseItemOver = nullptr;
  if (FMouseItemDown == Item) FMouseItemDown = nullptr;
  if (FMouseCheckItemOver == Item) FMouseCheckItemOver = nullptr;
  if (FMouseCheckItemDown == Item) FMouseCheckItemDown = nullptr;
  // The program frees its data once, when the last item holding it goes.
  if (Item->Data && OnItemDataDelete && !FItems->HeldElsewhere(Item->Data, Item))
    OnItemDataDelete(this, Item);
  Item->Data = nullptr;
}

// Decides whether a check may change, stores it and reports it. OnItemAllowCheck is asked once,
// for the requested item only; in radio mode the items that lose their check are not asked about.
// Example: A is checked and B is requested. Once allowed, A is cleared and reported, then B is set
// and reported, so no handler sees two checked items. The fields are written with SetCheckedField,
// because SetChecked would come back into this rule.
void TQuorComboBox::ApplyCheckRule(TQuorCboxItem* Item, bool Value) {
  if (FSetting.RadioCheck) {
    // Radio: the item becomes the only checked one whatever was asked; a
    // request that changes nothing tells nobody.
    bool changes = !Item->Checked();
    // The loop ends at the first other item that is checked. If Item is checked and no other is,
    // nothing would change, so even a request to uncheck it ends here.
    for (int i = 0; i < FItems->Count() && !changes; ++i)
      changes = FItems->Items(i) != Item && FItems->Items(i)->Checked();
    if (!changes) return;
  } else if (Value == Item->Checked()) {
    return;
  }
  bool allow = true;
  if (OnItemAllowCheck) OnItemAllowCheck(this, Item, allow);
  if (!allow) return;
  if (!FSetting.RadioCheck) {
    Item->SetCheckedField(Value);
    if (OnItemCheckChanged) OnItemCheckChanged(this, Item);
    return;
  }
  for (int i = 0; i < FItems->Count(); ++i) {
    TQuorCboxItem* other = FItems->Items(i);
    if (other == Item || !other->Checked()) continue;
    other->SetCheckedField(false);
    if (OnItemCheckChanged) OnItemCheckChanged(this, other);
  }
  if (!Item->Checked()) {
    Item->SetCheckedField(true);
    if (OnItemCheckChanged) OnItemCheckChanged(this, Item);
  }
}

// Gives the first visible item whose caption holds Text anywhere, case ignored. "box" finds "Combo
// Box". An empty Text is found in every caption, so it gives the first visible item.
TQuorCboxItem* TQuorComboBox::FindItemContaining(const std::string& Text) const {
  const std::string want = UpperCase(Text);
  for (int i = 0; i < FItems->Count(); ++i) {
    TQuorCboxItem* item = FItems->Items(i);
    if (item->Visible && UpperCase(item->Caption()).find(want) != std::string::npos) return item;
  }
  return nullptr;
}

std::string TQuorComboBox::CompletionTail(const std::string& Text) const {
  if (Text.empty()) return {};
  const std::string want = UpperCase(Text);
  // Only a caption that begins with the text continues it; one that holds it
  // further in would propose letters that do not follow what was typed.
  for (int i = 0; i < FItems->Count(); ++i) {
    TQuorCboxItem* item = FItems->Items(i);
    // The comparison covers only the first want.size() bytes, and a shorter caption never matches.
    // The rest keeps the caption's own case: "ap" with the caption "Apple" gives "ple".
    if (item->Visible && UpperCase(item->Caption()).compare(0, want.size(), want) == 0)
      return item->Caption().substr(Text.size());
  }
  return {};
}

// Follows up a change the user typed: it matches the text against the items, opens the list if
// AutoDropDown asks for it, and proposes the rest of a caption if AutoComplete does. The selection
// is set by field, because SetItemIndex would replace the typed text with the whole caption.
void TQuorComboBox::AfterTyping() {
  if (!HaveLoaded() || Count() == 0) return;
  const std::string text = Text();
  TQuorCboxItem* found = FindItemContaining(text);
  if (AutoDropDown) {
    if (!FormShowing()) DropDown();
    const bool changed = found != FSelItem;
    // Without a match this clears the selection, so an item chosen earlier does not stay selected
    // beside a text it does not contain.
    FSelItem = found;
    if (FormShowing()) {
      ScrollToItem(found);
      if (changed) RefreshListForm();
    }
  }
  if (!AutoComplete) return;
  SetFitContent(CompletionTail(text));
  // Without AutoDropDown the selection follows the typing only while the list is already open, and
  // a text without a match leaves it as it was.
  if (FormShowing() && !AutoDropDown && found && found != FSelItem) {
    FSelItem = found;
    ScrollToItem(found);
    RefreshListForm();
  }
}

// --- Box settings -------------------------------------------------------------------

void TQuorComboBox::SetStyle(TQuorCbStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  // Cursor, read-only state and input display change together: the list style shows an arrow and
  // accepts no typing, while the other styles behave as an edit.
  SetCursor(Value == CbsDropDownList ? crDefault : crIBeam);
  SetOnlyRead(Value == CbsDropDownList);
  SetShowInput(Value != CbsDropDownList);
  UpdateControlCanvas();
}

void TQuorComboBox::SetImageList(TQuorUIImgList* Value) {
  if (Value == FImageList) return;
  FImageList = Value;
  UpdateControlCanvas();
}

void TQuorComboBox::SetChecked(bool Value) {
  if (Value == FChecked) return;
  FChecked = Value;
  // OnCheckChange runs before the general change notices, and FChecked already holds the new value
  // then. DoHasChanged is left out while the control is still loading, so a stored value being
  // read in does not count as a change there.
  if (OnCheckChange) OnCheckChange(this);
  NotifyChanged(*this);
  if (HaveLoaded()) DoHasChanged();
  UpdateControlCanvas();
}

// --- Keys ---------------------------------------------------------------------------

void TQuorComboBox::StepSelection(int Delta) {
  if (Count() == 0) return;
  // The keys move over the rows a user can choose: hidden and disabled items are passed over.
  std::vector<int> choosable;
  for (int i = 0; i < Count(); ++i)
    if (FItems->Items(i)->Visible && FItems->Items(i)->Enabled) choosable.push_back(i);
  if (choosable.empty()) return;
  const int current = ItemIndex();
  int at = -1;  // the place of the current item among the choosable ones
  // The list is ascending, so at ends as the last choosable place not after the current row. It
  // stays -1 when the current row lies before all of them.
  for (int k = 0; k < int(choosable.size()); ++k)
    if (choosable[size_t(k)] <= current) at = k;
  int next;
  // With nothing selected, a step down starts at the first choosable row and a step up does
  // nothing.
  if (current < 0)
    next = Delta > 0 ? 0 : -1;
  else if (choosable[size_t(std::max(at, 0))] != current)
    next = Delta > 0 ? at + 1 : at;  // on an item that cannot be chosen: the nearest one that way
  else
    next = at + Delta;
  if (next < 0) next = current < 0 ? -1 : 0;
  next = std::min(next, int(choosable.size()) - 1);
  if (next < 0) return;
  SetItemIndex(choosable[size_t(next)]);
  // Selecting the whole text lets the next typed character replace the caption just taken over.
  if (FStyle != CbsDropDownList) SelectAll();
}

// Handles the keys that work on the list and returns true when a key is used up. Alt with an
// arrow, F4, Return, Escape and Space are tested for every style, and the moves in the switch only
// for the list style. The Alt test must come first, or Alt+Down would move the selection instead
// of calling DropDown.
bool TQuorComboBox::ListStyleKey(uint16_t Key, TShiftState Shift) {
  const bool showing = FormShowing();
  if ((Key == VK_DOWN && (Shift & ssAlt)) || (Key == VK_UP && (Shift & ssAlt)) || Key == VK_F4) {
    // The simple style has no list to drop, yet the key still counts as used.
    if (FStyle != CbsSimple) DropDown();
    return true;
  }
  if (Key == VK_ESCAPE || Key == VK_RETURN) {
    // With the list closed, Return and Escape are left to the edit.
    if (!showing) return false;
    CloseUp();
    return true;
  }
  // In an open check list Space ticks the row the keys are on, as its square does.
  if (Key == VK_SPACE && showing && FSetting.ShowCheckBox()) {
    if (FSelItem) ToggleItemCheck(FSelItem);
    return true;
  }
  if (FStyle != CbsDropDownList) return false;
  // A page is the number of rows the list drops down, at least 1, so a page key still moves when
  // DropDownCount is 0.
  const int page = std::max(1, FSetting.DropDownCount);
  switch (Key) {
    case VK_UP:
    case VK_LEFT:
      StepSelection(-1);
      return true;
    case VK_DOWN:
    case VK_RIGHT:
      StepSelection(1);
      return true;
    case VK_PRIOR:
      StepSelection(-page);
      return true;
    case VK_NEXT:
      StepSelection(page);
      return true;
    case VK_HOME:
      StepSelection(-Count());
      return true;
    case VK_END:
      StepSelection(Count());
      return true;
  }
  return false;
}

void TQuorComboBox::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (ListStyleKey(Key, Shift)) {
    // A key of 0 tells the caller that nothing is left to handle.
    Key = 0;
    return;
  }
  // In the styles with an edit only Up and Down move through the items; Left, Right, Home and End
  // remain caret keys. Without items, Up and Down go to the edit too.
  if (FStyle != CbsDropDownList && Count() > 0 && (Key == VK_UP || Key == VK_DOWN)) {
    StepSelection(Key == VK_UP ? -1 : 1);
    Key = 0;
    return;
  }
  TQuorCustomEdit::KeyDown(Key, Shift);
}

// --- Messages -----------------------------------------------------------------------

void TQuorComboBox::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_GETDLGCODE:
      // While the list is open, Return and Escape close it rather than the window's dialog keys acting.
      TQuorCustomEdit::WndProc(m);
      if (FormShowing()) m.Result |= DLGC_WANTALLKEYS;
      return;
    case WM_CHAR:
      // The list style takes its text from the list only: typing does nothing.
      if (FStyle == CbsDropDownList) return;
      {
        // Only a character that changed the text (not Escape, say) completes or drops down.
        const std::string before = Text();
        TQuorCustomEdit::WndProc(m);
        if (Text() != before) AfterTyping();
      }
      return;
    case WM_COMBO_LIST_CLOSED:
      if (OnDropFormClose) OnDropFormClose(this);
      if (Visible()) UpdateControlCanvas();
      return;
    case WM_KILLFOCUS:
      TQuorCustomEdit::WndProc(m);
      // Losing the focus closes the list (or the edit menu).
      if (FormShowing() || GetPopupMenuShowing()) {
        if (DDForm())
          DDForm()->CtrlMouseDown(this);
        else
          CloseUp();
      }
      return;
    case CM_MOUSELEAVE: {
      bool repaint = false;
      // Cleared before repaint is worked out: DrawDropButton paints the button hot while the list
      // is open, so losing the mouse changes nothing to see.
      if (FormShowing()) FBtnOver = false;
      if (Enabled() && IsMouseOver()) {
        // The old states are read before they are cleared, so the box is repainted only if some
        // part was shown hot.
        repaint = FBtnOver || FUserBtnOverIndex >= 0 || FCheckOver;
        FBtnOver = FCheckOver = false;
        RemoveUserBtnHint();
        FUserBtnOverIndex = -1;
      }
      if (repaint) UpdateControlCanvas();
      break;
    }
  }
  TQuorCustomEdit::WndProc(m);
}

// --- Mouse on the box ----------------------------------------------------------------

void TQuorComboBox::RemoveUserBtnHint() {
  // Without this test a second call would write the saved hint over one the program has set since.
  if (!FUserHintShown) return;
  FUserHintShown = false;
  if (Application) Application->CancelHint();
  SetHint(FOldHint);
  SetShowHint(FOldShowHint);
}

void TQuorComboBox::MouseMove(TShiftState Shift, int X, int Y) {
  if (!Enabled()) return TQuorUIParentControl::MouseMove(Shift, X, Y);
  // The part rectangles come from the last LayoutBox, in the coordinates of the bitmap painted
  // then. Adding FBoxOrigin brings the mouse position into the same coordinates.
  const TPoint p{X + FBoxOrigin.X, Y + FBoxOrigin.Y};
  bool changed = false;
  const bool check = FShowCheckBox && FCheckRect.Contains(p);
  changed |= check != FCheckOver;
  FCheckOver = check;
  if (FStyle != CbsSimple && FBtnRect.Right > FBtnRect.Left) {
    // Only X is compared, so the button reacts over the full height of the box, not just over its
    // small glyph.
    const bool over = p.X >= FBtnRect.Left && p.X < FBtnRect.Right;
    if (over != FBtnOver) {
      changed = true;
      FBtnOver = over;
      SetCursor(over || FStyle == CbsDropDownList ? crDefault : crIBeam);
    }
  }
  int user = -1;
  for (int i = 0; i < int(FUserBtnRects.size()) && user < 0; ++i)
    if (FUserBtnRects[size_t(i)].Contains(p)) user = i;
  if (user != FUserBtnOverIndex) {
    changed = true;
    // The old button's hint goes first; otherwise the lines below would save it as the control's
    // own hint and later restore the wrong text.
    RemoveUserBtnHint();
    FUserBtnOverIndex = user;
    if (user >= 0) {
      std::string hint;
      if (OnUserBtnHint) OnUserBtnHint(this, user, hint);
      if (!hint.empty()) {
        // A program with OnVirtualHint shows the hint itself, so the control's own hint is neither
        // changed nor marked for restoring.
        if (OnVirtualHint) {
          OnVirtualHint(this, hint);
        } else {
          FOldHint = Hint();
          FOldShowHint = ShowHint();
          FUserHintShown = true;
          SetShowHint(true);
          SetHint(hint);
          if (Application) Application->ActivateHint(ClientToScreen({X, Y}));
        }
      }
    }
    SetCursor(user >= 0 || FStyle == CbsDropDownList || FBtnOver ? crDefault : crIBeam);
  }
  if (changed) UpdateControlCanvas();
  // The text takes the mouse only where no part of the box is.
  if (ShowInput() && !FCheckOver && !FBtnOver && FUserBtnOverIndex < 0)
    TQuorCustomEdit::MouseMove(Shift, X, Y);
  else
    TQuorUIParentControl::MouseMove(Shift, X, Y);
}

void TQuorComboBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TPoint p{X + FBoxOrigin.X, Y + FBoxOrigin.Y};
  // Notes which part a left press hits and leaves the action to MouseUp. A press on a part is kept
  // from the edit, except on the image, which leaves part false so that the edit still gets the
  // press while the list is closed.
  FImgListDown = false;
  bool part = false;
  if (Button == mbLeft) {
    if (FShowCheckBox && FCheckRect.Contains(p)) {
      FCheckDown = part = true;
    } else if (FImgRect.Contains(p)) {
      FImgListDown = true;
    } else if (FUserBtnOverIndex < 0 && FBtnOver) {
      FBtnDown = part = true;
      UpdateControlCanvas();
    } else if (FUserBtnOverIndex >= 0) {
      FUserBtnDownIndex = FUserBtnOverIndex;
      part = true;
      UpdateControlCanvas();
    }
  }
  FPressedOnBox = Button == mbLeft;
  if (!FormShowing() && !part) {
    TQuorCustomEdit::MouseDown(Button, Shift, X, Y);
    return;
  }
  // The list stays open: this press toggles it on release, and the window's
  // pop-up must not hear of it as a press elsewhere.
  if (Button == mbLeft) SetIsMouseDown(true);
  if (!Focused() && CanFocus()) SetFocus();
}

void TQuorComboBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TPoint p{X + FBoxOrigin.X, Y + FBoxOrigin.Y};
  // The flag is copied and cleared before any handler runs, so each press counts for one release.
  const bool pressedOnBox = FPressedOnBox;
  FPressedOnBox = false;
  bool repaint = false;
  if (FShowCheckBox && FCheckDown) {
    FCheckDown = false;
    if (FCheckRect.Contains(p)) {
      // SetChecked repaints by itself; a release outside the square changes no value, and the
      // pressed look has to be painted away.
      SetChecked(!FChecked);
    } else {
      repaint = true;
    }
  } else if (FImgListDown) {
    if (FImgRect.Contains(p) && OnImgListClick) OnImgListClick(this);
    FImgListDown = false;
  } else if (FUserBtnDownIndex >= 0) {
    const int index = FUserBtnDownIndex;
    FUserBtnDownIndex = -1;
    // A click counts only when the button is released while the mouse is on the same one. The
    // pressed index is cleared beforehand, so the handler no longer finds a button held down.
    if (index == FUserBtnOverIndex && OnUserBtnClick) OnUserBtnClick(this, index);
    repaint = true;
  } else if (FStyle == CbsDropDownList && Button == mbLeft && (FBtnDown || pressedOnBox)) {
    const bool overBtn = FBtnDown && FBtnOver;
    FBtnDown = false;
    if (overBtn && OnBtnClick) OnBtnClick(this);
    // A press and release on the box toggles the list, wherever on it.
    if (ClientRect().Contains({X, Y})) DropDown();
    repaint = true;
  } else if (FBtnDown || (pressedOnBox && FStyle != CbsSimple && FImgIndex < 0 && Button == mbLeft)) {
    const bool wasBtn = FBtnDown;
    FBtnDown = false;
    // In the styles with an edit only the button opens the list: both press and release must be on
    // it. A press on the text gets here too, but leads to a repaint only.
    if (wasBtn && FBtnOver) {
      if (OnBtnClick) OnBtnClick(this);
      DropDown();
    }
    repaint = true;
  }
  if (repaint) UpdateControlCanvas();
  // The list style's text is no edit: its right button opens no edit menu.
  if (Button == mbRight && FStyle == CbsDropDownList && ShowEditMenu)
    TQuorUIParentControl::MouseUp(Button, Shift, X, Y);
  else
    TQuorCustomEdit::MouseUp(Button, Shift, X, Y);
}

// --- Box geometry and drawing --------------------------------------------------------

TSize TQuorComboBox::DropButtonSize() {
  // The size comes from the source DrawDropButton will use, in the same order: skin, SVG glyph,
  // then drawn shape. OnBtnGetSize is asked for the shape only and works in unscaled units, since
  // the scaling follows it.
  if (TQuorSkinItem* skin = UsableSkinItemOf(GetSkinManager(), FSkinSet.Btn()))
    return {GetValueByDPI(int(skin->DefWidth)), GetValueByDPI(int(skin->DefHeight))};
  if (UseSvgRes) return {GetValueByDPI(14), GetValueByDPI(14)};
  int w = FBtnStyle == TQuorComBoxBtnStyle::FcsArrow ? 8 : 10, h = 8;
  if (OnBtnGetSize) OnBtnGetSize(this, w, h);
  return {GetValueByDPI(w), GetValueByDPI(h)};
}

void TQuorComboBox::UpdateUserButtons() {
  FUserBtnBmp = nullptr;
  FUserBtnSkin = nullptr;
  int count = 0;
  // Asked anew at each layout, so the program can change its buttons between paintings. A skin
  // handler takes precedence: even when it gives no skin, OnInitUserBtn is not asked.
  if (OnInitUserSkinBtn) {
    TQuorSkinItem* skin = nullptr;
    OnInitUserSkinBtn(this, skin);
    if (skin) {
      FUserBtnSkin = skin;
      count = skin->ImgCount;
      FUserBtnStateCount = std::max(1, int(skin->StateCount));
      FUserBtnSize = {GetValueByDPI(int(skin->DefWidth)), GetValueByDPI(int(skin->DefHeight))};
    }
  } else if (OnInitUserBtn) {
    TBitmap32* bmp = nullptr;
    int states = 1;
    OnInitUserBtn(this, count, bmp, states);
    if (count >= 1 && bmp && !bmp->Empty()) {
      FUserBtnBmp = bmp;
      FUserBtnStateCount = std::max(1, states);
      // The bitmap is one row holding all states of button 0, then all of button 1, and so on. A
      // width of 96 with 2 buttons of 3 states gives cells 16 wide.
      FUserBtnSize = {GetValueByDPI(bmp->Width() / count / FUserBtnStateCount), GetValueByDPI(bmp->Height())};
    } else {
      count = 0;
    }
  }
  if (count < 1) {
    FUserBtnRects.clear();
    if (FUserBtnOverIndex >= 0) RemoveUserBtnHint();
    FUserBtnOverIndex = FUserBtnDownIndex = -1;
    return;
  }
  FUserBtnRects.resize(size_t(count));
}

// Places the parts of the box for drawing and for the mouse: drop button and user buttons from the
// right, check square or image from the left, and the text between them. For example, with a width
// of 150, both margins 2 and a 10 wide button, the button spans 136 to 146 and the first user
// button ends at 132. If that one is 16 wide, it starts at 116 and the next ends at 114.
void TQuorComboBox::LayoutBox(const TRect& R) {
  FBoxOrigin = {R.Left, R.Top};
  const int W = R.Width(), H = R.Height();
  // An empty rectangle stands for a missing button; the tests of Right against Left here and in
  // MouseMove rely on it.
  FBtnRect = {-1, -1, -1, -1};
  if (FStyle != CbsSimple) {
    const TSize s = DropButtonSize();
    const int right = R.Left + W - FMarginSet.Space() - FMarginSet.Btn();
    int top = R.Top + (H - s.cy) / 2;
    if (FBtnStyle == TQuorComBoxBtnStyle::FcsArrow && !UsableSkinItemOf(GetSkinManager(), FSkinSet.Btn()) &&
        !UseSvgRes)
      top -= s.cy / 4;
    FBtnRect = {right - s.cx, top, right, top + s.cy};
  }
  UpdateUserButtons();
  int edge =
      (FBtnRect.Right > FBtnRect.Left ? FBtnRect.Left : R.Left + W) - FMarginSet.Btn() - FMarginSet.Space();
  for (TRect& r : FUserBtnRects) {
    const int top = R.Top + (H - FUserBtnSize.cy) / 2;
    r = {edge - FUserBtnSize.cx, top, edge, top + FUserBtnSize.cy};
    edge = r.Left - FMarginSet.Btn();
  }
  int x = R.Left + FMarginSet.Space();
  FImgRect = FCheckRect = {-1, -1, -1, -1};
  if (FShowCheckBox) {
    TSize s{GetValueByDPI(12), GetValueByDPI(12)};
    if (TQuorSkinItem* skin = UsableSkinItemOf(GetSkinManager(), FSkinSet.Check()))
      s = {GetValueByDPI(int(skin->DefWidth)), GetValueByDPI(int(skin->DefHeight))};
    const int left = x + FMarginSet.CheckBox(), top = R.Top + (H - s.cy) / 2;
    FCheckRect = {left, top, left + s.cx, top + s.cy};
    x += FMarginSet.CheckBox() + s.cx;
  } else if (FImageList) {
    FImageList->SetDfactor(GetDfactor());
    if (FImgIndex >= 0 && FImgIndex < FImageList->Count()) {
      const int left = x + FMarginSet.ImgList(), top = R.Top + (H - FImageList->Height()) / 2;
      FImgRect = {left, top, left + FImageList->Width(), top + FImageList->Height()};
    }
    // The width is reserved even when the index has no image, so the text does not shift between
    // items with and without one.
    x += FMarginSet.ImgList() + FImageList->Width();
  }
  FEditLeft = x - R.Left + FMarginSet.Txt();
  const int leftmost = !FUserBtnRects.empty()           ? FUserBtnRects.back().Left
                       : FBtnRect.Right > FBtnRect.Left ? FBtnRect.Left
                                                        : R.Left + W;
  // FEditRight is a distance from the right edge, not a coordinate. With the leftmost button at
  // 116 in a box 150 wide and a space of 2 it is 36.
  FEditRight = R.Left + W - leftmost + FMarginSet.Space();
}

TColor TQuorComboBox::GetTxtHintColor() {
  TColor c = clGrayText;
  if (OnTxtHintColorSelect) {
    // A handler replaces the colour manager altogether: it receives the system grey, not the
    // manager's colour.
    OnTxtHintColorSelect(this, c);
  } else if (TQuorColorManager* cm = GetColorManager()) {
    c = cm->Font()->Edit()->GetDisable();
  }
  return c;
}

void TQuorComboBox::DblClickSelect(int X, int Y) {
  if (FStyle != CbsDropDownList) TQuorCustomEdit::DblClickSelect(X, Y);
}

TColor TQuorComboBox::GetBorderColor() {
  // An open list counts as focus: the box stays active while the user is in its list.
  TQuorColorManager* cm = GetColorManager();
  if (cm && Enabled() && FormShowing()) return cm->Border()->GetActive();
  return TQuorCustomEdit::GetBorderColor();
}

bool TQuorComboBox::DrawSkin(TBitmap32& Bmp, const TRect& R, uint8_t A) {
  if (TQuorSkinItem* skin = UsableSkinItemOf(GetSkinManager(), FSkinSet.Box())) {
    const int states = skin->StateCount;
    const bool active = Focused() || FormShowing();
    // The frame depends on how many the skin has. With five, focus or an open list gives 4, a
    // pressed mouse 2 and a hovering one 1; with three, focus shares frame 2 with the press; with
    // one, it stays 0.
    int frame = 0;
    if (!Enabled() && states == 4)
      frame = 3;
    else if (states > 4 && active)
      frame = 4;
    else if (states > 2 && (IsMouseDown() || active))
      frame = 2;
    else if (states > 1 && IsMouseOver())
      frame = 1;
    skin->SetAlpha(A);
    DrawStateHSplitRect32(Bmp, *skin->GetBmp(), skin->DPIWidth(), skin->DPISplit().GetRect(), R,
                          skin->GetDPIRect(), frame);
    return true;
  }
  if (Transparent()) return true;
  TColor border = GetBorderColor();
  if (OnBorderSelect) OnBorderSelect(this, border);
  if (RoundValue() > 0) {
    DrawRoundRect32(Bmp, R, border, GetRoundValue(), Color(), A, 1);
  } else {
    // Fill and border are drawn separately here, so clNone can leave out either one.
    if (Color() != clNone) DrawRect32(Bmp, R, Color(), true, A);
    if (border != clNone) DrawRect32(Bmp, R, border, false, A);
  }
  return true;
}

void TQuorComboBox::DrawControlRect(TBitmap32& Dst, const TRect& R, uint8_t A) {
  // The layout must come first: the drawing below and the next mouse messages use its rectangles,
  // and the text needs the room it leaves.
  LayoutBox(R);
  if (FStyle != CbsSimple) DrawDropButton(Dst, A);
  DrawUserButtons(Dst, A);
  if (FShowCheckBox) {
    DrawBoxCheck(Dst, A);
  } else if (FImageList && FImgRect.Right > FImgRect.Left) {
    FImageList->SetAlpha(A);
    FImageList->DrawTo(Dst, FImgRect.Left, FImgRect.Top, FImgIndex, Enabled());
  }
  DrawContent(Dst, R, A);
}

void TQuorComboBox::DrawDropButton(TBitmap32& Dst, uint8_t A) {
  // The button stays hot while the list is open, wherever the mouse is.
  const bool hot = FBtnOver || FormShowing();
  if (TQuorSkinItem* skin = UsableSkinItemOf(GetSkinManager(), FSkinSet.Btn())) {
    const int states = skin->StateCount;
    const int frame = !Enabled() && states == 4 ? 3 : FBtnDown && states > 2 ? 2 : hot && states > 1 ? 1 : 0;
    skin->SetAlpha(A);
    DrawStateHSplitRect32(Dst, *skin->GetBmp(), skin->DPIWidth(), skin->DPISplit().GetRect(), FBtnRect,
                          skin->GetDPIRect(), frame);
    return;
  }
  if (UseSvgRes) {
    TQuorSvgResManager& cache = SvgResManager();
    cache.SetDfactor(GetDfactor());
    DrawGlyphStripCell(Dst, cache.ArrowDown(), FBtnRect, !Enabled() ? 3 : FBtnDown ? 2 : hot ? 1 : 0, A);
    return;
  }
  TColor c = clBlack;
  if (TQuorColorManager* cm = GetColorManager()) c = StateColor(*cm->Triangle(), !Enabled(), FBtnDown, hot);
  // The handler gets the colour already chosen for the state and may change it; clNone then leaves
  // the button undrawn.
  if (OnBtnColorSelect) OnBtnColorSelect(this, c);
  if (c == clNone) return;
  switch (FBtnStyle) {
    case TQuorComBoxBtnStyle::FcsRect:
      DrawRect32(Dst, FBtnRect, c, true, A);
      break;
    case TQuorComBoxBtnStyle::FcsTriangle:
      DrawRectTriangle32(Dst, 3, FBtnRect, c, true, A);
      break;
    case TQuorComBoxBtnStyle::FcsArrow:
      DrawOpenArrow32(Dst, 3, FBtnRect.Width(), FBtnRect, c, A, 1.5 * GetDfactor());
      break;
  }
}

void TQuorComboBox::DrawUserButtons(TBitmap32& Dst, uint8_t A) {
  for (int i = 0; i < int(FUserBtnRects.size()); ++i) {
    const int states = FUserBtnStateCount;
    const int frame = !Enabled() && states == 4               ? 3
                      : i == FUserBtnDownIndex && states > 2  ? 2
                      : i == FUserBtnOverIndex && states >= 2 ? 1
                                                              : 0;
    const TRect& r = FUserBtnRects[size_t(i)];
    if (FUserBtnSkin) {
      FUserBtnSkin->SetAlpha(A);
      const TRect src = FUserBtnSkin->GetCountDPIRect(i);
      DrawStateFrameRect32(Dst, *FUserBtnSkin->GetBmp(), std::max(1, src.Width() / states), r, src, frame);
    } else if (FUserBtnBmp) {
      const int cell = FUserBtnBmp->Width() / int(FUserBtnRects.size()) / states;
      // Button 1 in frame 2, with 3 states and cells 16 wide, takes cell 1 * 3 + 2 = 5, from 80 to
      // 96.
      const TRect src{(i * states + frame) * cell, 0, (i * states + frame + 1) * cell, FUserBtnBmp->Height()};
      // Blend mode and alpha are set on a local bitmap, so the program's own keeps its settings.
      TBitmap32 b(*FUserBtnBmp);
      b.DrawMode = dmBlend;
      b.MasterAlpha = A;
      Dst.Draw(r, src, b);
    }
  }
}

void TQuorComboBox::DrawBoxCheck(TBitmap32& Dst, uint8_t A) {
  const bool disabled = !Enabled();
  if (TQuorSkinItem* skin = UsableSkinItemOf(GetSkinManager(), FSkinSet.Check())) {
    const int states = skin->StateCount;
    // Frames come in pairs, unchecked then checked: 0 normal, 2 hot, 4 pressed, 6 disabled. A
    // checked square under a press takes 4 + 1 = 5. Each pair is used only if the skin has enough
    // frames for it, otherwise the next condition decides.
    const int frame = (disabled && states >= 8    ? 6
                       : FCheckDown && states > 5 ? 4
                       : FCheckOver && states > 3 ? 2
                                                  : 0) +
                      (FChecked ? 1 : 0);
    skin->SetAlpha(A);
    DrawStateFrameRect32(Dst, *skin->GetBmp(), std::max(1, skin->DPIWidth()), FCheckRect, skin->GetDPIRect(),
                         frame);
    return;
  }
  if (UseSvgRes) {
    TQuorSvgResManager& cache = SvgResManager();
    cache.SetDfactor(GetDfactor());
    const int cell = (disabled ? 6 : FCheckDown ? 4 : FCheckOver ? 2 : 0) + (FChecked ? 1 : 0);
    DrawGlyphStripCell(Dst, cache.CheckBox(), FCheckRect, cell, A);
    return;
  }
  TColor c = clBlack;
  if (TQuorColorManager* cm = GetColorManager())
    c = StateColor(*cm->Check(), disabled, FCheckDown, FCheckOver);
  if (c == clNone) return;
  DrawRect32(Dst, FCheckRect, c, false, A, 1);
  if (FChecked) DrawCheckMark32(Dst, FCheckRect, c, GetDfactor(), A);
}
