#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/task/HeadlessTaskControls.h"
#include "app/task/SchedulerPorts.h"
#include "platform/base/DateTime.h"
#include "platform/runtime/Clock.h"

// Stand-ins for the main window's controls and the system, recording what the
// scheduler asked of them.

// The headless controls, starting from a zero countdown and counting the calls
// that have no value to keep.
struct FakeControls : THeadlessTaskControls {
  FakeControls() { fromNow = {}; }
  int triggerSwitches = 0;
  int passwordEditHides = 0;
  // A build of any kind reads exactly one of the four values counted here.
  int builds = 0;

  void RunTriggerSwitch() override { ++triggerSwitches; }
  void HidePasswordEdit() override { ++passwordEditHides; }
  TDateTime SpecialDate() override {
    ++builds;
    return specialDate;
  }
  TTaskLength FromNowLength() override {
    ++builds;
    return fromNow;
  }
  TTaskLength IdleLength() override {
    ++builds;
    return idle;
  }
  TDateTime DailyTime() override {
    ++builds;
    return dailyTime;
  }
};

struct FakeSummary : ITaskSummary {
  int refreshes = 0;
  void RefreshTaskSummary() override { ++refreshes; }
};

// Answers OK at once unless a handler is set; the handler may advance the test
// clock, as the timer keeps firing inside the real window's modal loop.
struct FakeWarning : IWarningWindow {
  struct TShown {
    TWarningSetup setup;
    TDateTime when;
  };
  std::vector<TShown> shown;
  std::function<TWarningAnswer(const TWarningSetup&)> handler;
  int dismissals = 0;
  bool open = false;

  TWarningAnswer ShowModal(const TWarningSetup& Setup) override {
    shown.push_back({Setup, Now()});
    open = true;
    const TWarningAnswer answer = handler ? handler(Setup) : TWarningAnswer{};
    open = false;
    return answer;
  }
  void Dismiss() override {
    if (open) ++dismissals;
    open = false;
  }
};

struct FakeProcesses : IProcessTable {
  TProcessTable table;
  TProcessTable GetProcessTable() override { return table; }
  std::function<TProcessTable()> SnapshotJob() override {
    return [t = table] { return t; };
  }
};

struct FakeIdle : IIdleInput {
  uint32_t lastInput = 0;
  // Marks user input now.
  void Input() { lastInput = GetTickCount(); }
  uint32_t GetLastInputTick() override { return lastInput; }
};

struct FakePower : IPowerActions {
  struct TCall {
    TShutAction action;
    TDateTime when;   // wall time
    double unixWhen;  // the moment, which tells the two passes of a repeated hour apart
  };
  std::vector<TCall> calls;
  TActionOutcome outcome = TActionOutcome::Performed;
  // Runs inside the action, e.g. to let time pass as a real action's wait does.
  std::function<void()> during;
  TActionOutcome PerformAction(TShutAction Action, const TShutDownTask&) override {
    calls.push_back({Action, Now(), Clock::Current().UnixNow()});
    if (during) during();
    return outcome;
  }
};

struct FakeLogonStart : ILogonStart {
  int registers = 0, unregisters = 0;
  bool Register() override {
    ++registers;
    return true;
  }
  bool Unregister() override {
    ++unregisters;
    return true;
  }
};
