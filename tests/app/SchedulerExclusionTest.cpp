// The exclusion rules decide on a process snapshot taken on a worker: the tick
// never waits for it, and the run is decided when it arrives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SchedulerHarness.h"
#include "app/TaskMoments.h"

namespace {

const std::string kChess = "/usr/games/chess";

void ExcludeChess(Harness& h, int skipAct) {
  h.task().enableSkip = true;
  h.task().skipProcess = std::vector<std::string>{kChess};
  h.task().skipAct = skipAct;
  h.task().skipTime = 10;
}

// A monotonic clock far enough from 0 for a user away for long.
constexpr uint64_t kLongUptime = 10'000'000;

void AwayLong(Harness& h) {
  h.idle.lastInput = GetTickCount() - 5'000'000;
}

TEST(SchedulerExclusion, TheDueRunWaitsForItsSnapshotAndIsDecidedOnceWhenItArrives) {
  enum TOutcome { Performed, Postponed, Skipped };
  const struct {
    const char* name;
    TShutTime kind;
    bool chessRuns;
    int skipAct;
    TOutcome outcome;
    int snapshotSeconds = 3;  // how long the snapshot takes
  } cases[] = {
      {"daily, nothing excluding", stDaily, false, 1, Performed},
      {"daily, postponed", stDaily, true, 1, Postponed},
      {"daily, skipped", stDaily, true, 0, Skipped},
      // Later than a missed run, but the run was due when the snapshot was asked for.
      {"daily, a snapshot of two minutes", stDaily, false, 1, Performed, 120},
      {"from now, nothing excluding", stFromnow, false, 1, Performed},
      {"from now, postponed", stFromnow, true, 1, Postponed},
      {"on idle, nothing excluding", stOnidle, false, 1, Performed},
      {"on idle, postponed", stOnidle, true, 1, Postponed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h(kThursday7am, kLongUptime);
    AwayLong(h);
    h.controls.remind = false;
    h.controls.fromNow = {0, 10};
    ExcludeChess(h, c.skipAct);
    if (c.chessRuns) h.processes.table[kChess] = {42, "chess"};
    h.processes.Hold();
    ASSERT_TRUE(h.Arm(c.kind, csLock));
    // Up to the tick at which the run is due.
    if (c.kind == stDaily) h.RunUntil(At(2026, 4, 30, 8, 0));
    if (c.kind == stFromnow) h.Seconds(600);
    if (c.kind == stOnidle) h.Seconds(1);
    ASSERT_TRUE(h.scheduler->ExclusionCheckPending());
    // Ticks while the snapshot is taken neither act nor ask again.
    h.Seconds(c.snapshotSeconds);
    EXPECT_TRUE(h.power.calls.empty());
    EXPECT_EQ(h.processes.asked, 1);

    h.processes.Release();
    ASSERT_TRUE(AwaitSnapshot(*h.scheduler));
    h.Seconds(5);
    EXPECT_EQ(h.processes.asked, 1);
    EXPECT_EQ(h.processes.onCallersThread, 0);  // the main thread never took one
    EXPECT_EQ(h.power.calls.size(), c.outcome == Performed ? 1u : 0u);
    switch (c.kind) {
      case stDaily:
        EXPECT_EQ(Show(h.task().at),
                  Show(c.outcome == Postponed ? At(2026, 4, 30, 8, 10) : At(2026, 5, 1, 8, 0)));
        break;
      case stFromnow:
        // Postponed: 10 minutes from the seconds the snapshot took, less the 5 since.
        if (c.outcome == Postponed) {
          EXPECT_EQ(h.task().AfterTime, 600 - c.snapshotSeconds - 5);
        }
        EXPECT_EQ(h.state(), c.outcome == Performed ? TSchedulerState::Idle : TSchedulerState::Armed);
        break;
      default:
        if (c.outcome == Postponed) {
          EXPECT_EQ(h.task().AfterTime, 600);
        }
        EXPECT_EQ(h.state(), c.outcome == Performed ? TSchedulerState::Idle : TSchedulerState::Armed);
        break;
    }
  }
}

TEST(SchedulerExclusion, ASnapshotAskedForARunThatEndedIsIgnored) {
  // A repeating idle task due with its user away; its snapshot is held while
  // the run ends. Applied to the new run, it would act on a user just back.
  const struct {
    const char* name;
    void (*end)(Harness&);
  } cases[] = {
      {"cancelled and started again",
       [](Harness& h) {
         h.scheduler->CancelTask(true);
         h.idle.Input();  // pressing Start
         ASSERT_TRUE(h.Arm(stOnidle, csLock));
       }},
      {"the unlock counts again", [](Harness& h) { h.Unlock(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h(kThursday7am, kLongUptime);
    AwayLong(h);
    h.controls.redo = h.config.bRedo = true;
    ExcludeChess(h, 1);
    h.processes.Hold();
    ASSERT_TRUE(h.Arm(stOnidle, csLock));
    h.Seconds(1);
    ASSERT_TRUE(h.processes.WaitTaken(1));
    c.end(h);
    EXPECT_FALSE(h.scheduler->ExclusionCheckPending());
    h.processes.Release();
    ASSERT_TRUE(h.processes.AwaitWorkersGone());
    EXPECT_TRUE(h.power.calls.empty());
    // The new run keeps its own time: 15 minutes without input, then once.
    EXPECT_TRUE(h.ActsAfter(15 * 60));
    EXPECT_EQ(h.processes.asked, 2);
  }
}

TEST(SchedulerExclusion, TheActionIsDecidedOnASnapshotAskedForSinceItFellDue) {
  // The warning's snapshot, asked for at 07:55, still sees the excluding
  // program; it has ended by 08:00, when the run falls due.
  Harness h;
  ExcludeChess(h, 1);
  h.processes.table[kChess] = {42, "chess"};
  ASSERT_TRUE(h.Arm(stDaily, csLock));
  h.RunUntil(At(2026, 4, 30, 7, 54, 59));
  const int before = h.processes.asked;
  h.processes.Hold();
  h.RunUntil(At(2026, 4, 30, 7, 59, 59));
  EXPECT_EQ(h.processes.asked, before + 1);  // one for the warning, held all along
  h.processes.table.clear();
  h.RunUntil(At(2026, 4, 30, 8, 0));
  EXPECT_EQ(h.processes.asked, before + 2);  // the action's own
  h.processes.Release();
  ASSERT_TRUE(AwaitSnapshot(*h.scheduler));
  // The warning opened on the fresh snapshot, and the action came after it
  // on one asked for when the warning had closed.
  ASSERT_EQ(h.warning.shown.size(), 1u);
  EXPECT_EQ(h.warning.shown[0].setup.Seconds, 0);
  ASSERT_EQ(h.power.calls.size(), 1u);
  EXPECT_EQ(h.processes.asked, before + 3);
  EXPECT_EQ(Show(h.task().at), Show(At(2026, 5, 1, 8, 0)));
  EXPECT_EQ(h.processes.onCallersThread, 0);
}

TEST(SchedulerExclusion, ASnapshotThatCannotBeTakenExcludesNothing) {
  // As an empty process list: no program is known to run.
  Harness h;
  h.controls.remind = false;
  ExcludeChess(h, 0);
  h.processes.table[kChess] = {42, "chess"};
  h.processes.fails = true;
  ASSERT_TRUE(h.Arm(stDaily, csLock));
  h.RunUntil(At(2026, 4, 30, 8, 0, 5));
  ASSERT_EQ(h.power.calls.size(), 1u);
  EXPECT_EQ(Show(h.power.calls[0].when), Show(At(2026, 4, 30, 8, 0)));
}

TEST(SchedulerExclusion, ASchedulerGoneWhileItsSnapshotIsTakenGetsNothing) {
  Harness h;
  h.controls.remind = false;
  ExcludeChess(h, 1);
  h.processes.Hold();
  ASSERT_TRUE(h.Arm(stDaily, csLock));
  h.RunUntil(At(2026, 4, 30, 8, 0));
  ASSERT_TRUE(h.processes.WaitTaken(1));
  h.scheduler.reset();  // the program ends
  h.processes.Release();
  // The end of the program waits for the worker, which has let go of its
  // work by then; nothing reaches the destroyed scheduler.
  ProcessTableFetch::AwaitWorkers();
  EXPECT_EQ(h.processes.gate.use_count(), 1);
  EXPECT_TRUE(h.processes.AwaitWorkersGone());
  EXPECT_TRUE(h.power.calls.empty());
}

}  // namespace
