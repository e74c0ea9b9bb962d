// Captions come from language files and from the network: any bytes, with any
// DrawText flags and rectangle, must lay out and draw inside the bitmap.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/base/Utf.h"
#include "platform/text/TextLayout.h"
#include "quorui/draw/QuorUITextMaskFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  const unsigned flags = data[0] | (data[1] << 8) | (data[2] << 16);
  const int width = data[3] % 80 - 8;
  const int height = data[4] % 60 - 8;
  const int maskSide = data[5] % 7;
  const std::string_view text(reinterpret_cast<const char*>(data + 6), size - 6);

  static const TFont font = [] {
    TFont f;
    f.Name = "DejaVu Sans Mono";
    f.Height = -12;
    return f;
  }();
  TBitmap32 bmp(64, 48);
  TRect rect{2, 3, 2 + width, 3 + height};
  DrawTextLayout(&bmp, font, rect, text, flags, bmp.BoundsRect());
  TextUnitExtents(font, Utf8ToUtf16(text));
  if (text.size() < 64) TextOutline(font, text, 0, 0, 2);

  TByteMap mask(maskSide, 7 - maskSide);
  for (int y = 0; y < mask.Height(); ++y)
    for (int x = 0; x < mask.Width(); ++x) mask.SetValue(x, y, static_cast<uint8_t>(x * 40 + y));
  TMaskFont::Blur(mask, data[5] % 101);
  return 0;
}
