// The bilinear row samplers built for AVX2; called only where the processor has it.
#include "platform/gfx/BilinearAvx2.h"

#include "platform/gfx/BilinearKernels.h"

#if defined(__AVX2__)

// Takes four pixels a vector: a count of 10 returns 8 and leaves out[8] and out[9] unwritten.
int BilinearRowAvx2(const uint32_t* s0, const uint32_t* s1, const int32_t* x0, const int32_t* x1,
                    const uint32_t* fx, uint32_t fy, uint32_t* out, int count) {
  return AnyAlphaRow<W256>(s0, s1, x0, x1, fx, fy, out, count);
}

// fy must be 1 to 65535, as both it and 65536 - fy go into 16-bit lanes.
void BilinearUniformRowAvx2(const BilinearTables& tables, uint32_t fy, uint32_t* out, int padded) {
  UniformRow<V256>(tables, fy, out, padded);
}

// Each group of eight fills one mask, so padded 24 writes mixed[0] to mixed[2].
void BilinearGatherAvx2(const uint32_t* s0, const uint32_t* s1, const int32_t* x0, const int32_t* x1,
                        int padded, uint32_t* store, int stride, uint32_t* mixed) {
  GatherTables<V256>(s0, s1, x0, x1, padded, store, stride, mixed);
}

// Needs no fy, since bottom alone picks the source row.
void BilinearEdgeRowAvx2(const BilinearTables& tables, bool bottom, uint32_t* out, int padded) {
  EdgeRow<V256>(tables, bottom, out, padded);
}

#endif
