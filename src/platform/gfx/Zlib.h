#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// zlib streams (RFC 1950). Corrupt or truncated input, or output beyond
// maxOutput, throws EGraphicError (declared in Bitmap32.h); nothing partial is
// returned.
inline constexpr int kZlibDefaultLevel = -1;
std::vector<uint8_t> ZCompress(const uint8_t* data, size_t size, int level = kZlibDefaultLevel);
std::vector<uint8_t> ZDecompress(const uint8_t* data, size_t size, size_t maxOutput);
