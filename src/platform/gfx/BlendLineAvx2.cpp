// The blend loops built for AVX2; called only where the processor has it.
#include "platform/gfx/BlendLineAvx2.h"

#include "platform/gfx/BlendKernels.h"

#if defined(__AVX2__)

int BlendRunAvx2(const uint32_t* src, uint32_t* dst, int count, uint32_t master) {
  return BlendRun<V256>(src, dst, count, master);
}

int MergeRunAvx2(const uint32_t* src, uint32_t* dst, int count, uint32_t master) {
  return MergeRun<V256>(src, dst, count, master);
}

int MergeCoverageRunAvx2(const uint8_t* coverage, uint32_t* dst, int count, uint32_t color) {
  return MergeCoverageRun<V256>(coverage, dst, count, color);
}

#endif
