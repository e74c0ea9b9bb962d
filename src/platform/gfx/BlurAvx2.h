#pragma once

#include <cstddef>
#include <cstdint>

// The AVX2 build of the blur's vertical box pass (see BlurKernels.h); lanes a
// multiple of 16. Only for processors with AVX2.
void BoxColumnLanesAvx2(const uint16_t* src, uint16_t* dst, size_t stride, int lanes, int h, int r);
