#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/gfx/BilinearTables.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/SimdPath.h"

// Samples scaled rows of a picture bilinearly: destination column k mixes
// source columns x0[k] and x1[k] (x1 with the weight fx[k], in 1/65536), each
// row two source rows. Every pixel equals gfx_detail::Bilinear of its four
// neighbours, whichever instruction path runs (the one active when built).
//
// The vector paths gather each row pair's neighbours into tables, split into
// channels, and sample the columns whose four neighbours share one alpha from
// them. Scaling up, many destination rows read the same two source rows: the
// tables are made once for all of them, a run of columns at a time where
// neighbouring columns read the same source columns (rowsRepeat: the caller
// expects both); otherwise a group of columns at a time, for each row.
class BilinearSampler {
 public:
  BilinearSampler(std::vector<int32_t> x0, std::vector<int32_t> x1, std::vector<uint32_t> fx,
                  bool rowsRepeat);

  int Count() const { return count_; }
  // One destination row from source rows s0 and s1, s1 with the weight fy
  // (0 to 65536). The pixels stay valid until the next call.
  const TColor32* Row(const TColor32* s0, const TColor32* s1, uint32_t fy);

 private:
  // Gathers the neighbours of every column from s0 and s1 into the tables.
  void Tabulate(const TColor32* s0, const TColor32* s1);
  // Notes columns [from, to) as ones whose neighbours' alphas differ.
  void AddMixed(int from, int to);
  // Columns [from, to) with the sampler for any alphas.
  void SampleAny(const TColor32* s0, const TColor32* s1, uint32_t fy, int from, int to);

  SimdPath path_;
  bool tabulate_ = false;
  bool byRuns_ = false;
  int skip_ = 0;  // rows still to sample without the tables
  int count_;
  int padded_;      // count_ rounded up to whole groups of eight
  int stride_ = 0;  // from one array of the tables to the next
  std::vector<int32_t> x0_, x1_;
  std::vector<uint32_t> fx_;
  std::vector<int> runs_;        // where each run of columns with the same two source columns starts
  std::vector<uint32_t> store_;  // the arrays the tables point into
  BilinearTables tables_{};
  // The row pair the tables hold, and its runs of columns whose neighbours'
  // alphas differ.
  const TColor32* s0_ = nullptr;
  const TColor32* s1_ = nullptr;
  std::vector<std::pair<int, int>> mixed_;
  int mixedCount_ = 0;
  std::vector<uint32_t> mixedBits_;  // per group of columns, from the vector gathers
  std::vector<TColor32> line_;
};
