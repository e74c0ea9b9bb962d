#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/task/ShutDownTask.h"

// The check list of week days or month days shared by the Weekly and Monthly
// triggers, apart from the combo box that shows it. At least one item stays
// checked once the list is filled.
class TDayPickList {
 public:
  // Seven short day names, Sunday first.
  using TDayNames = std::array<std::string, 7>;

  TDayPickList();
  explicit TDayPickList(TDayNames ShortDayNames);

  // Seven items named after the week days; item i is checked when bit i + 1 is set.
  void FillWeekDayList(TDaySet weekly);
  // Items "1" to "31"; item i is checked when bit i + 1 is set.
  void FillMonthDayList(TDaySet monthly);
  void Clear();

  int Count() const { return static_cast<int>(items_.size()); }
  const std::string& Caption(int Index) const { return items_.at(Index).caption; }
  bool Checked(int Index) const { return items_.at(Index).checked; }
  int CheckedCount() const;
  // Captions of the checked items joined by ";", in list order.
  std::string Text() const;
  // Bit i + 1 for each checked item i.
  TDaySet CheckedBits() const;

  // A click on an item toggles it, unless it is the only checked one.
  void ItemClick(int Index);
  // Sets an item's state; unchecking the last checked item is refused (false).
  bool SetChecked(int Index, bool Checked);

  // Runs after every change made through ItemClick or SetChecked (not the fills).
  std::function<void()> OnChange;

 private:
  struct Item {
    std::string caption;
    bool checked = false;
  };
  void FinishFill();

  TDayNames dayNames_;
  std::vector<Item> items_;
};

// The short day names of the user's locale (LC_ALL, LC_TIME or LANG), Sunday
// first; English ones when it has none in UTF-8.
TDayPickList::TDayNames LocaleShortDayNames();
