#include "platform/runtime/EventLoop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "platform/base/ProgramIdentity.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/EventLoopImpl.h"
#include "platform/runtime/WorkerThread.h"

namespace {

std::atomic<EventLoop::Impl*> gImpl{nullptr};

// Re-arming the wall-clock watch this far ahead; it only has to outlive a
// long-running session, and expiring just re-arms it.
constexpr time_t kWallWatchSeconds = 365L * 24 * 60 * 60;

template <class F>
void Guarded(const char* where, F&& f) {
  try {
    f();
  } catch (...) {
    LogEscapedException(where);
  }
}

}  // namespace

void LogEscapedException(const char* where) {
  try {
    throw;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%sexception in %s: %s\n", LogPrefix().c_str(), where, e.what());
  } catch (...) {
    std::fprintf(stderr, "%sunknown exception in %s\n", LogPrefix().c_str(), where);
  }
}

// ---------------------------------------------------------------------------
// Impl: set-up

EventLoop::Impl::Impl() : mainThread_(std::this_thread::get_id()) {
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  // The same clock as SystemClock::MonotonicMs, so a timer due during a
  // suspend fires on resume rather than a suspend's length later.
  timerFd_ = timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
  if (wakeFd_ < 0 || timerFd_ < 0)
    throw std::runtime_error(std::string("event loop set-up failed: ") + std::strerror(errno));
  wallFd_ = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
  if (wallFd_ < 0)
    std::fprintf(stderr, "%scannot watch for wall-clock changes: %s\n", LogPrefix().c_str(),
                 std::strerror(errno));
  else
    ArmWallClockFd();
  gImpl = this;
}

EventLoop::Impl::~Impl() {
  gImpl = nullptr;
  for (int fd : {wakeFd_, timerFd_, wallFd_})
    if (fd >= 0) close(fd);
}

EventLoop::Impl* EventLoop::Impl::IfCreated() {
  return gImpl.load();
}

void EventLoop::Impl::Wake() {
  const uint64_t one = 1;
  // A full counter (EAGAIN) still leaves the fd readable, which is all we need.
  [[maybe_unused]] ssize_t n = write(wakeFd_, &one, sizeof one);
}

// ---------------------------------------------------------------------------
// fd sources

int EventLoop::Impl::AddFd(int fd, short events, FdHandler handler) {
  const int id = nextFdId_++;
  fds_[id] = std::make_shared<FdSource>(FdSource{fd, events, std::move(handler)});
  return id;
}

void EventLoop::Impl::RemoveFd(int id) {
  auto it = fds_.find(id);
  if (it == fds_.end()) return;
  // The handler may be running right now; the poll pass holds its own reference.
  it->second->removed = true;
  fds_.erase(it);
}

// ---------------------------------------------------------------------------
// The loop

void EventLoop::Impl::ArmTimerFd(uint64_t delayMs) {
  if (delayMs == armedDelay_ && delayMs == 0) return;
  itimerspec when{};
  when.it_value.tv_sec = static_cast<time_t>(delayMs / 1000);
  when.it_value.tv_nsec = static_cast<long>(delayMs % 1000) * 1'000'000;
  timerfd_settime(timerFd_, 0, &when, nullptr);
  armedDelay_ = delayMs;
}

void EventLoop::Impl::ArmWallClockFd() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  itimerspec when{};
  when.it_value.tv_sec = now.tv_sec + kWallWatchSeconds;
  if (timerfd_settime(wallFd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &when, nullptr) < 0)
    std::fprintf(stderr, "%scannot watch for wall-clock changes: %s\n", LogPrefix().c_str(),
                 std::strerror(errno));
}

void EventLoop::Impl::HandleWallClockFd() {
  uint64_t expirations = 0;
  const ssize_t n = read(wallFd_, &expirations, sizeof expirations);
  if (n < 0 && errno == ECANCELED) {
    ArmWallClockFd();
    // A test clock keeps its own wall time; the system's being set changes nothing.
    if (!Clock::Current().IsManual()) NotifyWallClockChanged();
  } else if (n == static_cast<ssize_t>(sizeof expirations)) {
    ArmWallClockFd();
  }
}

void EventLoop::Impl::ProcessEvents(int timeoutMs) {
  const int timeout = ArmForNextTimer(timeoutMs);

  std::vector<pollfd> polled;
  std::vector<std::shared_ptr<FdSource>> sources;
  CollectPollSet(polled, sources);

  const int ready = poll(polled.data(), polled.size(), timeout);
  if (ready < 0 && errno != EINTR)
    std::fprintf(stderr, "%spoll failed: %s\n", LogPrefix().c_str(), std::strerror(errno));
  if (ready > 0) {
    DrainLoopFds(polled);
    DispatchFdSources(polled, sources);
  }

  if (!Clock::Current().IsManual()) FireDueTimers();
  RunPosted();
}

int EventLoop::Impl::ArmForNextTimer(int timeoutMs) {
  const Clock& clock = Clock::Current();
  int timeout = timeoutMs < 0 ? -1 : timeoutMs;
  if (HasPosted()) timeout = 0;
  int timerId = 0;
  uint64_t due = 0;
  if (!clock.IsManual() && EarliestTimer(timerId, due)) {
    const uint64_t now = clock.MonotonicMs();
    if (due <= now) {
      timeout = 0;
      ArmTimerFd(0);
    } else {
      ArmTimerFd(due - now);
    }
  } else {
    ArmTimerFd(0);
  }
  return timeout;
}

void EventLoop::Impl::CollectPollSet(std::vector<pollfd>& polled,
                                     std::vector<std::shared_ptr<FdSource>>& sources) const {
  polled.reserve(kOwnFds + fds_.size());
  polled.push_back({wakeFd_, POLLIN, 0});
  polled.push_back({timerFd_, POLLIN, 0});
  polled.push_back({wallFd_, POLLIN, 0});  // a negative fd is skipped by poll
  for (auto& [id, source] : fds_) {
    polled.push_back({source->fd, source->events, 0});
    sources.push_back(source);
  }
}

void EventLoop::Impl::DrainLoopFds(const std::vector<pollfd>& polled) {
  uint64_t value = 0;
  if (polled[0].revents & POLLIN) {
    [[maybe_unused]] ssize_t n = read(wakeFd_, &value, sizeof value);
  }
  if (polled[1].revents & POLLIN) {
    [[maybe_unused]] ssize_t n = read(timerFd_, &value, sizeof value);
    armedDelay_ = 0;
  }
  if (polled[2].revents & POLLIN) HandleWallClockFd();
}

void EventLoop::Impl::DispatchFdSources(const std::vector<pollfd>& polled,
                                        const std::vector<std::shared_ptr<FdSource>>& sources) {
  for (size_t i = 0; i < sources.size(); ++i) {
    const short revents = polled[i + kOwnFds].revents;
    const auto& source = sources[i];
    if (revents == 0 || source->removed) continue;
    Guarded("a file descriptor handler", [&] { source->handler(revents); });
    if ((revents & POLLNVAL) && !source->removed) {
      // A closed fd that was never removed would make every poll return at once.
      std::fprintf(stderr, "%sfd %d was closed while watched; no longer watching it\n", LogPrefix().c_str(),
                   source->fd);
      for (auto it = fds_.begin(); it != fds_.end(); ++it)
        if (it->second == source) {
          RemoveFd(it->first);
          break;
        }
    }
  }
}

void EventLoop::Impl::Quit(int exitCode) {
  {
    std::lock_guard lock(mutex_);
    if (!quit_) exitCode_ = exitCode;
    quit_ = true;
  }
  cv_.notify_all();
  Wake();
}

void EventLoop::Impl::ClearQuit() {
  std::lock_guard lock(mutex_);
  quit_ = false;
  exitCode_ = 0;
}

// ---------------------------------------------------------------------------
// Posted calls

void EventLoop::Impl::Post(std::function<void()> fn) {
  bool wasEmpty;
  {
    std::lock_guard lock(mutex_);
    wasEmpty = posted_.empty();
    posted_.push_back(std::move(fn));
  }
  // A queue that was not empty already has a wake-up pending, or the loop is
  // running it and looks at the queue again before it next waits.
  if (wasEmpty) Wake();
}

bool EventLoop::Impl::HasPosted() const {
  std::lock_guard lock(mutex_);
  return !posted_.empty();
}

size_t EventLoop::Impl::RunPosted() {
  // Taken one at a time from the shared queue, so a modal loop started by one
  // call runs the calls queued behind it in order instead of skipping them.
  size_t budget;
  {
    std::lock_guard lock(mutex_);
    budget = posted_.size();
  }
  size_t ran = 0;
  while (ran < budget) {
    std::function<void()> fn;
    {
      std::lock_guard lock(mutex_);
      if (posted_.empty()) break;
      fn = std::move(posted_.front());
      posted_.pop_front();
    }
    ++ran;
    Guarded("a posted call", fn);
  }
  return ran;
}

// ---------------------------------------------------------------------------
// Main-thread calls from workers

struct EventLoop::Impl::CallState {
  enum State { Pending, Running, Done, Abandoned } state = Pending;
  std::exception_ptr error;
};

bool EventLoop::Impl::CallFromWorker(const std::function<void()>& fn) {
  WorkerThread* worker = WorkerThread::Current();
  auto call = std::make_shared<CallState>();
  {
    std::lock_guard lock(mutex_);
    if (quit_ || (worker && worker->MainIsJoining())) return false;
    // fn is the caller's; it is touched only while the caller still waits
    // (state Pending -> Running happens under the lock the caller checks).
    posted_.push_back([this, call, &fn] {
      {
        std::lock_guard lock(mutex_);
        if (call->state != CallState::Pending) return;
        call->state = CallState::Running;
      }
      try {
        fn();
      } catch (...) {
        call->error = std::current_exception();
      }
      {
        std::lock_guard lock(mutex_);
        call->state = CallState::Done;
      }
      cv_.notify_all();
    });
  }
  Wake();

  std::unique_lock lock(mutex_);
  cv_.wait(lock, [&] {
    if (call->state == CallState::Done) return true;
    if (call->state == CallState::Pending && (quit_ || (worker && worker->MainIsJoining()))) {
      call->state = CallState::Abandoned;
      return true;
    }
    return false;
  });
  if (call->state == CallState::Abandoned) return false;
  // Taken out under the lock, so only this thread ever owns the exception.
  std::exception_ptr error = std::move(call->error);
  call->error = nullptr;
  lock.unlock();
  if (error) std::rethrow_exception(error);
  return true;
}

void EventLoop::Impl::WakeWaiters() {
  { std::lock_guard lock(mutex_); }
  cv_.notify_all();
}

// ---------------------------------------------------------------------------
// Timers

int EventLoop::Impl::CreateTimer(std::function<void()> fire) {
  const int id = nextTimerId_++;
  auto entry = std::make_shared<TimerEntry>();
  entry->fire = std::move(fire);
  timers_[id] = std::move(entry);
  return id;
}

void EventLoop::Impl::StartTimer(int id, uint32_t intervalMs) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  TimerEntry& t = *it->second;
  t.interval = intervalMs;
  t.active = intervalMs > 0;
  const uint64_t now = Clock::Current().MonotonicMs();
  t.due = t.onTheSecond && t.active ? NextDue(t, now) : now + intervalMs;
  if (t.active)
    running_.insert(id);
  else
    running_.erase(id);
}

void EventLoop::Impl::SetTimerKeepsStep(int id, bool on) {
  auto it = timers_.find(id);
  if (it != timers_.end()) it->second->keepsStep = on;
}

void EventLoop::Impl::SetTimerOnTheSecond(int id, bool on) {
  auto it = timers_.find(id);
  if (it == timers_.end() || it->second->onTheSecond == on) return;
  TimerEntry& t = *it->second;
  t.onTheSecond = on;
  if (t.active) t.due = NextDue(t, Clock::Current().MonotonicMs());
}

void EventLoop::Impl::StopTimer(int id) {
  auto it = timers_.find(id);
  if (it != timers_.end()) it->second->active = false;
  running_.erase(id);
}

void EventLoop::Impl::DestroyTimer(int id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  it->second->active = false;
  running_.erase(id);
  timers_.erase(it);  // a running handler holds its own reference
}

bool EventLoop::Impl::EarliestTimer(int& id, uint64_t& due) const {
  bool found = false;
  for (int timerId : running_) {
    const TimerEntry* t = timers_.at(timerId).get();
    // Map order is creation order, so "<" keeps the first created on ties.
    if (!found || t->due < due) {
      found = true;
      id = timerId;
      due = t->due;
    }
  }
  return found;
}

void EventLoop::Impl::FireTimer(int id) {
  auto it = timers_.find(id);
  if (it == timers_.end() || !it->second->active) return;
  const uint32_t interval = it->second->interval;
  if (const uint64_t next = FireOne(id)) FireInStep(id, interval, next);
}

uint64_t EventLoop::Impl::NextDue(const TimerEntry& t, uint64_t now) {
  const uint64_t interval = std::max<uint32_t>(t.interval, 1);
  if (t.onTheSecond) {
    const Clock& clock = Clock::Current();
    const double wallMs = clock.UnixNow() * 1000.0;
    const double step = static_cast<double>(interval);
    double ahead = (std::floor(wallMs / step) + 1) * step - wallMs;
    // At a whole second (a tick on time, give or take the double's last
    // digits) the next one is a full interval away, not a rounding error.
    if (ahead < 0.5) ahead += step;
    const double whole = std::round(ahead);
    const uint64_t ms = static_cast<uint64_t>(std::abs(ahead - whole) < 1e-3 ? whole : std::ceil(ahead));
    // The system's clocks are read to the millisecond: one more keeps the
    // tick from landing a fraction before the second it is meant to show.
    return now + ms + (clock.IsManual() ? 0 : 1);
  }
  uint64_t due = t.due + interval;
  if (due <= now) due += ((now - due) / interval + 1) * interval;
  return due;
}

uint64_t EventLoop::Impl::FireOne(int id, uint64_t nextDue) {
  auto it = timers_.find(id);
  if (it == timers_.end() || !it->second->active) return 0;
  std::shared_ptr<TimerEntry> t = it->second;
  t->due = nextDue ? nextDue : NextDue(*t, Clock::Current().MonotonicMs());
  const uint64_t due = t->due;
  Guarded("a timer handler", t->fire);
  return due;
}

void EventLoop::Impl::FireInStep(int firedId, uint32_t interval, uint64_t nextDue) {
  const uint64_t now = Clock::Current().MonotonicMs();
  std::vector<int> along;
  for (int id : running_)
    if (const TimerEntry* t = timers_.at(id).get();
        id != firedId && t->keepsStep && t->interval == interval && t->due <= now + interval / 2)
      along.push_back(id);
  // A handler may have stopped or changed one of them meanwhile.
  for (int id : along) {
    auto it = timers_.find(id);
    if (it != timers_.end() && it->second->keepsStep && it->second->interval == interval)
      FireOne(id, nextDue);
  }
}

void EventLoop::Impl::FireDueTimers() {
  const uint64_t now = Clock::Current().MonotonicMs();
  std::vector<std::pair<uint64_t, int>> due;
  for (int id : running_)
    if (const TimerEntry* t = timers_.at(id).get(); t->due <= now) due.emplace_back(t->due, id);
  std::sort(due.begin(), due.end());
  for (const auto& [when, id] : due) {
    // An earlier handler (or a modal loop inside it) may have changed, fired or removed it.
    auto it = timers_.find(id);
    if (it == timers_.end() || !it->second->active || it->second->due != when) continue;
    FireTimer(id);
  }
}

void EventLoop::Impl::ShiftTimers(int64_t delta) {
  for (auto& [id, t] : timers_) {
    const int64_t moved = static_cast<int64_t>(t->due) + delta;
    t->due = moved < 0 ? 0 : static_cast<uint64_t>(moved);
  }
}

// ---------------------------------------------------------------------------
// Wall-clock change

int EventLoop::Impl::AddWallClockListener(std::function<void()> listener) {
  const int id = nextListenerId_++;
  wallListeners_[id] = std::make_shared<std::function<void()>>(std::move(listener));
  return id;
}

void EventLoop::Impl::RemoveWallClockListener(int id) {
  wallListeners_.erase(id);
}

void EventLoop::Impl::NotifyWallClockChanged() {
  if (std::this_thread::get_id() != mainThread_) {
    Post([this] { NotifyWallClockChanged(); });
    return;
  }
  // A listener may add or remove listeners; call those registered now and still there.
  std::vector<std::pair<int, std::shared_ptr<std::function<void()>>>> snapshot(wallListeners_.begin(),
                                                                               wallListeners_.end());
  for (auto& [id, listener] : snapshot) {
    if (!wallListeners_.count(id)) continue;
    Guarded("a wall-clock listener", *listener);
  }
}

// ---------------------------------------------------------------------------
// EventLoop

EventLoop::EventLoop() : impl_(std::make_unique<Impl>()) {}
EventLoop::~EventLoop() = default;

EventLoop& EventLoop::Main() {
  // Never destroyed: workers and late static destructors may still post to it.
  static EventLoop* loop = new EventLoop();
  return *loop;
}

int EventLoop::AddFd(int fd, short events, FdHandler handler) {
  return impl_->AddFd(fd, events, std::move(handler));
}

void EventLoop::RemoveFd(int id) {
  impl_->RemoveFd(id);
}

int EventLoop::Run() {
  while (!impl_->QuitRequested()) impl_->ProcessEvents(-1);
  return impl_->ExitCode();
}

void EventLoop::Quit(int exitCode) {
  impl_->Quit(exitCode);
}

bool EventLoop::QuitRequested() const {
  return impl_->QuitRequested();
}

void EventLoop::ClearQuit() {
  impl_->ClearQuit();
}

bool EventLoop::RunModal(const std::function<bool()>& done) {
  // done may also be flipped by another thread without a wake-up; looking
  // again now and then keeps such a modal loop from hanging.
  constexpr int kRecheckMs = 50;
  while (true) {
    if (impl_->QuitRequested()) return false;
    if (done()) return true;
    impl_->ProcessEvents(kRecheckMs);
  }
}

void EventLoop::ProcessEvents(int timeoutMs) {
  impl_->ProcessEvents(timeoutMs);
}

void EventLoop::Post(std::function<void()> fn) {
  impl_->Post(std::move(fn));
}

bool EventLoop::HasPosted() const {
  return impl_->HasPosted();
}

EventLoop::Impl& MainLoopImpl() {
  return *EventLoop::Main().impl_;
}

int EventLoop::AddWallClockListener(std::function<void()> listener) {
  return impl_->AddWallClockListener(std::move(listener));
}

void EventLoop::RemoveWallClockListener(int id) {
  impl_->RemoveWallClockListener(id);
}

bool IsMainThread() {
  return std::this_thread::get_id() == MainLoopImpl().MainThread();
}

void PostToMain(std::function<void()> fn) {
  EventLoop::Main().Post(std::move(fn));
}

bool RunOnMain(const std::function<void()>& fn) {
  EventLoop::Impl& impl = MainLoopImpl();
  if (std::this_thread::get_id() == impl.MainThread()) {
    fn();
    return true;
  }
  return impl.CallFromWorker(fn);
}
