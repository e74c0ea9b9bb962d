#include "app/program/SlumbraProgram.h"

#include <exception>
#include <utility>

#include "app/power/PowerBackendChoice.h"
#include "app/program/PlainMessage.h"
#include "app/program/ProgramIcon.h"
#include "app/task/ActionName.h"
#include "app/task/ConfigFile.h"
#include "app/task/SavedTaskCheck.h"
#include "app/task/TaskListSettings.h"
#include "platform/base/FileIO.h"
#include "platform/base/IniFile.h"
#include "platform/runtime/EventLoop.h"
#include "platform/svg/RsvgLibrary.h"
#include "platform/svg/SvgPictureCache.h"
#include "platform/system/power/LogindPowerBackend.h"
#include "platform/system/power/LogindShutdownDelay.h"
#include "platform/text/FontFace.h"
#include "platform/ui/Messages.h"
#include "platform/window/choice/TrayChoice.h"
#include "platform/window/choice/WindowSystemChoice.h"
#include "public/BrennTrayIcon.h"
#include "public/OpenLink.h"
#include "public/VersionInfo.h"

namespace {

// Twice the logo's own size: the notification area shrinks it to its slot
// (22 to 24 pixels on most panels) without losing the crescent's edge.
constexpr int kTrayIconSide = 48;

std::string FolderOf(const std::string& fileName) {
  const size_t slash = fileName.rfind('/');
  return slash == std::string::npos ? std::string("./") : fileName.substr(0, slash + 1);
}

}  // namespace

TSlumbraProgram::TSlumbraProgram(TProgramEnvironment Environment)
    : env_(std::move(Environment)), langs_(env_.Langs ? env_.Langs : &AppLangFiles()) {
  SetProgramIdentity(SlumbraIdentity());
}

TSlumbraProgram::~TSlumbraProgram() {
  // The language files may outlive the program (the process-wide set).
  if (langs_) langs_->Report = nullptr;
  // What the services still run is cancelled and its results dropped.
  services_.reset();
  // The scheduler's ports die with the program; stop it first.
  traySide_.reset();
  windows_.reset();
  controller_.reset();
}

void TSlumbraProgram::Log(const std::string& Line) {
  if (env_.Log) env_.Log(Line);
}

std::optional<int> TSlumbraProgram::Start() {
  if (std::optional<int> code = ClaimSingleInstance()) return code;
  // With the skins' pictures in the cache the renderer is not needed at all;
  // without them it loads while the display opens and the settings are read.
  SvgPictureCache::SetFolder(env_.SvgCacheFolder);
  SvgPictureCache::SetShippedFolder(env_.SvgShippedFolder);
  auto none = [](const std::string& folder) { return folder.empty() || RegularFilesIn(folder).empty(); };
  if (none(env_.SvgCacheFolder) && none(env_.SvgShippedFolder)) StartLoadingRsvg();
  StartLoadingFonts();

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
  passwordPrompt_ = std::make_unique<THeadlessPasswordPrompt>(env_.Log);
  notice_ = std::make_unique<THeadlessNotice>(env_.Log);
  view_ = std::make_unique<TNullMainView>();
  window_ = std::make_unique<THeadlessMainWindow>(env_.Log);
  window_->OnShown = [this] { FirstShowing(); };
  processes_ = std::make_unique<TSystemProcessTable>(env_.Processes);
  idle_ = std::make_unique<TSystemIdleInput>(*power_);
  actions_ = std::make_unique<TPowerActions>(*power_, env_.Processes);
  actions_->OnEndProcess = [this] { EndAtOnce(); };
  actions_->OnActionFailed = [this](TShutAction action, const std::string& error) {
    Log(std::string("could not ") + ActionName(action) + ": " + error);
  };
  actions_->OnMonitorOffFailed = [this](const std::string& error) {
    Log("the monitor could not be switched off: " + error);
  };
  autostart_ = env_.AutostartFolder.empty() ? std::make_unique<AutostartEntry>()
                                            : std::make_unique<AutostartEntry>(env_.AutostartFolder);
  dialogs_.Program = this;
  logonStart_ = std::make_unique<TLogonStart>(config_, *autostart_, env_.ExeFileName, dialogs_, *langs_);
  OpenDisplay();
  OpenTray();

  startStore_.Program = this;
  store_.Program = this;
  TMainControllerPorts ports;
  ports.View = view_.get();
  ports.MessageBox = &dialogs_;
  ports.PasswordPrompt = &dialogs_;
  ports.BackgroundNotice = &dialogs_;
  ports.Settings = &startStore_;
  ports.KeepAwake = power_.get();
  ports.Scheduler.Warning = &dialogs_;
  ports.Scheduler.Processes = processes_.get();
  ports.Scheduler.Idle = idle_.get();
  ports.Scheduler.Power = actions_.get();
  ports.Scheduler.LogonStart = logonStart_.get();
  ports.Scheduler.Lang = langs_;
  ports.Scheduler.Log = env_.Log;
  ports.SleepAvailable = true;
  // The tray side needs the controller; the controller gets it through a
  // proxy until it exists.
  ports.Tray = &trayProxy_;
  controller_ = std::make_unique<TMainController>(config_, ports);

  if (std::optional<int> code = LoadSettings()) return code;
  controller_->RestoreFromSettings();
  needHide_ = !env_.Args.empty() && env_.Args[0] == "-a";
  OpenWindows();

  TMainTraySidePorts side;
  side.Window = MainWindow();
  side.Controller = controller_.get();
  side.MessageBox = &dialogs_;
  side.PasswordPrompt = &dialogs_;
  side.Settings = &store_;
  side.Power = power_.get();
  side.Tray = tray_.get();
  side.Lang = langs_;
  side.Delay = shutdownDelay_.get();
  side.EndProcess = [this](int) { EndAtOnce(); };
  side.Log = env_.Log;
  // The tray icon shows the program's own picture unless told otherwise.
  TBrennTrayIcon::SetDefaultIconImage(ProgramIcon(kTrayIconSide));
  traySide_ = std::make_unique<TMainTraySide>(config_, side);
  trayProxy_.Side = traySide_.get();
  traySide_->SetNeedHide(needHide_);

  // Resume and unlock reach the scheduler as the window's messages would.
  schedulerMessages_ = std::make_unique<SystemMessages>(controller_->Scheduler().Handle());
  power_->OnResume = [this] { schedulerMessages_->Resumed(); };
  power_->OnUnlock = [this] { schedulerMessages_->SessionUnlocked(); };

  RearmSavedTask();
  // Without "-a" the window shows at once (its first showing).
  if (!needHide_) traySide_->ShowMainForm();
  return std::nullopt;
}

void TSlumbraProgram::FirstShowing() {
  if (!init_ || !traySide_) return;
  init_ = false;
  if (config_.AutoUpdate && services_)
    services_->StartUpdateCheck(OwnBuildNumber(config_.AppInfo), [this] {
      // The news again once the check is done, when the user wants news.
      if (config_.GetNews && windows_) windows_->FetchNews();
    });
  // The news whatever the setting: the news button is always there.
  if (windows_) windows_->FetchNews();
  traySide_->FirstShow();
}

// The main window and the dialogs, on the display when there is one.
void TSlumbraProgram::OpenWindows() {
  if (!display_) return;
  TProgramWindowPorts ports;
  ports.TraySide = [this] { return traySide_.get(); };
  ports.SetLogonStart = [this](bool On) { On ? logonStart_->Register() : logonStart_->Unregister(); };
  ports.Processes = processes_.get();
  ports.OpenLink = LinkOpener();
  ports.Services = services_.get();
  ports.Shown = [this] { FirstShowing(); };
  windows_ = std::make_unique<TProgramWindows>(*display_, *controller_, config_, *langs_, std::move(ports));
}

TLinkOpener TSlumbraProgram::LinkOpener() const {
  if (env_.OpenLink) return env_.OpenLink;
  return [](const std::string& Url) { return OpenLink(0, Url); };
}

IMainWindow* TSlumbraProgram::MainWindow() {
  if (windows_) return windows_.get();
  return window_.get();
}

int TSlumbraProgram::TDialogs::MsgDlg(const std::string& Title, const std::string& Msg, TMsgDlgType DlgType,
                                      TMsgDlgButtons Buttons) {
  if (Program->windows_) return Program->windows_->MessageBox().MsgDlg(Title, Msg, DlgType, Buttons);
  return Program->messageBox_->MsgDlg(Title, Msg, DlgType, Buttons);
}

bool TSlumbraProgram::TDialogs::ShowModal(const std::string& Hint) {
  if (Program->windows_) return Program->windows_->ShowModal(Hint);
  return Program->passwordPrompt_->ShowModal(Hint);
}

bool TSlumbraProgram::TDialogs::ShowModal() {
  if (Program->windows_) return Program->windows_->ShowModal();
  return Program->notice_->ShowModal();
}

TWarningAnswer TSlumbraProgram::TDialogs::ShowModal(const TWarningSetup& Setup) {
  if (Program->windows_) return Program->windows_->Warning().ShowModal(Setup);
  return Program->warning_->ShowModal(Setup);
}

void TSlumbraProgram::TDialogs::Dismiss() {
  if (Program->windows_) Program->windows_->Warning().Dismiss();
}

void TSlumbraProgram::OpenTray() {
  if (env_.OpenTray)
    tray_ = env_.OpenTray();
  else if (display_)
    tray_ = OpenDesktopTray();
  if (env_.OpenShutdownDelay)
    shutdownDelay_ = env_.OpenShutdownDelay();
  else if (dynamic_cast<LogindPowerBackend*>(power_.get()) != nullptr)
    shutdownDelay_ = std::make_unique<LogindShutdownDelay>();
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
  langs_->Report = [this](const std::string& Line) { Log(Line); };
  langs_->SetExeFolder(config_.path);
  langs_->ListLanguages();

  // The services exist before the settings are read, whose end is the
  // install report.
  const TServiceBases bases =
      env_.Services ? *env_.Services : LoadServiceBases(config_.ConfigFile, BuildServiceBases());
  services_ = std::make_unique<TOnlineServices>(bases, dialogs_, *langs_, LinkOpener());

  TConfigLoadOptions options;
  options.Langs = langs_;
  options.Install = services_->InstallHooks();
  options.Report = [this](const std::string& line) { Log(line); };
  if (LoadConfig(config_, controller_->TaskInfo(), options) == TLoadConfigResult::NoLanguageFile) {
    Log(std::string(NoLanguageFileMessage) + " (looked in " + langs_->LanguagesFolder() + ")");
    // With a display the person who started the program must see why it ends;
    // the log line goes to stderr, where nobody looks at a desktop.
    if (display_) ShowPlainMessage(*display_, "Slumbra", NoLanguageFileMessage);
    return 0;
  }
  Log("running; settings in " + config_.ConfigFile);
  return std::nullopt;
}

void TSlumbraProgram::RearmSavedTask() {
  TSlumbraScheduler& scheduler = controller_->Scheduler();
  TShutDownTask& task = scheduler.TaskInfo();
  const bool recurs = IsRecurringKind(task.IsAt) || (task.IsAt == stOnidle && config_.bRedo);
  if (config_.started && needHide_) {
    const TMemIniFile ini(config_.ConfigFile, MaxConfigFileBytes);
    std::string problem = SavedTaskProblem(ini);
    if (problem.empty() && recurs) {
      // The lists and the rule belong to the task that was saved running.
      ReadTaskLists(ini, task);
      // The checks Start makes, so the logon start arms nothing Start would refuse.
      if (scheduler.CheckStart() != TStartCheck::Ok) problem = scheduler.LastError();
    }
    if (problem.empty() && recurs) {
      controller_->SetTaskControlsEnabled(false);
      if (scheduler.ArmTask()) {
        Log(std::string("armed the saved task: ") + ActionName(task.Action));
        return;
      }
      controller_->SetTaskControlsEnabled(true);
      problem = scheduler.LastError();
    }
    if (!problem.empty()) {
      // What the user saved stays for them to see and mend.
      config_.KeepConfigFile = true;
      Log("the saved task is not armed again: " + problem + " (" + config_.ConfigFile + " is left as it is)");
    }
  }
  // A task saved as running is dropped, and the window shows nothing armed.
  config_.started = false;
  controller_->RefreshTaskSummary();
}

void TSlumbraProgram::ShowMainForm() {
  traySide_->ShowMainForm();
}

void TSlumbraProgram::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ACTIVATE_INSTANCE:
      Log("WM_ACTIVATE_INSTANCE");
      break;
    case WM_BRING_TO_FRONT:
      Log("WM_BRING_TO_FRONT");
      break;
    case WM_TERMINATE_APP:
      Log("WM_TERMINATE_APP");
      break;
    default:
      break;
  }
  if (traySide_ && traySide_->HandleMessage(Message.Msg)) return;
  MessageTarget::WndProc(Message);
}

void TSlumbraProgram::EndAtOnce() {
  endedAtOnce_ = true;
  EventLoop::Main().Quit(0);
}

void TSlumbraProgram::TStartSettingsStore::SaveSettings() {
  Program->config_.KeepConfigFile = false;
  Program->SaveSettings();
}

void TSlumbraProgram::SaveSettings() {
  // After a refused saved task the file stays as the user left it; without
  // windows nothing else can have changed. A file that is not the program's to
  // write was reported when it was read. The lists and the rule belong to a
  // running task; without one the saved ones stay as they are, since this run
  // may never have read them.
  if (config_.KeepConfigFile || !controller_) return;
  const TShutDownTask& task = controller_->TaskInfo();
  const TMemIniFile before(config_.ConfigFile, MaxConfigFileBytes);
  std::string error;
  if (!SaveConfig(
          config_, task, *controller_,
          [&](TMemIniFile& ini) {
            if (config_.started)
              WriteTaskLists(ini, task);
            else
              CopyTaskLists(before, ini);
          },
          &error))
    Log("cannot save " + config_.ConfigFile + ": " + error);
}

// The normal end (the main window's destruction): saves, clears the
// keep-awake request and tells the companion program to end.
void TSlumbraProgram::Finish() {
  if (endedAtOnce_ || !controller_) return;
  SaveSettings();
  if (power_->KeepAwake()) power_->SetKeepAwake(false);
  if (FindClassWindow(CompanionWindowClass)) SendClassMessage(CompanionWindowClass, WM_TERMINATE_APP, 0, 0);
  listener_.Stop();
}
