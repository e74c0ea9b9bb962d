#include "app/task/SlumbraScheduler.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "app/task/LangFiles.h"
#include "app/task/TaskBuilder.h"
#include "platform/base/Rounding.h"
#include "platform/runtime/Clock.h"
#include "platform/ui/Messages.h"

namespace {

// Seconds left as the warning window shows them: a countdown of 0 has
// already passed 0 on its first tick.
int SecondsLeft(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, 0, INT_MAX));
}

// Whole seconds still to wait, counting a started second as whole.
int64_t WholeSecondsLeft(double seconds) {
  return SaturatedInt64(std::ceil(seconds));
}

std::string MomentText(TDateTime moment) {
  int y, mo, d, h, mi, s, ms;
  DecodeDateTime(moment, y, mo, d, h, mi, s, ms);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, s);
  return text;
}

bool RepeatsOften(const TShutDownTask& task, const TConfig& config) {
  return task.IsAt == stRepeat || (task.IsAt == stOnidle && config.bRedo);
}

}  // namespace

TSlumbraScheduler::TSlumbraScheduler(TConfig& Config, const TSchedulerPorts& Ports)
    : config_(Config), ports_(Ports) {
  if (!ports_.Controls || !ports_.Summary || !ports_.Warning || !ports_.Processes || !ports_.Idle ||
      !ports_.Power || !ports_.LogonStart)
    throw std::invalid_argument("TSlumbraScheduler: a port is missing");
  if (!ports_.Lang) ports_.Lang = &AppLangFiles();
  tmr1_.SetEnabled(false);
  tmr1_.SetInterval(1000);
  // On the wall clock's seconds: a run due at a whole second goes at it, and
  // the window's clock, in step with this check, shows every second.
  tmr1_.SetOnTheSecond(true);
  tmr1_.OnTimer = [this] { tmr1Timer(); };
  cbbweekly.OnChange = [this] { PostMessage(Handle(), WM_REBUILD_TASK, 0, 0); };
  systemMessages_.FollowWallClock();
  systemMessages_.TakeZoneOffset();
}

TSlumbraScheduler::~TSlumbraScheduler() {
  tmr1_.SetEnabled(false);
}

bool TSlumbraScheduler::BuildTask() {
  checked_ = false;
  const TDateTime before = taskInfo_.at;
  const bool built = ::BuildTask(taskInfo_, *ports_.Controls, cbbweekly, *ports_.Lang, FLastError);
  const bool calendar =
      taskInfo_.IsAt == stDaily || taskInfo_.IsAt == stWeekly || taskInfo_.IsAt == stMonthly;
  if (built && calendar && running_) {
    // Rebuilt while the task runs (resume, unlock, a time change): a run that
    // fell due moments ago still comes, late; one already performed or
    // skipped never comes again, whichever way the clock moved. Counted by
    // the moment, not the wall time, so a run inside a daylight-saving gap
    // that the wall clock jumped over is still to come.
    const Clock& clock = Clock::Current();
    TDateTime from = clock.UnixToLocal(clock.UnixNow() - MissedRunMarginSeconds);
    if (lastRunAt_ > 0) from = std::max(from, lastRunAt_ + OneSecond);
    taskInfo_.at = NextDailyWeeklyMonthlyRun(taskInfo_, from);
  }
  if (built && calendar) scheduledAt_ = taskInfo_.at;
  // A timed task whose moment moved is on a new run.
  if (IsTimedKind(taskInfo_.IsAt) && taskInfo_.at != before) NextRun();
  return built;
}

TStartCheck CheckBuiltTask(const TShutDownTask& Task, const TConfig& Config, ILangTexts& Lang,
                           std::string& Error) {
  if (Config.enabPsw && Config.Psw.empty()) {
    Error = Lang.ReadLangText("Slumbra", "PswNotSet",
                              "You have not set a password yet, so the task cannot start.");
    return TStartCheck::NoPassword;
  }
  const TShutAction action = Task.Action;
  const bool endsSession = action == csShutdown || action == csReboot || action == csLoginoff;
  // Five minutes itself is long enough: the user can only enter whole minutes.
  if (endsSession && Task.IntervalTime < 300 && RepeatsOften(Task, Config)) {
    Error = Lang.ReadLangText("Slumbra", "intervaltime", "The interval must be at least 5 minutes.");
    return TStartCheck::IntervalTooShort;
  }
  if (action == csKill && (!Task.closeProcess || Task.closeProcess->empty())) {
    Error = Lang.ReadLangText("Slumbra", "SelectProcess", "Please select a process.");
    return TStartCheck::NoApplications;
  }
  if (action != csKill && Task.enableSkip && (!Task.skipProcess || Task.skipProcess->empty())) {
    Error = Lang.ReadLangText("Slumbra", "noskipproc", "Please select the programs to skip");
    return TStartCheck::NoSkipPrograms;
  }
  return TStartCheck::Ok;
}

TStartCheck TSlumbraScheduler::CheckStart() {
  if (!BuildTask()) return TStartCheck::BuildRefused;
  const TStartCheck check = CheckBuiltTask(taskInfo_, config_, *ports_.Lang, FLastError);
  // A build while the task runs counts from its last run, not from now.
  checked_ = check == TStartCheck::Ok && !running_;
  return check;
}

bool TSlumbraScheduler::ArmTask() {
  // A timed moment reached since the check would be missed or run at once;
  // building again refuses it or finds the next one, as Start would.
  const bool passed = IsTimedKind(taskInfo_.IsAt) && Now() >= taskInfo_.at;
  const bool asChecked = checked_ && !passed;
  checked_ = false;
  running_ = false;  // a fresh start: the first run is the builder's
  if (!asChecked && !BuildTask()) return false;
  running_ = true;
  lastRunAt_ = 0;
  SetCountdown(taskInfo_.IntervalTime);
  taskInfo_.HintMe = ports_.Controls->RemindChecked();
  config_.started = true;
  NextRun();
  StartTimer();
  RefreshSummary();
  ports_.Controls->SetPasswordBoxEnabled(false);
  ports_.Controls->HidePasswordEdit();
  return true;
}

void TSlumbraScheduler::StartTimer() {
  systemMessages_.TakeZoneOffset();
  tmr1_.SetEnabled(true);
}

void TSlumbraScheduler::SetCountdown(int64_t Seconds) {
  taskInfo_.AfterTime = Seconds;
  const int64_t ms = Seconds > INT64_MAX / 1000 ? INT64_MAX / 1000 : Seconds * 1000;
  countdownDeadlineMs_ = GetTickCount64() + static_cast<uint64_t>(std::max<int64_t>(ms, 0));
}

void TSlumbraScheduler::ExtendCountdown(int64_t Seconds) {
  taskInfo_.AfterTime += Seconds;
  countdownDeadlineMs_ += static_cast<uint64_t>(Seconds * 1000);  // wraps back for a negative one
}

int64_t TSlumbraScheduler::CountdownLeft() const {
  const int64_t leftMs = static_cast<int64_t>(countdownDeadlineMs_ - GetTickCount64());
  return WholeSecondsLeft(static_cast<double>(leftMs) / 1000.0);
}

void TSlumbraScheduler::Log(const std::string& Line) {
  if (ports_.Log) ports_.Log(Line);
}

void TSlumbraScheduler::StopTimer() {
  tmr1_.SetEnabled(false);
}

void TSlumbraScheduler::RefreshSummary() {
  ports_.Summary->RefreshTaskSummary();
}

bool TSlumbraScheduler::ExcludedProcessRunning(const TProcessTable& Table) const {
  if (!taskInfo_.skipProcess) return false;
  for (const std::string& path : *taskInfo_.skipProcess)
    if (Table.count(path) != 0) return true;
  return false;
}

TSlumbraScheduler::RuleVerdict TSlumbraScheduler::ExclusionVerdict(bool ForAction) {
  // With no program to look for there is nothing to wait for.
  if (!taskInfo_.enableSkip || !taskInfo_.skipProcess || taskInfo_.skipProcess->empty())
    return RuleVerdict::Clear;
  if (snapshot_ && (snapshot_->forAction || !ForAction))
    return ExcludedProcessRunning(snapshot_->table) ? RuleVerdict::Excluded : RuleVerdict::Clear;
  // A snapshot of thousands of processes takes tens of milliseconds: it is
  // taken on a worker, and its arrival evaluates the task again. One asked
  // for the warning alone is replaced when the action falls due meanwhile.
  if (!exclusionFetch_.Pending() || (ForAction && !askedForAction_)) {
    askedForAction_ = ForAction;
    const uint64_t run = runSerial_;
    exclusionFetch_.Fetch(ports_.Processes->SnapshotJob(), [this, run, ForAction](TProcessTable Table) {
      SnapshotArrived(run, ForAction, std::move(Table));
    });
  }
  return RuleVerdict::Waiting;
}

TSlumbraScheduler::RuleVerdict TSlumbraScheduler::ActionVerdict() {
  return taskInfo_.Action == csKill ? RuleVerdict::Clear : ExclusionVerdict(true);
}

void TSlumbraScheduler::SnapshotArrived(uint64_t Run, bool ForAction, TProcessTable Table) {
  if (Run != runSerial_) return;  // asked for a run that is over
  snapshot_ = ArrivedSnapshot{ForAction, std::move(Table)};
  struct Forget {
    std::optional<ArrivedSnapshot>& snapshot;
    ~Forget() { snapshot.reset(); }
  } forget{snapshot_};
  tmr1Timer();
}

bool TSlumbraScheduler::WarnUnlessExcluded(int Seconds, bool ActionDue) {
  switch (ExclusionVerdict(ActionDue)) {
    case RuleVerdict::Waiting:
      return false;
    case RuleVerdict::Excluded:
      return true;
    case RuleVerdict::Clear:
      break;
  }
  taskInfo_.HintMe = false;
  return ShowWarning(Seconds);
}

uint64_t TSlumbraScheduler::IdleMilliseconds() {
  // Tick differences in 32-bit modular arithmetic stay right across the 49.7-day
  // wrap of GetTickCount; an input tick just ahead of ours counts as no idle time.
  const int32_t sinceInput = static_cast<int32_t>(GetTickCount() - ports_.Idle->GetLastInputTick());
  const uint64_t inputMs = sinceInput < 0 ? 0 : static_cast<uint64_t>(sinceInput);
  const uint64_t now = GetTickCount64();
  const uint64_t anchorMs = now >= FIdleAnchorTick ? now - FIdleAnchorTick : 0;
  return std::min(inputMs, anchorMs);
}

void TSlumbraScheduler::tmr1Timer() {
  // An action in progress may wait in a loop of its own; its ticks must not act again.
  if (performing_) return;
  systemMessages_.NoticeZoneOffset();  // a change comes back as WM_TIMECHANGE
  if (!tmr1_.Enabled()) return;        // the rebuild ended the task
  // The due action waits for its snapshot; the arrival evaluates again.
  if (exclusionFetch_.Pending() && askedForAction_) return;
  switch (taskInfo_.IsAt) {
    case stFromnow:
    case stRepeat:
      CountdownTick();
      return;
    case stOnidle:
      // A snapshot asked for the action answers a run that was due.
      if (!AnsweredForAction() && static_cast<int64_t>(IdleMilliseconds() / 1000) < taskInfo_.AfterTime)
        return;
      PerformAction();
      return;
    case stSpacial:
    case stDaily:
    case stWeekly:
    case stMonthly:
      TimedTick();
      return;
    default:
      return;
  }
}

void TSlumbraScheduler::CountdownTick() {
  // The summary counts whole minutes: it is laid out again when one has
  // passed, not every second (and not for a window out of sight in between).
  const int64_t before = taskInfo_.AfterTime;
  taskInfo_.AfterTime = CountdownLeft();
  if (taskInfo_.AfterTime / 60 != before / 60) RefreshSummary();
  const int64_t warnSeconds = static_cast<int64_t>(config_.RemberTime) * 60;
  // A second warning waits until the open one has closed.
  if (taskInfo_.HintMe && !warningOpen_ && warnSeconds >= taskInfo_.AfterTime &&
      !WarnUnlessExcluded(SecondsLeft(taskInfo_.AfterTime), taskInfo_.AfterTime <= 0))
    return;
  if (taskInfo_.AfterTime > 0) return;
  PerformAction();
}

void TSlumbraScheduler::TimedTick() {
  // How late the run is, by the moment and by the wall clock, taking the
  // smaller: a wall time inside a daylight-saving gap is due when its moment
  // comes (the clock jumped past the wall time), and one that occurs twice
  // when the wall clock reaches it (a task armed in the repeated hour).
  // Both counted in whole milliseconds, so a tick on the moment is on it.
  const Clock& clock = Clock::Current();
  const int64_t lateByMoment = Round((clock.UnixNow() - clock.LocalToUnix(taskInfo_.at)) * 1000);
  const int64_t lateByWall = Round((Now() - taskInfo_.at) * MSecsPerDay);
  const int64_t lateMs = std::min(lateByMoment, lateByWall);
  const int64_t warnSeconds = static_cast<int64_t>(config_.RemberTime) * 60;
  if (lateMs < 0) {
    const int64_t left = (-lateMs + 999) / 1000;
    if (taskInfo_.HintMe && !warningOpen_ && warnSeconds >= left)
      WarnUnlessExcluded(SecondsLeft(left), false);
    return;
  }
  // A run that was due when its snapshot was asked for is not missed
  // because the snapshot was slow.
  const bool answered = AnsweredForAction();
  if (lateMs > MissedRunMarginSeconds * 1000 && !answered) {
    MissRun(lateMs / 1000);
    return;
  }
  // Ticks come a second apart, so more than two seconds means they stopped.
  if (lateMs >= 2000 && !answered)
    Log("the run at " + MomentText(taskInfo_.at) + " comes " + std::to_string(lateMs / 1000) + " s late");
  // Due: a warning not shown yet (the moment came sooner than the warning
  // time) opens now, and the run follows when it is let through.
  if (taskInfo_.HintMe && !warningOpen_ && warnSeconds >= 0 && !WarnUnlessExcluded(0, true)) return;
  // The reminder comes back for the next run only once this one is decided.
  if (ActionVerdict() == RuleVerdict::Waiting) return;
  if (ports_.Controls->RemindChecked()) taskInfo_.HintMe = true;
  PerformAction();
}

void TSlumbraScheduler::MissRun(int64_t lateSeconds) {
  const std::string missed =
      "missed the run at " + MomentText(taskInfo_.at) + " by " + std::to_string(lateSeconds) + " s";
  NextRun();
  lastRunAt_ = std::max({lastRunAt_, scheduledAt_, taskInfo_.at});
  if (taskInfo_.IsAt == stSpacial) {
    Log(missed + "; the one-time task ends without running");
    CancelTask(true);
    return;
  }
  taskInfo_.at = NextRunAfterThisOne();
  scheduledAt_ = taskInfo_.at;
  taskInfo_.HintMe = ports_.Controls->RemindChecked();
  if (taskInfo_.at <= 0) {
    Log(missed + "; no later run can come, the task ends");
    EndTask(false);
    return;
  }
  Log(missed + "; skipped it, the next run is at " + MomentText(taskInfo_.at));
}

void TSlumbraScheduler::TimeChanged() {
  if (!BuildTask()) EndTask(false);
}

void TSlumbraScheduler::NextRun() {
  ++runSerial_;
  // A snapshot asked for the run that ended says nothing about the next.
  exclusionFetch_.Cancel();
  snapshot_.reset();
  // A warning still open speaks of the run that just ended: it goes, rather
  // than stay on the screen asking about nothing (or over the locked screen).
  if (warningOpen_) ports_.Warning->Dismiss();
}

bool TSlumbraScheduler::ShowWarning(int Seconds) {
  TWarningSetup setup;
  setup.Seconds = Seconds;
  setup.Action = taskInfo_.Action;
  setup.ShowCancelDaily = IsRecurringKind(taskInfo_.IsAt);
  setup.ShowPasswordControls = config_.enabPsw && !config_.Psw.empty();

  const uint64_t run = runSerial_;
  // The window stays open a while: what ran before it opened says nothing
  // about when it closes.
  snapshot_.reset();
  warningOpen_ = true;
  TWarningAnswer answer;
  try {
    answer = ports_.Warning->ShowModal(setup);
  } catch (...) {
    warningOpen_ = false;
    throw;
  }
  warningOpen_ = false;
  // The evaluation went on while the window was open: when the run was
  // performed, skipped or ended meanwhile, the answer was about that run and
  // must not touch the next one.
  if (runSerial_ != run) return false;

  switch (answer.ModalResult) {
    case mrCancel:
      CancelTask(answer.CancelDaily);
      return false;
    case mrYes:
      if (IsCountdownKind(taskInfo_.IsAt))
        ExtendCountdown(static_cast<int64_t>(answer.laterTime) * 60);
      else if (IsTimedKind(taskInfo_.IsAt))
        taskInfo_.at += answer.laterTime / MinsPerDay;
      taskInfo_.HintMe = true;
      RefreshSummary();
      return false;
    default:
      return true;
  }
}

void TSlumbraScheduler::MoveToNextRun() {
  lastRunAt_ = std::max({lastRunAt_, scheduledAt_, taskInfo_.at});
  taskInfo_.at = NextRunAfterThisOne();
  scheduledAt_ = taskInfo_.at;
}

TDateTime TSlumbraScheduler::NextRunAfterThisOne() const {
  // From the later of now and the run's own scheduled moment, so a run that
  // was delayed past its time does not skip the next day's run.
  return NextDailyWeeklyMonthlyRun(taskInfo_, std::max(Now(), scheduledAt_) + OneSecond);
}

void TSlumbraScheduler::PostponeByRule(int Minutes) {
  switch (taskInfo_.IsAt) {
    case stFromnow:
    case stRepeat:
      ExtendCountdown(static_cast<int64_t>(Minutes) * 60);
      break;
    case stOnidle:
      // The required idle time becomes the postponement, counted from now.
      taskInfo_.AfterTime = static_cast<int64_t>(Minutes) * 60;
      FIdleAnchorTick = GetTickCount64();
      break;
    case stSpacial:
    case stDaily:
    case stWeekly:
    case stMonthly:
      taskInfo_.at += Minutes / MinsPerDay;
      break;
    default:
      break;
  }
  RefreshSummary();
}

void TSlumbraScheduler::PerformAction() {
  if (performing_) return;
  const RuleVerdict rules = ActionVerdict();
  if (rules == RuleVerdict::Waiting) return;
  if (rules == RuleVerdict::Excluded) {
    if (taskInfo_.skipAct == 0) {
      CancelTask(false);
      RefreshSummary();
      return;
    }
    if (taskInfo_.skipAct == 1) {
      PostponeByRule(taskInfo_.skipTime);
      return;
    }
  }
  // Nothing to close: the task stays armed as it is.
  if (taskInfo_.Action == csKill && (!taskInfo_.closeProcess || taskInfo_.closeProcess->empty())) return;

  NextRun();
  performing_ = true;
  TActionOutcome outcome;
  try {
    outcome = ports_.Power->PerformAction(taskInfo_.Action, taskInfo_);
  } catch (...) {
    performing_ = false;
    throw;
  }
  performing_ = false;
  if (outcome == TActionOutcome::EndsProcess) {
    // The session is going away; evaluate nothing more. "started" stays, so
    // a recurring task is armed again at the next logon.
    StopTimer();
    return;
  }
  AfterAction();
}

void TSlumbraScheduler::AfterAction() {
  switch (taskInfo_.IsAt) {
    case stSpacial:
    case stFromnow:
      CancelTask(true);
      return;
    default:
      break;
  }
  taskInfo_.HintMe = ports_.Controls->RemindChecked();
  switch (taskInfo_.IsAt) {
    case stRepeat:
      if (taskInfo_.Action == csKill)
        SetCountdown(taskInfo_.IntervalTime);
      else
        StopTimer();  // counts again from the next unlock
      break;
    case stDaily:
    case stWeekly:
    case stMonthly:
      MoveToNextRun();
      break;
    case stOnidle:
      if (!ports_.Controls->RedoChecked()) {
        CancelTask(true);
      } else if (taskInfo_.Action == csKill) {
        // The idle count starts again now; the user is still away, so counting
        // from the last input would close the applications on every tick.
        taskInfo_.AfterTime = taskInfo_.IntervalTime;
        FIdleAnchorTick = GetTickCount64();
        RefreshSummary();
      } else {
        StopTimer();
      }
      break;
    default:
      break;
  }
}

void TSlumbraScheduler::CancelTask(bool All) {
  if (!All) {
    switch (taskInfo_.IsAt) {
      case stDaily:
      case stWeekly:
      case stMonthly:
        MoveToNextRun();
        taskInfo_.HintMe = ports_.Controls->RemindChecked();
        NextRun();
        return;
      case stRepeat:
        SetCountdown(taskInfo_.IntervalTime);
        taskInfo_.HintMe = ports_.Controls->RemindChecked();
        NextRun();
        return;
      case stOnidle:
        if (ports_.Controls->RedoChecked()) return;
        break;
      default:
        break;
    }
  }
  EndTask(All);
}

void TSlumbraScheduler::EndTask(bool All) {
  NextRun();
  running_ = false;
  taskInfo_.at = 0;
  StopTimer();
  config_.started = false;
  ports_.Controls->SetTaskControlsEnabled(true);
  ports_.Controls->RunTriggerSwitch();
  if (taskInfo_.closeProcess) taskInfo_.closeProcess->clear();
  if (All && (IsRecurringKind(taskInfo_.IsAt) || (taskInfo_.IsAt == stOnidle && config_.bRedo)))
    ports_.LogonStart->Unregister();
  RefreshSummary();
  ports_.Controls->SetPasswordBoxEnabled(true);
  if (ports_.OnTaskEnded) ports_.OnTaskEnded();
}

void TSlumbraScheduler::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_REBUILD_TASK:
      BuildTask();  // the result is shown only by Start
      RefreshSummary();
      return;
    case WM_POWERBROADCAST:
      if (Message.WParam == PBT_APMRESUMEAUTOMATIC) {
        // A timed task gets its next moment from now (a run due moments ago
        // still comes); a run missed by longer is dropped.
        BuildTask();
        if (taskInfo_.IsAt == stOnidle) FIdleAnchorTick = GetTickCount64();
      }
      Message.Result = 1;
      return;
    case WM_WTSSESSION_CHANGE:
      if (Message.WParam != WTS_SESSION_UNLOCK) return;
      if (taskInfo_.IsAt == stOnidle) FIdleAnchorTick = GetTickCount64();
      if (!BuildTask()) EndTask(false);
      if (config_.started && RepeatsOften(taskInfo_, config_)) {
        SetCountdown(taskInfo_.IntervalTime);
        NextRun();
        StartTimer();
        taskInfo_.HintMe = ports_.Controls->RemindChecked();
      }
      return;
    case WM_TIMECHANGE:
      TimeChanged();
      return;
    default:
      MessageTarget::WndProc(Message);
  }
}

TSchedulerState TSlumbraScheduler::State() const {
  if (tmr1_.Enabled()) return TSchedulerState::Armed;
  return config_.started ? TSchedulerState::WaitingForUnlock : TSchedulerState::Idle;
}
