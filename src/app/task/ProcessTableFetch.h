#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "app/task/SchedulerPorts.h"

// Takes process snapshots off the main thread: a snapshot of thousands of
// processes takes tens of milliseconds, which the window must not wait for.
// The worker is never joined, so closing or quitting never waits for it
// either; a result that arrives after this object is gone is dropped.
class ProcessTableFetch {
 public:
  ProcessTableFetch();
  ~ProcessTableFetch();
  ProcessTableFetch(const ProcessTableFetch&) = delete;
  ProcessTableFetch& operator=(const ProcessTableFetch&) = delete;

  // Runs Job on a worker thread and then Done with its table on the main
  // thread. A later Fetch supersedes one still in flight: only its Done runs.
  void Fetch(std::function<TProcessTable()> Job, std::function<void(TProcessTable)> Done);
  // Drops the fetch in flight: its Done never runs.
  void Cancel();
  // True from Fetch until its Done has run or it was cancelled.
  bool Pending() const { return static_cast<bool>(done_); }

 private:
  struct Shared;
  void Arrived(uint64_t Generation, TProcessTable Table);

  std::shared_ptr<Shared> shared_;
  uint64_t generation_ = 0;
  std::function<void(TProcessTable)> done_;
};
