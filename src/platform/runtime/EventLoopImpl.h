#pragma once

// The loop's internals, shared by the runtime module's own files (timers, the
// clocks, messages, workers). Other layers use EventLoop.h only.

#include <poll.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/runtime/EventLoop.h"

// The main thread's loop internals (creates the loop on first use, like EventLoop::Main).
EventLoop::Impl& MainLoopImpl();

// Logs the exception being handled (call only inside a catch block).
void LogEscapedException(const char* where);

class EventLoop::Impl {
 public:
  Impl();
  ~Impl();
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // The loop, if it exists yet (the clock asks without creating it).
  static Impl* IfCreated();

  std::thread::id MainThread() const { return mainThread_; }

  // --- fd sources (main thread)
  int AddFd(int fd, short events, FdHandler handler);
  void RemoveFd(int id);

  // --- loop control
  void ProcessEvents(int timeoutMs);
  void Quit(int exitCode);
  bool QuitRequested() const { return quit_.load(); }
  int ExitCode() const { return exitCode_.load(); }
  void ClearQuit();

  // --- posted calls (any thread)
  void Post(std::function<void()> fn);
  // Runs the calls queued so far (not those they queue); returns how many ran.
  size_t RunPosted();
  bool HasPosted() const;

  // --- main-thread calls from workers
  bool CallFromWorker(const std::function<void()>& fn);
  // Wakes workers waiting in CallFromWorker so they re-check why they wait.
  void WakeWaiters();

  // --- timers (main thread); times are Clock::Current().MonotonicMs()
  int CreateTimer(std::function<void()> fire);
  // (Re)starts the period from now; an interval of 0 stops the timer.
  void StartTimer(int id, uint32_t intervalMs);
  void StopTimer(int id);
  void DestroyTimer(int id);
  // A timer that keeps step fires along with another timer of its interval
  // when its own moment is at most half an interval away, so both wake the
  // loop once; from then on their moments stay together.
  void SetTimerKeepsStep(int id, bool on);
  // A timer on the second ticks just after the wall clock's whole seconds
  // (multiples of its interval since the epoch) instead of its own phase.
  void SetTimerOnTheSecond(int id, bool on);
  // The active timer due first (ties: the one created first).
  bool EarliestTimer(int& id, uint64_t& due) const;
  // Fires one timer now: schedules its next period first, so the handler may
  // change or destroy it.
  void FireTimer(int id);
  // Fires every timer due by the current time, in order.
  void FireDueTimers();
  // Moves every deadline by delta ms (the clock was replaced).
  void ShiftTimers(int64_t delta);

  // --- wall-clock change
  int AddWallClockListener(std::function<void()> listener);
  void RemoveWallClockListener(int id);
  // Calls the listeners (on the main thread; posted there from elsewhere).
  void NotifyWallClockChanged();

 private:
  struct FdSource {
    int fd;
    short events;
    FdHandler handler;
    bool removed = false;
  };
  struct TimerEntry {
    std::function<void()> fire;
    uint32_t interval = 0;
    uint64_t due = 0;
    bool active = false;
    bool keepsStep = false;
    bool onTheSecond = false;
  };
  // The first moment after now that t is due again: on its phase (one
  // interval after the last due, ticks missed while busy skipped), or on the
  // wall clock's next whole second for a timer on the second.
  static uint64_t NextDue(const TimerEntry& t, uint64_t now);
  // Fires the one timer, due again at nextDue (0: its own next moment);
  // returns that moment, or 0 when it was not active.
  uint64_t FireOne(int id, uint64_t nextDue = 0);
  // Fires the timers that keep step with one of interval ms that fired now
  // and is due again at nextDue; they take the same moment.
  void FireInStep(int firedId, uint32_t interval, uint64_t nextDue);
  struct CallState;

  // The loop's own fds lead every poll set: wake, timer, wall clock.
  static constexpr size_t kOwnFds = 3;

  void Wake();
  // Arms the timer fd for the timer due first; returns the poll time-out to use.
  int ArmForNextTimer(int timeoutMs);
  // The loop's own fds, then every watched source (kept alive while polled).
  void CollectPollSet(std::vector<pollfd>& polled, std::vector<std::shared_ptr<FdSource>>& sources) const;
  // Empties the wake and timer fds and handles a wall-clock change.
  void DrainLoopFds(const std::vector<pollfd>& polled);
  // Calls the handler of each ready source; drops one whose fd was closed.
  void DispatchFdSources(const std::vector<pollfd>& polled,
                         const std::vector<std::shared_ptr<FdSource>>& sources);
  void ArmTimerFd(uint64_t delayMs);
  void ArmWallClockFd();
  void HandleWallClockFd();

  std::thread::id mainThread_;
  int wakeFd_ = -1;
  int timerFd_ = -1;
  int wallFd_ = -1;
  uint64_t armedDelay_ = 0;  // 0 = disarmed

  std::map<int, std::shared_ptr<FdSource>> fds_;
  int nextFdId_ = 1;

  std::map<int, std::shared_ptr<TimerEntry>> timers_;
  // The ids of the active ones, in creation order: a waiting program looks
  // only at the few that run, not at every timer its windows own.
  std::set<int> running_;
  int nextTimerId_ = 1;

  std::map<int, std::shared_ptr<std::function<void()>>> wallListeners_;
  int nextListenerId_ = 1;

  // Guards posted_ and the state of main-thread calls; cv_ wakes their workers.
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> posted_;
  std::atomic<bool> quit_{false};
  std::atomic<int> exitCode_{0};
};
