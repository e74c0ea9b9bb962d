#pragma once

#include "app/power/ProcessLister.h"
#include "app/task/SchedulerPorts.h"

// The process table of the pick lists and the exclusion rules: one entry per
// program (its identity: the executable, or the script an interpreter runs),
// the lowest pid of that program, named as the user knows it. Processes
// without an image path (kernel threads) are left out.
class TSystemProcessTable final : public IProcessTable {
 public:
  explicit TSystemProcessTable(TProcessLister Lister = SystemProcessLister());
  TProcessTable GetProcessTable() override;
  std::function<TProcessTable()> SnapshotJob() override;

 private:
  TProcessLister lister_;
};
