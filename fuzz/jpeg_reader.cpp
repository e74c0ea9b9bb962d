// Feeds arbitrary bytes to the JPEG reader: it must either load a picture or
// throw EGraphicError, never crash or read out of bounds.
#include <cstddef>
#include <cstdint>

#include "platform/gfx/ImageFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TBitmap32 bmp;
  try {
    LoadJpegFromMemory(bmp, data, size);
  } catch (const EGraphicError&) {
    return 0;
  }
  return 0;
}
