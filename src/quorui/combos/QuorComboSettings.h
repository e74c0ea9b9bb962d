#pragma once

#include "platform/base/Color.h"
#include "platform/ui/Persistent.h"
#include "quorui/core/QuorFormSettings.h"
#include "quorui/menus/QuorPopupMenu.h"

class TQuorComboBox;

// The combo box's margins, stored at 96 DPI and read at the combo's scale.
// Item: above each list row and below the last; Space: inside the box's and
// the list's left and right; Btn: before the drop button and between user
// buttons; CheckBox, ImgList, Txt: before a check box, an icon and the text.
class TQuorComboBoxMarginSet : public TPersistent {
 public:
  explicit TQuorComboBoxMarginSet(TQuorComboBox* AOwner) : FOwner(AOwner) {}
  TQuorComboBox* Owner() const { return FOwner; }
  // The combo's factor (1 without an owner).
  double Dfactor() const;
  int Item() const { return Scaled(FItem); }
  int Space() const { return Scaled(FSpace); }
  int Btn() const { return Scaled(FBtn); }
  int CheckBox() const { return Scaled(FCheckBox); }
  int ImgList() const { return Scaled(FImgList); }
  int Txt() const { return Scaled(FTxt); }
  void SetItem(int v) { Store(FItem, v); }
  void SetSpace(int v) { Store(FSpace, v); }
  void SetBtn(int v) { Store(FBtn, v); }
  void SetCheckBox(int v) { Store(FCheckBox, v); }
  void SetImgList(int v) { Store(FImgList, v); }
  void SetTxt(int v) { Store(FTxt, v); }

 private:
  int Scaled(int v) const;
  void Store(int& field, int v);
  TQuorComboBox* FOwner;
  int FItem = 2, FSpace = 2, FBtn = 2, FCheckBox = 2, FImgList = 2, FTxt = 2;
};

// Skin item indexes of the combo's parts (-1: drawn without a skin). Form,
// Check and Item are the list's and refresh it when it shows; the others
// repaint the box. Input and Pass are kept for the edit part.
class TQuorComboBoxSkinSet : public TQuorBaseSkinSet {
 public:
  explicit TQuorComboBoxSkinSet(TQuorComboBox* AOwner);
  TQuorSkinOrder Box() const { return FBox; }
  TQuorSkinOrder Form() const { return FForm; }
  TQuorSkinOrder Btn() const { return FBtn; }
  TQuorSkinOrder Check() const { return FCheck; }
  TQuorSkinOrder Item() const { return FItem; }
  TQuorSkinOrder Input() const { return FInput; }
  TQuorSkinOrder Pass() const { return FPass; }
  void SetBox(TQuorSkinOrder v) { StoreBox(FBox, v); }
  void SetForm(TQuorSkinOrder v) { StoreList(FForm, v); }
  void SetBtn(TQuorSkinOrder v) { StoreBox(FBtn, v); }
  void SetCheck(TQuorSkinOrder v) { StoreList(FCheck, v); }
  void SetItem(TQuorSkinOrder v) { StoreList(FItem, v); }
  void SetInput(TQuorSkinOrder v) { StoreBox(FInput, v); }
  void SetPass(TQuorSkinOrder v) { StoreBox(FPass, v); }
  // The edit menu's skin.
  TQuorMenuSkinSet& Popup() { return FPopup; }

 private:
  void StoreBox(TQuorSkinOrder& field, TQuorSkinOrder v);
  void StoreList(TQuorSkinOrder& field, TQuorSkinOrder v);
  TQuorComboBox* FCombo;
  TQuorSkinOrder FBox = -1, FForm = -1, FBtn = -1, FCheck = -1, FItem = -1, FInput = -1, FPass = -1;
  TQuorMenuSkinSet FPopup;
};

// How the list looks and behaves.
class TQuorComboBoxSetting : public TPersistent {
 public:
  explicit TQuorComboBoxSetting(TQuorComboBox* AOwner) : FOwner(AOwner) {}
  TQuorComboBox* Owner() const { return FOwner; }
  // The row height at 96 DPI.
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int v) { StoreAndRefresh(FItemHeight, v); }
  bool DropAnimate = false;
  // Rows shown without scrolling.
  int DropDownCount = 8;
  // The list's opacity (its shadow keeps its own).
  uint8_t FormAlpha() const { return FFormAlpha; }
  void SetFormAlpha(uint8_t v) { StoreAndRefresh(FFormAlpha, v); }
  // The list's corner radius and shadow width, read at the combo's scale.
  double FormRound() const;
  void SetFormRound(double v) { FFormRound = v; }
  int ShadowWidth() const;
  void SetShadowWidth(int v) { FShadowWidth = v; }
  TColor ShadowColor = 0x808080;
  // Rows carry check boxes.
  bool ShowCheckBox() const { return FShowCheckBox; }
  void SetShowCheckBox(bool v) { StoreAndRefresh(FShowCheckBox, v); }
  // At most one checked item.
  bool RadioCheck = false;

 private:
  template <class T>
  void StoreAndRefresh(T& field, T v);
  TQuorComboBox* FOwner;
  int FItemHeight = 22;
  uint8_t FFormAlpha = 255;
  double FFormRound = 0;
  int FShadowWidth = 6;
  bool FShowCheckBox = false;
};
