#include "platform/runtime/TerminationSignals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include "LoopHelpers.h"
#include "platform/runtime/Timer.h"

namespace {

// SIGTERM and SIGINT each end Run with 0 instead of the process; once the
// watcher is gone the signals are no longer blocked.
TEST(TerminationSignalsTest, EachSignalEndsTheLoop) {
  for (const int signal : {SIGTERM, SIGINT}) {
    ResetLoop();
    EventLoop& loop = EventLoop::Main();
    {
      TerminationSignals signals;
      ASSERT_TRUE(signals.Watch(loop));
      ASSERT_TRUE(signals.Watch(loop));  // a second call changes nothing
      // Should the signal never arrive, the timer ends the loop with 7.
      TTimer guard;
      guard.SetInterval(10'000);
      guard.OnTimer = [&loop] { loop.Quit(7); };
      guard.SetEnabled(true);
      raise(signal);
      EXPECT_EQ(loop.Run(), 0) << signal;
    }
    sigset_t blocked;
    pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
    EXPECT_FALSE(sigismember(&blocked, signal)) << signal;
  }
  ResetLoop();
}

}  // namespace
