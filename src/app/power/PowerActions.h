#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/power/ProcessLister.h"
#include "app/task/SchedulerPorts.h"
#include "app/task/ShutDownTask.h"
#include "platform/runtime/Timer.h"
#include "platform/system/power/PowerBackend.h"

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
  // The monitor stayed on after a lock, whether the lock happened or was
  // refused (that is told through OnActionFailed on its own). Until it is
  // set, a failure after a lock that happened goes to OnActionFailed.
  std::function<void(const std::string& Error)> OnMonitorOffFailed;

  // Time between locking the session and switching the monitor off, so the
  // lock screen is up before the screen goes dark.
  uint32_t MonitorOffDelayMs = 1000;
  bool MonitorOffPending() const { return monitorTimer_.Enabled(); }

 private:
  TActionOutcome Fail(TShutAction Action, const std::string& Error);
  // Switches the monitor off; a failure is told as the monitor's, not the lock's.
  void MonitorOff(bool locked);
  TActionOutcome EndProcess();

  PowerBackend& backend_;
  TProcessLister lister_;
  TTimer monitorTimer_;
};
