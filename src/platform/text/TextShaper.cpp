#include "platform/text/TextShaper.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <cmath>

#include "platform/base/Utf.h"
#include "platform/text/FontFallback.h"

namespace {

int RoundPixels(hb_position_t v) {
  return static_cast<int>(std::lround(v / 64.0));
}

struct LevelRun {
  size_t Start = 0;
  size_t Length = 0;
  FriBidiLevel Level = 0;
};

// Level runs of the paragraph in visual order. A left-to-right paragraph
// without right-to-left characters is one run and skips the bidi pass.
std::vector<LevelRun> VisualRuns(std::u32string_view chars, bool rtl) {
  const size_t n = chars.size();
  if (n == 0) return {};
  bool needBidi = rtl;
  if (!needBidi) {
    for (char32_t c : chars) {
      if (c >= 0x0590) {
        FriBidiCharType type = fribidi_get_bidi_type(c);
        if (FRIBIDI_IS_RTL(type) || FRIBIDI_IS_EXPLICIT(type) || FRIBIDI_IS_ISOLATE(type)) {
          needBidi = true;
          break;
        }
      }
    }
  }
  if (!needBidi) return {LevelRun{0, n, 0}};

  std::vector<FriBidiChar> text(chars.begin(), chars.end());
  std::vector<FriBidiCharType> types(n);
  std::vector<FriBidiBracketType> brackets(n);
  std::vector<FriBidiLevel> levels(n);
  fribidi_get_bidi_types(text.data(), static_cast<FriBidiStrIndex>(n), types.data());
  fribidi_get_bracket_types(text.data(), static_cast<FriBidiStrIndex>(n), types.data(), brackets.data());
  FriBidiParType base = rtl ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), static_cast<FriBidiStrIndex>(n),
                                          &base, levels.data()) == 0) {
    return {LevelRun{0, n, static_cast<FriBidiLevel>(rtl ? 1 : 0)}};
  }
  std::vector<LevelRun> runs;
  for (size_t i = 0; i < n; ++i) {
    if (runs.empty() || runs.back().Level != levels[i]) runs.push_back({i, 0, levels[i]});
    ++runs.back().Length;
  }
  // Reverse every maximal sequence of runs at or above each level, from the
  // highest level down to the lowest odd one.
  int highest = 0, lowestOdd = 256;  // above any level fribidi gives
  for (const LevelRun& r : runs) {
    highest = std::max(highest, int(r.Level));
    if (r.Level % 2) lowestOdd = std::min(lowestOdd, int(r.Level));
  }
  for (int level = highest; level >= lowestOdd && level > 0; --level) {
    for (size_t i = 0; i < runs.size();) {
      if (runs[i].Level < level) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < runs.size() && runs[j].Level >= level) ++j;
      std::reverse(runs.begin() + ptrdiff_t(i), runs.begin() + ptrdiff_t(j));
      i = j;
    }
  }
  return runs;
}

}  // namespace

std::u32string DecodeUtf16(std::u16string_view units, std::vector<size_t>* firstUnit) {
  std::u32string out;
  out.reserve(units.size());
  if (firstUnit) firstUnit->clear();
  for (size_t i = 0; i < units.size(); ++i) {
    if (firstUnit) firstUnit->push_back(i);
    const char16_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      out.push_back(0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      out.push_back(0xFFFD);
    } else {
      out.push_back(u);
    }
  }
  return out;
}

std::u32string DecodeUtf8(std::string_view text) {
  return DecodeUtf16(Utf8ToUtf16(text));
}

namespace {

// A stretch of one level run drawn from one face (null: the line's own).
struct FacePiece {
  size_t Start = 0;
  size_t Length = 0;
  FontFace* Face = nullptr;
};

// Characters that belong to the one before them: marks, joiners, variation
// selectors and other format characters follow their base into its font.
bool FollowsItsBase(char32_t c) {
  switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), c)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_FORMAT:
    case HB_UNICODE_GENERAL_CATEGORY_CONTROL:
      return true;
    default:
      return false;
  }
}

// Splits a run where the face lacks characters another installed font has.
std::vector<FacePiece> FacePieces(FontFace& face, std::u32string_view chars, const LevelRun& run) {
  std::vector<FacePiece> pieces;
  for (size_t i = run.Start; i < run.Start + run.Length; ++i) {
    const char32_t c = chars[i];
    // Most text is all in the face: the character classes are only looked
    // up where a fallback is in play.
    FontFace* const previous = pieces.empty() ? nullptr : pieces.back().Face;
    FontFace* use = nullptr;
    if (previous && FollowsItsBase(c))
      use = previous;
    else if (!face.HasChar(c) && !FollowsItsBase(c))
      use = FallbackFace(face, c);
    if (pieces.empty() || pieces.back().Face != use) pieces.push_back({i, 0, use});
    ++pieces.back().Length;
  }
  return pieces;
}

void ShapePiece(hb_buffer_t* buffer, FontFace& face, std::u32string_view chars, const FacePiece& piece,
                bool rtl, ShapedLine& line) {
  hb_buffer_clear_contents(buffer);
  hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(chars.data()), static_cast<int>(chars.size()),
                      static_cast<unsigned>(piece.Start), static_cast<int>(piece.Length));
  hb_buffer_set_direction(buffer, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(face.ShapingFont(), buffer, nullptr, 0);
  const int boldExtra = face.BoldExtra();
  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
  for (unsigned i = 0; i < count; ++i) {
    PlacedGlyph g;
    g.Glyph = infos[i].codepoint;
    g.Face = piece.Face;
    g.Char = infos[i].cluster;
    g.Advance = RoundPixels(positions[i].x_advance);
    if (g.Advance > 0) g.Advance += boldExtra;
    g.X = line.Width + RoundPixels(positions[i].x_offset);
    g.Y = RoundPixels(positions[i].y_offset);
    line.Width += g.Advance;
    line.Glyphs.push_back(g);
  }
}

}  // namespace

ShapedLine ShapeLine(FontFace& face, std::u32string_view chars, bool rtl) {
  ShapedLine line;
  if (chars.empty()) return line;
  if (const ShapedLine* known = face.FindShaped(chars, rtl)) return *known;
  // One buffer per thread, reused: creating one per line costs more than shaping short text.
  thread_local struct BufferHolder {
    hb_buffer_t* Buffer = hb_buffer_create();
    ~BufferHolder() { hb_buffer_destroy(Buffer); }
  } holder;
  for (const LevelRun& run : VisualRuns(chars, rtl)) {
    const bool rtlRun = run.Level % 2;
    std::vector<FacePiece> pieces = FacePieces(face, chars, run);
    // A right-to-left run's pieces go on the line last first.
    if (rtlRun) std::reverse(pieces.begin(), pieces.end());
    for (const FacePiece& piece : pieces) {
      if (!piece.Face) {
        ShapePiece(holder.Buffer, face, chars, piece, rtlRun, line);
      } else {
        std::lock_guard<std::mutex> guard(piece.Face->Lock);
        ShapePiece(holder.Buffer, *piece.Face, chars, piece, rtlRun, line);
      }
    }
  }
  face.KeepShaped(chars, rtl, line);
  return line;
}

std::vector<int> CharAdvances(FontFace& face, std::u32string_view chars, bool rtl) {
  const size_t n = chars.size();
  std::vector<int> advances(n, 0);
  if (n == 0) return advances;
  ShapedLine line = ShapeLine(face, chars, rtl);
  // Cluster starts in logical order; a cluster runs to the next start.
  std::vector<int> clusterAdvance(n + 1, 0);
  std::vector<bool> isStart(n + 1, false);
  for (const PlacedGlyph& g : line.Glyphs) {
    size_t c = std::min<size_t>(g.Char, n - 1);
    clusterAdvance[c] += g.Advance;
    isStart[c] = true;
  }
  for (size_t c = 0; c < n;) {
    size_t end = c + 1;
    while (end < n && !isStart[end]) ++end;
    const int total = clusterAdvance[c];
    const int count = static_cast<int>(end - c);
    for (int k = 0; k < count; ++k) advances[c + size_t(k)] = total / count + (k < total % count ? 1 : 0);
    c = end;
  }
  return advances;
}
