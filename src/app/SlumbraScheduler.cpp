#include "app/SlumbraScheduler.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "app/LangFiles.h"
#include "app/TaskBuilder.h"
#include "platform/base/Rounding.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/LocalZone.h"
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

TSlumbraScheduler::TSlumbraScheduler(TConfig& config, const TSchedulerPorts& ports)
    : Config(config), ports_(ports) {
  if (!ports_.Controls || !ports_.Summary || !ports_.Warning || !ports_.Processes || !ports_.Idle ||
      !ports_.Power || !ports_.LogonStart)
    throw std::invalid_argument("TSlumbraScheduler: a port is missing");
  if (!ports_.Lang) ports_.Lang = &AppLangFiles();
  tmr1_.SetEnabled(false);
  tmr1_.SetInterval(1000);
  tmr1_.OnTimer = [this] { tmr1Timer(); };
  utcOffset_ = Clock::Current().UtcOffsetSeconds();
  cbbweekly.OnChange = [this] { PostMessage(Handle(), WM_REBUILD_TASK, 0, 0); };
  systemMessages_.FollowWallClock();
}

TSlumbraScheduler::~TSlumbraScheduler() {
  tmr1_.SetEnabled(false);
}

bool TSlumbraScheduler::BuildTask() {
  const TDateTime before = TaskInfo.at;
  const bool built = ::BuildTask(TaskInfo, *ports_.Controls, cbbweekly, *ports_.Lang, FLastError);
  const bool calendar = TaskInfo.IsAt == stDaily || TaskInfo.IsAt == stWeekly || TaskInfo.IsAt == stMonthly;
  if (built && calendar && running_) {
    // Rebuilt while the task runs (resume, unlock, a time change): a run that
    // fell due moments ago still comes, late; one already performed or
    // skipped never comes again, whichever way the clock moved. Counted by
    // the moment, not the wall time, so a run inside a daylight-saving gap
    // that the wall clock jumped over is still to come.
    const Clock& clock = Clock::Current();
    TDateTime from = clock.UnixToLocal(clock.UnixNow() - MissedRunMarginSeconds);
    if (lastRunAt_ > 0) from = std::max(from, lastRunAt_ + OneSecond);
    TaskInfo.at = NextDailyWeeklyMonthlyRun(TaskInfo, from);
  }
  if (built && calendar) scheduledAt_ = TaskInfo.at;
  // A timed task whose moment moved is on a new run.
  if (IsTimedKind(TaskInfo.IsAt) && TaskInfo.at != before) ++runSerial_;
  return built;
}

TStartCheck TSlumbraScheduler::CheckStart() {
  if (!BuildTask()) return TStartCheck::BuildRefused;
  ILangTexts& lang = *ports_.Lang;
  if (Config.enabPsw && Config.Psw.empty()) {
    FLastError = lang.ReadLangText("Slumbra", "PswNotSet",
                                   "You have not set a password yet and cannot start the task");
    return TStartCheck::NoPassword;
  }
  const TShutAction action = TaskInfo.Action;
  const bool endsSession = action == csShutdown || action == csReboot || action == csLoginoff;
  if (endsSession && TaskInfo.IntervalTime < 300 && RepeatsOften(TaskInfo, Config)) {
    FLastError =
        lang.ReadLangText("Slumbra", "intervaltime", "The set interval time must be greater than 5 minutes");
    return TStartCheck::IntervalTooShort;
  }
  if (action == csKill && (!TaskInfo.closeProcess || TaskInfo.closeProcess->empty())) {
    FLastError = lang.ReadLangText("Slumbra", "SelectProcess", "Please select a process.");
    return TStartCheck::NoApplications;
  }
  if (action != csKill && TaskInfo.enableSkip && (!TaskInfo.skipProcess || TaskInfo.skipProcess->empty())) {
    FLastError = lang.ReadLangText("Slumbra", "noskipproc", "Please select the programs to skip");
    return TStartCheck::NoSkipPrograms;
  }
  return TStartCheck::Ok;
}

bool TSlumbraScheduler::ArmTask() {
  running_ = false;  // a fresh start: the first run is the builder's
  if (!BuildTask()) return false;
  running_ = true;
  lastRunAt_ = 0;
  SetCountdown(TaskInfo.IntervalTime);
  TaskInfo.HintMe = ports_.Controls->RemindChecked();
  Config.started = true;
  ++runSerial_;
  StartTimer();
  RefreshSummary();
  ports_.Controls->SetPasswordBoxEnabled(false);
  ports_.Controls->HidePasswordEdit();
  return true;
}

void TSlumbraScheduler::StartTimer() {
  utcOffset_ = Clock::Current().UtcOffsetSeconds();
  tmr1_.SetEnabled(true);
}

void TSlumbraScheduler::SetCountdown(int64_t Seconds) {
  TaskInfo.AfterTime = Seconds;
  const int64_t ms = Seconds > INT64_MAX / 1000 ? INT64_MAX / 1000 : Seconds * 1000;
  countdownDeadlineMs_ = GetTickCount64() + static_cast<uint64_t>(std::max<int64_t>(ms, 0));
}

void TSlumbraScheduler::ExtendCountdown(int64_t Seconds) {
  TaskInfo.AfterTime += Seconds;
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

bool TSlumbraScheduler::ExcludedProcessRunning() {
  if (!TaskInfo.skipProcess || TaskInfo.skipProcess->empty()) return false;
  const TProcessTable table = ports_.Processes->GetProcessTable();
  for (const std::string& path : *TaskInfo.skipProcess)
    if (table.count(path) != 0) return true;
  return false;
}

bool TSlumbraScheduler::WarningAllowedByRules() {
  return !TaskInfo.enableSkip || !ExcludedProcessRunning();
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
  NoticeZoneChange();
  if (!tmr1_.Enabled()) return;  // the rebuild ended the task
  switch (TaskInfo.IsAt) {
    case stFromnow:
    case stRepeat:
      CountdownTick();
      return;
    case stOnidle:
      if (static_cast<int64_t>(IdleMilliseconds() / 1000) < TaskInfo.AfterTime) return;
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

void TSlumbraScheduler::NoticeZoneChange() {
  // Daylight saving and a change of zone move the local time without setting
  // the clock, so no clock-set notice comes; the tick looks for them itself.
  RefreshLocalZone();
  const int64_t offset = Clock::Current().UtcOffsetSeconds();
  if (offset == utcOffset_) return;
  utcOffset_ = offset;
  TimeChanged();
}

void TSlumbraScheduler::CountdownTick() {
  RefreshSummary();
  TaskInfo.AfterTime = CountdownLeft();
  const int64_t warnSeconds = static_cast<int64_t>(Config.RemberTime) * 60;
  // A second warning waits until the open one has closed.
  if (TaskInfo.HintMe && !warningOpen_ && warnSeconds >= TaskInfo.AfterTime && WarningAllowedByRules()) {
    TaskInfo.HintMe = false;
    if (!ShowWarning(SecondsLeft(TaskInfo.AfterTime))) return;
  }
  if (TaskInfo.AfterTime > 0) return;
  PerformAction();
}

void TSlumbraScheduler::TimedTick() {
  // How late the run is, by the moment and by the wall clock, taking the
  // smaller: a wall time inside a daylight-saving gap is due when its moment
  // comes (the clock jumped past the wall time), and one that occurs twice
  // when the wall clock reaches it (a task armed in the repeated hour).
  // Both counted in whole milliseconds, so a tick on the moment is on it.
  const Clock& clock = Clock::Current();
  const int64_t lateByMoment = Round((clock.UnixNow() - clock.LocalToUnix(TaskInfo.at)) * 1000);
  const int64_t lateByWall = Round((Now() - TaskInfo.at) * MSecsPerDay);
  const int64_t lateMs = std::min(lateByMoment, lateByWall);
  const int64_t warnSeconds = static_cast<int64_t>(Config.RemberTime) * 60;
  if (lateMs < 0) {
    const int64_t left = (-lateMs + 999) / 1000;
    if (TaskInfo.HintMe && !warningOpen_ && warnSeconds >= left && WarningAllowedByRules()) {
      TaskInfo.HintMe = false;
      ShowWarning(SecondsLeft(left));
    }
    return;
  }
  if (lateMs > MissedRunMarginSeconds * 1000) {
    MissRun(lateMs / 1000);
    return;
  }
  // Ticks come a second apart, so more than two seconds means they stopped.
  if (lateMs >= 2000)
    Log("the run at " + MomentText(TaskInfo.at) + " comes " + std::to_string(lateMs / 1000) + " s late");
  // Due: a warning not shown yet (the moment came sooner than the warning
  // time) opens now, and the run follows when it is let through.
  if (TaskInfo.HintMe && !warningOpen_ && warnSeconds >= 0 && WarningAllowedByRules()) {
    TaskInfo.HintMe = false;
    if (!ShowWarning(0)) return;
  }
  if (ports_.Controls->RemindChecked()) TaskInfo.HintMe = true;
  PerformAction();
}

void TSlumbraScheduler::MissRun(int64_t lateSeconds) {
  const std::string missed =
      "missed the run at " + MomentText(TaskInfo.at) + " by " + std::to_string(lateSeconds) + " s";
  ++runSerial_;
  lastRunAt_ = std::max({lastRunAt_, scheduledAt_, TaskInfo.at});
  if (TaskInfo.IsAt == stSpacial) {
    Log(missed + "; the one-time task ends without running");
    CancelTask(true);
    return;
  }
  TaskInfo.at = NextRunAfterThisOne();
  scheduledAt_ = TaskInfo.at;
  TaskInfo.HintMe = ports_.Controls->RemindChecked();
  if (TaskInfo.at <= 0) {
    Log(missed + "; no later run can come, the task ends");
    EndTask(false);
    return;
  }
  Log(missed + "; skipped it, the next run is at " + MomentText(TaskInfo.at));
}

void TSlumbraScheduler::TimeChanged() {
  if (!BuildTask()) EndTask(false);
}

bool TSlumbraScheduler::ShowWarning(int Seconds) {
  TWarningSetup setup;
  setup.Seconds = Seconds;
  setup.Action = TaskInfo.Action;
  setup.ShowCancelDaily = IsRecurringKind(TaskInfo.IsAt);
  setup.ShowPasswordControls = Config.enabPsw && !Config.Psw.empty();

  const uint64_t run = runSerial_;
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
      if (IsCountdownKind(TaskInfo.IsAt))
        ExtendCountdown(static_cast<int64_t>(answer.laterTime) * 60);
      else if (IsTimedKind(TaskInfo.IsAt))
        TaskInfo.at += answer.laterTime / MinsPerDay;
      TaskInfo.HintMe = true;
      RefreshSummary();
      return false;
    default:
      return true;
  }
}

TDateTime TSlumbraScheduler::NextRunAfterThisOne() const {
  // From the later of now and the run's own scheduled moment, so a run that
  // was delayed past its time does not skip the next day's run.
  return NextDailyWeeklyMonthlyRun(TaskInfo, std::max(Now(), scheduledAt_) + OneSecond);
}

void TSlumbraScheduler::PostponeByRule(int Minutes) {
  switch (TaskInfo.IsAt) {
    case stFromnow:
    case stRepeat:
      ExtendCountdown(static_cast<int64_t>(Minutes) * 60);
      break;
    case stOnidle:
      // The required idle time becomes the postponement, counted from now.
      TaskInfo.AfterTime = static_cast<int64_t>(Minutes) * 60;
      FIdleAnchorTick = GetTickCount64();
      break;
    case stSpacial:
    case stDaily:
    case stWeekly:
    case stMonthly:
      TaskInfo.at += Minutes / MinsPerDay;
      break;
    default:
      break;
  }
  RefreshSummary();
}

void TSlumbraScheduler::PerformAction() {
  if (performing_) return;
  if (TaskInfo.Action != csKill && TaskInfo.enableSkip && ExcludedProcessRunning()) {
    if (TaskInfo.skipAct == 0) {
      CancelTask(false);
      RefreshSummary();
      return;
    }
    if (TaskInfo.skipAct == 1) {
      PostponeByRule(TaskInfo.skipTime);
      return;
    }
  }
  // Nothing to close: the task stays armed as it is.
  if (TaskInfo.Action == csKill && (!TaskInfo.closeProcess || TaskInfo.closeProcess->empty())) return;

  ++runSerial_;
  performing_ = true;
  TActionOutcome outcome;
  try {
    outcome = ports_.Power->PerformAction(TaskInfo.Action, TaskInfo);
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
  switch (TaskInfo.IsAt) {
    case stSpacial:
    case stFromnow:
      CancelTask(true);
      return;
    default:
      break;
  }
  TaskInfo.HintMe = ports_.Controls->RemindChecked();
  switch (TaskInfo.IsAt) {
    case stRepeat:
      if (TaskInfo.Action == csKill)
        SetCountdown(TaskInfo.IntervalTime);
      else
        StopTimer();  // counts again from the next unlock
      break;
    case stDaily:
    case stWeekly:
    case stMonthly:
      lastRunAt_ = std::max({lastRunAt_, scheduledAt_, TaskInfo.at});
      TaskInfo.at = NextRunAfterThisOne();
      scheduledAt_ = TaskInfo.at;
      break;
    case stOnidle:
      if (!ports_.Controls->RedoChecked()) {
        CancelTask(true);
      } else if (TaskInfo.Action == csKill) {
        // The idle count starts again now; the user is still away, so counting
        // from the last input would close the applications on every tick.
        TaskInfo.AfterTime = TaskInfo.IntervalTime;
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
    switch (TaskInfo.IsAt) {
      case stDaily:
      case stWeekly:
      case stMonthly:
        lastRunAt_ = std::max({lastRunAt_, scheduledAt_, TaskInfo.at});
        TaskInfo.at = NextRunAfterThisOne();
        scheduledAt_ = TaskInfo.at;
        TaskInfo.HintMe = ports_.Controls->RemindChecked();
        ++runSerial_;
        return;
      case stRepeat:
        SetCountdown(TaskInfo.IntervalTime);
        TaskInfo.HintMe = ports_.Controls->RemindChecked();
        ++runSerial_;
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
  ++runSerial_;
  running_ = false;
  TaskInfo.at = 0;
  StopTimer();
  Config.started = false;
  ports_.Controls->SetTaskControlsEnabled(true);
  ports_.Controls->RunTriggerSwitch();
  if (TaskInfo.closeProcess) TaskInfo.closeProcess->clear();
  if (All && (IsRecurringKind(TaskInfo.IsAt) || (TaskInfo.IsAt == stOnidle && Config.bRedo)))
    ports_.LogonStart->Unregister();
  RefreshSummary();
  ports_.Controls->SetPasswordBoxEnabled(true);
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
        if (TaskInfo.IsAt == stOnidle) FIdleAnchorTick = GetTickCount64();
      }
      Message.Result = 1;
      return;
    case WM_WTSSESSION_CHANGE:
      if (Message.WParam != WTS_SESSION_UNLOCK) return;
      if (TaskInfo.IsAt == stOnidle) FIdleAnchorTick = GetTickCount64();
      if (!BuildTask()) EndTask(false);
      if (Config.started && RepeatsOften(TaskInfo, Config)) {
        SetCountdown(TaskInfo.IntervalTime);
        ++runSerial_;
        StartTimer();
        TaskInfo.HintMe = ports_.Controls->RemindChecked();
      }
      return;
    case WM_TIMECHANGE:
      TimeChanged();
      return;
    default:
      TMessageTarget::WndProc(Message);
  }
}

TSchedulerState TSlumbraScheduler::State() const {
  if (tmr1_.Enabled()) return TSchedulerState::Armed;
  return Config.started ? TSchedulerState::WaitingForUnlock : TSchedulerState::Idle;
}
