#include "platform/svg/SvgRenderThread.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// One worker thread and the job it runs.
struct Worker {
  std::mutex lock;
  std::condition_variable changed;
  std::function<bool()> job;
  bool pending = false;  // job waits to be run
  bool done = false;     // the last job ended, with `result`
  bool result = false;
  bool givenUp = false;  // the caller stopped waiting: end after this job
};

struct Workers {
  std::mutex gate;  // one render at a time
  std::shared_ptr<Worker> current;
  std::atomic<int> late{0};
};

// Never destroyed: a given-up worker may still run while the program exits.
Workers& All() {
  static Workers* all = new Workers;
  return *all;
}

void Serve(std::shared_ptr<Worker> w) {
  std::unique_lock hold(w->lock);
  for (;;) {
    w->changed.wait(hold, [&] { return w->pending; });
    std::function<bool()> job = std::move(w->job);
    w->pending = false;
    hold.unlock();
    bool result = false;
    try {
      result = job();
    } catch (...) {
    }
    job = nullptr;  // what it holds goes here, not in a waiting caller
    hold.lock();
    w->done = true;
    w->result = result;
    w->changed.notify_all();
    if (w->givenUp) {
      --All().late;
      return;
    }
  }
}

}  // namespace

SvgRenderThread::Result SvgRenderThread::Run(std::function<bool()> job, std::chrono::milliseconds deadline) {
  Workers& all = All();
  std::lock_guard gate(all.gate);
  if (all.late.load() >= kMaxLate) return Result::TooManyLate;
  if (!all.current) {
    auto w = std::make_shared<Worker>();
    try {
      std::thread(Serve, w).detach();
    } catch (const std::system_error&) {
      return Result::Failed;
    }
    all.current = std::move(w);
  }
  Worker& w = *all.current;
  std::unique_lock hold(w.lock);
  w.job = std::move(job);
  w.pending = true;
  w.done = false;
  w.changed.notify_all();
  if (!w.changed.wait_for(hold, deadline, [&] { return w.done; })) {
    w.givenUp = true;
    ++all.late;
    hold.unlock();
    all.current.reset();
    return Result::TimedOut;
  }
  return w.result ? Result::Done : Result::Failed;
}

int SvgRenderThread::Late() {
  return All().late.load();
}
