// Feeds arbitrary text to the SVG layer: it must parse or refuse, and a parsed
// document must render into a small bitmap (or report that it could not)
// without crashing, reading outside the document or touching any file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/svg/SvgDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (64 << 10)) return 0;
  // The length chooses the picture size and alignment, so every input stays a plain SVG text.
  const int width = 1 + int(size % 32), height = 1 + int(size / 32 % 32);
  const auto align = static_cast<SvgAlignment>(size % 10);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto doc = SvgDocument::Parse(text);
  if (!doc) return 0;
  TBitmap32 bmp;
  if (doc->Render(bmp, width, height, align, size & 1)) {
    if (bmp.Width() != width || bmp.Height() != height) __builtin_trap();
    // Straight alpha: a transparent pixel carries no colour.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (AlphaComponent(bmp.Pixel(x, y)) == 0 && bmp.Pixel(x, y) != 0) __builtin_trap();
  } else if (!bmp.Empty()) {
    __builtin_trap();
  }
  doc->Render(bmp, width, height, align, true, "a");
  return 0;
}
