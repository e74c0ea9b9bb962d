#pragma once

#include <cstdint>
#include <string>

#include "app/Config.h"
#include "app/DayPickList.h"
#include "app/LangTexts.h"
#include "app/SchedulerPorts.h"
#include "app/ShutDownTask.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/Timer.h"

// The outside pieces the scheduler talks to. All are required but Lang
// (the program's language files when absent).
struct TSchedulerPorts {
  ITaskControls* Controls = nullptr;
  ITaskSummary* Summary = nullptr;
  IWarningWindow* Warning = nullptr;
  IProcessTable* Processes = nullptr;
  IIdleInput* Idle = nullptr;
  IPowerActions* Power = nullptr;
  ILogonStart* LogonStart = nullptr;
  ILangTexts* Lang = nullptr;
};

enum class TSchedulerState {
  Idle,              // no task runs
  Armed,             // the evaluation timer runs
  WaitingForUnlock,  // a repeating task acted and counts again at the next unlock
};

// The main window's scheduling logic without the window: it holds the one
// task, arms it, evaluates it once a second, warns, performs the action through
// the power port and re-arms recurring tasks. The window owns one and forwards
// its messages (WM_REBUILD_TASK, power, session, time change) to it; the wall
// clock change is picked up from the main loop directly.
class TSlumbraScheduler : public TMessageTarget {
 public:
  TSlumbraScheduler(TConfig& Config, const TSchedulerPorts& Ports);
  ~TSlumbraScheduler() override;

  TConfig& Config;
  TShutDownTask TaskInfo;
  std::string FLastError;  // why the last build was refused
  // Idle time is never counted from before this moment (GetTickCount64 ms).
  uint64_t FIdleAnchorTick = 0;
  // The model of the week-day / month-day pick list.
  TDayPickList cbbweekly;

  // Builds TaskInfo from the controls; false (FLastError set) when refused.
  bool BuildTask();
  // Builds and arms the task; false, with nothing changed, when refused.
  bool ArmTask();
  // The once-a-second evaluation.
  void tmr1Timer();
  // Shows the warning with Seconds left and applies the answer. True when the
  // run it warned about is still due as it was (the user let it happen).
  bool ShowWarning(int Seconds);
  // Skips the current run (All = false) or ends the task (All = true).
  void CancelTask(bool All);
  // Applies the exclusion rules, then performs the action and re-arms.
  void PerformAction();
  // Moves the run later while an excluding program runs.
  void PostponeByRule(int Minutes);
  // A fresh process table holds one of the task's excluding programs.
  bool ExcludedProcessRunning();

  void WndProc(TMessage& Message) override;

  TSchedulerState State() const;

 private:
  void AfterAction();
  void EndTask(bool All);
  void RefreshSummary();
  bool WarningAllowedByRules();
  uint64_t IdleMilliseconds();
  // The first scheduled moment after the current run, never before now.
  TDateTime NextRunAfterThisOne() const;
  void StartTimer();
  void StopTimer();

  TSchedulerPorts ports_;
  TTimer tmr1_;
  int wallClockListener_ = 0;
  // Counts the ends of runs (performed, skipped, rescheduled, task ended), so
  // an answer or a tick that outlived its run is not applied to the next one.
  uint64_t runSerial_ = 0;
  bool warningOpen_ = false;
  bool performing_ = false;
  // The run's moment as scheduled, before any delay or postponement.
  TDateTime scheduledAt_ = 0;
};
