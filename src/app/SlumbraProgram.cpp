#include "app/SlumbraProgram.h"

#include <exception>
#include <utility>

#include "app/ActionName.h"
#include "app/ConfigFile.h"
#include "app/PowerBackendChoice.h"
#include "app/SavedTaskCheck.h"
#include "app/TaskListSettings.h"
#include "platform/base/IniFile.h"
#include "platform/runtime/EventLoop.h"
#include "platform/ui/Messages.h"
#include "platform/window/choice/WindowSystemChoice.h"
#include "public/VersionInfo.h"

namespace {

std::string FolderOf(const std::string& fileName) {
  const size_t slash = fileName.rfind('/');
  return slash == std::string::npos ? std::string("./") : fileName.substr(0, slash + 1);
}

TShutAction SavedAction(int ordinal) {
  return ordinal >= csReboot && ordinal <= csKill ? static_cast<TShutAction>(ordinal) : csShutdown;
}

TShutTime SavedTrigger(int ordinal) {
  return ordinal >= stFromnow && ordinal <= stRepeat ? static_cast<TShutTime>(ordinal) : stSpacial;
}

}  // namespace

TSlumbraProgram::TSlumbraProgram(TProgramEnvironment Environment)
    : env_(std::move(Environment)), langs_(env_.Langs ? env_.Langs : &AppLangFiles()) {
  SetProgramIdentity(SlumbraIdentity());
}

TSlumbraProgram::~TSlumbraProgram() {
  // The scheduler's ports die with the program; stop it first.
  scheduler_.reset();
}

void TSlumbraProgram::Log(const std::string& Line) {
  if (env_.Log) env_.Log(Line);
}

std::optional<int> TSlumbraProgram::Start() {
  if (std::optional<int> code = ClaimSingleInstance()) return code;

  power_ = std::move(env_.Power);
  if (!power_) {
    std::string error;
    power_ = CreatePowerBackendFromEnvironment(&error);
    if (!power_) {
      Log(error);
      return 1;
    }
  }

  warning_ = std::make_unique<THeadlessWarning>(env_.Log);
  messageBox_ = std::make_unique<THeadlessMessageBox>(env_.Log);
  processes_ = std::make_unique<TSystemProcessTable>(env_.Processes);
  idle_ = std::make_unique<TSystemIdleInput>(*power_);
  actions_ = std::make_unique<TPowerActions>(*power_, env_.Processes);
  actions_->OnEndProcess = [this] { EndAtOnce(); };
  actions_->OnActionFailed = [this](TShutAction action, const std::string& error) {
    Log(std::string("could not ") + ActionName(action) + ": " + error);
  };
  autostart_ = env_.AutostartFolder.empty() ? std::make_unique<AutostartEntry>()
                                            : std::make_unique<AutostartEntry>(env_.AutostartFolder);
  logonStart_ = std::make_unique<TLogonStart>(config_, *autostart_, env_.ExeFileName, *messageBox_, *langs_);

  TSchedulerPorts ports;
  ports.Controls = &controls_;
  ports.Summary = &summary_;
  ports.Warning = warning_.get();
  ports.Processes = processes_.get();
  ports.Idle = idle_.get();
  ports.Power = actions_.get();
  ports.LogonStart = logonStart_.get();
  ports.Lang = langs_;
  ports.Log = env_.Log;
  scheduler_ = std::make_unique<TSlumbraScheduler>(config_, ports);
  OpenDisplay();

  if (std::optional<int> code = LoadSettings()) return code;
  RestoreTask();
  needHide_ = !env_.Args.empty() && env_.Args[0] == "-a";

  // Resume and unlock reach the scheduler as the window's messages would.
  schedulerMessages_ = std::make_unique<SystemMessages>(scheduler_->Handle());
  power_->OnResume = [this] { schedulerMessages_->Resumed(); };
  power_->OnUnlock = [this] { schedulerMessages_->SessionUnlocked(); };

  RearmSavedTask();
  return std::nullopt;
}

// The program lives on the user's display: when it goes away (the session
// ended, or its server died) the program ends too, armed task or not. Nobody
// could see or cancel the task any more, the warning before its action could
// not be shown, and the single-instance lock would turn the user's next start
// away to an instance without a window. The settings are saved as at any end,
// so a recurring task saved running is armed again by the next logon start.
void TSlumbraProgram::OpenDisplay() {
  try {
    display_ = env_.OpenDisplay ? env_.OpenDisplay() : OpenWindowSystem();
  } catch (const std::exception& e) {
    Log(std::string(e.what()) + ": running without a display");
    return;
  }
  if (!display_) return;
  display_->SetDisplayLostListener([this](const std::string& reason) {
    Log("ending: " + reason);
    EventLoop::Main().Quit(DisplayLostExitCode);
  });
}

std::optional<int> TSlumbraProgram::ClaimSingleInstance() {
  switch (instanceLock_.Acquire()) {
    case InstanceLock::State::HeldElsewhere: {
      // Hand over to the running instance; its window may be hidden in the
      // tray, which still counts.
      if (FindClassWindow(MainWindowClass)) {
        const SendResult sent = SendClassMessage(MainWindowClass, WM_ACTIVATE_INSTANCE, 0, 0);
        if (!sent.delivered) Log("the running instance did not answer: " + sent.error);
      }
      return 0;
    }
    case InstanceLock::State::Failed:
      // Without the lock a second instance cannot be told apart. A plain start
      // runs anyway, since running beats not running at all; a logon start
      // would arm the saved task a second time, so it does not.
      if (!env_.Args.empty() && env_.Args[0] == "-a") {
        Log("not started: no single-instance lock (" + instanceLock_.LastError() +
            "), and another copy may already run the saved task");
        return 1;
      }
      Log("no single-instance lock: " + instanceLock_.LastError());
      break;
    case InstanceLock::State::Acquired:
      break;
  }
  if (!listener_.Listen(MainWindowClass, [this](uint32_t msg, WPARAM wParam, LPARAM lParam) {
        TMessage message{msg, wParam, lParam};
        WndProc(message);
        return message.Result;
      }))
    Log("other starts cannot reach this instance: " + listener_.LastError());
  return std::nullopt;
}

std::optional<int> TSlumbraProgram::LoadSettings() {
  GetFileFixedInfo(env_.ExeFileName, config_.AppInfo);
  config_.path = FolderOf(env_.ExeFileName);
  config_.DataPath = GetDataPath(config_.path);
  config_.ConfigFile = config_.DataPath + ConfigFileName;
  langs_->SetExeFolder(config_.path);
  langs_->ListLanguages();

  TConfigLoadOptions options;
  options.Langs = langs_;
  options.Report = [this](const std::string& line) { Log(line); };
  if (LoadConfig(config_, scheduler_->TaskInfo(), options) == TLoadConfigResult::NoLanguageFile) {
    Log(std::string(NoLanguageFileMessage) + " (looked in " + langs_->LanguagesFolder() + ")");
    return 1;
  }
  Log("running; settings in " + config_.ConfigFile);
  return std::nullopt;
}

void TSlumbraProgram::RestoreTask() {
  controls_.RestoreFromConfig(config_);
  TShutDownTask& task = scheduler_->TaskInfo();
  task.Action = SavedAction(config_.Aciton);
  task.IsAt = SavedTrigger(config_.TimeCase);
  // The trigger switch fills the day list for the week or month days.
  if (task.IsAt == stWeekly)
    scheduler_->DayList().FillWeekDayList(task.weekly);
  else if (task.IsAt == stMonthly)
    scheduler_->DayList().FillMonthDayList(task.monthly);
}

void TSlumbraProgram::RearmSavedTask() {
  TShutDownTask& task = scheduler_->TaskInfo();
  const bool recurs = IsRecurringKind(task.IsAt) || (task.IsAt == stOnidle && config_.bRedo);
  if (config_.started && needHide_) {
    const TMemIniFile ini(config_.ConfigFile, MaxConfigFileBytes);
    std::string problem = SavedTaskProblem(ini);
    if (problem.empty() && recurs) {
      // The lists and the rule belong to the task that was saved running.
      ReadTaskLists(ini, task);
      // The checks Start makes, so the logon start arms nothing Start would refuse.
      if (scheduler_->CheckStart() != TStartCheck::Ok) problem = scheduler_->LastError();
    }
    if (problem.empty() && recurs) {
      controls_.SetTaskControlsEnabled(false);
      if (scheduler_->ArmTask()) {
        Log(std::string("armed the saved task: ") + ActionName(task.Action));
        return;
      }
      controls_.SetTaskControlsEnabled(true);
      problem = scheduler_->LastError();
    }
    if (!problem.empty()) {
      // What the user saved stays for them to see and mend.
      config_.KeepConfigFile = true;
      Log("the saved task is not armed again: " + problem + " (" + config_.ConfigFile + " is left as it is)");
    }
  }
  // A task saved as running is dropped.
  config_.started = false;
}

void TSlumbraProgram::ShowMainForm() {
  Log("show the main window (no window in this build)");
}

void TSlumbraProgram::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ACTIVATE_INSTANCE:
      Log("WM_ACTIVATE_INSTANCE");
      ShowMainForm();
      return;
    case WM_BRING_TO_FRONT:
      Log("WM_BRING_TO_FRONT");
      ShowMainForm();
      return;
    case WM_TERMINATE_APP:
      Log("WM_TERMINATE_APP");
      EndAtOnce();
      return;
    default:
      MessageTarget::WndProc(Message);
  }
}

void TSlumbraProgram::EndAtOnce() {
  endedAtOnce_ = true;
  EventLoop::Main().Quit(0);
}

void TSlumbraProgram::Finish() {
  if (endedAtOnce_ || !scheduler_) return;
  const TShutDownTask& task = scheduler_->TaskInfo();
  // After a refused saved task the file stays as the user left it; without
  // windows nothing else can have changed. A file that is not the program's to
  // write was reported when it was read. The lists and the rule belong to a
  // running task; without one the saved ones stay as they are, since this run
  // may never have read them.
  if (!config_.KeepConfigFile) {
    const TMemIniFile before(config_.ConfigFile, MaxConfigFileBytes);
    std::string error;
    if (!SaveConfig(
            config_, task, controls_,
            [&](TMemIniFile& ini) {
              if (config_.started)
                WriteTaskLists(ini, task);
              else
                CopyTaskLists(before, ini);
            },
            &error))
      Log("cannot save " + config_.ConfigFile + ": " + error);
  }
  if (power_->KeepAwake()) power_->SetKeepAwake(false);
  if (FindClassWindow(CompanionWindowClass)) SendClassMessage(CompanionWindowClass, WM_TERMINATE_APP, 0, 0);
  listener_.Stop();
}
