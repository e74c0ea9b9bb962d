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
  // Watches fd for the poll events given; returns an id for RemoveFd. Main
  // thread only; removing a source from its own handler is safe. A fd closed
  // while still watched (POLLNVAL) is dropped after its handler was told.
  int AddFd(int fd, short events, FdHandler handler);
  void RemoveFd(int id);

  // Runs until Quit; returns the exit code given to Quit.
  int Run();
  // Ends Run and every modal loop inside it.
  void Quit(int exitCode = 0);
  bool QuitRequested() const;
  // Forgets an earlier Quit so the loop can run again (tests reuse the one loop).
  void ClearQuit();
  // Runs a nested loop until done() returns true (checked after each event,
  // and every 50 ms, so another thread may set what it reads) or Quit is
  // called; returns false when Quit ended it.
  bool RunModal(const std::function<bool()>& done);
  // Handles what is ready, waiting at most timeoutMs (0 = do not wait).
  void ProcessEvents(int timeoutMs);

  // Runs fn on the main thread soon; safe from any thread.
  void Post(std::function<void()> fn);
  // Whether posted calls wait to run; safe from any thread.
  bool HasPosted() const;

  // Called on the main thread after the wall clock was set (timerfd
  // TFD_TIMER_CANCEL_ON_SET, or the test clock). Returns an id for removal.
  int AddWallClockListener(std::function<void()> listener);
  void RemoveWallClockListener(int id);

  // The loop's internals: EventLoopImpl.h, for the runtime module's own files.
  class Impl;
  friend Impl& MainLoopImpl();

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
// or quits while waiting, so a worker never deadlocks at shut-down (also while
// the main thread joins the calling WorkerThread). An exception escaping fn is
// rethrown to the caller.
bool RunOnMain(const std::function<void()>& fn);
