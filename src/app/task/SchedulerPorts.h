#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "app/task/LangTexts.h"
#include "app/task/ShutDownTask.h"
#include "app/task/TaskLength.h"
#include "platform/base/DateTime.h"
#include "platform/ui/UiTypes.h"

// Everything the scheduler needs from outside itself: the main window's
// controls, its other windows and the system. The program plugs in the real
// ones; tests plug in fakes.

// The task controls of the main window: the task's values the builder reads, and what
// arming and ending a task change on them.
class ITaskControls {
 public:
  virtual ~ITaskControls() = default;
  virtual TDateTime SpecialDate() = 0;      // pkspecialdata
  virtual TDateTime SpecialTime() = 0;      // pkspecialtime
  virtual TTaskLength FromNowLength() = 0;  // edtfrmh, edtfrmm
  virtual TDateTime DailyTime() = 0;        // pkdaily
  virtual TTaskLength IdleLength() = 0;     // edtidleh, edtidlem
  virtual bool RemindChecked() = 0;         // ckremind: warn before acting
  virtual bool RedoChecked() = 0;           // ckRedo: an idle task repeats

  // Enables the task controls and shows the Start caption (or the reverse).
  virtual void SetTaskControlsEnabled(bool Enabled) = 0;
  // Runs the trigger switch without a sender, so the panels follow the checked trigger.
  virtual void RunTriggerSwitch() = 0;
  virtual void SetPasswordBoxEnabled(bool Enabled) = 0;  // ckPsw
  virtual void HidePasswordEdit() = 0;                   // edtPsw
};

// The sentence that describes the task.
class ITaskSummary {
 public:
  virtual ~ITaskSummary() = default;
  virtual void RefreshTaskSummary() = 0;
};

// What the warning window is opened with.
struct TWarningSetup {
  int Seconds = 0;  // seconds left
  TShutAction Action = csShutdown;
  bool ShowCancelDaily = false;  // "Cancel Daily" box, for recurring tasks
  // Password edit and "Cancel this task this time" box, for a protected task.
  bool ShowPasswordControls = false;
};

// The modal results the windows answer with (mrOk, mrCancel, mrYes, mrNo).

// How the user left the warning window.
struct TWarningAnswer {
  int ModalResult = mrOk;    // OK: let it happen; Cancel: cancel; Yes: delay
  bool CancelDaily = false;  // with Cancel: end the whole task, not just this run
  int laterTime = 0;         // with Yes: minutes of delay
};

// The warning window, shown modally. The evaluation timer keeps running while
// it is open.
class IWarningWindow {
 public:
  virtual ~IWarningWindow() = default;
  virtual TWarningAnswer ShowModal(const TWarningSetup& Setup) = 0;
  // Closes the open window at once: its run was performed, skipped or ended
  // meanwhile, so nothing it could still answer applies.
  virtual void Dismiss() = 0;
};

// The skinned message box (MsgDlg): returns the modal result of the button pressed.
enum class TMsgDlgType { Information, Warning, Error, Confirmation };
enum class TMsgDlgButtons { Ok, YesNo };
class IMessageBox {
 public:
  virtual ~IMessageBox() = default;
  virtual int MsgDlg(const std::string& Title, const std::string& Msg, TMsgDlgType DlgType,
                     TMsgDlgButtons Buttons) = 0;
};

struct TProcessName {
  uint32_t id = 0;
  std::string dispname;
};

// Running programs by identity (one entry per program): the full image path
// of a plain program, the script's full path for one an interpreter runs
// (see ProcessIdentity).
using TProcessTable = std::map<std::string, TProcessName>;

class IProcessTable {
 public:
  virtual ~IProcessTable() = default;
  // A fresh snapshot; empty when none can be taken.
  virtual TProcessTable GetProcessTable() = 0;
  // The same snapshot as work that owns all it uses, so it can run on a worker
  // thread and may outlive this object.
  virtual std::function<TProcessTable()> SnapshotJob() = 0;
};

// The user's input activity.
class IIdleInput {
 public:
  virtual ~IIdleInput() = default;
  // GetTickCount() at the last user input, or the current tick when unknown.
  virtual uint32_t GetLastInputTick() = 0;
};

enum class TActionOutcome {
  Performed,
  Failed,       // refused or impossible; the task carries on as after a run
  EndsProcess,  // shut down, restart, log off: nothing more runs here
};

// Performs one action (closing applications reads the task's list).
class IPowerActions {
 public:
  virtual ~IPowerActions() = default;
  virtual TActionOutcome PerformAction(TShutAction Action, const TShutDownTask& Task) = 0;
};

// The start at logon ("-a") that re-arms a recurring task.
class ILogonStart {
 public:
  virtual ~ILogonStart() = default;
  virtual bool Register() = 0;
  virtual bool Unregister() = 0;
};

// The outside pieces the scheduler talks to. All are required but Lang
// (the program's language files when absent).
struct TSchedulerPorts {
  ITaskControls* Controls = nullptr;
  ITaskSummary* Summary = nullptr;
  IWarningWindow* Warning = nullptr;
  IProcessTable* Processes = nullptr;
  IIdleInput* Idle = nullptr;
  IPowerActions* Power = nullptr;
  ILogonStart* LogonStart = nullptr;
  ILangTexts* Lang = nullptr;
  // Where the scheduler says what it did on its own (a missed run); optional.
  std::function<void(const std::string& Line)> Log;
  // Told after a task has ended (cancelled, run for the last time, or refused
  // by a rebuild), so what Start took for it can be given back; optional.
  std::function<void()> OnTaskEnded;
};
