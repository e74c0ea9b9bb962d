/*
 * Each run passes through up to three stages, widest first: groups of eight pixels, groups of
 * four, then single pixels. Each stage starts at the index where the one before stopped, so no
 * pixel is combined twice.
 */
#include "platform/gfx/BlendLine.h"

#include <cstddef>

#include "platform/gfx/Blend.h"
#include "platform/gfx/BlendKernels.h"
#include "platform/gfx/BlendLineAvx2.h"
#include "platform/gfx/SimdPath.h"

void BlendLineEx(const TColor32* src, TColor32* dst, int count, uint32_t master) {
  int i = 0;
  const SimdPath path = ActiveSimdPath();
#if defined(__SSE2__)
  if (path == SimdPath::Avx2) i = BlendRunAvx2(src, dst, count, master);
  // AVX2 compares above SSE2, so that path comes here too: of 15 pixels, 8 are done above, 4 here
  // and 3 below.
  if (path >= SimdPath::Sse2) i += BlendRun<V128>(src + i, dst + i, count - i, master);
#endif
  for (; i < count; ++i) dst[i] = BlendRegEx(src[i], dst[i], master);
}

void MergeLineEx(const TColor32* src, TColor32* dst, int count, uint32_t master) {
  int i = 0;
  const SimdPath path = ActiveSimdPath();
#if defined(__SSE2__)
  if (path == SimdPath::Avx2) i = MergeRunAvx2(src, dst, count, master);
  if (path >= SimdPath::Sse2) i += MergeRun<V128>(src + i, dst + i, count - i, master);
#endif
  for (; i < count; ++i) dst[i] = MergeRegEx(src[i], dst[i], master);
}

void MergeCoverageLine(const uint8_t* coverage, TColor32* dst, int count, TColor32 color) {
  // With one row, both strides are only multiplied by 0.
  MergeCoverageBlock(coverage, count, dst, count, count, 1, color);
}

void MergeCoverageBlock(const uint8_t* coverage, int coverageStride, TColor32* dst, int dstStride, int width,
                        int height, TColor32 color) {
  const SimdPath path = ActiveSimdPath();
  const TColor32 rgb = color & 0x00FFFFFFu;
  for (int y = 0; y < height; ++y) {
    // Widened before the multiply, so a far row's offset cannot overflow int.
    const uint8_t* cov = coverage + std::ptrdiff_t(y) * coverageStride;
    TColor32* row = dst + std::ptrdiff_t(y) * dstStride;
    int i = 0;
#if defined(__SSE2__)
    // Under 8 pixels the AVX2 run would do none, so the call is skipped.
    if (path == SimdPath::Avx2 && width >= 8) i = MergeCoverageRunAvx2(cov, row, width, color);
    if (path >= SimdPath::Sse2) i += MergeCoverageRun<V128>(cov + i, row + i, width - i, color);
#endif
    for (; i < width; ++i) {
      if (cov[i] != 0) row[i] = MergeRegEx(rgb | (TColor32(cov[i]) << 24), row[i], 255);
    }
  }
}
