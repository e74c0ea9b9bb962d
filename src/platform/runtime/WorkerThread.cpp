#include "platform/runtime/WorkerThread.h"

#include <stdexcept>

#include "platform/runtime/EventLoop.h"
#include "platform/runtime/EventLoopImpl.h"

namespace {
thread_local WorkerThread* tCurrent = nullptr;
}

WorkerThread::~WorkerThread() {
  RequestCancel();
  if (thread_.joinable() && thread_.get_id() == std::this_thread::get_id()) {
    // The body is destroying its own owner: it cannot wait for itself. From
    // here on it is no longer this object's worker.
    thread_.detach();
    tCurrent = nullptr;
    return;
  }
  Join();
}

void WorkerThread::Start(std::function<void(WorkerThread&)> body) {
  if (state_->running) throw std::logic_error("WorkerThread started while still running");
  if (thread_.joinable()) thread_.join();  // a finished body not yet joined
  // The main loop belongs to the thread that first asks for it. Make sure that
  // is the starting thread, not the worker: a worker calling RunOnMain first
  // would otherwise take the loop and run main-thread work on itself.
  EventLoop::Main();
  state_->cancel = false;
  state_->mainJoining = false;
  state_->running = true;
  try {
    thread_ = std::thread([this, state = state_, body = std::move(body)] {
      tCurrent = this;
      try {
        body(*this);
      } catch (...) {
        LogEscapedException("a worker thread");
      }
      tCurrent = nullptr;
      state->running = false;
    });
  } catch (...) {
    state_->running = false;
    throw;
  }
}

void WorkerThread::Join() {
  if (!thread_.joinable()) return;
  if (thread_.get_id() == std::this_thread::get_id())
    throw std::logic_error("a worker thread cannot join itself");
  const bool fromMain = IsMainThread();
  if (fromMain) {
    // The worker may be waiting in RunOnMain for this (now blocked) thread.
    state_->mainJoining = true;
    MainLoopImpl().WakeWaiters();
  }
  thread_.join();
  state_->mainJoining = false;
}

WorkerThread* WorkerThread::Current() {
  return tCurrent;
}
