#pragma once

// Pairs a benchmark of ours with the reference it is measured against (run in
// the same program), so the end of the run prints both times and their ratio.
//   BENCH_RATIO(BM_Ours/0, BM_Reference, "what is compared");
// Names are the benchmark's function name plus its arguments, as the console
// shows them; blanks in them are ignored (a formatter may put them around "/").
// A pair whose names never ran is an error: the program then ends with status 1.
namespace bench_ratio {

struct Pair {
  const char* Ours;
  const char* Reference;
  const char* Label;
};

int Register(const Pair& pair);

}  // namespace bench_ratio

#define BENCH_RATIO_CAT2(a, b) a##b
#define BENCH_RATIO_CAT(a, b) BENCH_RATIO_CAT2(a, b)
#define BENCH_RATIO(ours, reference, label)                                   \
  [[maybe_unused]] static const int BENCH_RATIO_CAT(bench_ratio_pair_, __LINE__) = \
      ::bench_ratio::Register({#ours, #reference, label})
