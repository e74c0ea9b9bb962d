#pragma once

#include <string>

#include "app/Config.h"
#include "app/LogLine.h"
#include "app/SchedulerPorts.h"
#include "platform/base/DateTime.h"

// Stand-ins for the main window's pieces while the program runs without
// windows: the task controls keep their values in memory, and what a window
// would show goes to the log.

// The task controls as values, restored from the settings the way the main
// window restores its pickers and up-downs. Tests derive from it to record calls.
class THeadlessTaskControls : public ITaskControls {
 public:
  // Special date: the saved moment's date when it lies after today, else
  // today; daily time unless never set (-1); the from-now and idle lengths as
  // hour and minute boxes; the reminder and "Repeat this task" boxes.
  void RestoreFromConfig(const TConfig& Config);

  TDateTime SpecialDate() override { return specialDate; }
  TDateTime SpecialTime() override { return specialTime; }
  std::string FromNowHourText() override { return fromHour; }
  std::string FromNowMinuteText() override { return fromMinute; }
  TDateTime DailyTime() override { return dailyTime; }
  std::string IdleHourText() override { return idleHour; }
  std::string IdleMinuteText() override { return idleMinute; }
  bool RemindChecked() override { return remind; }
  bool RedoChecked() override { return redo; }
  void SetTaskControlsEnabled(bool Enabled) override { controlsEnabled = Enabled; }
  void RunTriggerSwitch() override {}
  void SetPasswordBoxEnabled(bool Enabled) override { passwordBoxEnabled = Enabled; }
  void HidePasswordEdit() override {}

  TDateTime specialDate = 0;
  TDateTime specialTime = 0;
  std::string fromHour = "1", fromMinute = "30";
  TDateTime dailyTime = 0;
  std::string idleHour = "0", idleMinute = "15";
  bool remind = true;
  bool redo = false;
  bool controlsEnabled = true;
  bool passwordBoxEnabled = true;
};

// The summary is only drawn by the window; nothing to do without one.
class THeadlessSummary final : public ITaskSummary {
 public:
  void RefreshTaskSummary() override {}
};

// Without a window nobody can answer the warning: it is logged and answered
// "I know", so the action still happens at its moment.
class THeadlessWarning final : public IWarningWindow {
 public:
  explicit THeadlessWarning(TLogLine Log) : log_(std::move(Log)) {}
  TWarningAnswer ShowModal(const TWarningSetup& Setup) override;

 private:
  TLogLine log_;
};

// Message boxes go to the log; a question is answered No, the answer that
// changes nothing.
class THeadlessMessageBox final : public IMessageBox {
 public:
  explicit THeadlessMessageBox(TLogLine Log) : log_(std::move(Log)) {}
  int MsgDlg(const std::string& Title, const std::string& Msg, TMsgDlgType DlgType,
             TMsgDlgButtons Buttons) override;

 private:
  TLogLine log_;
};
