#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What a document will cost to parse and draw, read from its text before
// librsvg sees it. librsvg itself has no bound on entity expansion, text
// layout or filter work, so a few hundred hostile bytes could take gigabytes
// or minutes; documents past these limits are refused instead.

// The text as given, and what its entities may add to it once replaced
// (drawing programs declare a few short names; a skin needs no more).
inline constexpr size_t kMaxSvgBytes = size_t(4) << 20;
inline constexpr size_t kMaxSvgEntityBytes = size_t(256) << 10;
// Characters inside text elements (laying text out costs librsvg about half a
// millisecond a character; a skin's labels need far fewer).
inline constexpr size_t kMaxSvgTextChars = 512;
// Filter primitives in the document (each may hold a picture-sized surface).
inline constexpr int kMaxSvgFilterPrimitives = 32;
// numOctaves of one feTurbulence; octaves past ten change no 8-bit pixel.
inline constexpr int kMaxSvgTurbulenceOctaves = 10;
// Pixels of a rendered picture; a document with filters gets fewer, since
// each filter step works on a surface up to the picture's size.
inline constexpr int64_t kMaxSvgPixels = int64_t(4096) * 4096;
inline constexpr int64_t kMaxSvgFilteredPixels = int64_t(1) << 21;
// Pixels times the document's turbulence octaves.
inline constexpr int64_t kMaxSvgTurbulenceWork = int64_t(1) << 22;

struct SvgCost {
  size_t TextChars = 0;
  int FilterPrimitives = 0;
  int TurbulenceOctaves = 0;  // summed over the feTurbulence elements
  bool HasFilters = false;    // a filter element or a filter property

  // Measures the text. False, with the limit it passes named in *error, for a
  // text beyond a limit above or one whose document type declaration holds
  // what cannot be measured (parameter or external entities, attribute
  // defaults, entities that refer to themselves).
  static bool Measure(std::string_view text, SvgCost& cost, std::string* error);

  // Whether a width x height picture of the document stays within the pixel
  // limits; the reason goes to *error when not.
  bool AllowsPicture(int width, int height, std::string* error) const;
};
