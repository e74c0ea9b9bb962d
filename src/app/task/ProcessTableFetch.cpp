#include "app/task/ProcessTableFetch.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/runtime/EventLoop.h"

// What the worker shares with its owner: the owner while it lives. The lock
// keeps the owner from going away between the check and the post.
struct ProcessTableFetch::Shared {
  std::mutex lock;
  ProcessTableFetch* owner = nullptr;
};

namespace {

// The snapshots still being taken. Never destroyed, so a worker can report
// its end while the program's statics are torn down.
struct RunningWorkers {
  std::mutex lock;
  std::condition_variable ended;
  int count = 0;
};

RunningWorkers& Running() {
  static RunningWorkers* running = new RunningWorkers;
  return *running;
}

}  // namespace

void ProcessTableFetch::AwaitWorkers() {
  RunningWorkers& running = Running();
  std::unique_lock<std::mutex> hold(running.lock);
  running.ended.wait(hold, [&] { return running.count == 0; });
}

ProcessTableFetch::ProcessTableFetch() : shared_(std::make_shared<Shared>()) {
  shared_->owner = this;
}

ProcessTableFetch::~ProcessTableFetch() {
  const std::lock_guard<std::mutex> guard(shared_->lock);
  shared_->owner = nullptr;
}

void ProcessTableFetch::Fetch(std::function<TProcessTable()> Job, std::function<void(TProcessTable)> Done) {
  const uint64_t generation = ++generation_;
  done_ = std::move(Done);
  // The loop must belong to this (main) thread before the worker posts to it.
  EventLoop::Main();
  RunningWorkers& running = Running();
  {
    const std::lock_guard<std::mutex> hold(running.lock);
    ++running.count;
  }
  std::thread([shared = shared_, generation, job = std::move(Job), &running]() mutable {
    Deliver(std::move(shared), generation, std::move(job));
    // Its work is gone by now: nothing of it outlives the wait at the end.
    const std::lock_guard<std::mutex> hold(running.lock);
    if (--running.count == 0) running.ended.notify_all();
  }).detach();
}

void ProcessTableFetch::Deliver(std::shared_ptr<Shared> Owner, uint64_t Generation,
                                std::function<TProcessTable()> Job) {
  TProcessTable table;
  try {
    if (Job) table = Job();
  } catch (...) {
    // No snapshot: no program is known to run, as when none can be taken.
    table.clear();
  }
  Job = nullptr;
  const std::lock_guard<std::mutex> guard(Owner->lock);
  if (!Owner->owner) return;
  PostToMain([Owner, Generation, table = std::move(table)]() mutable {
    // The owner lives on the main thread, so it cannot go away while this runs.
    if (Owner->owner) Owner->owner->Arrived(Generation, std::move(table));
  });
}

void ProcessTableFetch::Cancel() {
  ++generation_;
  done_ = nullptr;
}

void ProcessTableFetch::Arrived(uint64_t Generation, TProcessTable Table) {
  if (Generation != generation_ || !done_) return;
  auto done = std::move(done_);
  done_ = nullptr;
  done(std::move(Table));
}
