#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "platform/runtime/WorkerThread.h"

// A worker in the class library's shape: Execute runs on its own thread and
// checks Terminated; Synchronize runs code on the main thread and waits.
// When Execute ends, OnTerminate runs on the main thread, and a thread with
// FreeOnTerminate is then deleted there. The destructor asks the thread to
// end and waits for it.
class TThread {
 public:
  // A suspended thread waits for Start (or Resume).
  explicit TThread(bool createSuspended);
  virtual ~TThread();
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  void Start();
  void Resume() { Start(); }
  void Terminate() {
    terminated_ = true;
    worker_.RequestCancel();
  }
  bool Terminated() const { return terminated_; }
  bool Started() const { return started_; }
  bool Finished() const { return finished_; }
  // Waits until Execute has ended (at once when it never started); returns ReturnValue.
  int WaitFor();

  bool FreeOnTerminate = false;
  std::atomic<int> ReturnValue{0};
  std::function<void(TThread* Sender)> OnTerminate;

  // Runs fn on the main thread and waits; returns false (fn not run) when the
  // main loop has quit or is waiting for this thread.
  static bool Synchronize(const std::function<void()>& fn);
  // Runs fn on the main thread later, without waiting.
  static void Queue(std::function<void()> fn);

 protected:
  virtual void Execute() = 0;

 private:
  void AfterExecute();

  WorkerThread worker_;
  std::atomic<bool> terminated_{false};
  std::atomic<bool> finished_{false};
  bool started_ = false;
  // Cleared when the object goes, so a late OnTerminate call is dropped.
  std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};
