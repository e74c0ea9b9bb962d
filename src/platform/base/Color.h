#pragma once

#include <cstddef>
#include <cstdint>

// TColor is $00BBGGRR; values with the top byte $FF name a system colour (its
// index in the low byte), and clNone/clDefault are markers, never painted.
using TColor = int32_t;
// TColor32 is $AARRGGBB, straight (not premultiplied) alpha.
using TColor32 = uint32_t;

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;

// System colours: $FF000000 | index.
constexpr TColor SystemColor(int index) {
  return static_cast<TColor>(0xFF000000u | static_cast<uint32_t>(index));
}
constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clActiveBorder = SystemColor(10);
constexpr TColor clInactiveBorder = SystemColor(11);
constexpr TColor clAppWorkSpace = SystemColor(12);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clInactiveCaptionText = SystemColor(19);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);
constexpr TColor clHotLight = SystemColor(26);
constexpr TColor clGradientActiveCaption = SystemColor(27);
constexpr TColor clGradientInactiveCaption = SystemColor(28);
constexpr TColor clMenuHighlight = SystemColor(29);
constexpr TColor clMenuBar = SystemColor(30);

constexpr TColor32 clBlack32 = 0xFF000000;
constexpr TColor32 clWhite32 = 0xFFFFFFFF;
constexpr TColor32 clTransparent32 = 0x00000000;

constexpr uint8_t RedComponent(TColor32 c) {
  return (c >> 16) & 0xFF;
}
constexpr uint8_t GreenComponent(TColor32 c) {
  return (c >> 8) & 0xFF;
}
constexpr uint8_t BlueComponent(TColor32 c) {
  return c & 0xFF;
}
constexpr uint8_t AlphaComponent(TColor32 c) {
  return c >> 24;
}

constexpr TColor32 Color32(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 0xFF) {
  return (static_cast<TColor32>(a) << 24) | (static_cast<TColor32>(r) << 16) |
         (static_cast<TColor32>(g) << 8) | b;
}
constexpr TColor32 SetAlpha(TColor32 c, uint8_t a) {
  return (c & 0x00FFFFFF) | (static_cast<TColor32>(a) << 24);
}

// TColor ($BBGGRR) parts.
constexpr uint8_t GetRValue(TColor c) {
  return c & 0xFF;
}
constexpr uint8_t GetGValue(TColor c) {
  return (c >> 8) & 0xFF;
}
constexpr uint8_t GetBValue(TColor c) {
  return (c >> 16) & 0xFF;
}
constexpr TColor RGB(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<TColor>(r | (g << 8) | (b << 16));
}

// The RGB value of a system colour from a fixed light palette; plain colours pass through.
// clNone and clDefault map to black, as the class library does.
TColor ColorToRGB(TColor c);
// TColor (resolved through ColorToRGB) -> opaque TColor32.
TColor32 Color32(TColor c);
// TColor32 -> TColor, dropping alpha.
TColor WinColor(TColor32 c);
// Straight ARGB -> premultiplied and back (rounded; a zero alpha gives zero).
TColor32 Premultiply(TColor32 c);
TColor32 Unpremultiply(TColor32 c);
// Premultiply for n pixels, src to dst, with the same results.
void PremultiplyRow(const TColor32* src, TColor32* dst, size_t n);
