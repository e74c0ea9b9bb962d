// The blur loops built for AVX2; called only where the processor has it.
#include "platform/gfx/BlurAvx2.h"

#include "platform/gfx/BlurKernels.h"

#if defined(__AVX2__)

void BoxInterleavedAvx2(const uint16_t* src, uint16_t* dst, int n, int r) {
  BoxInterleaved<V256>(src, dst, n, r);
}

// The division gives 16-lane steps, each covering 64 bytes of sum; lanes past a multiple of 16
// would be dropped.
void AddRowLanesAvx2(void* sum, const uint16_t* row, int lanes) {
  AddRowLanes<V256>(static_cast<__m256i*>(sum), row, lanes / 16);
}

// The divisor comes from r on every call, so r must match the box whose rows sum holds.
void StepRowLanesAvx2(void* sum, uint16_t* out, const uint16_t* add, const uint16_t* sub, int lanes, int r) {
  StepRowLanes<V256>(static_cast<__m256i*>(sum), out, add, sub, lanes / 16, BoxDivisor<V256>(r));
}

// Whole steps of eight only, so the caller converts any pixels past the returned count.
int ToWideAvx2(const uint32_t* in, uint16_t* out, int n) {
  return ToWideRun<V256>(in, out, n);
}

#endif
