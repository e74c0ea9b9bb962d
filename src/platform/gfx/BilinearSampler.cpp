#include "platform/gfx/BilinearSampler.h"

#include <algorithm>

#include "platform/gfx/BilinearAvx2.h"
#include "platform/gfx/BilinearKernels.h"
#include "platform/gfx/Sampling.h"

namespace {

constexpr int kGroup = 8;  // the widest vector's pixels
// Rows sampled without the tables after one whose neighbours' alphas mostly
// differ, before the tables are tried again.
constexpr int kMixedRowsSkipped = 63;

// Sets out[0, n) to v, whole groups of four: up to three more past n.
void FillGroups(uint32_t* out, int n, uint32_t v) {
#if defined(__SSE2__)
  const __m128i all = _mm_set1_epi32(int(v));
  for (int i = 0; i < n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), all);
#else
  std::fill(out, out + n, v);
#endif
}

}  // namespace

BilinearSampler::BilinearSampler(std::vector<int32_t> x0, std::vector<int32_t> x1, std::vector<uint32_t> fx,
                                 bool rowsRepeat)
    : path_(ActiveSimdPath()),
      count_(int(x0.size())),
      padded_((count_ + kGroup - 1) / kGroup * kGroup),
      x0_(std::move(x0)),
      x1_(std::move(x1)),
      fx_(std::move(fx)),
      line_(size_t(padded_)) {
#if defined(__SSE2__)
  tabulate_ = path_ != SimdPath::Scalar && count_ > 0;
#endif
  if (!tabulate_) return;
  byRuns_ = rowsRepeat;
  // The vector gathers read whole groups: the padding reads the first column again.
  const int32_t firstX0 = x0_[0], firstX1 = x1_[0];
  x0_.resize(size_t(padded_), firstX0);
  x1_.resize(size_t(padded_), firstX1);
  mixedBits_.resize(size_t(padded_ / 4));
  // Each array has room for a group past its padding, where runs' fills may spill.
  stride_ = padded_ + kGroup;
  store_.assign(size_t(kBilinearArrays) * size_t(stride_), 0);
  auto array = [&](int n) { return store_.data() + size_t(n) * size_t(stride_); };
  uint32_t* weights = array(kWeightsArray);
  uint32_t* corrections = array(kCorrectionsArray);
  tables_.weights = weights;
  tables_.corrections = corrections;
  for (int c = 0; c < 3; ++c) {
    tables_.top[c] = array(kTopArrays + c);
    tables_.bottom[c] = array(kBottomArrays + c);
    tables_.sums[c] = array(kSumsArrays + c);
  }
  tables_.alpha = array(kAlphaArray);
  for (int k = 0; k < count_; ++k) {
    if (k == 0 || x0_[size_t(k)] != x0_[size_t(k - 1)] || x1_[size_t(k)] != x1_[size_t(k - 1)])
      runs_.push_back(k);
    const uint32_t f = fx_[size_t(k)];
    const uint32_t left = 65536 - f;
    weights[k] = std::min(left, 65535u) | std::min(f, 65535u) << 16;
    corrections[k] =
        ((uint32_t(left == 65536) + 0x8000u) & 0xFFFFu) | ((uint32_t(f == 65536) + 0x8000u) << 16);
  }
}

void BilinearSampler::AddMixed(int from, int to) {
  if (!mixed_.empty() && mixed_.back().second == from)
    mixed_.back().second = to;
  else
    mixed_.emplace_back(from, to);
  mixedCount_ += to - from;
}

void BilinearSampler::Tabulate(const TColor32* s0, const TColor32* s1) {
  s0_ = s0;
  s1_ = s1;
  mixed_.clear();
  mixedCount_ = 0;
  uint32_t* store = store_.data();
  if (!byRuns_) {
    int group = 4;
#if defined(__x86_64__)
    if (path_ == SimdPath::Avx2) {
      BilinearGatherAvx2(s0, s1, x0_.data(), x1_.data(), padded_, store, stride_, mixedBits_.data());
      group = 8;
    } else
#endif
    {
#if defined(__SSE2__)
      GatherTables<V128>(s0, s1, x0_.data(), x1_.data(), padded_, store, stride_, mixedBits_.data());
#endif
    }
    const int groups = (count_ + group - 1) / group;
    // Mostly mixed, the rows are sampled without the tables: the runs are not needed.
    for (int g = 0; g < groups; ++g) mixedCount_ += __builtin_popcount(mixedBits_[size_t(g)]);
    if (mixedCount_ * 2 > count_) return;
    mixedCount_ = 0;
    for (int g = 0; g < groups; ++g)
      for (uint32_t bits = mixedBits_[size_t(g)]; bits != 0; bits &= bits - 1) {
        const int k = g * group + __builtin_ctz(bits);
        if (k < count_) AddMixed(k, k + 1);
      }
    return;
  }
  auto array = [&](int n) { return store + size_t(n) * size_t(stride_); };
  // Scaling up, neighbouring columns read the same source columns: each run
  // of them is worked out once and copied along.
  for (size_t r = 0; r < runs_.size(); ++r) {
    const int from = runs_[r], to = r + 1 < runs_.size() ? runs_[r + 1] : count_;
    const TColor32 p00 = s0[x0_[size_t(from)]], p10 = s0[x1_[size_t(from)]];
    const TColor32 p01 = s1[x0_[size_t(from)]], p11 = s1[x1_[size_t(from)]];
    const uint32_t a = p00 >> 24;
    if (a != p10 >> 24 || a != p01 >> 24 || a != p11 >> 24) {
      // Sampled again after the tables' kernel: what it reads here does not matter.
      AddMixed(from, to);
      continue;
    }
    uint32_t entry[kBilinearArrays];
    for (int c = 0; c < 3; ++c) {
      const int shift = 16 - 8 * c;
      const uint32_t c00 = (p00 >> shift) & 0xFF, c10 = (p10 >> shift) & 0xFF;
      const uint32_t c01 = (p01 >> shift) & 0xFF, c11 = (p11 >> shift) & 0xFF;
      entry[kTopArrays + c] = c00 | c10 << 16;
      entry[kBottomArrays + c] = c01 | c11 << 16;
      entry[kSumsArrays + c] = (c00 + c10 + c01 + c11) << 15;
    }
    entry[kAlphaArray] = a != 0 ? a << 24 | 0x00FFFFFFu : 0;
    // In order: what a fill spills past its run the next run overwrites.
    for (int n = kTopArrays; n < kBilinearArrays; ++n) FillGroups(array(n) + from, to - from, entry[n]);
  }
}

void BilinearSampler::SampleAny(const TColor32* s0, const TColor32* s1, uint32_t fy, int from, int to) {
  int k = from;
#if defined(__x86_64__)
  if (path_ == SimdPath::Avx2)
    k += BilinearRowAvx2(s0, s1, &x0_[size_t(k)], &x1_[size_t(k)], &fx_[size_t(k)], fy, &line_[size_t(k)],
                         to - k);
#endif
#if defined(__SSE2__)
  if (path_ >= SimdPath::Sse2)
    k += AnyAlphaRow<W128>(s0, s1, &x0_[size_t(k)], &x1_[size_t(k)], &fx_[size_t(k)], fy, &line_[size_t(k)],
                           to - k);
#endif
  for (; k < to; ++k) {
    const int32_t i0 = x0_[size_t(k)], i1 = x1_[size_t(k)];
    line_[size_t(k)] = gfx_detail::Bilinear(s0[i0], s0[i1], s1[i0], s1[i1], fx_[size_t(k)], fy);
  }
}

const TColor32* BilinearSampler::Row(const TColor32* s0, const TColor32* s1, uint32_t fy) {
  if (!tabulate_) {
    SampleAny(s0, s1, fy, 0, count_);
    return line_.data();
  }
#if defined(__SSE2__)
  if (skip_ > 0) {
    --skip_;
    SampleAny(s0, s1, fy, 0, count_);
    return line_.data();
  }
  if (s0 != s0_ || s1 != s1_) Tabulate(s0, s1);
  // Where most neighbours' alphas differ, the tables' kernel is wasted, and
  // tables made a row at a time likely so for the next rows.
  if (mixedCount_ * 2 > count_) {
    if (!byRuns_) skip_ = kMixedRowsSkipped;
    SampleAny(s0, s1, fy, 0, count_);
    return line_.data();
  }
  // A row weight of 0 (or all of it) does not fit the 16-bit row weights:
  // such a row takes one source row only, with the column weights alone.
  const bool edge = fy == 0 || fy >= 65536;
#if defined(__x86_64__)
  if (path_ == SimdPath::Avx2) {
    if (edge)
      BilinearEdgeRowAvx2(tables_, fy != 0, line_.data(), padded_);
    else
      BilinearUniformRowAvx2(tables_, fy, line_.data(), padded_);
  } else
#endif
  {
    if (edge)
      EdgeRow<V128>(tables_, fy != 0, line_.data(), padded_);
    else
      UniformRow<V128>(tables_, fy, line_.data(), padded_);
  }
  for (auto [from, to] : mixed_) SampleAny(s0, s1, fy, from, to);
#endif
  return line_.data();
}
