#include "platform/gfx/BilinearSampler.h"

#include <algorithm>

#include "platform/gfx/BilinearAvx2.h"
#include "platform/gfx/BilinearKernels.h"
#include "platform/gfx/Sampling.h"

namespace {

constexpr int kGroup = 8;    // the widest vector's pixels
constexpr int kArrays = 12;  // weights, corrections, 3 x top, bottom, sums, alpha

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
  tabulate_ = rowsRepeat && path_ != SimdPath::Scalar;
#endif
  if (!tabulate_) return;
  // Each array has room for a group past its padding, where runs' fills may spill.
  stride_ = padded_ + kGroup;
  store_.assign(size_t(kArrays) * size_t(stride_), 0);
  auto array = [&](int n) { return store_.data() + size_t(n) * size_t(stride_); };
  uint32_t* weights = array(0);
  uint32_t* corrections = array(1);
  tables_.weights = weights;
  tables_.corrections = corrections;
  for (int c = 0; c < 3; ++c) {
    tables_.top[c] = array(2 + c);
    tables_.bottom[c] = array(5 + c);
    tables_.sums[c] = array(8 + c);
  }
  tables_.alpha = array(11);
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

void BilinearSampler::Tabulate(const TColor32* s0, const TColor32* s1) {
  s0_ = s0;
  s1_ = s1;
  mixed_.clear();
  mixedCount_ = 0;
  uint32_t* store = store_.data();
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
      if (!mixed_.empty() && mixed_.back().second == from)
        mixed_.back().second = to;
      else
        mixed_.emplace_back(from, to);
      mixedCount_ += to - from;
      continue;
    }
    uint32_t entry[kArrays];
    for (int c = 0; c < 3; ++c) {
      const int shift = 16 - 8 * c;
      const uint32_t c00 = (p00 >> shift) & 0xFF, c10 = (p10 >> shift) & 0xFF;
      const uint32_t c01 = (p01 >> shift) & 0xFF, c11 = (p11 >> shift) & 0xFF;
      entry[2 + c] = c00 | c10 << 16;
      entry[5 + c] = c01 | c11 << 16;
      entry[8 + c] = (c00 + c10 + c01 + c11) << 15;
    }
    entry[11] = a != 0 ? a << 24 | 0x00FFFFFFu : 0;
    // In order: what a fill spills past its run the next run overwrites.
    for (int n = 2; n < kArrays; ++n) FillGroups(array(n) + from, to - from, entry[n]);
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
  if (s0 != s0_ || s1 != s1_) Tabulate(s0, s1);
  // Where most neighbours' alphas differ, the tables' kernel is wasted.
  if (mixedCount_ * 2 > count_) {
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
