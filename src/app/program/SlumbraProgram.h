#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/mainwindow/MainController.h"
#include "app/mainwindow/MainTraySide.h"
#include "app/online/OnlineServices.h"
#include "app/power/PowerActions.h"
#include "app/power/ProcessLister.h"
#include "app/power/SystemIdleInput.h"
#include "app/power/SystemProcessTable.h"
#include "app/program/HeadlessPorts.h"
#include "app/program/LogonStart.h"
#include "app/program/ProgramWindows.h"
#include "app/task/Config.h"
#include "app/task/InstanceNames.h"
#include "app/task/LangFiles.h"
#include "app/task/LogLine.h"
#include "app/task/SlumbraScheduler.h"
#include "platform/runtime/Message.h"
#include "platform/system/autostart/AutostartEntry.h"
#include "platform/system/instance/InstanceLock.h"
#include "platform/system/instance/WindowClassChannel.h"
#include "platform/system/power/PowerBackend.h"
#include "platform/system/power/ShutdownDelay.h"
#include "platform/system/tray/TrayBackend.h"
#include "platform/ui/SystemMessages.h"
#include "platform/window/WindowSystem.h"

// What the program is started with; tests fill in their own.
struct TProgramEnvironment {
  std::string ExeFileName;        // the executable's full path
  std::vector<std::string> Args;  // the command line without the program name
  // The power backend; none: from SLUMBRA_POWER_BACKEND.
  std::unique_ptr<PowerBackend> Power;
  TProcessLister Processes = SystemProcessLister();
  std::string AutostartFolder;  // empty: $XDG_CONFIG_HOME/autostart
  // Where rendered skin pictures are kept between runs; empty: nowhere.
  std::string SvgCacheFolder;
  // Skin pictures made when the program was built; empty: none.
  std::string SvgShippedFolder;
  TLangFiles* Langs = nullptr;  // none: the program's one set (AppLangFiles)
  TLogLine Log = StderrLog();
  // Opens the display the program lives on; none: the one $DISPLAY names
  // (OpenWindowSystem). May give nullptr: the program then runs without one.
  std::function<std::unique_ptr<WindowSystem>()> OpenDisplay;
  // The notification area; none: the desktop's when a display is open, else
  // none at all. May give nullptr.
  std::function<std::unique_ptr<TrayBackend>()> OpenTray;
  // What holds the system's shut-down off while a task is armed; none:
  // logind's when the power backend is logind. May give nullptr.
  std::function<std::unique_ptr<ShutdownDelay>()> OpenShutdownDelay;
  // The maker's web services; none: the build's bases, overridden by the
  // settings file's section "Services".
  std::optional<TServiceBases> Services;
  // Opens an address from the windows or a service; none: the desktop's
  // handler (OpenLink).
  TLinkOpener OpenLink;
};

// The exit code when the display went away under the program (it saved its
// settings and ended in order).
constexpr int DisplayLostExitCode = 3;

// The program: the start-up of the main window (single instance, data folder,
// language, settings, the saved task at a start with "-a"), the main window's
// logic and its tray side on the real power, process, idle and logon-start
// layers, and the instance messages. Windows that would open are logged.
class TSlumbraProgram final : public MessageTarget {
 public:
  explicit TSlumbraProgram(TProgramEnvironment Environment);
  ~TSlumbraProgram() override;

  // Runs the start-up steps. Nothing: the program runs (the caller runs the
  // main loop); a number: the program ends at once with that exit code (a
  // second start, no language file: 0 once the person was told, a bad power
  // backend: 1). When the display
  // goes away later, the loop ends with DisplayLostExitCode.
  std::optional<int> Start();

  // The normal end (the main window's destruction): saves the settings,
  // clears the keep-awake request and tells the companion program to end.
  void Finish();
  // Ends at once, without the normal end (shut down, restart, log off, the
  // tray's Exit, WM_TERMINATE_APP).
  void EndAtOnce();
  bool EndedAtOnce() const { return endedAtOnce_; }

  // The instance socket's messages (and the window's own).
  void WndProc(TMessage& Message) override;
  // Shows the main window; headless it is only logged.
  void ShowMainForm();

  const TConfig& Config() const { return config_; }
  // These exist once Start has got past the single-instance step.
  TShutDownTask& TaskInfo() { return controller_->TaskInfo(); }
  TSlumbraScheduler& Scheduler() { return controller_->Scheduler(); }
  TMainController& Controller() { return *controller_; }
  TMainTraySide& TraySide() { return *traySide_; }
  TLogonStart& LogonStart() { return *logonStart_; }
  PowerBackend& Power() { return *power_; }
  // The online services; they exist once the settings were read.
  TOnlineServices* Services() { return services_.get(); }
  // The windows; null without a display.
  TProgramWindows* Windows() { return windows_.get(); }
  bool NeedHide() const { return needHide_; }  // started with "-a"
  // Writes "config.ini" now (unless it is to be kept as it is).
  void SaveSettings();

 private:
  // The start-up steps, in order. Each returns an exit code to end with.
  std::optional<int> ClaimSingleInstance();
  std::optional<int> LoadSettings();
  void RearmSavedTask();
  void OpenDisplay();
  void OpenTray();
  void OpenWindows();
  // The window's first showing (at start, or later from the tray after a
  // start with "-a"): the update check when the user wants it.
  void FirstShowing();
  IMainWindow* MainWindow();
  TLinkOpener LinkOpener() const;
  void Log(const std::string& Line);

  TProgramEnvironment env_;
  TConfig config_;
  bool needHide_ = false;
  std::unique_ptr<PowerBackend> power_;
  TLangFiles* langs_;
  // The controller's settings store: a Start the user made writes the file
  // again, also after a refused saved task kept it (SaveConfig still never
  // replaces a file that is not the user's settings file).
  struct TStartSettingsStore final : ISettingsStore {
    TSlumbraProgram* Program = nullptr;
    void SaveSettings() override;
  };
  struct TSettingsStore final : ISettingsStore {
    TSlumbraProgram* Program = nullptr;
    void SaveSettings() override { Program->SaveSettings(); }
  };
  // The controller needs its tray before the tray side (which needs the
  // controller) exists.
  struct TTrayProxy final : ITray {
    TMainTraySide* Side = nullptr;
    void HideToTray() override {
      if (Side) Side->HideToTray();
    }
  };
  // The dialogs the controller, the scheduler and the tray side open (the
  // warning too): the windows' on a display, else the log's.
  struct TDialogs final : IMessageBox, IPasswordPrompt, IBackgroundNotice, IWarningWindow {
    TSlumbraProgram* Program = nullptr;
    int MsgDlg(const std::string& Title, const std::string& Msg, TMsgDlgType DlgType,
               TMsgDlgButtons Buttons) override;
    bool ShowModal(const std::string& Hint) override;
    bool ShowModal() override;
    TWarningAnswer ShowModal(const TWarningSetup& Setup) override;
    void Dismiss() override;
  };
  TDialogs dialogs_;
  TStartSettingsStore startStore_;
  TTrayProxy trayProxy_;
  TSettingsStore store_;
  std::unique_ptr<THeadlessWarning> warning_;
  std::unique_ptr<THeadlessMessageBox> messageBox_;
  std::unique_ptr<THeadlessPasswordPrompt> passwordPrompt_;
  std::unique_ptr<THeadlessNotice> notice_;
  std::unique_ptr<TNullMainView> view_;
  std::unique_ptr<THeadlessMainWindow> window_;
  std::unique_ptr<TrayBackend> tray_;
  std::unique_ptr<ShutdownDelay> shutdownDelay_;
  std::unique_ptr<TSystemProcessTable> processes_;
  std::unique_ptr<TSystemIdleInput> idle_;
  std::unique_ptr<TPowerActions> actions_;
  std::unique_ptr<AutostartEntry> autostart_;
  std::unique_ptr<TLogonStart> logonStart_;
  std::unique_ptr<TMainController> controller_;
  std::unique_ptr<TProgramWindows> windows_;
  std::unique_ptr<TMainTraySide> traySide_;
  std::unique_ptr<SystemMessages> schedulerMessages_;
  std::unique_ptr<WindowSystem> display_;
  InstanceLock instanceLock_{InstanceMutexName};
  WindowClassListener listener_;
  // Made after the settings it writes the install report into and gone
  // before them (see the destructor).
  std::unique_ptr<TOnlineServices> services_;
  bool init_ = true;  // the first showing is still to come
  bool endedAtOnce_ = false;
};
