#include "app/power/PowerActions.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <utility>

#include "platform/runtime/EventLoop.h"
#include "platform/runtime/WorkerThread.h"

TPowerActions::TPowerActions(PowerBackend& Backend, TProcessLister Lister)
    : backend_(Backend), lister_(std::move(Lister)) {
  monitorTimer_.SetEnabled(false);
  monitorTimer_.OnTimer = [this] {
    monitorTimer_.SetEnabled(false);
    MonitorOff(true);
  };
}

void TPowerActions::MonitorOff(bool locked) {
  if (backend_.MonitorOff()) return;
  if (OnMonitorOffFailed)
    OnMonitorOffFailed(backend_.LastError());
  else if (locked)
    Fail(csLock, backend_.LastError());
}

TPowerActions::~TPowerActions() = default;

TActionOutcome TPowerActions::Fail(TShutAction Action, const std::string& Error) {
  if (OnActionFailed) OnActionFailed(Action, Error);
  return TActionOutcome::Failed;
}

TActionOutcome TPowerActions::EndProcess() {
  if (OnEndProcess) OnEndProcess();
  return TActionOutcome::EndsProcess;
}

TActionOutcome TPowerActions::PerformAction(TShutAction Action, const TShutDownTask& Task) {
  switch (Action) {
    case csShutdown:
      // Only an accepted request ends the program; a refused one keeps it
      // running with its task, so the refusal is seen and nothing is lost.
      return backend_.PowerOff() ? EndProcess() : Fail(Action, backend_.LastError());
    case csReboot:
      return backend_.Reboot() ? EndProcess() : Fail(Action, backend_.LastError());
    case csLoginoff:
      return backend_.LogOff() ? EndProcess() : Fail(Action, backend_.LastError());
    case csHibernation:
      // The keep-awake request would stop the hibernation.
      backend_.SetKeepAwake(false);
      return backend_.Hibernate() ? TActionOutcome::Performed : Fail(Action, backend_.LastError());
    case cssleep:
      return backend_.Suspend() ? TActionOutcome::Performed : Fail(Action, backend_.LastError());
    case csLock: {
      if (backend_.LockSession()) {
        monitorTimer_.SetInterval(MonitorOffDelayMs);
        monitorTimer_.SetEnabled(true);
        return TActionOutcome::Performed;
      }
      const std::string error = backend_.LastError();
      // The monitor goes off even when the lock was refused.
      MonitorOff(false);
      return Fail(Action, error);
    }
    case csKill: {
      if (!Task.closeProcess || Task.closeProcess->empty()) return TActionOutcome::Performed;
      std::string error;
      return CloseApplications(*Task.closeProcess, &error) ? TActionOutcome::Performed : Fail(Action, error);
    }
  }
  return Fail(Action, "unknown action");
}

bool TPowerActions::CloseApplications(const std::vector<std::string>& Paths, std::string* Error) {
  if (!lister_) return Paths.empty();
  // Every process of each chosen program, in the order of the list: only
  // processes of that identity, so choosing one script of an interpreter
  // leaves the interpreter's other programs running.
  const std::vector<ProcessEntry> entries = lister_();
  std::vector<std::pair<std::string, std::vector<pid_t>>> targets;
  std::set<std::string> seen;
  for (const std::string& path : Paths) {
    if (path.empty() || !seen.insert(path).second) continue;
    std::vector<pid_t> pids;
    for (const ProcessEntry& entry : entries)
      if (entry.Identity() == path && !IsProtectedProcess(entry.pid)) pids.push_back(entry.pid);
    if (!pids.empty()) targets.emplace_back(path, std::move(pids));
  }
  if (targets.empty()) return true;

  // Closing may wait seconds for the programs to end politely; the wait runs
  // on a worker so the main loop (timers, the instance socket) keeps going.
  std::atomic<bool> finished{false};
  bool allEnded = true;
  std::vector<std::string> errors;
  WorkerThread worker;
  worker.Start([&](WorkerThread&) {
    for (const auto& [path, pids] : targets) {
      // All copies of one program share one grace period.
      const CloseResult result = backend_.CloseProcesses(pids, path);
      if (!result.ended) {
        allEnded = false;
        errors.push_back(path + ": " + result.error);
      }
    }
    finished = true;
  });
  if (IsMainThread()) EventLoop::Main().RunModal([&] { return finished.load(); });
  // After the join the worker's results are ours to read.
  worker.Join();
  if (Error != nullptr) {
    Error->clear();
    for (const std::string& error : errors) *Error += (Error->empty() ? "" : "; ") + error;
  }
  return allEnded;
}
