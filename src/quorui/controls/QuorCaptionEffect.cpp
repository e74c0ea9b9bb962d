/*
 * Renders a caption through a text effect and keeps the bitmap until something that shaped it
 * changes. Get joins the effect's settings, the font and the text into a key and renders only when
 * that key differs from the stored one; Draw then blends a copy of the bitmap. The listener calls
 * only trigger a repaint or let the effect go, since the next Get finds changed settings by
 * itself.
 */
#include "quorui/controls/QuorCaptionEffect.h"

#include <functional>
#include <string_view>

#include "platform/text/TextLayout.h"
#include "quorui/draw/QuorUIText.h"
#include "quorui/draw/QuorUITextEffect.h"

namespace {

void Put(std::string& key, int64_t v) {
  key.append(std::to_string(v));
  key.push_back('|');
}

// The separator keeps neighbouring values apart: 1 then 23 gives "1|23|", 12 then 3 gives "12|3|".
// The caption comes last, so a '|' inside it cannot be taken for a later field.
std::string EffectKey(const TQuorUITextEffect& e, const TFont& f, const std::string& text) {
  std::string key;
  Put(key, e.TextQuality());
  Put(key, e.BlurStrength());
  Put(key, e.ShadowColor());
  Put(key, e.Pathcolor());
  Put(key, e.PathWidth());
  Put(key, e.BackMode());
  Put(key, e.GradualStyle());
  Put(key, e.StartColor());
  Put(key, e.EndColor());
  Put(key, e.TextureMode());
  Put(key, e.Angle());
  const TBitmap32& tex = e.Texture();
  Put(key, tex.Width());
  Put(key, tex.Height());
  // Hashing the pixels catches a texture redrawn in place at the same size.
  if (!tex.Empty()) {
    std::string_view bytes(reinterpret_cast<const char*>(tex.Bits()),
                           size_t(tex.Width()) * size_t(tex.Height()) * sizeof(TColor32));
    Put(key, int64_t(std::hash<std::string_view>{}(bytes)));
  }
  key.append(f.Name);
  key.push_back('|');
  Put(key, f.Height);
  Put(key, f.Color);
  Put(key, f.Style);
  Put(key, f.Charset);
  key.append(text);
  return key;
}

}  // namespace

CaptionEffectCache::~CaptionEffectCache() {
  if (FSource) FSource->RemoveListener(this);
}

bool CaptionEffectCache::SetEffect(TQuorUITextEffect* Value) {
  if (Value == FSource) return false;
  if (FSource) FSource->RemoveListener(this);
  FSource = Value;
  if (FSource) FSource->AddListener(this);
  Drop();
  return true;
}

void CaptionEffectCache::EffectChanged(TQuorUITextEffect*) {
  if (FOnChange) FOnChange();
}

// The link is cleared before FOnChange runs, so a repaint started there finds no effect and Draw
// returns false.
void CaptionEffectCache::EffectGone(TQuorUITextEffect* Sender) {
  if (Sender != FSource) return;
  FSource = nullptr;
  Drop();
  if (FOnChange) FOnChange();
}

const TBitmap32* CaptionEffectCache::Get(const TFont& Font, const std::string& Text) {
  if (Text.empty() || !FSource) return nullptr;
  std::string key = EffectKey(*FSource, Font, Text);
  // A null result is not kept as an answer: the next call tries to render again.
  if (!FBmp || key != FKey) {
    FBmp = FSource->GetEffectBmp(&Font, Text);
    FKey = std::move(key);
    ++FRenders;
  }
  return FBmp.get();
}

TSize CaptionExtent(const TFont& Font, const std::string& Text) {
  TSize s{0, 0};
  TextExtent32(&Font, Text, s);
  return s;
}

TSize WrappedExtent(const TFont& Font, const std::string& Text, int Width, unsigned Flags) {
  TBitmap32 scratch(1, 1);
  TRect r{0, 0, Width, 0};
  DrawText32(scratch, &Font, r, Text, Flags | DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL);
  return {r.Width(), r.Height()};
}

bool CaptionEffectCache::Draw(TBitmap32& Dst, const TFont& Font, const std::string& Text, uint8_t Alpha,
                              const std::function<TPoint(const TBitmap32& Rendering)>& Place) {
  const TBitmap32* effect = Get(Font, Text);
  if (!effect) return false;
  // Blend modes and alpha go on a copy, so one paint's settings never stay in the cached bitmap.
  TBitmap32 copy(*effect);
  copy.DrawMode = dmBlend;
  copy.CombineMode = cmMerge;
  copy.MasterAlpha = Alpha;
  const TPoint at = Place(copy);
  Dst.Draw(at.X, at.Y, copy);
  return true;
}
