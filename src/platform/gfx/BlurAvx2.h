#pragma once

#include <cstddef>
#include <cstdint>

// The AVX2 builds of the blur's box passes (see BlurKernels.h). Only for
// processors with AVX2.
// A horizontal pass along n positions of four interleaved rows.
void BoxInterleavedAvx2(const uint16_t* src, uint16_t* dst, int n, int r);
// A vertical pass a row at a time over running sums kept by the caller
// (lanes * 4 bytes, 32-byte aligned, lanes a multiple of 16): sum += row, and
// out = average, sum += add - sub.
void AddRowLanesAvx2(void* sum, const uint16_t* row, int lanes);
void StepRowLanesAvx2(void* sum, uint16_t* out, const uint16_t* add, const uint16_t* sub, int lanes, int r);
// The working format back to straight pixels, two a step; returns how many.
int FromWideAvx2(const uint16_t* in, uint32_t* out, int n);
// Straight pixels to the working format, eight a step; returns how many.
int ToWideAvx2(const uint32_t* in, uint16_t* out, int n);
