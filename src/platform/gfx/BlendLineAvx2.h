#pragma once

#include <cstdint>

// The AVX2 builds of the blend loops (see BlendKernels.h): each does whole
// groups of eight pixels and returns how many. Only for processors with AVX2.
int BlendRunAvx2(const uint32_t* src, uint32_t* dst, int count, uint32_t master);
int MergeRunAvx2(const uint32_t* src, uint32_t* dst, int count, uint32_t master);
int MergeCoverageRunAvx2(const uint8_t* coverage, uint32_t* dst, int count, uint32_t color);
