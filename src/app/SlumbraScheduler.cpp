#include "app/SlumbraScheduler.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

#include "app/LangFiles.h"
#include "app/SchedulerMessages.h"
#include "app/TaskBuilder.h"
#include "platform/base/Rounding.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/EventLoop.h"

namespace {

// Seconds left as the warning window shows them: a countdown of 0 has
// already passed 0 on its first tick.
int SecondsLeft(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, 0, INT_MAX));
}

// Whole seconds between two moments, either way round. Counted in
// milliseconds first so 07:59:57 to 08:00:00 is 3 s, not 2.999...
int64_t SecondsBetween(TDateTime a, TDateTime b) {
  return Round(std::fabs(a - b) * MSecsPerDay) / 1000;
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
  cbbweekly.OnChange = [this] { PostMessage(Handle(), WM_REBUILD_TASK, 0, 0); };
  wallClockListener_ = EventLoop::Main().AddWallClockListener([this] {
    TMessage message;
    message.Msg = WM_TIMECHANGE;
    WndProc(message);
  });
}

TSlumbraScheduler::~TSlumbraScheduler() {
  EventLoop::Main().RemoveWallClockListener(wallClockListener_);
  tmr1_.SetEnabled(false);
}

bool TSlumbraScheduler::BuildTask() {
  const TDateTime before = TaskInfo.at;
  const bool built = ::BuildTask(TaskInfo, *ports_.Controls, cbbweekly, *ports_.Lang, FLastError);
  if (built && (TaskInfo.IsAt == stDaily || TaskInfo.IsAt == stWeekly || TaskInfo.IsAt == stMonthly))
    scheduledAt_ = TaskInfo.at;
  // A timed task whose moment moved is on a new run.
  if (IsTimedKind(TaskInfo.IsAt) && TaskInfo.at != before) ++runSerial_;
  return built;
}

bool TSlumbraScheduler::ArmTask() {
  if (!BuildTask()) return false;
  TaskInfo.AfterTime = TaskInfo.IntervalTime;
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
  tmr1_.SetEnabled(true);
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
  const int64_t warnSeconds = static_cast<int64_t>(Config.RemberTime) * 60;
  switch (TaskInfo.IsAt) {
    case stFromnow:
    case stRepeat:
      RefreshSummary();
      TaskInfo.AfterTime -= 1;
      // A second warning waits until the open one has closed.
      if (TaskInfo.HintMe && !warningOpen_ && warnSeconds >= TaskInfo.AfterTime && WarningAllowedByRules()) {
        TaskInfo.HintMe = false;
        if (!ShowWarning(SecondsLeft(TaskInfo.AfterTime))) return;
      }
      if (TaskInfo.AfterTime > 0) return;
      PerformAction();
      return;
    case stOnidle:
      if (static_cast<int64_t>(IdleMilliseconds() / 1000) < TaskInfo.AfterTime) return;
      PerformAction();
      return;
    case stSpacial:
    case stDaily:
    case stWeekly:
    case stMonthly: {
      const int64_t s = SecondsBetween(TaskInfo.at, Now());
      if (TaskInfo.HintMe && !warningOpen_ && warnSeconds >= s && WarningAllowedByRules()) {
        TaskInfo.HintMe = false;
        if (!ShowWarning(SecondsLeft(s))) return;
      }
      // Fires within 2 s either side of the moment; a moment missed by more
      // waits for a rebuild.
      if (s > 2) return;
      if (ports_.Controls->RemindChecked()) TaskInfo.HintMe = true;
      PerformAction();
      return;
    }
    default:
      return;
  }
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
        TaskInfo.AfterTime += static_cast<int64_t>(answer.laterTime) * 60;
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
      TaskInfo.AfterTime += static_cast<int64_t>(Minutes) * 60;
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
        TaskInfo.AfterTime = TaskInfo.IntervalTime;
      else
        StopTimer();  // counts again from the next unlock
      break;
    case stDaily:
    case stWeekly:
    case stMonthly:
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
        TaskInfo.at = NextRunAfterThisOne();
        scheduledAt_ = TaskInfo.at;
        TaskInfo.HintMe = ports_.Controls->RemindChecked();
        ++runSerial_;
        return;
      case stRepeat:
        TaskInfo.AfterTime = TaskInfo.IntervalTime;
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
        // A timed task gets its next moment from now; a missed run is dropped.
        BuildTask();
        if (TaskInfo.IsAt == stOnidle) FIdleAnchorTick = GetTickCount64();
      }
      Message.Result = 1;
      return;
    case WM_WTSSESSION_CHANGE:
      if (Message.WParam != WTS_SESSION_UNLOCK) return;
      if (TaskInfo.IsAt == stOnidle) FIdleAnchorTick = GetTickCount64();
      if (!BuildTask()) EndTask(false);
      if (Config.started && (TaskInfo.IsAt == stRepeat || (TaskInfo.IsAt == stOnidle && Config.bRedo))) {
        TaskInfo.AfterTime = TaskInfo.IntervalTime;
        ++runSerial_;
        StartTimer();
        TaskInfo.HintMe = ports_.Controls->RemindChecked();
      }
      return;
    case WM_TIMECHANGE:
      if (!BuildTask()) EndTask(false);
      return;
    default:
      TMessageTarget::WndProc(Message);
  }
}

TSchedulerState TSlumbraScheduler::State() const {
  if (tmr1_.Enabled()) return TSchedulerState::Armed;
  return Config.started ? TSchedulerState::WaitingForUnlock : TSchedulerState::Idle;
}
