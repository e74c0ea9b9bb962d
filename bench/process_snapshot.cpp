// The process snapshot the exclusion rules and the process list read, against
// the plain scan a program would write instead: every /proc/<pid>/exe read
// with readlink, nothing more.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <unistd.h>

#include <cctype>
#include <string>
#include <vector>

#include "app/power/SystemProcessTable.h"
#include "app/task/ProcessTableFetch.h"
#include "bench/common/RatioReport.h"
#include "platform/runtime/EventLoop.h"
#include "platform/system/process/ProcessTable.h"

namespace {

void BM_ProcessSnapshot(benchmark::State& state) {
  size_t processes = 0;
  for (auto _ : state) {
    ProcessSnapshot snapshot = ProcessSnapshot::Take();
    processes = snapshot.Entries().size();
    benchmark::DoNotOptimize(snapshot);
  }
  state.counters["processes"] = static_cast<double>(processes);
}
BENCHMARK(BM_ProcessSnapshot)->Unit(benchmark::kMicrosecond);

void BM_ProcessSnapshotGrouped(benchmark::State& state) {
  for (auto _ : state) {
    auto groups = ProcessSnapshot::Take().ByIdentity();
    benchmark::DoNotOptimize(groups);
  }
}
BENCHMARK(BM_ProcessSnapshotGrouped)->Unit(benchmark::kMicrosecond);

void BM_PlainProcReadlink(benchmark::State& state) {
  size_t processes = 0;
  for (auto _ : state) {
    std::vector<std::string> paths;
    if (DIR* dir = opendir("/proc")) {
      while (dirent* e = readdir(dir)) {
        if (!std::isdigit(static_cast<unsigned char>(e->d_name[0]))) continue;
        char target[4096];
        const std::string link = std::string("/proc/") + e->d_name + "/exe";
        const ssize_t n = readlink(link.c_str(), target, sizeof target);
        if (n > 0) paths.emplace_back(target, size_t(n));
      }
      closedir(dir);
    }
    processes = paths.size();
    benchmark::DoNotOptimize(paths);
  }
  state.counters["processes"] = static_cast<double>(processes);
}
BENCHMARK(BM_PlainProcReadlink)->Unit(benchmark::kMicrosecond);

// The main thread's time for the exclusion rules' snapshot: taken on it, as
// the evaluation tick once did ...
void BM_ExclusionSnapshotOnMainThread(benchmark::State& state) {
  TSystemProcessTable processes;
  size_t programs = 0;
  for (auto _ : state) {
    const TProcessTable table = processes.GetProcessTable();
    programs = table.size();
    benchmark::DoNotOptimize(table);
  }
  state.counters["programs"] = static_cast<double>(programs);
}
BENCHMARK(BM_ExclusionSnapshotOnMainThread)->Unit(benchmark::kMicrosecond);

// ... and asked of a worker, as now: the wait for the answer is the worker's,
// not the main thread's, and is not counted.
void BM_ExclusionSnapshotAskedOfWorker(benchmark::State& state) {
  TSystemProcessTable processes;
  ProcessTableFetch fetch;
  for (auto _ : state) {
    bool arrived = false;
    fetch.Fetch(processes.SnapshotJob(), [&](const TProcessTable& table) {
      benchmark::DoNotOptimize(table);
      arrived = true;
    });
    state.PauseTiming();
    while (!arrived) EventLoop::Main().ProcessEvents(10);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ExclusionSnapshotAskedOfWorker)->Unit(benchmark::kMicrosecond);

BENCH_RATIO(BM_ExclusionSnapshotAskedOfWorker, BM_ExclusionSnapshotOnMainThread,
            "main thread: snapshot asked of a worker / taken itself");
BENCH_RATIO(BM_ProcessSnapshot, BM_PlainProcReadlink, "process snapshot / plain readlink scan");
BENCH_RATIO(BM_ProcessSnapshotGrouped, BM_PlainProcReadlink, "snapshot grouped by path / plain scan");

}  // namespace
