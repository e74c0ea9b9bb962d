#include "platform/gfx/BlendLine.h"

#include "platform/gfx/Blend.h"
#include "platform/gfx/BlendKernels.h"
#include "platform/gfx/BlendLineAvx2.h"
#include "platform/gfx/SimdPath.h"

void BlendLineEx(const TColor32* src, TColor32* dst, int count, uint32_t master) {
  int i = 0;
  const SimdPath path = ActiveSimdPath();
#if defined(__SSE2__)
  if (path == SimdPath::Avx2) i = BlendRunAvx2(src, dst, count, master);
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
  int i = 0;
  const SimdPath path = ActiveSimdPath();
#if defined(__SSE2__)
  if (path == SimdPath::Avx2) i = MergeCoverageRunAvx2(coverage, dst, count, color);
  if (path >= SimdPath::Sse2) i += MergeCoverageRun<V128>(coverage + i, dst + i, count - i, color);
#endif
  const TColor32 rgb = color & 0x00FFFFFFu;
  for (; i < count; ++i) {
    if (coverage[i] != 0) dst[i] = MergeRegEx(rgb | (TColor32(coverage[i]) << 24), dst[i], 255);
  }
}
