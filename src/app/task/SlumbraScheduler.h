#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/task/Config.h"
#include "app/task/DayPickList.h"
#include "app/task/ProcessTableFetch.h"
#include "app/task/SchedulerPorts.h"
#include "app/task/ShutDownTask.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/Timer.h"
#include "platform/ui/SystemMessages.h"

// Why Start (or the re-arm at logon) refuses a task, in the order the checks run.
enum class TStartCheck {
  Ok,
  BuildRefused,      // the builder's own refusal
  NoPassword,        // password protection on without a password
  IntervalTooShort,  // shut down, restart or log off repeating more often than every 5 minutes
  NoApplications,    // close applications without an application
  NoSkipPrograms,    // exclusion rules on without a program
};

// The checks Start makes on a task the builder has accepted, in their order:
// Ok, or the refusal with its text (from Lang) in Error.
TStartCheck CheckBuiltTask(const TShutDownTask& Task, const TConfig& Config, ILangTexts& Lang,
                           std::string& Error);

// A timed run found due later than this is not performed but skipped: the
// computer was asleep, the program stopped or the clock was moved past it.
constexpr int MissedRunMarginSeconds = 60;

enum class TSchedulerState {
  Idle,              // no task runs
  Armed,             // the evaluation timer runs
  WaitingForUnlock,  // a repeating task acted and counts again at the next unlock
};

// The main window's scheduling logic without the window: it holds the one
// task, arms it, evaluates it once a second, warns, performs the action through
// the power port and re-arms recurring tasks. The window owns one and forwards
// its messages (WM_REBUILD_TASK, power, session, time change) to it; the wall
// clock's changes come through its own SystemMessages.
class TSlumbraScheduler : public MessageTarget {
 public:
  TSlumbraScheduler(TConfig& Config, const TSchedulerPorts& Ports);
  ~TSlumbraScheduler() override;

  // The one task; the program restores its kind and action before arming it.
  TShutDownTask& TaskInfo() { return taskInfo_; }
  const TShutDownTask& TaskInfo() const { return taskInfo_; }
  // Why the last build or start check was refused.
  const std::string& LastError() const { return FLastError; }
  // Idle time is never counted from before this moment (GetTickCount64 ms).
  uint64_t IdleAnchorTick() const { return FIdleAnchorTick; }
  // The model of the week-day / month-day pick list.
  TDayPickList& DayList() { return cbbweekly; }

  // Builds TaskInfo from the controls; false (FLastError set) when refused.
  bool BuildTask();
  // Builds the task and runs the checks Start makes before arming it. Anything
  // but Ok leaves FLastError saying why.
  TStartCheck CheckStart();
  // Arms the task CheckStart accepted. It builds the task (false, with nothing
  // changed, when refused) only when no check came first, something rebuilt
  // it since, or its moment passed meanwhile (a dialog stayed open).
  bool ArmTask();
  // The once-a-second evaluation.
  void tmr1Timer();
  // Shows the warning with Seconds left and applies the answer. True when the
  // run it warned about is still due as it was (the user let it happen).
  bool ShowWarning(int Seconds);
  // Skips the current run (All = false) or ends the task (All = true).
  void CancelTask(bool All);
  // Applies the exclusion rules, then performs the action and re-arms. While
  // the rules wait for their process snapshot it does nothing: the snapshot's
  // arrival evaluates the task again and acts then.
  void PerformAction();
  // Moves the run later while an excluding program runs.
  void PostponeByRule(int Minutes);
  // Table holds one of the task's excluding programs.
  bool ExcludedProcessRunning(const TProcessTable& Table) const;
  // The exclusion rules wait for a process snapshot, taken on a worker.
  bool ExclusionCheckPending() const { return exclusionFetch_.Pending(); }

  void WndProc(TMessage& Message) override;

  TSchedulerState State() const;

 private:
  void AfterAction();
  // The current run is over (performed, skipped, rescheduled or ended).
  void NextRun();
  void EndTask(bool All);
  void TimedTick();
  void CountdownTick();
  // Skips a timed run that came too late; a one-time task ends.
  void MissRun(int64_t lateSeconds);
  void TimeChanged();
  // The countdown of From now and Execute at set intervals, kept against the
  // monotonic clock so late ticks do not stretch it.
  void SetCountdown(int64_t Seconds);
  void ExtendCountdown(int64_t Seconds);
  int64_t CountdownLeft() const;
  void Log(const std::string& Line);
  void RefreshSummary();
  // What the exclusion rules say about the warning or the action now.
  enum class RuleVerdict {
    Clear,     // no excluding program runs, or the rules are off
    Excluded,  // an excluding program runs
    Waiting,   // the snapshot to decide on is still being taken
  };
  // ForAction: the action is due, so the snapshot must have been asked for
  // since then (one asked for the warning alone was taken too early).
  RuleVerdict ExclusionVerdict(bool ForAction);
  // The verdict on the action due now; closing applications ignores the rules.
  RuleVerdict ActionVerdict();
  void SnapshotArrived(uint64_t Run, bool ForAction, TProcessTable Table);
  // Opens the warning unless an excluding program runs. False when the tick
  // stops here: the rules wait for their snapshot, or the warning's answer
  // changed the run.
  bool WarnUnlessExcluded(int Seconds, bool ActionDue);
  // The evaluation runs on a snapshot that was asked for the due action.
  bool AnsweredForAction() const { return snapshot_ && snapshot_->forAction; }
  uint64_t IdleMilliseconds();
  // The first scheduled moment after the current run, never before now.
  TDateTime NextRunAfterThisOne() const;
  // A daily, weekly or monthly task leaves the current run behind: it counts
  // as the last run, and the next one is scheduled.
  void MoveToNextRun();
  void StartTimer();
  void StopTimer();

  TConfig& config_;
  TShutDownTask taskInfo_;
  std::string FLastError;
  uint64_t FIdleAnchorTick = 0;
  TDayPickList cbbweekly;
  TSchedulerPorts ports_;
  TTimer tmr1_;
  // Changes of the wall clock and of its offset from UTC reach WndProc as
  // the system's WM_TIMECHANGE.
  SystemMessages systemMessages_{Handle()};
  // Counts the ends of runs (performed, skipped, rescheduled, task ended), so
  // an answer or a tick that outlived its run is not applied to the next one.
  uint64_t runSerial_ = 0;
  bool warningOpen_ = false;
  bool performing_ = false;
  // The run's moment as scheduled, before any delay or postponement.
  TDateTime scheduledAt_ = 0;
  // The latest timed run performed, skipped or missed (wall time); a rebuild
  // never finds it again.
  TDateTime lastRunAt_ = 0;
  // Armed by this scheduler, so a rebuild may pick up a run just missed.
  bool running_ = false;
  // The task as built is the one CheckStart accepted for a fresh start.
  bool checked_ = false;
  uint64_t countdownDeadlineMs_ = 0;  // GetTickCount64() when the countdown reaches 0
  // A snapshot for the exclusion rules, held only while the evaluation its
  // arrival runs decides on it, so no decision rests on an older one.
  struct ArrivedSnapshot {
    bool forAction = false;
    TProcessTable table;
  };
  std::optional<ArrivedSnapshot> snapshot_;
  bool askedForAction_ = false;  // the snapshot in flight was asked for the due action
  // Last, so it goes first: no snapshot arrives at a scheduler being destroyed.
  ProcessTableFetch exclusionFetch_;
};
