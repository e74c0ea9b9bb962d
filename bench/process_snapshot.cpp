// The process snapshot is taken on the main thread at evaluation ticks that
// check exclusion rules, so its cost is paid while the window waits.
#include <benchmark/benchmark.h>

#include "platform/system/process/ProcessTable.h"

static void BM_ProcessSnapshot(benchmark::State& state) {
  size_t processes = 0;
  for (auto _ : state) {
    ProcessSnapshot snapshot = ProcessSnapshot::Take();
    processes = snapshot.Entries().size();
    benchmark::DoNotOptimize(snapshot);
  }
  state.counters["processes"] = static_cast<double>(processes);
}
BENCHMARK(BM_ProcessSnapshot)->Unit(benchmark::kMicrosecond);

static void BM_ProcessSnapshotGrouped(benchmark::State& state) {
  for (auto _ : state) {
    auto groups = ProcessSnapshot::Take().ByImagePath();
    benchmark::DoNotOptimize(groups);
  }
}
BENCHMARK(BM_ProcessSnapshotGrouped)->Unit(benchmark::kMicrosecond);
