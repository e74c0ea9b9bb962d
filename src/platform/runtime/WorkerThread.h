#pragma once

#include <atomic>
#include <functional>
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
  void Start(std::function<void(WorkerThread&)> body);
  void RequestCancel() { cancel_ = true; }
  bool CancelRequested() const { return cancel_; }
  bool Running() const { return running_; }
  // Waits for the body to end. On the main thread, a RunOnMain call from this
  // worker then returns false instead of waiting for the (blocked) main thread.
  void Join();

  // The worker whose body runs on the calling thread; nullptr elsewhere.
  static WorkerThread* Current();
  // True while the main thread waits in Join for this worker.
  bool MainIsJoining() const { return mainJoining_; }

 private:
  std::thread thread_;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> running_{false};
  std::atomic<bool> mainJoining_{false};
};
