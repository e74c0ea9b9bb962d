#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/mainwindow/MainControllerPorts.h"
#include "app/mainwindow/MainView.h"
#include "app/task/Config.h"
#include "app/task/SchedulerPorts.h"
#include "app/task/SlumbraScheduler.h"

// The hour and minute boxes of From now and On idle.
enum class TLengthBox { FromHour, FromMinute, IdleHour, IdleMinute };

// The main window's task logic without the window: the task controls' state,
// Start and Cancel with their refusals, the trigger switch, the action items,
// the enabling while a task runs, the pickers restored from the settings and
// the task summary. It owns the scheduler and serves as its task controls and
// summary; the window only binds its controls to it (TMainViewState out, the
// handlers below in). Everything runs on the main thread.
class TMainController final : public ITaskControls, public ITaskSummary {
 public:
  TMainController(TConfig& Config, const TMainControllerPorts& Ports);
  ~TMainController() override;
  TMainController(const TMainController&) = delete;
  TMainController& operator=(const TMainController&) = delete;

  const TMainViewState& View() const { return view_; }
  // The time locale the pickers and the summary share.
  const DateTimeLocale& Locale() const { return ports_.Locale; }
  // The window that shows the state from now on (none: nobody is told).
  void SetView(IMainView* View) { ports_.View = View; }
  TSlumbraScheduler& Scheduler() { return *scheduler_; }
  TShutDownTask& TaskInfo() { return scheduler_->TaskInfo(); }

  // btnstart: Cancel while a task runs, else Start.
  void btnstartClick();
  // The trigger boxes' click: Sender becomes the trigger; stNone only lays the
  // panels out for the trigger already chosen.
  void ckspecialClick(TShutTime Sender = stNone);
  // An action item became checked.
  void RbShutdownClick(TShutAction Sender);
  // The warning controls follow the On idle box (the idle trigger never warns).
  void UpdateControls();
  void SetTaskControlsEnabled(bool Enabled) override;
  // Restores the pickers and up-downs from the settings, with the locale's
  // 12-hour clock when it has one.
  void InitPickers();
  void RefreshTaskSummary() override;
  // The language changed: the Start button's caption and the summary again.
  void RefreshTexts();
  // The controls from the settings just read, in the window's creation order:
  // password and reminder boxes, pickers, "Repeat this task", the action item
  // (Shut down for an unknown one), the trigger (Special Time for an unknown
  // one) and the summary.
  void RestoreFromSettings();

  // The user's changes.
  void SpecialDateChanged(TDateTime Date);
  void SpecialTimeChanged(TDateTime Time);
  void DailyTimeChanged(TDateTime Time);
  void SpecialAmPmChanged(int Index);
  void DailyAmPmChanged(int Index);
  void LengthBoxChanged(TLengthBox Box, const std::string& Text);
  // A box left empty reads "0" again: the hour boxes and the From now minute
  // box when they lose the focus, the idle minute box when it gets it.
  void LengthBoxFocusChanged(TLengthBox Box, bool Focused);
  // A click on a day's text toggles it.
  void DayListItemClick(int Index);
  // A day's check square (or the key that toggles it) set it so.
  void DayListItemChecked(int Index, bool Checked);
  void RemindChanged(bool Checked);
  void RemindMinutesChanged(const std::string& Text);
  void PasswordBoxChanged(bool Checked);
  void PasswordEditChanged(const std::string& Text);
  void PasswordShowHideClick();
  void RedoChanged(bool Checked);
  void RulesChanged(bool Checked);
  // The exclusion rules' radio pair: 0 skip this run, 1 postpone it.
  void SkipActChanged(int Act);
  // The postponement up-down; a text that is no number changes nothing.
  void SkipTimeChanged(const std::string& Text);
  // The image paths checked in a program pick list: the applications to close
  // (Close) or the programs that exclude the run.
  void ProcessListChanged(bool Close, const std::vector<std::string>& Paths);

  // ITaskControls: what the builder and the scheduler read and change; the
  // boxes' texts reach them as the lengths they give.
  TDateTime SpecialDate() override { return view_.SpecialDate; }
  TDateTime SpecialTime() override { return view_.SpecialTime; }
  TTaskLength FromNowLength() override { return ReadTaskLength(view_.FromHour, view_.FromMinute); }
  TDateTime DailyTime() override { return view_.DailyTime; }
  TTaskLength IdleLength() override { return ReadTaskLength(view_.IdleHour, view_.IdleMinute); }
  bool RemindChecked() override { return view_.RemindChecked; }
  bool RedoChecked() override { return view_.RedoChecked; }
  void RunTriggerSwitch() override { ckspecialClick(); }
  void SetPasswordBoxEnabled(bool Enabled) override;
  void HidePasswordEdit() override;

 private:
  std::string Lang(const std::string& Section, const std::string& Key, const std::string& Default);
  void ShowRefusal(TStartCheck Check);
  // The Start button's caption: "Cancel Task" while a task runs.
  std::string StartCaption(bool Cancel);
  void CancelFromButton();
  void TaskEnded();
  void PostRebuild();
  void SyncDayList();
  // The AM/PM list follows its picker: 0 before noon, else 1.
  int AmPmFor(TDateTime Time) const;
  // Moves Time by 12 hours when the chosen half (0 AM, 1 PM) disagrees with it.
  static TDateTime ToHalf(TDateTime Time, int Index);
  std::string TimeText(TDateTime Time) const;
  std::string DateText(TDateTime Date) const;
  std::vector<TSummaryRun> SummaryRuns();
  void Notify();

  TConfig& config_;
  TMainControllerPorts ports_;
  TMainViewState view_;
  std::unique_ptr<TSlumbraScheduler> scheduler_;
};
