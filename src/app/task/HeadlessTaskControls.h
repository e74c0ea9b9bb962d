/*
 * Answers every query about the task controls from a public field, so a caller sets the inputs
 * directly. The two setters that enable controls store their argument, which can be read back
 * afterwards.
 */
#pragma once

#include "app/task/SchedulerPorts.h"
#include "app/task/TaskLength.h"
#include "platform/base/DateTime.h"

// The task controls as plain values, with no window behind them. Tests derive
// from it to record calls.
class THeadlessTaskControls : public ITaskControls {
 public:
  TDateTime SpecialDate() override { return specialDate; }
  TDateTime SpecialTime() override { return specialTime; }
  TTaskLength FromNowLength() override { return fromNow; }
  TDateTime DailyTime() override { return dailyTime; }
  TTaskLength IdleLength() override { return idle; }
  bool RemindChecked() override { return remind; }
  bool RedoChecked() override { return redo; }
  void SetTaskControlsEnabled(bool Enabled) override { controlsEnabled = Enabled; }
  // Does nothing, as there are no panels here to follow the checked trigger; a test that cares
  // about the call overrides it.
  void RunTriggerSwitch() override {}
  void SetPasswordBoxEnabled(bool Enabled) override { passwordBoxEnabled = Enabled; }
  void HidePasswordEdit() override {}

  TDateTime specialDate = 0;
  TDateTime specialTime = 0;
  TTaskLength fromNow{1, 30};
  TDateTime dailyTime = 0;
  TTaskLength idle{0, 15};
  bool remind = true;
  bool redo = false;
  bool controlsEnabled = true;
  bool passwordBoxEnabled = true;
};
