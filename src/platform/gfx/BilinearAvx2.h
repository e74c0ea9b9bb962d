#pragma once

#include <cstdint>

#include "platform/gfx/BilinearTables.h"

// The bilinear row samplers built for AVX2. Only for processors with AVX2.
//
// Any alphas, four pixels a step: out[k] is gfx_detail::Bilinear of the pixels
// at columns x0[k] and x1[k] of rows s0 and s1, with the column weight fx[k]
// and the row weight fy (1/65536). Does whole groups of four and returns how many.
int BilinearRowAvx2(const uint32_t* s0, const uint32_t* s1, const int32_t* x0, const int32_t* x1,
                    const uint32_t* fx, uint32_t fy, uint32_t* out, int count);
// Columns whose neighbours share one alpha, eight a step (see BilinearKernels.h).
void BilinearUniformRowAvx2(const BilinearTables& tables, uint32_t fy, uint32_t* out, int padded);
// The tables' neighbour arrays for two rows, eight columns a step (see GatherTables).
void BilinearGatherAvx2(const uint32_t* s0, const uint32_t* s1, const int32_t* x0, const int32_t* x1,
                        int padded, uint32_t* store, int stride, uint32_t* mixed);
// Rows that take one source row only (fy 0 or 65536), eight a step.
void BilinearEdgeRowAvx2(const BilinearTables& tables, bool bottom, uint32_t* out, int padded);
