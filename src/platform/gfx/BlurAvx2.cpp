// The blur loops built for AVX2; called only where the processor has it.
#include "platform/gfx/BlurAvx2.h"

#include "platform/gfx/BlurKernels.h"

#if defined(__AVX2__)

#include <vector>

void BoxColumnLanesAvx2(const uint16_t* src, uint16_t* dst, size_t stride, int lanes, int h, int r) {
  struct alignas(32) Block {
    uint8_t Bytes[32];
  };
  thread_local std::vector<Block> sums;
  if (sums.size() < size_t(lanes) / 8) sums.resize(size_t(lanes) / 8);
  BoxColumnLanes<V256>(src, dst, stride, lanes, h, r, reinterpret_cast<__m256i*>(sums.data()));
}

#endif
