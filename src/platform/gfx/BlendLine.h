#pragma once

#include <cstdint>

#include "platform/base/Color.h"

// Whole runs of pixels combined at once: dst[i] := BlendRegEx(src[i], dst[i], m)
// and dst[i] := MergeRegEx(src[i], dst[i], m), with exactly the per-pixel
// results of Blend.h, only faster (four or eight pixels a step with SSE2 or
// AVX2, see SimdPath.h). master is 0..255.
// src and dst must not overlap unless they are the same run.
void BlendLineEx(const TColor32* src, TColor32* dst, int count, uint32_t master);
void MergeLineEx(const TColor32* src, TColor32* dst, int count, uint32_t master);
// dst[i] := MergeReg(color with alpha coverage[i], dst[i]): a row of glyph
// or mask coverage drawn in one colour (whose own alpha is ignored).
void MergeCoverageLine(const uint8_t* coverage, TColor32* dst, int count, TColor32 color);
// The same over a block of rows: coverage rows coverageStride bytes apart,
// destination rows dstStride pixels apart.
void MergeCoverageBlock(const uint8_t* coverage, int coverageStride, TColor32* dst, int dstStride, int width,
                        int height, TColor32 color);
