#pragma once

#include <cstdint>
#include <functional>
#include <memory>

// The main thread's event loop: one poll() over the loop's own timerfd and
// eventfd and the file descriptors that other layers add (X11, D-Bus).
// Timers, posted messages and main-thread calls all run here, also inside
// nested modal loops. Exceptions escaping a handler are caught and logged.
class EventLoop {
 public:
  // The loop of the main thread (the thread that first calls Main()).
  static EventLoop& Main();

  using FdHandler = std::function<void(short revents)>;
  // Watches fd for the poll events given; returns an id for RemoveFd.
  int AddFd(int fd, short events, FdHandler handler);
  void RemoveFd(int id);

  // Runs until Quit; returns the exit code given to Quit.
  int Run();
  // Ends Run and every modal loop inside it.
  void Quit(int exitCode = 0);
  bool QuitRequested() const;
  // Runs a nested loop until done() returns true (checked after each event)
  // or Quit is called; returns false when Quit ended it.
  bool RunModal(const std::function<bool()>& done);
  // Handles what is ready, waiting at most timeoutMs (0 = do not wait).
  void ProcessEvents(int timeoutMs);

  // Runs fn on the main thread soon; safe from any thread.
  void Post(std::function<void()> fn);

  // Called on the main thread after the wall clock was set (timerfd
  // TFD_TIMER_CANCEL_ON_SET, or the test clock). Returns an id for removal.
  int AddWallClockListener(std::function<void()> listener);
  void RemoveWallClockListener(int id);

  class Impl;
  Impl& impl() { return *impl_; }

 private:
  EventLoop();
  ~EventLoop();
  std::unique_ptr<Impl> impl_;
};

bool IsMainThread();
// Runs fn on the main thread soon (from any thread).
void PostToMain(std::function<void()> fn);
// Runs fn on the main thread and waits until it has run; on the main thread it
// runs at once. Returns false, without running fn, when the main loop has quit
// or quits while waiting, so a worker never deadlocks at shut-down.
bool RunOnMain(const std::function<void()>& fn);
