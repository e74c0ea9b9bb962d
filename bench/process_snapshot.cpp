// The process snapshot the exclusion rules and the process list read, against
// the plain scan a program would write instead: every /proc/<pid>/exe read
// with readlink, nothing more.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <unistd.h>

#include <cctype>
#include <string>
#include <vector>

#include "bench/common/RatioReport.h"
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

BENCH_RATIO(BM_ProcessSnapshot, BM_PlainProcReadlink, "process snapshot / plain readlink scan");
BENCH_RATIO(BM_ProcessSnapshotGrouped, BM_PlainProcReadlink, "snapshot grouped by path / plain scan");

}  // namespace
