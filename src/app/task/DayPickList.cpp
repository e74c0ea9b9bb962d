/*
 * Holds the checkable days of a trigger and converts them from and to a TDaySet. Each fill
 * rebuilds the items from the bits and ends in FinishFill, while clicks pass through SetChecked;
 * both paths keep at least one day checked.
 */
#include "app/task/DayPickList.h"

#include <stdexcept>
#include <utility>

#include "platform/system/info/LocaleDayNames.h"

TDayPickList::TDayNames LocaleShortDayNames() {
  TDayPickList::TDayNames names{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  UserShortDayNames(names);  // the English names when the user's cannot be used
  return names;
}

TDayPickList::TDayPickList() : TDayPickList(LocaleShortDayNames()) {}

TDayPickList::TDayPickList(TDayNames ShortDayNames) : dayNames_(std::move(ShortDayNames)) {}

void TDayPickList::FillWeekDayList(TDaySet weekly) {
  items_.clear();
  // Bit 0 stands for no day: weekly = 4 has bit 2 set, which checks item 1, the Monday name.
  for (int i = 0; i < 7; ++i) items_.push_back({dayNames_[i], ((weekly >> (i + 1)) & 1u) != 0});
  FinishFill();
}

void TDayPickList::FillMonthDayList(TDaySet monthly) {
  items_.clear();
  for (int i = 0; i < 31; ++i) items_.push_back({std::to_string(i + 1), ((monthly >> (i + 1)) & 1u) != 0});
  FinishFill();
}

void TDayPickList::Clear() {
  items_.clear();
}

void TDayPickList::FinishFill() {
  // A set that names no listed day, such as 0 or 1, checks the first item, so CheckedBits then
  // returns 2.
  if (!items_.empty() && CheckedCount() == 0) items_[0].checked = true;
}

int TDayPickList::CheckedCount() const {
  int count = 0;
  for (const Item& item : items_) count += item.checked ? 1 : 0;
  return count;
}

TDaySet TDayPickList::CheckedBits() const {
  TDaySet bits = 0;
  // 31 items at most: bit 31 is the highest a day can take.
  for (int i = 0; i < Count() && i < 31; ++i)
    if (items_[i].checked) bits |= TDaySet{1} << (i + 1);
  return bits;
}

std::string TDayPickList::Text() const {
  std::string text;
  for (const Item& item : items_) {
    if (!item.checked) continue;
    if (!text.empty()) text += ';';
    text += item.caption;
  }
  return text;
}

void TDayPickList::ItemClick(int Index) {
  // A click outside the list is ignored here, whereas SetChecked throws for such an index.
  if (Index < 0 || Index >= Count()) return;
  SetChecked(Index, !items_[Index].checked);
}

bool TDayPickList::SetChecked(int Index, bool Checked) {
  if (Index < 0 || Index >= Count())
    throw std::out_of_range("TDayPickList: no item " + std::to_string(Index));
  Item& item = items_[Index];
  if (item.checked == Checked) return true;
  // Refused before anything is changed, so OnChange does not run.
  if (!Checked && CheckedCount() == 1) return false;
  item.checked = Checked;
  if (OnChange) OnChange();
  return true;
}
