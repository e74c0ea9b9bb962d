/*
 * Implements the rows of a combo box and the collection that creates them, each row tied to its
 * combo. A row's destructor reports to the combo through ItemGone, which uses HeldElsewhere to
 * learn whether another row still carries the same Data pointer. Checking a row goes through the
 * combo's rule, while a row without an owner just stores the value.
 */
#include "quorui/combos/QuorCboxItem.h"

#include "quorui/combos/QuorComboBox.h"

TQuorCboxItem::~TQuorCboxItem() {
  if (FOwner) FOwner->ItemGone(this);
  Data = nullptr;
}

void TQuorCboxItem::SetChecked(bool Value) {
  if (FOwner)
    FOwner->ApplyCheckRule(this, Value);
  else
    FChecked = Value;
}

void TQuorCboxItem::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TQuorCboxItem*>(Source);
  if (!s) return TCollectionItem::Assign(Source);
  FCaption = s->FCaption;
  UserStr = s->UserStr;
  Imgindex = s->Imgindex;
  Enabled = s->Enabled;
  Visible = s->Visible;
  // Written straight to the field, so copying a row asks no check rule and raises no event.
  FChecked = s->FChecked;
  Data = s->Data;
  Tag = s->Tag;
}

void TQuorCboxItem::ClearRects() {
  ItemRect = CheckRect = CaptionRect = IconRect = TRect{-1, -1, -1, -1};
}

TQuorComboBoxItems::TQuorComboBoxItems(TQuorComboBox* AComboBox)
    : CollectionOf([AComboBox] { return std::make_unique<TQuorCboxItem>(AComboBox); }),
      FComboBox(AComboBox) {}

TQuorComboBoxItems::~TQuorComboBoxItems() {
  Clear();
}

TQuorCboxItem* TQuorComboBoxItems::Add(const std::string& Info) {
  TQuorCboxItem* item = Add();
  item->SetCaption(Info);
  return item;
}

void TQuorComboBoxItems::Clear() {
  if (Count() == 0) return;
  BeginUpdate();
  for (int i = Count() - 1; i >= 0; --i) Delete(i);
  EndUpdate();
}

bool TQuorComboBoxItems::HeldElsewhere(const void* Data, const TQuorCboxItem* Except) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i) != Except && Items(i)->Data == Data) return true;
  return false;
}
