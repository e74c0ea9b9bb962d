#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/task/HeadlessTaskControls.h"
#include "app/task/SchedulerPorts.h"
#include "platform/base/DateTime.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/EventLoop.h"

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

// The table as it is when a snapshot is asked for. Snapshots taken on a
// worker answer at once unless the gate is held: then each waits for Release.
struct FakeProcesses : IProcessTable {
  struct Gate {
    std::mutex lock;
    std::condition_variable changed;
    bool held = false;
    int taken = 0;  // worker snapshots started
  };
  TProcessTable table;
  bool fails = false;       // a snapshot cannot be taken: the job throws
  int onCallersThread = 0;  // snapshots the caller waited for
  int asked = 0;            // snapshots asked for, to be taken on a worker
  std::shared_ptr<Gate> gate = std::make_shared<Gate>();

  TProcessTable GetProcessTable() override {
    ++onCallersThread;
    return table;
  }
  std::function<TProcessTable()> SnapshotJob() override {
    ++asked;
    return [gate = gate, table = table, fails = fails] {
      std::unique_lock<std::mutex> hold(gate->lock);
      ++gate->taken;
      gate->changed.notify_all();
      gate->changed.wait(hold, [&] { return !gate->held; });
      if (fails) throw std::runtime_error("no process list");
      return table;
    };
  }
  void Hold() {
    const std::lock_guard<std::mutex> hold(gate->lock);
    gate->held = true;
  }
  void Release() {
    const std::lock_guard<std::mutex> hold(gate->lock);
    gate->held = false;
    gate->changed.notify_all();
  }
  int Taken() {
    const std::lock_guard<std::mutex> hold(gate->lock);
    return gate->taken;
  }
  // Runs the main loop, with a generous limit, until every worker has ended
  // and let go of its snapshot's work, and what they posted has run.
  bool AwaitWorkersGone() {
    for (int i = 0; i < 3000 && (gate.use_count() > 1 || EventLoop::Main().HasPosted()); ++i) {
      EventLoop::Main().ClearQuit();
      EventLoop::Main().ProcessEvents(10);
    }
    return gate.use_count() == 1 && !EventLoop::Main().HasPosted();
  }
  // Waits, with a generous limit, until Count worker snapshots have started.
  bool WaitTaken(int Count) {
    std::unique_lock<std::mutex> hold(gate->lock);
    return gate->changed.wait_for(hold, std::chrono::seconds(30), [&] { return gate->taken >= Count; });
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
