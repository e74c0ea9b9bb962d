#pragma once

#include <cstdint>

// What the vector row samplers read for one pair of source rows, one entry per
// destination column, padded to whole groups of eight (the padding holds
// whatever: its pixels are not used). Filled by BilinearSampler.
struct BilinearTables {
  // The column weights as two 16-bit halves: 65536 - fx and fx, each at most
  // 65535, so their product with a row weight (below 65536) over 65536 is one
  // high-half multiplication.
  const uint32_t* weights;
  // Added to those products (16-bit halves, wrapping): 1 where the weight was
  // cut from 65536 to 65535, then -32768, so each half is a signed weight.
  const uint32_t* corrections;
  // Per channel (red, green, blue): the channel of the left and the right
  // neighbour as 16-bit halves, in the top row and in the bottom row, and the
  // four neighbours' channel sum times 32768 (what the signed weights leave out).
  const uint32_t* top[3];
  const uint32_t* bottom[3];
  const uint32_t* sums[3];
  // (A << 24) | 0x00FFFFFF where the four neighbours share an alpha A other
  // than 0, else 0: the pixel is its colour with alpha 255, masked by this.
  const uint32_t* alpha;
};

// Where the arrays lie in the store BilinearSampler keeps them in, one after
// another, `stride` entries apart: the index of the first of each kind.
enum BilinearArray : int {
  kWeightsArray = 0,
  kCorrectionsArray = 1,
  kTopArrays = 2,     // red, green, blue
  kBottomArrays = 5,  // red, green, blue
  kSumsArrays = 8,    // red, green, blue
  kAlphaArray = 11,
  kBilinearArrays = 12,
};
