#include "quorui/motion/QuorTimer.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/runtime/EventLoop.h"
#include "platform/runtime/WorkerThread.h"

namespace {

// What the timer asks of its worker; read and reset by the worker after each wait.
enum TTimerStatus { TS_ENABLE, TS_CHANGEINTERVAL, TS_CHANGEENABLED, TS_DISABLE, TS_SETONTIMER };

}  // namespace

struct TQuorTimer::Shared {
  std::mutex Mutex;
  std::condition_variable Changed;
  // Guarded by Mutex.
  TTimerStatus Status = TS_DISABLE;
  uint32_t Interval = 1000;
  bool Enabled = false;  // the worker sleeps without counting while clear
  bool Wake = false;     // ends the current wait early
  bool Terminate = false;
  bool Orphaned = false;  // the timer died inside OnTimer: the worker frees itself
  std::unique_ptr<WorkerThread> Worker;
  // Main thread only.
  TQuorTimer* Owner = nullptr;
  int Firing = 0;
};

namespace {

// On the main thread: one tick, unless the timer is gone.
void Fire(TQuorTimer::Shared& s, void (*tick)(TQuorTimer*)) {
  TQuorTimer* timer = s.Owner;
  if (!timer) return;
  ++s.Firing;
  tick(timer);
  --s.Firing;
}

void WorkerLoop(const std::shared_ptr<TQuorTimer::Shared>& s, void (*tick)(TQuorTimer*)) {
  std::unique_lock lock(s->Mutex);
  while (!s->Terminate) {
    if (!s->Enabled) {
      s->Changed.wait(lock, [&] { return s->Terminate || s->Enabled; });
      continue;
    }
    auto wokenOrEnded = [&] { return s->Terminate || s->Wake; };
    if (s->Interval == 0)
      s->Changed.wait(lock, wokenOrEnded);
    else
      s->Changed.wait_for(lock, std::chrono::milliseconds(s->Interval), wokenOrEnded);
    s->Wake = false;  // the wake-up that ended this wait is spent
    if (s->Terminate) break;
    if (s->Status == TS_ENABLE) {
      lock.unlock();
      // Returns false without running when the loop quits or the main
      // thread waits for this worker (the timer is being destroyed).
      RunOnMain([&] { Fire(*s, tick); });
      lock.lock();
    }
    // Status changes made while this wait ran (or inside OnTimer) are taken
    // together with their wake-up, so the next wait is a whole interval.
    if (s->Status != TS_ENABLE) s->Wake = false;
    s->Status = TS_ENABLE;
  }
  std::unique_ptr<WorkerThread> self;
  if (s->Orphaned) self = std::move(s->Worker);
  lock.unlock();
  // Destroying its own WorkerThread from the worker detaches it.
  self.reset();
}

}  // namespace

TQuorTimer::TQuorTimer(TComponent* AOwner) : TComponent(AOwner), FShared(std::make_shared<Shared>()) {
  FShared->Owner = this;
  FShared->Worker = std::make_unique<WorkerThread>();
  std::shared_ptr<Shared> s = FShared;
  FShared->Worker->Start([s](WorkerThread&) { WorkerLoop(s, [](TQuorTimer* t) { t->Timer(); }); });
}

TQuorTimer::~TQuorTimer() {
  Destroying();
  std::unique_ptr<WorkerThread> worker;
  {
    std::lock_guard lock(FShared->Mutex);
    FShared->Terminate = true;
    FShared->Owner = nullptr;
    // Inside OnTimer the worker waits for this very call to return: it must
    // not be joined here; it ends and frees itself once the handler is done.
    if (FShared->Firing > 0)
      FShared->Orphaned = true;
    else
      worker = std::move(FShared->Worker);
  }
  FShared->Changed.notify_all();
  worker.reset();  // joins
}

void TQuorTimer::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  {
    std::lock_guard lock(FShared->Mutex);
    FShared->Enabled = Value;
    if (Value) {
      FShared->Status = TS_CHANGEENABLED;
    } else {
      FShared->Status = TS_DISABLE;
      FShared->Wake = true;
    }
  }
  FShared->Changed.notify_all();
}

void TQuorTimer::SetInterval(uint32_t Value) {
  if (Value == FInterval) return;
  FInterval = Value;
  {
    std::lock_guard lock(FShared->Mutex);
    FShared->Interval = Value;
    if (!FEnabled) return;
    FShared->Status = TS_CHANGEINTERVAL;
    FShared->Wake = true;
  }
  FShared->Changed.notify_all();
}

void TQuorTimer::Timer() {
  if (!FOnTimer) return;
  TNotifyEvent handler = FOnTimer;  // the handler may replace OnTimer or destroy the timer
  handler(this);
}
