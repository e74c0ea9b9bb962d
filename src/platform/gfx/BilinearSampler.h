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
// Scaling up, many destination rows read the same two source rows: with
// rowsRepeat (the caller expects that), a vector path gathers their
// neighbours and splits them into channels once, for all those rows, and
// samples the columns whose four neighbours share one alpha from those tables.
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
  // Columns [from, to) with the sampler for any alphas.
  void SampleAny(const TColor32* s0, const TColor32* s1, uint32_t fy, int from, int to);

  SimdPath path_;
  bool tabulate_ = false;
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
  std::vector<TColor32> line_;
};
