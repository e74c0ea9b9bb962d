#include "platform/text/FontFace.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <map>
#include <system_error>
#include <tuple>

#include "platform/base/StringUtils.h"
#include "platform/text/FontPattern.h"
#include "platform/text/TextError.h"

namespace {

// Fonts the program's windows ask for that Linux rarely has; each maps to an
// installed sans of similar size and weight, tried in order before fontconfig's
// own default.
const std::map<std::string, std::vector<std::string>>& WindowsFontFallbacks() {
  static const std::map<std::string, std::vector<std::string>> fallbacks = {
      // Tahoma and Segoe UI are narrow: the condensed sans keeps captions about
      // as wide as they were laid out for.
      {"tahoma", {"DejaVu Sans Condensed", "DejaVu Sans", "Noto Sans", "Liberation Sans"}},
      {"segoe ui", {"DejaVu Sans Condensed", "DejaVu Sans", "Noto Sans", "Liberation Sans"}},
      {"ms sans serif", {"DejaVu Sans", "Liberation Sans"}},
      {"microsoft sans serif", {"DejaVu Sans", "Liberation Sans"}},
      {"ms shell dlg", {"DejaVu Sans", "Liberation Sans"}},
      {"ms shell dlg 2", {"DejaVu Sans", "Liberation Sans"}},
      {"verdana", {"DejaVu Sans"}},
      {"arial", {"Liberation Sans", "DejaVu Sans"}},
      {"courier new", {"Liberation Mono", "DejaVu Sans Mono"}},
      {"consolas", {"DejaVu Sans Mono", "Liberation Mono"}},
      {"times new roman", {"Liberation Serif", "DejaVu Serif"}},
  };
  return fallbacks;
}

struct FontMatch {
  std::string File;
  int Index = 0;
  bool SynthBold = false;
  bool SynthItalic = false;
};

struct FontLibrary {
  std::mutex Lock;
  FT_Library Ft = nullptr;
  bool FcReady = false;
  std::map<std::tuple<std::string, bool, bool>, FontMatch> Matches;
  // Units per em and the cell (win ascent + descent) per font file, for positive heights.
  std::map<std::pair<std::string, int>, std::pair<int, int>> CellUnits;
  std::map<std::string, std::weak_ptr<FontFace>> Faces;
  std::map<std::pair<std::string, int>, std::weak_ptr<FontFile>> Files;
  std::vector<std::shared_ptr<FontFace>> Recent;  // keeps the last faces alive
};

FontLibrary& Library() {
  static FontLibrary* lib = [] {
    auto* l = new FontLibrary;  // lives for the process: faces may be used at exit
    if (FT_Init_FreeType(&l->Ft) != 0) l->Ft = nullptr;
    l->FcReady = FcInit() == FcTrue;
    return l;
  }();
  return *lib;
}

std::once_flag loadingStarted;
// Its last reference, at the process's end, waits for a load still running.
std::future<void> loading;

FontMatch MatchFont(FontLibrary& lib, const std::string& name, bool bold, bool italic) {
  auto key = std::make_tuple(LowerCase(name), bold, italic);
  if (auto it = lib.Matches.find(key); it != lib.Matches.end()) return it->second;
  if (!lib.FcReady) throw EFontError("fontconfig could not be initialised");

  FcPattern* pattern = FcPatternCreate();
  if (!name.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  if (auto it = WindowsFontFallbacks().find(std::get<0>(key)); it != WindowsFontFallbacks().end()) {
    for (const auto& family : it->second)
      FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  }
  FinishFontPattern(pattern, bold, italic);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!found) throw EFontError("no font matches \"" + name + "\"");

  FontMatch match;
  FcChar8* file = nullptr;
  if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file)
    match.File = reinterpret_cast<const char*>(file);
  FcPatternGetInteger(found, FC_INDEX, 0, &match.Index);
  int weight = FC_WEIGHT_REGULAR;
  int slant = FC_SLANT_ROMAN;
  FcBool embolden = FcFalse;
  FcMatrix* matrix = nullptr;
  FcPatternGetInteger(found, FC_WEIGHT, 0, &weight);
  FcPatternGetInteger(found, FC_SLANT, 0, &slant);
  // A font without a bold or italic face comes back with the asked weight
  // and slant and a request to make them up: the face itself has neither.
  FcPatternGetBool(found, FC_EMBOLDEN, 0, &embolden);
  const bool slanted =
      FcPatternGetMatrix(found, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix && matrix->xy != 0;
  FcPatternDestroy(found);
  if (match.File.empty()) throw EFontError("no font file for \"" + name + "\"");
  match.SynthBold = bold && (weight < FC_WEIGHT_DEMIBOLD || embolden == FcTrue);
  match.SynthItalic = italic && (slant == FC_SLANT_ROMAN || slanted);
  lib.Matches[key] = match;
  return match;
}

FT_Face OpenFace(FontLibrary& lib, const FontMatch& match) {
  if (!lib.Ft) throw EFontError("FreeType could not be initialised");
  FT_Face face = nullptr;
  if (FT_New_Face(lib.Ft, match.File.c_str(), match.Index, &face) != 0 || !face)
    throw EFontError("cannot open font file " + match.File);
  if (!FT_IS_SCALABLE(face)) {
    FT_Done_Face(face);
    throw EFontError("font file is not scalable: " + match.File);
  }
  return face;
}

int UnitsPerEm(FT_Face face) {
  return face->units_per_EM > 0 ? face->units_per_EM : 2048;
}

// Ascent and descent in font units: the Windows metrics where the font has
// them, else the typographic ones.
std::pair<int, int> AscentDescentUnits(FT_Face face) {
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0)
    return {os2->usWinAscent, os2->usWinDescent};
  return {face->ascender, -face->descender};
}

// Units per em and the cell height in font units (ascent + descent).
std::pair<int, int> CellUnits(FT_Face face) {
  const int upem = UnitsPerEm(face);
  const auto [ascent, descent] = AscentDescentUnits(face);
  return {upem, ascent + descent > 0 ? ascent + descent : upem};
}

int ScaleUnits(int units, int em, int upem) {
  return static_cast<int>(std::lround(static_cast<double>(units) * em / upem));
}

constexpr int kMaxEmPixels = 2000;  // a corrupt size never allocates a huge glyph
constexpr size_t kRecentFaces = 32;

// The em size in pixels a font asks for: -Height, or the default size for 0. A
// positive Height (a cell height) is converted once the face is known.
int RequestedEmPixels(const TFont& font) {
  if (font.Height < 0) return -font.Height;
  if (font.Height == 0) return -TFont::kDefaultHeight;
  return font.Height;
}

}  // namespace

FontFile::FontFile(FT_FaceRec_* face) : Face(face), ShapingFace(hb_ft_face_create_referenced(face)) {}

FontFile::~FontFile() {
  hb_face_destroy(ShapingFace);
  std::lock_guard<std::mutex> guard(Library().Lock);
  FT_Done_Face(Face);
}

FontFace::FontFace(std::shared_ptr<FontFile> file, int emPixels, bool synthBold, bool synthItalic)
    : Lock(file->Lock),
      file_(std::move(file)),
      face_(file_->Face),
      synthBold_(synthBold),
      synthItalic_(synthItalic) {
  std::lock_guard<std::mutex> guard(Lock);
  if (FT_New_Size(face_, &size_) != 0) throw EFontError("cannot size the font face");
  FT_Activate_Size(size_);
  FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(emPixels));
  const int upem = UnitsPerEm(face_);
  const auto [ascentUnits, descentUnits] = AscentDescentUnits(face_);
  metrics_.EmPixels = emPixels;
  metrics_.Ascent = ScaleUnits(ascentUnits, emPixels, upem);
  metrics_.Descent = ScaleUnits(descentUnits, emPixels, upem);
  metrics_.Height = metrics_.Ascent + metrics_.Descent;
  int ulPos = face_->underline_position != 0 ? -face_->underline_position : upem / 10;
  int ulSize = face_->underline_thickness > 0 ? face_->underline_thickness : upem / 20;
  metrics_.UnderlineOffset = std::max(1, ScaleUnits(ulPos, emPixels, upem));
  metrics_.UnderlineThickness = std::max(1, ScaleUnits(ulSize, emPixels, upem));
  int soPos = upem * 3 / 10;
  int soSize = ulSize;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
  if (os2 && os2->version != 0xFFFF && os2->yStrikeoutSize > 0) {
    soPos = os2->yStrikeoutPosition;
    soSize = os2->yStrikeoutSize;
  }
  metrics_.StrikeOutOffset = ScaleUnits(soPos, emPixels, upem);
  metrics_.StrikeOutThickness = std::max(1, ScaleUnits(soSize, emPixels, upem));

  bold_ = synthBold_ || (face_->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  italic_ = synthItalic_ || (face_->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  hbFont_ = hb_font_create(file_->ShapingFace);
  hb_font_set_scale(hbFont_, emPixels * 64, emPixels * 64);
  for (char32_t c = 0; c < ascii_.size(); ++c) {
    hb_codepoint_t glyph = 0;
    ascii_[c] = hb_font_get_nominal_glyph(hbFont_, c, &glyph) && glyph != 0;
  }
}

FontFace::~FontFace() {
  hb_font_destroy(hbFont_);
  std::lock_guard<std::mutex> guard(Lock);
  FT_Done_Size(size_);
}

bool FontFace::HasChar(char32_t c) const {
  if (c < ascii_.size()) return ascii_[c];
  hb_codepoint_t glyph = 0;
  return hb_font_get_nominal_glyph(hbFont_, c, &glyph) && glyph != 0;
}

FT_FaceRec_* FontFace::Face() {
  FT_Activate_Size(size_);
  return face_;
}

void FontFace::SynthesiseStyle(FT_Outline_* outline) const {
  if (synthItalic_) {
    FT_Matrix shear{0x10000, 0x3333, 0, 0x10000};  // about 11 degrees, as a synthetic oblique
    FT_Outline_Transform(outline, &shear);
  }
  if (synthBold_) FT_Outline_EmboldenXY(outline, 64 * BoldExtra(), 0);
}

const GlyphImage& FontFace::Glyph(uint32_t glyphIndex) {
  if (auto it = glyphs_.find(glyphIndex); it != glyphs_.end()) return it->second;
  GlyphImage& image = glyphs_[glyphIndex];
  FT_Activate_Size(size_);
  if (FT_Load_Glyph(face_, glyphIndex, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0) return image;
  FT_GlyphSlot slot = face_->glyph;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) SynthesiseStyle(&slot->outline);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return image;
  const FT_Bitmap& bm = slot->bitmap;
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0) return image;
  image.Left = slot->bitmap_left;
  image.Top = slot->bitmap_top;
  image.Width = static_cast<int>(bm.width);
  image.Height = static_cast<int>(bm.rows);
  image.Coverage.resize(size_t(image.Width) * image.Height);
  for (int y = 0; y < image.Height; ++y) {
    const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
    std::copy(row, row + image.Width, image.Coverage.begin() + ptrdiff_t(y) * image.Width);
  }
  return image;
}

const ShapedLine* FontFace::FindShaped(std::u32string_view chars, bool rtl) const {
  const auto& cache = shaped_[rtl ? 1 : 0];
  auto it = cache.find(std::u32string(chars));
  return it == cache.end() ? nullptr : &it->second;
}

void FontFace::KeepShaped(std::u32string_view chars, bool rtl, const ShapedLine& line) {
  // Captions and labels are short and drawn again and again; long text is
  // not kept, and the cache starts over once it holds this many characters.
  constexpr size_t kLongestLine = 512, kCachedChars = 16384;
  if (chars.size() > kLongestLine) return;
  if (shapedChars_ + chars.size() > kCachedChars) {
    shaped_[0].clear();
    shaped_[1].clear();
    shapedChars_ = 0;
  }
  if (shaped_[rtl ? 1 : 0].emplace(std::u32string(chars), line).second) shapedChars_ += chars.size();
}

void StartLoadingFonts() {
  std::call_once(loadingStarted, [] {
    try {
      loading = std::async(std::launch::async, [] { (void)Library(); });
    } catch (const std::system_error&) {
      // No thread to be had: the first face reads the configuration itself.
    }
  });
}

std::shared_ptr<FontFace> FontFaceFor(const TFont& font, int scale) {
  FontLibrary& lib = Library();
  // Declared before the lock: a face dropped from the recent list is closed
  // after the lock is released (its destructor takes the lock itself).
  std::shared_ptr<FontFace> evicted;
  std::lock_guard<std::mutex> guard(lib.Lock);
  FontMatch match = MatchFont(lib, font.Name, font.Bold(), font.Italic());

  int em = RequestedEmPixels(font);
  if (font.Height > 0) {
    auto cellKey = std::make_pair(match.File, match.Index);
    auto it = lib.CellUnits.find(cellKey);
    if (it == lib.CellUnits.end()) {
      FT_Face probe = OpenFace(lib, match);
      it = lib.CellUnits.emplace(cellKey, CellUnits(probe)).first;
      FT_Done_Face(probe);
    }
    em = std::max(1, ScaleUnits(font.Height, it->second.first, it->second.second));
  }
  em = std::clamp(em * std::max(1, scale), 1, kMaxEmPixels);

  std::string key = match.File + '|' + std::to_string(match.Index) + '|' + std::to_string(em) + '|' +
                    (match.SynthBold ? 'b' : '-') + (match.SynthItalic ? 'i' : '-');
  if (auto it = lib.Faces.find(key); it != lib.Faces.end()) {
    if (auto face = it->second.lock()) return face;
  }
  // One opened file serves every size of it.
  std::shared_ptr<FontFile> file = lib.Files[{match.File, match.Index}].lock();
  if (!file) {
    file = std::make_shared<FontFile>(OpenFace(lib, match));
    lib.Files[{match.File, match.Index}] = file;
  }
  auto face = std::make_shared<FontFace>(file, em, match.SynthBold, match.SynthItalic);
  lib.Faces[key] = face;
  lib.Recent.push_back(face);
  if (lib.Recent.size() > kRecentFaces) {
    evicted = std::move(lib.Recent.front());
    lib.Recent.erase(lib.Recent.begin());
  }
  if (lib.Faces.size() > 4 * kRecentFaces) {
    std::erase_if(lib.Faces, [](const auto& entry) { return entry.second.expired(); });
    std::erase_if(lib.Files, [](const auto& entry) { return entry.second.expired(); });
  }
  return face;
}
