#pragma once

#include <cstdint>
#include <string>

#include "platform/base/Color.h"

// Font styles, combined as bits.
using TFontStyles = uint8_t;
constexpr TFontStyles fsBold = 1;
constexpr TFontStyles fsItalic = 2;
constexpr TFontStyles fsUnderline = 4;
constexpr TFontStyles fsStrikeOut = 8;

constexpr uint8_t ANSI_CHARSET = 0;
constexpr uint8_t DEFAULT_CHARSET = 1;

// A font description in the class library's terms. Height follows LOGFONT:
// negative = the character (em) height in pixels, positive = the cell height
// (ascent + descent) in pixels, 0 = the default size. Size is in points at
// PixelsPerInch, so the same font grows with the screen's DPI.
class TFont {
 public:
  static constexpr int kDefaultHeight = -11;  // 8 pt at 96 DPI

  std::string Name = "Tahoma";
  int Height = kDefaultHeight;
  int PixelsPerInch = 96;
  TColor Color = clWindowText;
  TFontStyles Style = 0;
  uint8_t Charset = DEFAULT_CHARSET;

  // Points, from Height: -Height * 72 / PixelsPerInch, rounded. A positive
  // Height (cell height) reads as that many pixels in points.
  int Size() const;
  void SetSize(int points);

  bool Bold() const { return Style & fsBold; }
  bool Italic() const { return Style & fsItalic; }
  bool Underline() const { return Style & fsUnderline; }
  bool StrikeOut() const { return Style & fsStrikeOut; }

  void Assign(const TFont& source) { *this = source; }
  friend bool operator==(const TFont&, const TFont&) = default;
};
