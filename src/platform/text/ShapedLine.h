#pragma once

#include <cstdint>
#include <vector>

class FontFace;

// A glyph placed on a line, in whole pixels from the line's left end and its
// baseline (Y up). Char is the index, in the shaped text, of the first
// character the glyph belongs to. Face is the fallback face the glyph comes
// from when the line's own font lacks the character; null for the line's face.
struct PlacedGlyph {
  uint32_t Glyph = 0;
  FontFace* Face = nullptr;
  int X = 0;
  int Y = 0;
  int Advance = 0;
  uint32_t Char = 0;
};

// One line of text shaped and put in visual order (bidirectional runs
// reordered; right-to-left runs come out of the shaper already reversed).
struct ShapedLine {
  std::vector<PlacedGlyph> Glyphs;
  int Width = 0;
};
