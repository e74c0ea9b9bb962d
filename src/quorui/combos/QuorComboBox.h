#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/Font.h"
#include "quorui/combos/QuorCboxItem.h"
#include "quorui/combos/QuorComboSettings.h"
#include "quorui/controls/QuorSavedHint.h"
#include "quorui/core/QuorUIImgList.h"
#include "quorui/core/QuorUIParentControl.h"
#include "quorui/draw/QuorUITypes.h"
#include "quorui/edits/QuorCustomEdit.h"

class TQuorComboListForm;
class TQuorUIIntegerAnimation;
class TQuorScrollBar;
class TQuorSkinItem;

enum TQuorCbStyle { CbsSimple, CbsDropDown, CbsDropDownList };

using TQuorCBoxItemEvent = std::function<void(TObject* Sender, TQuorCboxItem* AItem)>;
using TQuorCBoxItemDrawEvent = std::function<void(TBitmap32* Dstbmp, TQuorCboxItem* Aitem)>;
using TQuorCBoxItemMeasureEvent = std::function<void(TQuorCboxItem* Aitem, int& ItemHeight)>;
using TQuorCBoxItemOwnerDrawEvent =
    std::function<void(TBitmap32* Dstbmp, TQuorCboxItem* Aitem, bool& defaultDraw)>;
using TQuorComboItemMouseMoveEvent =
    std::function<void(TObject* Sender, TQuorCboxItem* AItem, TMouseButton Button, TShiftState Shift, int X,
                       int Y, bool& handle)>;
using TQuorDropFormDrawEvent = std::function<void(TObject* Sender, TBitmap32* dstbmp, const TRect& WorkRect)>;
using TQuorComboItemFontSelectEvent =
    std::function<void(TObject* Sender, TQuorCboxItem* Aitem, TFont& Afont)>;
using TQuorComboItemColorSelectEvent =
    std::function<void(TObject* Sender, TQuorCboxItem* Aitem, TColor& AColor)>;
using TQuorComboItemGetCheckBoxEvent =
    std::function<void(TObject* Sender, TQuorCboxItem* Aitem, bool& ShowCheckBox)>;
using TQuorComboItemCheckEvent = std::function<void(TObject* Sender, TQuorCboxItem* Aitem, bool& AllowCheck)>;
using TQuorComboBoxImgIndexChangeEvent = std::function<void(TObject* Sender, int NewIndex, bool& handle)>;
using TQuorInitScrollEvent = std::function<void(TObject* Sender, TQuorScrollBar*& AScroll)>;
using TQuorComboListFormSizeEvent = std::function<void(TObject* sendr, int& AFormWidth)>;
using TQuorDropFormColorEvent = std::function<void(TObject* Sender, TColor& BorderColor, TColor& FillColor)>;
using TQuorCBoxBtnMeasureEvent = std::function<void(TObject* Sender, int& BtnWidth, int& BtnHeight)>;
using TQuorComboBoxUserBtnClickEvent = std::function<void(TObject* Sender, int UserBtnIndex)>;
using TQuorComboBoxUserBtnEvent =
    std::function<void(TObject* Sender, int& BtnCount, TBitmap32*& ImgUserBtn, int& UserBtnStateCount)>;
using TQuorComboBoxUserSkinBtnEvent = std::function<void(TObject* Sender, TQuorSkinItem*& SkinItem)>;
using TQuorComboBoxUserBtnHintEvent =
    std::function<void(TObject* Sender, int BtnIndex, std::string& UserBtnHint)>;

// Where the list opens: its window's bounds on the screen and whether it
// opened above the box.
struct ComboListPlace {
  TRect Bounds;
  bool Above = false;
};
// The list's place for a box whose screen rectangle is Box, in the work area
// WorkArea of the box's own monitor: below the box when it fits there, else
// above it when it fits there, else on the side with more room, kept inside
// the work area. Shadow is the list window's shadow band (left lines up).
ComboListPlace PlaceComboList(const TRect& Box, TSize List, const TRect& Shadow, const TRect& WorkArea);

// A combo box whose list is a layered window of its own that never takes the
// focus: opened below or above the box on the box's monitor, painted with a
// soft shadow, rows with check or radio marks, icons and hints, scrolled by
// its own scroll bar and the wheel, closed by a click elsewhere, Escape or a
// choice. The text is the custom edit's: free in the simple and drop-down
// styles, read-only in the drop-down-list style, which answers Up/Down,
// Home/End, Page Up/Down, Alt+Down or F4, Return and Escape.
class TQuorComboBox : public TQuorCustomEdit {
 public:
  explicit TQuorComboBox(TComponent* AOwner);
  ~TQuorComboBox() override;

  // --- Items and selection ----------------------------------------------------
  TQuorComboBoxItems& Items() { return *FItems; }
  TQuorCboxItem* AddItem() { return FItems->Add(); }
  int Count() const { return FItems->Count(); }
  int CheckCount() const;
  // The selected item's index, -1 when none. -1 (or below) clears the
  // selection and the icon but keeps the text; an index past the last does nothing.
  int ItemIndex() const;
  void SetItemIndex(int Value);
  TQuorCboxItem* SelItem() const { return FSelItem; }
  // Empties the text, the selection and the items, and scrolls the list back to its top.
  void ClearItems();
  void Restore() override { ClearItems(); }
  // Sets the text (the proposed rest goes with the old one).
  void SetText(const std::string& Value);

  // --- Box ---------------------------------------------------------------------
  TQuorCbStyle Style() const { return FStyle; }
  void SetStyle(TQuorCbStyle Value);
  TQuorComBoxBtnStyle BtnStyle() const { return FBtnStyle; }
  void SetBtnStyle(TQuorComBoxBtnStyle Value) { StoreAndRepaint(FBtnStyle, Value); }
  int ImgIndex() const { return FImgIndex; }
  void SetImgIndex(int Value) { StoreAndRepaint(FImgIndex, Value); }
  // The list of icons is the program's; it outlives the combo or is taken away first.
  TQuorUIImgList* ImageList() const { return FImageList; }
  void SetImageList(TQuorUIImgList* Value);
  // A check box in the box itself (not the items').
  bool ShowCheckBox() const { return FShowCheckBox; }
  void SetShowCheckBox(bool Value) { StoreAndRepaint(FShowCheckBox, Value); }
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  bool AutoComplete = false;
  // A click on a row closes the list.
  bool AutoCloseUp = true;
  bool AutoDropDown = false;
  int EditLeft() const { return FEditLeft; }
  int EditRight() const { return FEditRight; }
  TRect BtnRect() const { return FBtnRect; }
  TRect CheckRect() const { return FCheckRect; }
  TRect ImgRect() const { return FImgRect; }
  const std::vector<TRect>& UserBtnRects() const { return FUserBtnRects; }
  int UserBtnCount() const { return int(FUserBtnRects.size()); }
  int UserBtnOverIndex() const { return FUserBtnOverIndex; }
  bool BtnMouseOver() const { return FBtnOver; }
  bool BtnMouseDown() const { return FBtnDown; }
  TQuorComboBoxSkinSet& SkinSet() { return FSkinSet; }
  TQuorComboBoxMarginSet& MarginSet() { return FMarginSet; }
  TQuorComboBoxSetting& Setting() { return FSetting; }

  // --- List --------------------------------------------------------------------
  // Opens the list when it is closed, closes it when it shows.
  void DropDown();
  // Closes a showing list.
  void CloseUp();
  // The list window exists, is visible and showing.
  bool FormShowing() const;
  // Paints the list and pushes the picture to its window.
  void RefreshListForm();
  // Gives the list window its picture as it stands (while the list slides
  // open, the part that has come in so far).
  void PresentList();
  // The list slides open (DropAnimate), 0..the list's height.
  bool Sliding() const;
  TQuorComboListForm* ListForm() const { return FListForm; }
  TQuorScrollBar* ListScroll() const { return FVerDirectScroll; }
  TBitmap32& ListBuffer() { return FListBuffer; }
  // The list opened above the box.
  bool NeedChangeDisFormStyle() const { return FAbove; }
  TQuorCboxItem* ItemMouseOver() const { return FMouseItemOver; }
  TQuorCboxItem* ItemMouseDown() const { return FMouseItemDown; }
  TQuorCboxItem* CheckItemMouseOver() const { return FMouseCheckItemOver; }
  // The list window's shadow band and border width.
  TRect ListShadow() const;
  int ListBorder() const;
  // The list window's size for the items as they are.
  TSize ListSize();
  // The items that show in the list (hidden ones take no row), in order.
  std::vector<TQuorCboxItem*> VisibleItems() const;
  // The index among the visible items of the list's first row.
  int FirstRow() const;
  // Scrolls the list so that Item is in view (the last row when it was below).
  void ScrollToItem(TQuorCboxItem* Item);
  // After typing changed the text: with AutoDropDown the list opens and the
  // first item holding the text becomes the selected row; with AutoComplete
  // the rest of a caption that begins with the text is proposed after it.
  void AfterTyping();
  // The first visible item whose caption contains Text, ignoring case.
  TQuorCboxItem* FindItemContaining(const std::string& Text) const;
  // What auto-complete proposes after Text: the rest of the first visible
  // caption that begins with Text (ignoring case), else nothing.
  std::string CompletionTail(const std::string& Text) const;

  // --- Called by the items and the list window -----------------------------
  void ItemGone(TQuorCboxItem* Item);
  void ApplyCheckRule(TQuorCboxItem* Item, bool Value);
  void ListMouseMove(TShiftState Shift, int X, int Y);
  void ListMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  void ListMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  void ListMouseLeave();
  // Scrolls the open list; the pointer, at Screen, stays where it was, so
  // the hover moves to the row now under it.
  bool ListWheel(int Delta, TShiftState Shift, TPoint Screen);
  // A press outside the list and outside the program's windows.
  void ListOutsidePress();
  // The list window closed, whoever closed it.
  void ListClosed();

  // --- Events --------------------------------------------------------------------
  TQuorCBoxItemEvent OnItemDataDelete, OnItemClick, OnItemCheck, OnItemCheckChanged;
  TQuorCBoxItemDrawEvent OnItemBeforeDraw, OnItemAfterDraw;
  TQuorCBoxItemMeasureEvent OnItemMeasure;
  TQuorCBoxItemOwnerDrawEvent OnItemOwnerDraw;
  TQuorComboItemMouseMoveEvent OnItemMouseMove, OnItemMouseDown, OnItemMouseUp;
  TQuorDropFormDrawEvent OnListFormBackDraw;
  TQuorComboItemFontSelectEvent OnItemFontSelect;
  TQuorComboItemColorSelectEvent OnItemColorSelect, OnItemCheckColorSelect;
  TQuorComboItemGetCheckBoxEvent OnItemGetCheckBox;
  TQuorComboItemCheckEvent OnItemAllowCheck;
  TQuorComboBoxImgIndexChangeEvent OnImgIndexChange;
  TQuorInitScrollEvent OnInitScroll;
  TQuorComboListFormSizeEvent OnGetDropFormWidth;
  TQuorDropFormColorEvent OnDropFormColorSelect;
  TNotifyEvent OnDropFormClose;
  TNotifyEvent OnBtnClick, OnCheckChange, OnImgListClick;
  TQuorCBoxBtnMeasureEvent OnBtnGetSize;
  TQuorColorEvent OnBtnColorSelect, OnTxtHintColorSelect;
  TQuorComboBoxUserBtnClickEvent OnUserBtnClick;
  TQuorComboBoxUserBtnEvent OnInitUserBtn;
  TQuorComboBoxUserSkinBtnEvent OnInitUserSkinBtn;
  TQuorComboBoxUserBtnHintEvent OnUserBtnHint;

  // --- Control -----------------------------------------------------------------
  bool GetNoActiveDropFormShowing() override { return FormShowing(); }
  // The custom edit's slots: the text between the box's parts.
  int GetLeftInset() override { return FEditLeft; }
  int GetRightInset() override { return FEditRight; }
  TQuorMenuSkinSet* GetMenuSkinSet() override { return &FSkinSet.Popup(); }
  TColor GetTxtHintColor() override;
  void DblClickSelect(int X, int Y) override;
  void Clear() override { ClearItems(); }
  bool DoWithMouseWhell(TMessage& msg) override;
  // The edit's frame, active also while the list shows.
  TColor GetBorderColor() override;
  bool DrawSkin(TBitmap32& Bmp, const TRect& R, uint8_t AAlpha) override;
  void DrawControlRect(TBitmap32& DstBmp, const TRect& Arect, uint8_t AlphaValue) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void WndProc(TMessage& Message) override;

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  void OpenList();
  void EnsureListForm();
  void EnsureScrollBar();
  // Moves or hides the scroll bar for the list's size.
  void PlaceScrollBar(TSize List);
  // The measured list height (with OnItemMeasure).
  int MeasuredHeight();
  int RowHeight(TQuorCboxItem* Item);
  void PaintList();
  void PaintListBack(const TRect& Shadow, int& Inset, TRect& Content);
  void PaintRow(TQuorCboxItem* Item);
  void DrawItemCheck(TQuorCboxItem* Item, const TRect& Box);
  TQuorCboxItem* RowAt(TPoint P) const;
  void ChooseItem(TQuorCboxItem* Item);
  // What a click on the item's check square does.
  void ToggleItemCheck(TQuorCboxItem* Item);
  void ShowItemHint(TQuorCboxItem* Item, TPoint ListPoint);
  void HideItemHint();
  // Steps the selection by Delta rows (clamped to the items), selecting the whole text.
  void StepSelection(int Delta);
  // The keys of the drop-down-list style; true when the key was used.
  bool ListStyleKey(uint16_t Key, TShiftState Shift);
  // Box geometry.
  void LayoutBox(const TRect& R);
  TSize DropButtonSize();
  void DrawDropButton(TBitmap32& Dst, uint8_t A);
  void DrawUserButtons(TBitmap32& Dst, uint8_t A);
  void DrawBoxCheck(TBitmap32& Dst, uint8_t A);
  void UpdateUserButtons();
  void RemoveUserBtnHint();
  TFont ItemFont(TQuorCboxItem* Item);

  std::unique_ptr<TQuorComboBoxItems> FItems;
  TQuorComboBoxMarginSet FMarginSet{this};
  TQuorComboBoxSkinSet FSkinSet{this};
  TQuorComboBoxSetting FSetting{this};
  TQuorCbStyle FStyle = CbsDropDown;
  TQuorComBoxBtnStyle FBtnStyle = TQuorComBoxBtnStyle::FcsTriangle;
  int FImgIndex = -1;
  TQuorUIImgList* FImageList = nullptr;
  bool FShowCheckBox = false, FChecked = false;
  int FEditLeft = 2, FEditRight = 2;

  // Box parts, laid out at every drawing in the drawing's coordinates, and
  // the origin of that drawing, so the mouse finds them.
  TPoint FBoxOrigin{0, 0};
  TRect FBtnRect{-1, -1, -1, -1}, FCheckRect{-1, -1, -1, -1}, FImgRect{-1, -1, -1, -1};
  std::vector<TRect> FUserBtnRects;
  TBitmap32* FUserBtnBmp = nullptr;
  TQuorSkinItem* FUserBtnSkin = nullptr;
  int FUserBtnStateCount = 1;
  TSize FUserBtnSize{0, 0};
  int FUserBtnOverIndex = -1, FUserBtnDownIndex = -1;
  std::string FOldHint;
  bool FOldShowHint = false, FUserHintShown = false;
  bool FBtnOver = false, FBtnDown = false;
  bool FCheckOver = false, FCheckDown = false;
  bool FImgListDown = false;
  bool FPressedOnBox = false;

  // List.
  TQuorComboListForm* FListForm = nullptr;
  TQuorScrollBar* FVerDirectScroll = nullptr;
  TBitmap32 FListBuffer;
  TBitmap32 FShadowBmp;
  bool FAbove = false;
  TQuorCboxItem* FSelItem = nullptr;
  TQuorCboxItem* FMouseItemOver = nullptr;
  TQuorCboxItem* FMouseItemDown = nullptr;
  TQuorCboxItem* FMouseCheckItemOver = nullptr;
  TQuorCboxItem* FMouseCheckItemDown = nullptr;
  bool FDestroying = false;
  std::unique_ptr<TQuorUIIntegerAnimation> FSlide;
};
