#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/LangTexts.h"
#include "app/SchedulerPorts.h"
#include "app/ShutDownTask.h"
#include "platform/runtime/Timer.h"
#include "platform/system/power/PowerBackend.h"
#include "platform/system/process/ProcessTable.h"

// The running processes, as a list of (pid, image path, name). The program
// reads /proc; tests hand in their own list.
using TProcessLister = std::function<std::vector<ProcessEntry>()>;
TProcessLister SystemProcessLister();

// Image paths holding this are service hosts that must never be listed,
// excluded or closed.
bool IsHiddenProcessPath(const std::string& ImagePath);

// The process table of the pick lists and the exclusion rules: one entry per
// image path, the lowest pid of that path, named after the executable.
class TSystemProcessTable final : public IProcessTable {
 public:
  explicit TSystemProcessTable(TProcessLister Lister = SystemProcessLister());
  TProcessTable GetProcessTable() override;

 private:
  TProcessLister lister_;
};

// The user's last input as the power backend knows it (X screen saver or
// logind's idle hint).
class TSystemIdleInput final : public IIdleInput {
 public:
  explicit TSystemIdleInput(PowerBackend& Backend) : backend_(Backend) {}
  uint32_t GetLastInputTick() override;

 private:
  PowerBackend& backend_;
};

// Performs the task's action on the power backend. Every outcome is reported
// truthfully: a request the system refused is Failed (and told through
// OnActionFailed), never taken for a shut down.
class TPowerActions final : public IPowerActions {
 public:
  explicit TPowerActions(PowerBackend& Backend, TProcessLister Lister = SystemProcessLister());
  ~TPowerActions() override;

  TActionOutcome PerformAction(TShutAction Action, const TShutDownTask& Task) override;

  // Closes every running process of each path; true when all of them ended
  // (also when none was running); else Error lists the ones still running.
  // Waits on a worker while the main loop runs on.
  bool CloseApplications(const std::vector<std::string>& Paths, std::string* Error = nullptr);

  // Runs after an accepted shut down, restart or log off: the program ends at
  // once, without saving its settings again.
  std::function<void()> OnEndProcess;
  // An action could not be performed; the text says why.
  std::function<void(TShutAction Action, const std::string& Error)> OnActionFailed;

  // Time between locking the session and switching the monitor off, so the
  // lock screen is up before the screen goes dark.
  uint32_t MonitorOffDelayMs = 1000;
  bool MonitorOffPending() const { return monitorTimer_.Enabled(); }

 private:
  TActionOutcome Fail(TShutAction Action, const std::string& Error);
  TActionOutcome EndProcess();

  PowerBackend& backend_;
  TProcessLister lister_;
  TTimer monitorTimer_;
};

// What the offer to enable hibernation decided.
struct THibernateOffer {
  bool AllowCheck = true;    // the Hibernate item may become checked
  bool DisableItem = false;  // hibernation could not be enabled
};

// Runs before the Hibernate item becomes checked. When the system cannot
// hibernate, it offers to enable hibernation. Enabling it needs the
// administrator, so a Yes normally ends in the failure box, the item disabled
// and the change refused; a No keeps the choice (the action then fails at its
// moment and says why).
THibernateOffer OfferToEnableHibernation(PowerBackend& Power, IMessageBox& MessageBox, ILangTexts& Lang);
