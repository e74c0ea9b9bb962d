#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "app/task/SchedulerPorts.h"

// Takes process snapshots off the main thread: a snapshot of thousands of
// processes takes tens of milliseconds, which the window must not wait for.
// Its owner never waits for the worker either, so closing a window does not;
// a result that arrives after the owner is gone is dropped. Only the end of
// the program waits (AwaitWorkers), so no worker runs on while it is torn down.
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
  // Waits until every snapshot still being taken, by any owner, has ended.
  static void AwaitWorkers();

 private:
  struct Shared;
  // On the worker: takes the snapshot and posts it to its owner, if alive.
  static void Deliver(std::shared_ptr<Shared> Owner, uint64_t Generation, std::function<TProcessTable()> Job);
  void Arrived(uint64_t Generation, TProcessTable Table);

  std::shared_ptr<Shared> shared_;
  uint64_t generation_ = 0;
  std::function<void(TProcessTable)> done_;
};
