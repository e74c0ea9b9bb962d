#pragma once

#include <string>
#include <vector>

#include "app/task/ShutDownTask.h"
#include "app/task/TaskSentence.h"
#include "platform/base/DateTime.h"

// What the main window's task controls show, as plain values. The controller
// keeps it; the window copies it onto its controls when told, and passes the
// user's changes back through the controller's handlers. Positions are at 96 DPI.
struct TMainViewState {
  // Actions (RbShutdown .. rbKill) and triggers (ckspecial .. ckRepeat).
  TShutAction Action = csShutdown;
  TShutTime Trigger = stNone;  // the one trigger box checked; none while stNone
  bool ActionsEnabled = true;
  bool SleepAvailable = true;  // the system can sleep at all
  bool TriggersEnabled = true;
  bool WeeklyMonthlyVisible = true;  // ckweekly, ckmonthly

  // The parameter panels; a panel's controls take its state.
  bool SpecialPanelEnabled = false;  // pnlSpecial
  bool FromNowPanelEnabled = false;  // pnlFromnow
  bool DailyPanelEnabled = false;    // pnlDaily
  bool IdlePanelEnabled = false;     // pnlIdle
  bool PickersEnabled = true;        // pkdaily, pkspecialdata, pkspecialtime, both AM/PM lists

  TDateTime SpecialDate = 0;                     // pkspecialdata
  TDateTime SpecialTime = 0;                     // pkspecialtime
  TDateTime DailyTime = 0;                       // pkdaily
  std::string FromHour = "0", FromMinute = "0";  // edtfrmh, edtfrmm
  std::string IdleHour = "0", IdleMinute = "0";  // edtidleh, edtidlem

  // The 12-hour clock: both AM/PM lists hold these items (none on a 24-hour
  // locale) and are shown only with Clock12; the pickers then show 1 to 12.
  std::vector<std::string> AmPmItems;
  bool Clock12 = false;
  bool AmPmVisible = false;
  int SpecialAmPm = -1;  // cbbtime's chosen item
  int DailyAmPm = -1;    // cbbtime1's chosen item

  // The week-day or month-day list (cbbweekly).
  struct TDayItem {
    std::string Caption;
    bool Checked = false;
    bool operator==(const TDayItem&) const = default;
  };
  bool DayListVisible = false;
  std::vector<TDayItem> DayItems;
  std::string DayListText;  // the checked captions joined by ";"
  bool DayListEnabled = true;

  bool RedoChecked = false;  // ckRedo
  bool RedoEnabled = true;
  int Page = 0;                    // 0: idle and exclusion rules; 1: the applications to close
  bool ProcessListEnabled = true;  // cbbProcessList
  bool RulesChecked = false;       // ckRules
  bool RulesEnabled = true;
  bool ExclusionControlsEnabled = false;  // skip and postpone items, program list, postponement

  bool RemindChecked = true;  // ckremind
  bool RemindEnabled = true;  // ckremind, edtTime and its label
  std::string RemindMinutes = "5";

  bool PasswordChecked = false;  // ckPsw
  bool PasswordBoxEnabled = true;
  bool PasswordEditVisible = false;  // edtPsw
  std::string PasswordText;
  bool PasswordPlain = false;  // shown as typed, not masked with "*"

  std::string StartCaption;  // btnstart
  bool Started = false;      // a task runs: btnstart shows it can cancel it

  // lblShutinfo; unchanged while no trigger is chosen.
  std::vector<TSummaryRun> Summary;
};

// The main window as the controller sees it.
class IMainView {
 public:
  virtual ~IMainView() = default;
  // The state changed: copy it onto the controls and repaint.
  virtual void ViewChanged(const TMainViewState& State) = 0;
};
