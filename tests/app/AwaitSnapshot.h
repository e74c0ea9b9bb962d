#pragma once

// Tests wait here for the process snapshot the scheduler takes on a worker.

#include <algorithm>
#include <cstdint>

#include "app/task/SlumbraScheduler.h"
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/TestClock.h"

// Runs the main loop until the process snapshot the scheduler waits for has
// arrived, with a generous limit; true when it has.
inline bool AwaitSnapshot(const TSlumbraScheduler& Scheduler) {
  for (int i = 0; i < 3000 && Scheduler.ExclusionCheckPending(); ++i) {
    EventLoop::Main().ClearQuit();
    EventLoop::Main().ProcessEvents(10);
  }
  return !Scheduler.ExclusionCheckPending();
}

// Lets ms pass a second at a time; a snapshot the exclusion rules ask for
// arrives within its tick, as on a machine with time to spare.
inline void AdvanceAwaitingSnapshots(TestClock& Clock, const TSlumbraScheduler& Scheduler, uint64_t ms) {
  for (;;) {
    const uint64_t step = std::min<uint64_t>(ms, 1000);
    Clock.Advance(step);
    AwaitSnapshot(Scheduler);
    if ((ms -= step) == 0) return;
  }
}
