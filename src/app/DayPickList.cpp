/*
 * Holds a tickable list of weekdays or month days and turns it into day bits and a caption. A fill
 * replaces the items and ticks the first when the given set matches none, and SetChecked refuses
 * to clear the last tick, so a filled list keeps at least one day. Weekday names come from the
 * user's locale, or are all English if one is unusable.
 */
#include "app/DayPickList.h"

#include <langinfo.h>
#include <locale.h>

#include <stdexcept>
#include <utility>

#include "platform/base/Utf.h"

TDayPickList::TDayNames LocaleShortDayNames() {
  static const nl_item kItems[7] = {ABDAY_1, ABDAY_2, ABDAY_3, ABDAY_4, ABDAY_5, ABDAY_6, ABDAY_7};
  static const TDayPickList::TDayNames kFallback{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  // The user's own setting (LC_ALL, LC_TIME, LANG), whatever locale the
  // process runs in.
  const locale_t user = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
  // newlocale fails when the environment names a locale that is not installed.
  if (user == static_cast<locale_t>(nullptr)) return kFallback;
  TDayPickList::TDayNames names;
  bool usable = true;
  for (int i = 0; i < 7 && usable; ++i) {
    const char* name = nl_langinfo_l(kItems[i], user);
    // Names in a legacy charset would be garbled in the list: all or none.
    usable = name != nullptr && *name != '\0' && IsValidUtf8(name);
    if (usable) names[i] = name;
  }
  freelocale(user);
  return usable ? names : kFallback;
}

TDayPickList::TDayPickList() : TDayPickList(LocaleShortDayNames()) {}

TDayPickList::TDayPickList(TDayNames ShortDayNames) : dayNames_(std::move(ShortDayNames)) {}

void TDayPickList::FillWeekDayList(TDaySet weekly) {
  items_.clear();
  // Item i takes bit i + 1 and bit 0 stays unused: a set of 0x06 ticks the first two days.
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
  // Ticked directly rather than through SetChecked, so a fill does not fire OnChange.
  if (!items_.empty() && CheckedCount() == 0) items_[0].checked = true;
}

int TDayPickList::CheckedCount() const {
  int count = 0;
  for (const TItem& item : items_) count += item.checked ? 1 : 0;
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
  for (const TItem& item : items_) {
    if (!item.checked) continue;
    if (!text.empty()) text += ';';
    text += item.caption;
  }
  return text;
}

void TDayPickList::ItemClick(int Index) {
  // A click outside the items is ignored here, since SetChecked would throw.
  if (Index < 0 || Index >= Count()) return;
  SetChecked(Index, !items_[Index].checked);
}

bool TDayPickList::SetChecked(int Index, bool Checked) {
  if (Index < 0 || Index >= Count())
    throw std::out_of_range("TDayPickList: no item " + std::to_string(Index));
  TItem& item = items_[Index];
  // Tested before the last-tick rule, so clearing an already clear item succeeds even when just
  // one other is ticked.
  if (item.checked == Checked) return true;
  if (!Checked && CheckedCount() == 1) return false;
  item.checked = Checked;
  if (OnChange) OnChange();
  return true;
}
