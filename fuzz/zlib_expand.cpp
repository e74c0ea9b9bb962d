// Feeds arbitrary bytes to the zlib expander: it must either give the data
// back or throw EGraphicError, never crash, and never exceed its limit.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Zlib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kLimit = 1 << 20;
  std::vector<uint8_t> out;
  try {
    out = ZDecompress(data, size, kLimit);
  } catch (const EGraphicError&) {
    return 0;
  }
  if (out.size() > kLimit) __builtin_trap();
  // What expanded must survive a round trip unchanged.
  std::vector<uint8_t> packed = ZCompress(out.data(), out.size());
  if (ZDecompress(packed.data(), packed.size(), kLimit) != out) __builtin_trap();
  return 0;
}
