/*
 * Turns the user's changes into three sets of data: the view state the window draws, the settings,
 * and the scheduler's task. A handler for a picker or length box writes the view, posts a rebuild
 * to the scheduler, whose side reads the values through the ITaskControls getters, and then
 * notifies the window. Start checks, arms and locks in that order. The end of a task comes back
 * through a callback set in the constructor, so the scheduler and this object hold on to each
 * other for their whole life.
 */
#include "app/mainwindow/MainController.h"

#include <algorithm>
#include <stdexcept>

#include "app/task/ActionWord.h"
#include "app/task/LangFiles.h"
#include "app/task/TaskControlValues.h"
#include "platform/base/Rounding.h"
#include "platform/base/TextToValue.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Message.h"
#include "platform/ui/Messages.h"

namespace {

// On idle recurs only when it is to be repeated: stOnidle with Redo false gives false. For a kind
// that IsRecurringKind accepts, Redo makes no difference.
bool Recurs(TShutTime Kind, bool Redo) {
  return IsRecurringKind(Kind) || (Kind == stOnidle && Redo);
}

}  // namespace

TMainController::TMainController(TConfig& Config, const TMainControllerPorts& Ports)
    : config_(Config), ports_(Ports) {
  // These are used later without a null test, so a missing one must stop construction here. The
  // view is not among them, because Notify copes with none.
  if (!ports_.MessageBox || !ports_.PasswordPrompt || !ports_.BackgroundNotice || !ports_.Tray ||
      !ports_.Settings || !ports_.KeepAwake)
    throw std::invalid_argument("TMainController: a port is missing");
  // A reference into the stored copy: the language filled in here is the one Lang() reads later,
  // so this must come before the first StartCaption call.
  TSchedulerPorts& scheduler = ports_.Scheduler;
  if (!scheduler.Lang) scheduler.Lang = &AppLangFiles();
  scheduler.Controls = this;
  scheduler.Summary = this;
  scheduler.OnTaskEnded = [this] { TaskEnded(); };
  scheduler_ = std::make_unique<TSlumbraScheduler>(config_, scheduler);
  // The day handlers rely on this callback for the copy and the rebuild, and add only a Notify of
  // their own.
  scheduler_->DayList().OnChange = [this] {
    SyncDayList();
    PostRebuild();
  };
  view_.SleepAvailable = ports_.SleepAvailable;
  view_.StartCaption = StartCaption(false);
}

// Ending the scheduler in the body means that a call back from it still meets a complete object,
// with its view state and ports alive.
TMainController::~TMainController() {
  scheduler_.reset();  // its ports are this object's
}

std::string TMainController::Lang(const std::string& Section, const std::string& Key,
                                  const std::string& Default) {
  return ports_.Scheduler.Lang->ReadLangText(Section, Key, Default);
}

// Hands over the whole state, not a difference. A handler that calls other handlers therefore
// reports more than once, with states in between.
void TMainController::Notify() {
  if (ports_.View) ports_.View->ViewChanged(view_);
}

// Posting returns at once, so the rebuild runs from the message queue after the current handler
// has finished writing the view.
void TMainController::PostRebuild() {
  PostMessage(scheduler_->Handle(), WM_REBUILD_TASK, 0, 0);
}

void TMainController::btnstartClick() {
  if (config_.started) {
    CancelFromButton();
    return;
  }
  // Checked before the notice is shown, so a task that cannot start is refused without a needless
  // question.
  const TStartCheck check = scheduler_->CheckStart();
  if (check != TStartCheck::Ok) {
    ShowRefusal(check);
    return;
  }
  // A true answer from the notice clears ShowFuture, and later starts skip it. The settings are
  // saved further down, after arming has succeeded.
  if (config_.ShowFuture) config_.ShowFuture = !ports_.BackgroundNotice->ShowModal();
  // Arming can fail even after a good check. The controls are not locked yet, nor the window
  // hidden or the system kept awake, so returning here leaves nothing to undo.
  if (!scheduler_->ArmTask()) {
    ShowRefusal(TStartCheck::BuildRefused);
    return;
  }
  // Only a recurring task has runs left after the next logon; a one-time task skips the
  // registration.
  if (Recurs(TaskInfo().IsAt, config_.bRedo)) ports_.Scheduler.LogonStart->Register();
  SetTaskControlsEnabled(false);
  ports_.Tray->HideToTray();
  // Held until the task ends (TaskEnded), so an armed task is not put to sleep
  // by the system's own idle timer.
  ports_.KeepAwake->SetKeepAwake(true);
  ports_.Settings->SaveSettings();
  Notify();
}

// The text comes from the scheduler's last error, so call this right after the failed check or
// arming, before another scheduler call can replace it. A missing password is shown as
// information, other refusals as errors.
void TMainController::ShowRefusal(TStartCheck Check) {
  const bool info = Check == TStartCheck::NoPassword;
  const std::string title =
      info ? Lang("Translation", "Information", "Information") : Lang("Translation", "Error", "Error");
  ports_.MessageBox->MsgDlg(title, scheduler_->LastError(),
                            info ? TMsgDlgType::Information : TMsgDlgType::Error, TMsgDlgButtons::Ok);
}

void TMainController::CancelFromButton() {
  bool cancel;
  // The password is asked for only when protection is on and a password is set. With enabPsw true
  // and Psw empty, the plain Yes/No question is used, as there is nothing to compare with.
  if (config_.enabPsw && !config_.Psw.empty()) {
    cancel = ports_.PasswordPrompt->ShowModal(
        Lang("Translation", "frmInputPsw.lblhint.Caption",
             "Your task is password protected and requires a password to cancel."));
  } else {
    cancel = ports_.MessageBox->MsgDlg(
                 Lang("Translation", "Confirm", "Confirm"),
                 Lang("Slumbra", "CancelTask", "Are you sure you want to cancel the current task?"),
                 TMsgDlgType::Confirmation, TMsgDlgButtons::YesNo) == mrYes;
  }
  // The box is modal and the task keeps running meanwhile: it may have ended.
  if (cancel && config_.started) scheduler_->CancelTask(true);
}

// Reached through the scheduler's OnTaskEnded, however the task ended. The hold is released only
// when it is set.
void TMainController::TaskEnded() {
  if (ports_.KeepAwake->KeepAwake()) ports_.KeepAwake->SetKeepAwake(false);
}

void TMainController::ckspecialClick(TShutTime Sender) {
  TShutDownTask& task = TaskInfo();
  // stNone keeps the task's trigger, so the layout below can be run again without changing the
  // choice.
  if (Sender != stNone) task.IsAt = Sender;
  const TShutTime kind = task.IsAt;
  view_.Trigger = kind;
  view_.SpecialPanelEnabled = kind == stSpacial;
  // From now and Repeat share one pair of hour and minute boxes, hence one panel.
  view_.FromNowPanelEnabled = kind == stFromnow || kind == stRepeat;
  view_.IdlePanelEnabled = kind == stOnidle;
  view_.DailyPanelEnabled = kind == stDaily || kind == stWeekly || kind == stMonthly;
  view_.DayListVisible = kind == stWeekly || kind == stMonthly;
  if (view_.DayListVisible) {
    // One list serves weekdays and days of the month, so it is emptied and filled again from the
    // field for the chosen kind. The task keeps both fields, and switching between the kinds loses
    // neither choice.
    TDayPickList& days = scheduler_->DayList();
    days.Clear();
    if (kind == stWeekly)
      days.FillWeekDayList(task.weekly);
    else
      days.FillMonthDayList(task.monthly);
    SyncDayList();
  }
  UpdateControls();
  // Sent, not posted: the call returns after the rebuild, so the Notify below and the caller
  // already meet the task for the new trigger.
  SendMessage(scheduler_->Handle(), WM_REBUILD_TASK, 0, 0);
  Notify();
}

// The window draws this copy, not the list itself. DayListText also goes into the weekly and
// monthly summary sentences.
void TMainController::SyncDayList() {
  const TDayPickList& days = scheduler_->DayList();
  view_.DayItems.clear();
  for (int i = 0; i < days.Count(); ++i) view_.DayItems.push_back({days.Caption(i), days.Checked(i)});
  view_.DayListText = days.Text();
}

void TMainController::RbShutdownClick(TShutAction Sender) {
  TaskInfo().Action = Sender;
  view_.Action = Sender;
  RefreshTaskSummary();
  if (Sender == csKill) {
    view_.Page = 1;
    // The trigger must move before the weekly and monthly boxes are hidden, or a hidden box would
    // stay chosen. With stWeekly the task goes to stSpacial; with stDaily it stays.
    const TShutTime kind = TaskInfo().IsAt;
    // Closing applications is a one-time or daily job.
    if (kind != stSpacial && kind != stFromnow && kind != stDaily) ckspecialClick(stSpacial);
    view_.WeeklyMonthlyVisible = false;
  } else {
    view_.Page = 0;
    // The boxes come back, but the trigger stays where closing applications put it; the earlier
    // one is not remembered.
    view_.WeeklyMonthlyVisible = true;
  }
  Notify();
}

void TMainController::UpdateControls() {
  view_.RemindEnabled = view_.Trigger != stOnidle;
}

// Enabling opens the panels of every trigger at once. ckspecialClick, which RunTriggerSwitch
// calls, narrows them to the chosen one again.
void TMainController::SetTaskControlsEnabled(bool Enabled) {
  view_.ActionsEnabled = Enabled;
  view_.TriggersEnabled = Enabled;
  view_.PickersEnabled = Enabled;
  view_.DayListEnabled = Enabled;
  view_.RedoEnabled = Enabled;
  view_.IdlePanelEnabled = Enabled;
  view_.ProcessListEnabled = Enabled;
  view_.RulesEnabled = Enabled;
  // Needs both the unlocked controls and the checked rules box; RulesChanged keeps the same rule
  // from the other side. Unlocking with the box unchecked leaves these controls disabled.
  view_.ExclusionControlsEnabled = Enabled && view_.RulesChecked;
  view_.DailyPanelEnabled = Enabled;
  view_.SpecialPanelEnabled = Enabled;
  view_.FromNowPanelEnabled = Enabled;
  view_.RemindEnabled = Enabled;
  view_.StartCaption = StartCaption(!Enabled);
  Notify();
}

void TMainController::SetPasswordBoxEnabled(bool Enabled) {
  view_.PasswordBoxEnabled = Enabled;
  Notify();
}

void TMainController::HidePasswordEdit() {
  view_.PasswordEditVisible = false;
  Notify();
}

void TMainController::InitPickers() {
  const TTaskControlValues saved = SavedTaskControls(config_);
  view_.SpecialDate = saved.SpecialDate;
  view_.SpecialTime = saved.SpecialTime;
  // A stored -1.0 means there is no daily time to restore, and the picker keeps the time it has.
  if (config_.DialyTime != -1.0) view_.DailyTime = config_.DialyTime;
  view_.AmPmItems.clear();
  const DateTimeLocale& locale = ports_.Locale;
  if (!locale.AMString.empty() && !locale.PMString.empty())
    view_.AmPmItems = {locale.AMString, locale.PMString};
  view_.FromHour = std::to_string(saved.FromNow.Hours);
  view_.FromMinute = std::to_string(saved.FromNow.Minutes);
  view_.IdleHour = std::to_string(saved.Idle.Hours);
  view_.IdleMinute = std::to_string(saved.Idle.Minutes);
  // Comes after the AM/PM list is filled, because AmPmFor gives -1 for an empty list. A locale
  // with a 12-hour clock but without both half-day texts stays on 24 hours.
  if (locale.Clock12 && !view_.AmPmItems.empty()) {
    view_.Clock12 = true;
    view_.SpecialAmPm = AmPmFor(view_.SpecialTime);
    view_.DailyAmPm = AmPmFor(view_.DailyTime);
    view_.AmPmVisible = true;
  }
  Notify();
}

void TMainController::RestoreFromSettings() {
  PasswordBoxChanged(config_.enabPsw);
  view_.RemindMinutes = std::to_string(config_.RemberTime);
  view_.RemindChecked = config_.FiveRember;
  view_.SpecialDate = Now();
  InitPickers();
  RedoChanged(config_.bRedo);
  const int action = config_.Aciton;
  // The stored number may be anything, so its range is tested before the cast. This relies on the
  // valid actions lying between csReboot and csKill; the trigger below is treated alike.
  RbShutdownClick(action >= csReboot && action <= csKill ? static_cast<TShutAction>(action) : csShutdown);
  const int trigger = config_.TimeCase;
  ckspecialClick(trigger >= stFromnow && trigger <= stRepeat ? static_cast<TShutTime>(trigger) : stSpacial);
  // The action came first, so its own rule on the triggers runs once more
  // where it matters: a file that pairs closing applications with a weekly or
  // monthly trigger would otherwise arm a task the window cannot show (those
  // boxes are hidden then). The other triggers stay as saved.
  if (view_.Action == csKill && (view_.Trigger == stWeekly || view_.Trigger == stMonthly))
    RbShutdownClick(csKill);
  RefreshTaskSummary();
}

// The fraction of a TDateTime is the part of the day gone by: 0.25 is 6:00 and gives 0, 0.75 is
// 18:00 and gives 1. Noon itself, 0.5, counts as PM.
int TMainController::AmPmFor(TDateTime Time) const {
  if (view_.AmPmItems.empty()) return -1;
  return Frac(Time) < 0.5 ? 0 : 1;
}

// The date is kept, since half a day is moved only within the same day. For 18:00 (0.75) Index 0
// gives 6:00 (0.25), and noon becomes midnight. An Index of -1 changes nothing.
TDateTime TMainController::ToHalf(TDateTime Time, int Index) {
  const bool pm = Frac(Time) >= 0.5;
  if (Index == 0 && pm) return Time - 0.5;
  if (Index == 1 && !pm) return Time + 0.5;
  return Time;
}

void TMainController::SpecialDateChanged(TDateTime Date) {
  view_.SpecialDate = Date;
  PostRebuild();
  Notify();
}

void TMainController::SpecialTimeChanged(TDateTime Time) {
  view_.SpecialTime = Time;
  view_.SpecialAmPm = AmPmFor(Time);
  PostRebuild();
  Notify();
}

void TMainController::DailyTimeChanged(TDateTime Time) {
  view_.DailyTime = Time;
  view_.DailyAmPm = AmPmFor(Time);
  PostRebuild();
  Notify();
}

// Goes through the time handler, which derives the AM/PM index from the moved time, so list and
// picker cannot disagree.
void TMainController::SpecialAmPmChanged(int Index) {
  SpecialTimeChanged(ToHalf(view_.SpecialTime, Index));
}

void TMainController::DailyAmPmChanged(int Index) {
  DailyTimeChanged(ToHalf(view_.DailyTime, Index));
}

namespace {

// Returns a reference into View, so callers can write the box as well as read it. IdleMinute
// leaves the switch for the last return, which also gives every path a result.
std::string& BoxText(TMainViewState& View, TLengthBox Box) {
  switch (Box) {
    case TLengthBox::FromHour:
      return View.FromHour;
    case TLengthBox::FromMinute:
      return View.FromMinute;
    case TLengthBox::IdleHour:
      return View.IdleHour;
    case TLengthBox::IdleMinute:
      break;
  }
  return View.IdleMinute;
}

}  // namespace

void TMainController::LengthBoxChanged(TLengthBox Box, const std::string& Text) {
  BoxText(view_, Box) = Text;
  PostRebuild();
  Notify();
}

void TMainController::LengthBoxFocusChanged(TLengthBox Box, bool Focused) {
  // The idle minute box acts on gaining the focus, the others on losing it. FromHour losing it
  // compares false with false and goes on; IdleMinute losing it compares false with true and
  // returns.
  if (Focused != (Box == TLengthBox::IdleMinute)) return;
  std::string& text = BoxText(view_, Box);
  if (!text.empty()) return;
  LengthBoxChanged(Box, "0");
}

void TMainController::DayListItemClick(int Index) {
  scheduler_->DayList().ItemClick(Index);  // OnChange syncs and rebuilds
  Notify();
}

void TMainController::DayListItemChecked(int Index, bool Checked) {
  if (Index < 0 || Index >= scheduler_->DayList().Count()) return;
  // Refused for the last checked day; the list is shown as it stands either way.
  scheduler_->DayList().SetChecked(Index, Checked);  // OnChange syncs and rebuilds
  Notify();
}

void TMainController::RemindChanged(bool Checked) {
  view_.RemindChecked = Checked;
  Notify();
}

void TMainController::RemindMinutesChanged(const std::string& Text) {
  // Read as 64 bits, so a number too large for an int still parses and can be clamped before the
  // cast.
  long long minutes = 0;
  if (!TryStrToInt64(Text, minutes, IntDigits::Decimal)) {
    // The text stays as typed, for example while the box is empty during an edit, and the task
    // uses the default meanwhile.
    view_.RemindMinutes = Text;
    config_.RemberTime = DefaultRemindMinutes;
  } else {
    // More than the edit may hold reads as the most it may: the edit shows
    // what the task will use, and what is saved is armed again at logon.
    config_.RemberTime = int(std::clamp<long long>(minutes, 0, MaxRemindMinutes));
    view_.RemindMinutes = minutes > MaxRemindMinutes ? std::to_string(MaxRemindMinutes) : Text;
  }
  Notify();
}

void TMainController::PasswordBoxChanged(bool Checked) {
  view_.PasswordChecked = Checked;
  // The stored password fills the edit only when it goes from hidden to shown. Unchecking keeps
  // Psw, so checking again brings it back.
  if (Checked && !view_.PasswordEditVisible) view_.PasswordText = config_.Psw;
  view_.PasswordEditVisible = Checked;
  config_.enabPsw = Checked;
  Notify();
}

void TMainController::PasswordEditChanged(const std::string& Text) {
  view_.PasswordText = Text;
  config_.Psw = Text;
  Notify();
}

void TMainController::PasswordShowHideClick() {
  view_.PasswordPlain = !view_.PasswordPlain;
  Notify();
}

// Kept twice: the scheduler's side reads the view through RedoChecked, while btnstartClick reads
// the setting to decide on the logon start.
void TMainController::RedoChanged(bool Checked) {
  view_.RedoChecked = Checked;
  config_.bRedo = Checked;
  Notify();
}

void TMainController::RulesChanged(bool Checked) {
  view_.RulesChecked = Checked;
  view_.ExclusionControlsEnabled = Checked && view_.RulesEnabled;
  TaskInfo().enableSkip = Checked;
  Notify();
}

void TMainController::SkipActChanged(int Act) {
  TaskInfo().skipAct = Act;
}

void TMainController::SkipTimeChanged(const std::string& Text) {
  long long minutes = 0;
  // Unlike the reminder minutes, a number out of range is not clamped but ignored, and the task
  // keeps its last valid value.
  if (TryStrToInt64(Text, minutes, IntDigits::Decimal) && minutes >= MinSkipMinutes &&
      minutes <= MaxSkipMinutes)
    TaskInfo().skipTime = int(minutes);
}

void TMainController::ProcessListChanged(bool Close, const std::vector<std::string>& Paths) {
  (Close ? TaskInfo().closeProcess : TaskInfo().skipProcess) = Paths;
}

std::string TMainController::TimeText(TDateTime Time) const {
  return FormatPickerDateTime(view_.Clock12 ? "hh:nn ampm" : "hh:nn", Time, ports_.Locale).Text;
}

std::string TMainController::DateText(TDateTime Date) const {
  return FormatPickerDateTime(BuiltInDatePattern(DateOrderOf("", ports_.Locale)), Date, ports_.Locale).Text;
}

std::vector<TSummaryRun> TMainController::SummaryRuns() {
  const TShutDownTask& task = TaskInfo();
  const std::string action = ActionWord(task.Action, *ports_.Scheduler.Lang);
  // Hours and minutes still to count once the task runs, else the boxes'.
  const bool counting = config_.started && task.AfterTime > 0;
  const auto length = [&](const std::string& hourBox, const std::string& minuteBox) {
    // AfterTime is in seconds: 5400 gives 1 hour and 1800 / 60 = 30 minutes. Left-over seconds are
    // dropped, so 5459 reads the same.
    return counting ? std::vector<std::string>{action, std::to_string(task.AfterTime / 3600),
                                               std::to_string(task.AfterTime % 3600 / 60)}
                    : std::vector<std::string>{action, hourBox, minuteBox};
  };
  // The number that ends each call matches the placeholders in the built-in sentence, not the
  // values passed: On idle passes three values but gives 1. Keep it in step when a sentence
  // changes.
  switch (task.IsAt) {
    case stSpacial: {
      // A moment already past is not announced; the sentence then shows what the pickers hold.
      const bool ahead = Now() <= task.at;
      const std::string moment = ahead ? TimeText(task.at) + " " + DateText(task.at)
                                       : TimeText(view_.SpecialTime) + " " + DateText(view_.SpecialDate);
      return SplitTaskSentence(Lang("Slumbra", "scheduledspecial", "Your PC will %0:s at %1:s."),
                               {action, moment}, 2);
    }
    case stFromnow:
    case stRepeat:
      return SplitTaskSentence(
          Lang("Slumbra", "scheduledfromnow", "Your PC will %0:s in %1:s hour(s) and %2:s minute(s)."),
          length(view_.FromHour, view_.FromMinute), 3);
    case stDaily:
      return SplitTaskSentence(Lang("Slumbra", "scheduleddialy", "Your PC will %0:s at %1:s every day."),
                               {action, TimeText(view_.DailyTime)}, 2);
    case stOnidle:
      // The built-in sentence names only the action; the idle length is there
      // for languages that show it.
      return SplitTaskSentence(Lang("Slumbra", "scheduledidle", "Your PC will %0:s in idle."),
                               length(view_.IdleHour, view_.IdleMinute), 1);
    case stWeekly:
      return SplitTaskSentence(
          Lang("Slumbra", "scheduledweekly", "Your PC will %0:s at %1:s every week %2:s."),
          {action, TimeText(view_.DailyTime), view_.DayListText}, 3);
    case stMonthly:
      return SplitTaskSentence(
          Lang("Slumbra", "scheduledmontnly", "Your PC will %0:s at %1:s every month %2:s."),
          {action, TimeText(view_.DailyTime), view_.DayListText}, 3);
    // Another trigger, such as stNone, has no sentence, and the summary shown last stays.
    default:
      return view_.Summary;
  }
}

std::string TMainController::StartCaption(bool Cancel) {
  return Cancel ? Lang("Translation", "FrmSlumbraMain.btncanceltask.caption", "Cancel Task")
                : Lang("Translation", "FrmSlumbraMain.btnstart.caption", "Start Task");
}

void TMainController::RefreshTexts() {
  view_.StartCaption = StartCaption(config_.started);
  RefreshTaskSummary();
}

void TMainController::RefreshTaskSummary() {
  view_.Summary = SummaryRuns();
  // The button says what a click does: a task dropped at start (or ended
  // while the controls stayed as they were) shows Start again.
  view_.StartCaption = StartCaption(config_.started);
  // This is the only place that copies the running state into the view, so the window learns of a
  // start or an end through this method.
  view_.Started = config_.started;
  Notify();
}
