// Feeds arbitrary bytes to the PNG reader: it must either load a picture or
// throw EGraphicError, never crash or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gfx/ImageFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TBitmap32 bmp;
  try {
    LoadPngFromMemory(bmp, data, size);
  } catch (const EGraphicError&) {
    return 0;
  }
  // Whatever decoded must encode and decode to the same pixels.
  if (!bmp.Empty() && bmp.Width() * bmp.Height() <= 4096) {
    std::vector<uint8_t> again = SavePngToMemory(bmp);
    TBitmap32 back;
    LoadPngFromMemory(back, again.data(), again.size());
    if (back.Width() != bmp.Width() || back.Height() != bmp.Height() ||
        std::memcmp(back.Bits(), bmp.Bits(), size_t(bmp.Width()) * bmp.Height() * 4) != 0)
      __builtin_trap();
  }
  return 0;
}
