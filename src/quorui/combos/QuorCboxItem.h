#pragma once

#include <string>

#include "platform/base/Geometry.h"
#include "platform/ui/Collection.h"

class TQuorComboBox;

// One row of a combo box's list. Data belongs to the program that set it: the
// combo never frees it, and tells the program through OnItemDataDelete when
// the last item holding that pointer goes, so the program frees it once.
class TQuorCboxItem : public TCollectionItem {
 public:
  explicit TQuorCboxItem(TQuorComboBox* AOwner = nullptr) : FOwner(AOwner) {}
  ~TQuorCboxItem() override;

  TQuorComboBox* Owner() const { return FOwner; }
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value) { FCaption = Value; }
  std::string UserStr;
  int Imgindex = -1;
  bool Enabled = true;
  bool Visible = true;
  bool Checked() const { return FChecked; }
  // Through the combo's check rule (OnItemAllowCheck, radio mode); no repaint.
  void SetChecked(bool Value);
  // Stores without the rule (the rule itself uses it).
  void SetCheckedField(bool Value) { FChecked = Value; }
  // Set by each painting of the list; -1 for a row not drawn.
  TRect ItemRect{-1, -1, -1, -1};
  TRect CheckRect{-1, -1, -1, -1};
  TRect CaptionRect{-1, -1, -1, -1};
  TRect IconRect{-1, -1, -1, -1};
  void* Data = nullptr;
  // The whole caption while the list shows it cut.
  std::string TrackHint;
  int Tag = 0;

  // Copies Caption, UserStr, Imgindex, Enabled, Visible, Checked, Data and Tag.
  void Assign(const TPersistent* Source) override;
  std::string DisplayName() const override { return FCaption; }
  // Forgets the rectangles of the last painting (a row not in view).
  void ClearRects();

 private:
  TQuorComboBox* FOwner;
  std::string FCaption;
  bool FChecked = false;
};

// The combo box's items.
class TQuorComboBoxItems : public CollectionOf<TQuorCboxItem> {
 public:
  explicit TQuorComboBoxItems(TQuorComboBox* AComboBox);
  ~TQuorComboBoxItems() override;
  TQuorComboBox* ComboBox() const { return FComboBox; }
  TQuorCboxItem* Add() { return CollectionOf::Add(); }
  TQuorCboxItem* Add(const std::string& Info);
  // Raises the collection's index error outside the list.
  TQuorCboxItem* GetItem(int Index) const { return Items(Index); }
  // Every item goes, one at a time from the last, so each one's Data is
  // reported while the others are still in the list.
  void Clear();
  // Whether an item other than Except holds Data.
  bool HeldElsewhere(const void* Data, const TQuorCboxItem* Except) const;

 private:
  TQuorComboBox* FComboBox;
};
