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
  void Join();

 private:
  std::thread thread_;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> running_{false};
};
