#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/AwaitSnapshot.h"
#include "app/SchedulerFakes.h"
#include "app/TaskMoments.h"
#include "app/task/SlumbraScheduler.h"
#include "platform/base/Rounding.h"
#include "platform/runtime/TestClock.h"
#include "platform/ui/Messages.h"

// The scheduler with its fakes on a test clock, shared by the scheduler's tests.

inline const TDateTime kThursday7am = At(2026, 4, 30, 7, 0);  // 30 April 2026 is a Thursday

// The scheduler with its fakes on a test clock.
struct Harness {
  explicit Harness(TDateTime start = kThursday7am, uint64_t monotonicStart = 1'000'000)
      : clock(start, monotonicStart) {
    Init();
  }
  // A clock that follows the process's zone (TZ), from a Unix moment.
  explicit Harness(TestClock::UnixMoment start) : clock(start) { Init(); }
  void Init() {
    controls.dailyTime = 8 * OneHour;
    scheduler = std::make_unique<TSlumbraScheduler>(
        config, TSchedulerPorts{&controls, &summary, &warning, &processes, &idle, &power, &logon, nullptr,
                                [this](const std::string& line) { log.push_back(line); }});
  }
  bool Logged(const std::string& part) const {
    for (const std::string& line : log)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  bool Arm(TShutTime kind, TShutAction action = csShutdown) {
    task().IsAt = kind;
    task().Action = action;
    return scheduler->ArmTask();
  }
  // Lets n seconds pass, a tick at a time; a process snapshot the exclusion
  // rules ask for arrives within its tick, as on a machine with time to spare.
  void Seconds(int64_t n) {
    for (int64_t i = 0; i < n; ++i) Advance(1000);
  }
  void Advance(uint64_t ms) {
    clock.Advance(ms);
    if (!processes.gate->held) AwaitSnapshot(*scheduler);
  }
  // Lets n seconds pass; true when one action came, on the last of them.
  bool ActsAfter(int64_t n) {
    const size_t before = power.calls.size();
    Seconds(n - 1);
    if (power.calls.size() != before) return false;
    Seconds(1);
    return power.calls.size() == before + 1;
  }
  // Sets the controls of a calendar kind to run at 08:00 today, the 30th (the
  // daily time is 08:00 already).
  void RunAtEightToday(TShutTime kind) {
    controls.specialDate = At(2026, 4, 30, 0, 0);
    controls.specialTime = 8 * OneHour;
    if (kind == stWeekly) scheduler->DayList().FillWeekDayList(Day(5));
    if (kind == stMonthly) scheduler->DayList().FillMonthDayList(Day(30));
  }
  // Runs the clock up to a wall-clock moment.
  void RunUntil(TDateTime moment) {
    for (int64_t ms = Round((moment - Now()) * MSecsPerDay); ms > 0; ms -= 1000)
      Advance(static_cast<uint64_t>(std::min<int64_t>(ms, 1000)));
  }
  void Resume() { SendMessage(scheduler->Handle(), WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0); }
  void Unlock() { SendMessage(scheduler->Handle(), WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK, 0); }
  // The notices that rebuild the task; a time change sets the clock Shift away.
  enum TNotice { Rebuild, Resumed, Unlocked, TimeChange };
  void Notify(TNotice notice, TDateTime Shift = 0) {
    switch (notice) {
      case Rebuild:
        SendMessage(scheduler->Handle(), WM_REBUILD_TASK, 0, 0);
        break;
      case Resumed:
        Resume();
        break;
      case Unlocked:
        Unlock();
        break;
      case TimeChange:
        clock.SetWallTime(Now() + Shift);
        break;
    }
  }
  TShutDownTask& task() { return scheduler->TaskInfo(); }
  TSchedulerState state() const { return scheduler->State(); }

  TestClock clock;
  TConfig config;
  FakeControls controls;
  FakeSummary summary;
  FakeWarning warning;
  FakeProcesses processes;
  FakeIdle idle;
  FakePower power;
  FakeLogonStart logon;
  std::vector<std::string> log;
  std::unique_ptr<TSlumbraScheduler> scheduler;
};

inline TWarningAnswer Answer(int result, bool cancelDaily = false, int laterTime = 0) {
  TWarningAnswer answer;
  answer.ModalResult = result;
  answer.CancelDaily = cancelDaily;
  answer.laterTime = laterTime;
  return answer;
}
