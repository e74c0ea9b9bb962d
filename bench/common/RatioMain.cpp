// The main of every benchmark program: Google Benchmark with ten repetitions
// unless the command line asks otherwise, then a table of each registered pair
// (ours beside its reference) with min / median / max over the repetitions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/common/RatioReport.h"
#include "platform/gfx/SimdPath.h"

namespace bench_ratio {
namespace {

// A registered pair with its names as the console shows them.
struct NamedPair {
  std::string Ours, Reference, Label;
};

std::vector<NamedPair>& Pairs() {
  static std::vector<NamedPair> pairs;
  return pairs;
}

// The macro quotes what it is given, so "BM_X / 1" reaches us for BM_X/1.
std::string WithoutBlanks(const char* name) {
  std::string out;
  for (const char* c = name; *c; ++c)
    if (*c != ' ' && *c != '\t' && *c != '\n') out += *c;
  return out;
}

// Forwards everything to the console and keeps each repetition's time per
// iteration (in microseconds) by benchmark name.
class Collector : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, std::vector<double>> Times;

  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> shown;
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
        std::string name = run.run_name.function_name;
        if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
        Times[name].push_back(run.real_accumulated_time / double(run.iterations) * 1e6);
      } else {
        shown.push_back(run);
      }
    }
    if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
  }
};

struct Spread {
  double Min = 0, Median = 0, Max = 0;
};

Spread SpreadOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  return {v.front(), median, v.back()};
}

// Prints the table; returns how many pairs found no times to compare. With a
// filter on the command line a pair that did not run whole is left out
// quietly; without one, a pair without both times names what never ran.
int PrintTable(const Collector& collector, bool filtered) {
  bool header = false;
  int unmatched = 0;
  for (const NamedPair& pair : Pairs()) {
    auto ours = collector.Times.find(pair.Ours), ref = collector.Times.find(pair.Reference);
    const bool oursRan = ours != collector.Times.end(), refRan = ref != collector.Times.end();
    if (!oursRan || !refRan) {
      if (filtered) continue;
      std::fprintf(stderr, "ratio \"%s\": no times for %s%s%s\n", pair.Label.c_str(),
                   oursRan ? "" : pair.Ours.c_str(), !oursRan && !refRan ? " and " : "",
                   refRan ? "" : pair.Reference.c_str());
      ++unmatched;
      continue;
    }
    if (!header) {
      std::printf("\n%-44s %28s %28s %22s  %s\n", "compared", "ours us (min/median/max)",
                  "reference us (min/med/max)", "ratio (min/med/max)", "runs");
      header = true;
    }
    const Spread o = SpreadOf(ours->second), r = SpreadOf(ref->second);
    // The ratio's spread pairs our fastest with the reference's slowest and back.
    std::printf("%-44s %9.1f/%8.1f/%9.1f %9.1f/%8.1f/%9.1f %6.2f/%6.2f/%6.2fx  %zu\n", pair.Label.c_str(),
                o.Min, o.Median, o.Max, r.Min, r.Median, r.Max, o.Min / r.Max, o.Median / r.Median,
                o.Max / r.Min, ours->second.size());
  }
  return unmatched;
}

}  // namespace

int Register(const Pair& pair) {
  Pairs().push_back({WithoutBlanks(pair.Ours), WithoutBlanks(pair.Reference), pair.Label});
  return int(Pairs().size());
}

}  // namespace bench_ratio

int main(int argc, char** argv) {
  std::vector<char*> args{argv[0]};
  bool repetitionsGiven = false, filtered = false;
  for (int i = 1; i < argc; ++i) {
    // --simd=scalar|sse2|avx2 narrows the drawing loops, to measure each path.
    if (std::strncmp(argv[i], "--simd=", 7) == 0) {
      const std::string name = argv[i] + 7;
      SetSimdPath(name == "scalar" ? SimdPath::Scalar : name == "sse2" ? SimdPath::Sse2 : SimdPath::Avx2);
      continue;
    }
    if (std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0) repetitionsGiven = true;
    if (std::strncmp(argv[i], "--benchmark_filter", 18) == 0) filtered = true;
    args.push_back(argv[i]);
  }
  static char tenRepetitions[] = "--benchmark_repetitions=10";
  if (!repetitionsGiven) args.push_back(tenRepetitions);
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  // The drawing loops take the widest instruction set the processor has.
  std::printf("drawing loops: %s (widest this processor runs: %s)\n", SimdPathName(ActiveSimdPath()),
              SimdPathName(BestSimdPath()));
  bench_ratio::Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  const int unmatched = bench_ratio::PrintTable(collector, filtered);
  benchmark::Shutdown();
  return unmatched ? 1 : 0;
}
