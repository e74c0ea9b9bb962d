#include "platform/base/Color.h"

namespace {

// A light desktop palette for the system colours, by index.
constexpr TColor kSystemPalette[] = {
    0xC8C8C8,  // scroll bar
    0x000000,  // background
    0xD1B499,  // active caption
    0xDBCDBF,  // inactive caption
    0xF0F0F0,  // menu
    0xFFFFFF,  // window
    0x646464,  // window frame
    0x000000,  // menu text
    0x000000,  // window text
    0x000000,  // caption text
    0xB4B4B4,  // active border
    0xFCF7F4,  // inactive border
    0xABABAB,  // app workspace
    0xFF9933,  // highlight
    0xFFFFFF,  // highlight text
    0xF0F0F0,  // button face
    0xA0A0A0,  // button shadow
    0x6D6D6D,  // grey text
    0x000000,  // button text
    0x544E43,  // inactive caption text
    0xFFFFFF,  // button highlight
    0x696969,  // 3D dark shadow
    0xE3E3E3,  // 3D light
    0x000000,  // info text
    0xE1FFFF,  // info background
    0x000000,  // (unused)
    0xCC6600,  // hot light
    0xEAD1B9,  // gradient active caption
    0xF2E4D7,  // gradient inactive caption
    0xFF9933,  // menu highlight
    0xF0F0F0,  // menu bar
};

}  // namespace

TColor ColorToRGB(TColor c) {
  const uint32_t u = static_cast<uint32_t>(c);
  if ((u & 0xFF000000u) == 0xFF000000u) {
    const uint32_t index = u & 0xFF;
    if (index < sizeof(kSystemPalette) / sizeof(kSystemPalette[0])) return kSystemPalette[index];
    return 0;
  }
  if (c == clNone || c == clDefault) return 0;
  return static_cast<TColor>(u & 0x00FFFFFF);
}

TColor32 Color32(TColor c) {
  const TColor rgb = ColorToRGB(c);
  return Color32(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb), 0xFF);
}

TColor WinColor(TColor32 c) {
  return RGB(RedComponent(c), GreenComponent(c), BlueComponent(c));
}

TColor32 Premultiply(TColor32 c) {
  const uint32_t a = AlphaComponent(c);
  if (a == 0xFF) return c;
  if (a == 0) return 0;
  auto mul = [a](uint32_t v) { return static_cast<uint8_t>((v * a + 127) / 255); };
  return Color32(mul(RedComponent(c)), mul(GreenComponent(c)), mul(BlueComponent(c)),
                 static_cast<uint8_t>(a));
}

void PremultiplyRow(const TColor32* src, TColor32* dst, size_t n) {
  // Without branches, so the compiler can do several pixels at once; exact:
  // (t + (t >> 8)) >> 8 with t = v * a + 128 is (v * a + 127) / 255 for every
  // v and a up to 255 (and so v itself at a = 255, and 0 at a = 0).
  for (size_t i = 0; i < n; ++i) {
    const uint32_t c = src[i], a = c >> 24;
    auto mul = [a](uint32_t v) {
      const uint32_t t = v * a + 128;
      return (t + (t >> 8)) >> 8;
    };
    dst[i] = (a << 24) | (mul((c >> 16) & 0xFF) << 16) | (mul((c >> 8) & 0xFF) << 8) | mul(c & 0xFF);
  }
}

TColor32 Unpremultiply(TColor32 c) {
  const uint32_t a = AlphaComponent(c);
  if (a == 0xFF) return c;
  if (a == 0) return 0;
  auto div = [a](uint32_t v) {
    const uint32_t r = (v * 255 + a / 2) / a;
    return static_cast<uint8_t>(r > 255 ? 255 : r);
  };
  return Color32(div(RedComponent(c)), div(GreenComponent(c)), div(BlueComponent(c)),
                 static_cast<uint8_t>(a));
}
