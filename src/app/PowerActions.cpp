#include "app/PowerActions.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <utility>

#include "platform/runtime/Clock.h"
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/WorkerThread.h"

TProcessLister SystemProcessLister() {
  return [] { return ProcessSnapshot::Take().Entries(); };
}

bool IsHiddenProcessPath(const std::string& ImagePath) {
  return ImagePath.find("svchost.exe") != std::string::npos;
}

namespace {

// Slumbra itself and the init process are never offered nor closed.
bool IsUntouchablePid(pid_t Pid) {
  return Pid <= 1 || Pid == getpid();
}

}  // namespace

TSystemProcessTable::TSystemProcessTable(TProcessLister Lister) : lister_(std::move(Lister)) {}

TProcessTable TSystemProcessTable::GetProcessTable() {
  TProcessTable table;
  if (!lister_) return table;
  std::vector<ProcessEntry> entries = lister_();
  // The lowest pid of a path wins, whatever order the lister gives.
  std::sort(entries.begin(), entries.end(),
            [](const ProcessEntry& a, const ProcessEntry& b) { return a.pid < b.pid; });
  for (const ProcessEntry& entry : entries) {
    if (entry.imagePath.empty() || IsHiddenProcessPath(entry.imagePath) || IsUntouchablePid(entry.pid))
      continue;
    if (table.count(entry.imagePath) != 0) continue;
    table[entry.imagePath] = TProcessName{static_cast<uint32_t>(entry.pid), entry.displayName};
  }
  return table;
}

uint32_t TSystemIdleInput::GetLastInputTick() {
  const uint32_t now = GetTickCount();
  uint64_t idleMs = 0;
  // Unknown idle time counts as input just now, so nothing fires on a guess.
  if (!backend_.IdleMilliseconds(idleMs)) return now;
  return now - static_cast<uint32_t>(idleMs);
}

TPowerActions::TPowerActions(PowerBackend& Backend, TProcessLister Lister)
    : backend_(Backend), lister_(std::move(Lister)) {
  monitorTimer_.SetEnabled(false);
  monitorTimer_.OnTimer = [this] {
    monitorTimer_.SetEnabled(false);
    if (!backend_.MonitorOff()) Fail(csLock, backend_.LastError());
  };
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
      backend_.MonitorOff();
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
  // Every process of each chosen path, in the order of the list.
  const std::vector<ProcessEntry> entries = lister_();
  std::vector<std::pair<std::string, std::vector<pid_t>>> targets;
  std::set<std::string> seen;
  for (const std::string& path : Paths) {
    if (path.empty() || IsHiddenProcessPath(path) || !seen.insert(path).second) continue;
    std::vector<pid_t> pids;
    for (const ProcessEntry& entry : entries)
      if (entry.imagePath == path && !IsUntouchablePid(entry.pid)) pids.push_back(entry.pid);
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

THibernateOffer OfferToEnableHibernation(PowerBackend& Power, IMessageBox& MessageBox, ILangTexts& Lang) {
  THibernateOffer offer;
  if (Power.CanHibernate()) return offer;
  const int answer = MessageBox.MsgDlg(
      Lang.ReadLangText("Translation", "Information", "Information"),
      Lang.ReadLangText(
          "Message", "HibernateDisabled",
          "Hibernation is disabled. Slumbra was unable to set up this task.Do you want to enable "
          "hibernation?"),
      TMsgDlgType::Information, TMsgDlgButtons::YesNo);
  if (answer != mrYes) return offer;
  // The request is refused here; the system may still have been set up meanwhile.
  if (!Power.EnableHibernation() && !Power.CanHibernate()) {
    MessageBox.MsgDlg("Information",
                      Lang.ReadLangText("Message", "HibernateFailed",
                                        "Failed to enable hibernation. Please contact your administrator."),
                      TMsgDlgType::Information, TMsgDlgButtons::Ok);
    offer.AllowCheck = false;
    offer.DisableItem = true;
    return offer;
  }
  MessageBox.MsgDlg("Information",
                    Lang.ReadLangText("Message", "Hibernatesucceed",
                                      "Hibernation is enabled. You can set Sleep and Hibernate tasks."),
                    TMsgDlgType::Information, TMsgDlgButtons::Ok);
  return offer;
}
