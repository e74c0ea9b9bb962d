#pragma once

#include <string>

#include "app/mainwindow/MainView.h"
#include "app/task/SchedulerPorts.h"
#include "platform/system/power/KeepAwakeInhibitor.h"
#include "quorui/dates/QuorDateTimePickerFormat.h"

// The password prompt guarding a protected task (its password is the
// settings' own): true when the user typed it and pressed OK.
class IPasswordPrompt {
 public:
  virtual ~IPasswordPrompt() = default;
  virtual bool ShowModal(const std::string& Hint) = 0;
};

// The notice shown at Start that the program keeps running in the background:
// true when the user ticked "Do not prompt in the future".
class IBackgroundNotice {
 public:
  virtual ~IBackgroundNotice() = default;
  virtual bool ShowModal() = 0;
};

// The tray side of the main window.
class ITray {
 public:
  virtual ~ITray() = default;
  virtual void HideToTray() = 0;
};

// Writes "config.ini" from the settings, the task and the controls.
class ISettingsStore {
 public:
  virtual ~ISettingsStore() = default;
  virtual void SaveSettings() = 0;
};

// Everything the main window's logic reaches outside itself: the window, its
// dialogs and the system. All are required but the view, which the window
// sets once it exists (none while the program runs without one).
struct TMainControllerPorts {
  IMainView* View = nullptr;
  IMessageBox* MessageBox = nullptr;
  IPasswordPrompt* PasswordPrompt = nullptr;
  IBackgroundNotice* BackgroundNotice = nullptr;
  ITray* Tray = nullptr;
  ISettingsStore* Settings = nullptr;
  KeepAwakeInhibitor* KeepAwake = nullptr;
  // The scheduler's ports; its Controls, Summary and OnTaskEnded are the
  // controller's own, and its Lang (the program's language files when absent)
  // serves the controller's texts too.
  TSchedulerPorts Scheduler;
  // The user's time locale: the AM/PM texts, the 12-hour clock, date order.
  DateTimeLocale Locale = UserDateTimeLocale();
  // The system can sleep (the Sleep item is never enabled otherwise).
  bool SleepAvailable = true;
};
