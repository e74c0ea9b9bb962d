#include "app/task/ProcessTableFetch.h"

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
  std::thread([shared = shared_, generation, job = std::move(Job)] {
    TProcessTable table;
    try {
      if (job) table = job();
    } catch (...) {
      // No snapshot: the list shows no programs, as when none can be taken.
      table.clear();
    }
    const std::lock_guard<std::mutex> guard(shared->lock);
    if (!shared->owner) return;
    PostToMain([shared, generation, table = std::move(table)]() mutable {
      // The owner lives on the main thread, so it cannot go away while this runs.
      if (shared->owner) shared->owner->Arrived(generation, std::move(table));
    });
  }).detach();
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
