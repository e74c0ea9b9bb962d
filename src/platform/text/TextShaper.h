#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/FontFace.h"

// A glyph placed on a line, in whole pixels from the line's left end and its
// baseline (Y up). Char is the index, in the shaped text, of the first
// character the glyph belongs to.
struct TPlacedGlyph {
  uint32_t Glyph = 0;
  int X = 0;
  int Y = 0;
  int Advance = 0;
  uint32_t Char = 0;
};

// One line of text shaped and put in visual order (bidirectional runs
// reordered; right-to-left runs come out of the shaper already reversed).
struct TShapedLine {
  std::vector<TPlacedGlyph> Glyphs;
  int Width = 0;
};

// rtl = a right-to-left paragraph (DT_RTLREADING); otherwise the paragraph is
// left-to-right and only right-to-left characters form right-to-left runs.
// Advances are rounded to whole pixels per glyph, as GDI spaces text. The
// caller holds face.Lock.
TShapedLine ShapeLine(FontFace& face, std::u32string_view chars, bool rtl);

// The advance of every character in logical order: a glyph cluster's advance
// is shared evenly by the characters it covers. Their sum is the line width.
std::vector<int> CharAdvances(FontFace& face, std::u32string_view chars, bool rtl);

// UTF-8 to code points (bad sequences become U+FFFD).
std::u32string DecodeUtf8(std::string_view text);
// UTF-16 units to code points (a lone surrogate becomes U+FFFD); firstUnit, when
// given, receives the index of each code point's first unit.
std::u32string DecodeUtf16(std::u16string_view units, std::vector<size_t>* firstUnit = nullptr);
