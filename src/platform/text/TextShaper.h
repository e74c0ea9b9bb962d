#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/FontFace.h"
#include "platform/text/ShapedLine.h"

// rtl = a right-to-left paragraph (DT_RTLREADING); otherwise the paragraph is
// left-to-right and only right-to-left characters form right-to-left runs.
// Advances are rounded to whole pixels per glyph, as GDI spaces text. Lines
// shaped before come from the face's cache. The caller holds face.Lock.
ShapedLine ShapeLine(FontFace& face, std::u32string_view chars, bool rtl);

// The advance of every character in logical order: a glyph cluster's advance
// is shared evenly by the characters it covers. Their sum is the line width.
std::vector<int> CharAdvances(FontFace& face, std::u32string_view chars, bool rtl);

// UTF-8 to code points (bad sequences become U+FFFD).
std::u32string DecodeUtf8(std::string_view text);
// UTF-16 units to code points (a lone surrogate becomes U+FFFD); firstUnit, when
// given, receives the index of each code point's first unit.
std::u32string DecodeUtf16(std::u16string_view units, std::vector<size_t>* firstUnit = nullptr);
