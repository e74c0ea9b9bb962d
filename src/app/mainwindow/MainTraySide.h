#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/mainwindow/MainControllerPorts.h"
#include "app/task/Config.h"
#include "app/task/LogLine.h"
#include "app/task/SchedulerPorts.h"
#include "platform/runtime/Timer.h"
#include "platform/system/power/ShutdownDelay.h"
#include "public/BrennTrayIcon.h"

class TMainController;
class PowerControl;
class TrayBackend;

// The main window as the tray side moves it.
class IMainWindow {
 public:
  virtual ~IMainWindow() = default;
  // Restores the window, shows it and brings it to the front, active.
  virtual void ShowMainWindow() = 0;
  virtual void HideMainWindow() = 0;
  // To the task bar, for when no notification area could bring it back.
  virtual void MinimiseMainWindow() = 0;
  // Visible and not minimised.
  virtual bool MainWindowShowing() const = 0;
  virtual std::string MainWindowCaption() const = 0;
  // Opens the tray menu at a point on the screen.
  virtual void PopupTrayMenu(int X, int Y) = 0;
};

struct TMainTraySidePorts {
  IMainWindow* Window = nullptr;
  TMainController* Controller = nullptr;
  IMessageBox* MessageBox = nullptr;
  IPasswordPrompt* PasswordPrompt = nullptr;
  ISettingsStore* Settings = nullptr;
  PowerControl* Power = nullptr;  // restart and shut down from the tray menu
  TrayBackend* Tray = nullptr;    // nullptr: no notification area at all
  ILangTexts* Lang = nullptr;
  ShutdownDelay* Delay = nullptr;  // optional: holds a shut-down off while armed
  // Ends the process at once with the exit code.
  std::function<void(int Code)> EndProcess;
  TLogLine Log;  // optional
};

// The main window's life beside the notification area: hiding to the tray and
// coming back, the icon's events and tip, the tray menu's commands, quitting,
// the close query that keeps an armed task alive, the messages of other
// starts and processes, and the system's shut-down while a task is armed.
// Without a notification area the window is minimised instead of hidden, and
// it goes to the tray once one appears. Main thread only.
class TMainTraySide final : public ITray {
 public:
  TMainTraySide(TConfig& Config, const TMainTraySidePorts& Ports);
  ~TMainTraySide() override;
  TMainTraySide(const TMainTraySide&) = delete;
  TMainTraySide& operator=(const TMainTraySide&) = delete;

  TBrennTrayIcon& TrayIcon() { return *trycn1_; }

  void HideToTray() override;
  void ShowMainForm();
  // The window's first showing: the icon goes up when a notification area is there.
  void FirstShow();
  // Started with "-a": the clock timer hides the window once it can.
  void SetNeedHide(bool Value);
  bool NeedHide() const { return needHide_; }
  // The window waits minimised for a notification area to appear.
  bool WaitingForTray() const { return waitingForTray_; }

  // The icon's events.
  void trycn1Click();
  void trycn1MouseMove();
  void trycn1MouseUp(TMouseButton Button, int X, int Y);
  std::string GetTrayHintText();

  // The tray menu's items.
  void pmShowClick() { ShowMainForm(); }
  void pmReStartClick();
  void pmShutdownClick();
  void ExitApplication();

  // False, hiding the window instead, while a task runs.
  bool FormCloseQuery();
  // The clock timer's work (every second).
  void Timer1Timer();

  // WM_ACTIVATE_INSTANCE, WM_BRING_TO_FRONT, WM_TERMINATE_APP and the news and
  // support repaints; true when the message was one of them.
  bool HandleMessage(uint32_t Msg);
  // Repaints the caption area (news and support counts).
  std::function<void()> OnCaptionRepaint;

 private:
  std::string Lang(const std::string& Section, const std::string& Key, const std::string& Default);
  bool TaskRunning() const;
  void Dock();
  // Minimised, so the window stays reachable until a notification area takes it.
  void WaitForTray();
  void HostChanged();
  void SyncTip();
  void SyncShutdownDelay();
  void ShuttingDown();
  void EndProcess(int Code);
  void Log(const std::string& Line);

  TConfig& config_;
  TMainTraySidePorts ports_;
  std::unique_ptr<TBrennTrayIcon> trycn1_;
  TTimer timer1_;
  bool needHide_ = false;
  bool waitingForTray_ = false;
  bool inTray_ = false;  // hidden behind the icon
  bool saidNoTray_ = false;
};
