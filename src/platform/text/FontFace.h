#pragma once

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/text/Font.h"
#include "platform/text/ShapedLine.h"

struct FT_FaceRec_;
struct FT_SizeRec_;
struct FT_Outline_;
struct hb_face_t;
struct hb_font_t;

// One opened font file, shared by its faces of every size: the FreeType face
// (each size activates its own size object on it) and the shaping face, with
// the lock every size of the file is used under.
struct FontFile {
  FontFile(FT_FaceRec_* face);
  ~FontFile();
  FontFile(const FontFile&) = delete;
  FontFile& operator=(const FontFile&) = delete;

  FT_FaceRec_* Face = nullptr;
  hb_face_t* ShapingFace = nullptr;
  std::mutex Lock;
};

// Vertical metrics of a sized face in whole pixels, as a text metric reports
// them: Height = Ascent + Descent is the line step of DrawText.
struct FaceMetrics {
  int Ascent = 0;
  int Descent = 0;
  int Height = 0;
  int EmPixels = 0;         // the character height the face was sized to
  int UnderlineOffset = 0;  // below the baseline, to the line's top
  int UnderlineThickness = 1;
  int StrikeOutOffset = 0;  // above the baseline, to the line's top
  int StrikeOutThickness = 1;
};

// One glyph's 8-bit coverage, placed relative to the pen on the baseline.
struct GlyphImage {
  int Left = 0;  // from the pen to the first column
  int Top = 0;   // from the baseline up to the first row
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Coverage;  // Width * Height, row-major
};

// A font file at one pixel size, with its shaping font and a cache of
// rendered glyphs. Shared by every TFont that resolves to the same file, size
// and synthetic style; used from one thread at a time (the lock, shared by the
// file's every size, guards it).
class FontFace {
 public:
  FontFace(std::shared_ptr<FontFile> file, int emPixels, bool synthBold, bool synthItalic);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const FaceMetrics& Metrics() const { return metrics_; }
  hb_font_t* ShapingFont() const { return hbFont_; }
  // The FreeType face, set to this size. The caller holds Lock.
  FT_FaceRec_* Face();
  // How much synthetic bold widens every glyph, in pixels: one pixel at
  // normal sizes, growing with the size.
  int BoldExtra() const { return synthBold_ ? std::max(1, metrics_.EmPixels / 12) : 0; }
  // The style the face shows, from its file or synthesised.
  bool Bold() const { return bold_; }
  bool Italic() const { return italic_; }
  // Whether the font has a glyph of its own for c.
  bool HasChar(char32_t c) const;
  // Slants or widens a glyph outline of this face where the font file has no
  // italic or bold of its own.
  void SynthesiseStyle(FT_Outline_* outline) const;

  // The rendered glyph; an empty image for glyphs that fail to load.
  const GlyphImage& Glyph(uint32_t glyphIndex);

  // A line shaped before in this face, or null; and keeping one. The cache
  // holds lines up to 512 characters, 16384 characters in all, and starts
  // over when full.
  const ShapedLine* FindShaped(std::u32string_view chars, bool rtl) const;
  void KeepShaped(std::u32string_view chars, bool rtl, const ShapedLine& line);

  std::mutex& Lock;

 private:
  std::shared_ptr<FontFile> file_;
  FT_FaceRec_* face_ = nullptr;
  FT_SizeRec_* size_ = nullptr;
  hb_font_t* hbFont_ = nullptr;
  bool synthBold_ = false;
  bool synthItalic_ = false;
  bool bold_ = false;
  bool italic_ = false;
  std::bitset<128> ascii_;  // which ASCII characters the font has, looked up once
  FaceMetrics metrics_;
  std::unordered_map<uint32_t, GlyphImage> glyphs_;
  std::unordered_map<std::u32string, ShapedLine> shaped_[2];  // left-to-right, right-to-left
  size_t shapedChars_ = 0;
};

// The face for a font: matched by name and style through fontconfig (names
// missing here fall back to a metric-close sans), sized by Height. Never
// null: with no usable font file at all it throws EFontError. scale
// multiplies the pixel size (for supersampled outlines).
std::shared_ptr<FontFace> FontFaceFor(const TFont& font, int scale = 1);

// Reads the font configuration on a worker, so that the first FontFaceFor
// finds it ready (or waits for the rest of it). Once per process.
void StartLoadingFonts();
