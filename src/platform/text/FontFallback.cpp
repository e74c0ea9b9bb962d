#include "platform/text/FontFallback.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "platform/text/FontPattern.h"

namespace {

// Bounds on what is kept for the process: a hostile text full of rare
// characters cannot make it open fonts without end.
constexpr size_t kMaxFonts = 32;
constexpr size_t kMaxSizesPerFont = 16;
constexpr size_t kMaxCharsRemembered = 65536;

struct FallbackFont {
  std::string File;
  int Index = 0;
  bool SynthBold = false;
  bool SynthItalic = false;
  std::shared_ptr<FontFile> Opened;
  std::map<int, std::unique_ptr<FontFace>> Sizes;
};

// Its own FreeType library and lock: the primary font library's lock is taken
// before a face's lock elsewhere, and a fallback is looked up with a face's
// lock held, so sharing it could deadlock.
struct Registry {
  std::mutex Lock;
  FT_Library Ft = nullptr;
  std::vector<std::unique_ptr<FallbackFont>> Fonts;
  std::map<std::tuple<char32_t, bool, bool>, FallbackFont*> ByChar;  // null: no font has it
  std::map<const FontFace*, FallbackFont*> Owner;
};

Registry& TheRegistry() {
  static Registry* r = [] {
    auto* reg = new Registry;  // lives for the process, with every face it opened
    if (FT_Init_FreeType(&reg->Ft) != 0) reg->Ft = nullptr;
    return reg;
  }();
  return *r;
}

struct Candidate {
  std::string File;
  int Index = 0;
  int Weight = FC_WEIGHT_REGULAR;
  int Slant = FC_SLANT_ROMAN;
};

// The best installed outline font, by fontconfig's order for a sans of this
// style, whose character set holds c.
bool FindFontFor(char32_t c, bool bold, bool italic, Candidate& out) {
  if (FcInit() != FcTrue) return false;
  FcPattern* pattern = FcPatternCreate();
  FcCharSet* wanted = FcCharSetCreate();
  FcCharSetAddChar(wanted, c);
  FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
  FcCharSetDestroy(wanted);
  FinishFontPattern(pattern, bold, italic);
  FcResult result = FcResultNoMatch;
  FcFontSet* fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
  FcPatternDestroy(pattern);
  if (!fonts) return false;
  bool found = false;
  for (int i = 0; i < fonts->nfont && !found; ++i) {
    FcPattern* font = fonts->fonts[i];
    FcCharSet* chars = nullptr;
    FcBool outline = FcFalse;
    FcChar8* file = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch || !FcCharSetHasChar(chars, c))
      continue;
    if (FcPatternGetBool(font, FC_OUTLINE, 0, &outline) != FcResultMatch || !outline) continue;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) continue;
    out.File = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(font, FC_INDEX, 0, &out.Index);
    FcPatternGetInteger(font, FC_WEIGHT, 0, &out.Weight);
    FcPatternGetInteger(font, FC_SLANT, 0, &out.Slant);
    found = true;
  }
  FcFontSetDestroy(fonts);
  return found;
}

// The face of font at em pixels; the caller holds the registry's lock.
FontFace* SizeOf(Registry& reg, FallbackFont& font, int em) {
  if (auto it = font.Sizes.find(em); it != font.Sizes.end()) return it->second.get();
  if (font.Sizes.size() >= kMaxSizesPerFont) return nullptr;
  if (!font.Opened) {
    FT_Face face = nullptr;
    if (!reg.Ft || FT_New_Face(reg.Ft, font.File.c_str(), font.Index, &face) != 0 || !face) return nullptr;
    if (!FT_IS_SCALABLE(face)) {
      FT_Done_Face(face);
      return nullptr;
    }
    // Never released: the registry outlives every line shaped with it.
    font.Opened = std::shared_ptr<FontFile>(new FontFile(face), [](FontFile*) {});
  }
  auto face = std::make_unique<FontFace>(font.Opened, em, font.SynthBold, font.SynthItalic);
  FontFace* raw = face.get();
  reg.Owner[raw] = &font;
  font.Sizes.emplace(em, std::move(face));
  return raw;
}

}  // namespace

FontFace* FallbackFace(const FontFace& face, char32_t c) {
  Registry& reg = TheRegistry();
  std::lock_guard<std::mutex> guard(reg.Lock);
  const bool bold = face.Bold(), italic = face.Italic();
  const auto key = std::make_tuple(c, bold, italic);
  FallbackFont* font = nullptr;
  if (auto it = reg.ByChar.find(key); it != reg.ByChar.end()) {
    font = it->second;
  } else {
    Candidate found;
    if (FindFontFor(c, bold, italic, found)) {
      // One file may serve as itself and, made bold or slanted, as its bold or italic.
      const bool synthBold = bold && found.Weight < FC_WEIGHT_DEMIBOLD;
      const bool synthItalic = italic && found.Slant == FC_SLANT_ROMAN;
      for (auto& known : reg.Fonts)
        if (known->File == found.File && known->Index == found.Index && known->SynthBold == synthBold &&
            known->SynthItalic == synthItalic)
          font = known.get();
      if (!font && reg.Fonts.size() < kMaxFonts) {
        auto made = std::make_unique<FallbackFont>();
        made->File = found.File;
        made->Index = found.Index;
        made->SynthBold = synthBold;
        made->SynthItalic = synthItalic;
        font = made.get();
        reg.Fonts.push_back(std::move(made));
      }
    }
    if (reg.ByChar.size() >= kMaxCharsRemembered) reg.ByChar.clear();
    reg.ByChar[key] = font;
  }
  return font ? SizeOf(reg, *font, face.Metrics().EmPixels) : nullptr;
}

FontFace* FallbackFaceSized(const FontFace& fallback, int emPixels) {
  Registry& reg = TheRegistry();
  std::lock_guard<std::mutex> guard(reg.Lock);
  auto it = reg.Owner.find(&fallback);
  return it == reg.Owner.end() ? nullptr : SizeOf(reg, *it->second, emPixels);
}
