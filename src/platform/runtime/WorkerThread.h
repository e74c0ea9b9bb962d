#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// An owned worker thread with a cancel flag. The owner joins it (the
// destructor asks it to cancel and joins), so a worker never outlives what it uses.
class WorkerThread {
 public:
  WorkerThread() = default;
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Starts body on a new thread; an exception escaping it is caught and logged.
  // Once Start has returned, the body may destroy this object: the thread is
  // then detached and ends on its own.
  void Start(std::function<void(WorkerThread&)> body);
  void RequestCancel() { state_->cancel = true; }
  bool CancelRequested() const { return state_->cancel; }
  bool Running() const { return state_->running; }
  // Waits for the body to end. On the main thread, a RunOnMain call from this
  // worker then returns false instead of waiting for the (blocked) main thread.
  void Join();

  // The worker whose body runs on the calling thread; nullptr elsewhere.
  static WorkerThread* Current();
  // True while the main thread waits in Join for this worker.
  bool MainIsJoining() const { return state_->mainJoining; }

 private:
  // Shared with the running thread, so a body that destroys its own owner (the
  // thread is then detached) still ends without touching freed memory.
  struct State {
    std::atomic<bool> cancel{false};
    std::atomic<bool> running{false};
    std::atomic<bool> mainJoining{false};
  };
  std::thread thread_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};
