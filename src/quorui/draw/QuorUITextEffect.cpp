/*
 * Holds the settings of a text effect and tells its users when one changes. The simple setters go
 * through Change, which stores a value only if it differs and then calls EffectChanged;
 * SetTexture, which copies a picture, makes that call itself. Listeners are told first, then
 * OnEffectChange. GetEffectBmp renders anew from the current settings on each call.
 */
#include "quorui/draw/QuorUITextEffect.h"

#include <algorithm>

template <typename T>
void TQuorUITextEffect::Change(T& field, T value) {
  // The value is stored before anyone is told, so a listener that renders at once gets the new
  // look.
  if (field == value) return;
  field = value;
  EffectChanged();
}

TQuorUITextEffect::~TQuorUITextEffect() {
  // Each listener is taken off before it hears, so one that removes another
  // (or itself) on the way is safe.
  while (!FListeners.empty()) {
    Listener* l = FListeners.back();
    FListeners.pop_back();
    l->EffectGone(this);
  }
}

void TQuorUITextEffect::AddListener(Listener* L) {
  if (L && std::find(FListeners.begin(), FListeners.end(), L) == FListeners.end()) FListeners.push_back(L);
}

void TQuorUITextEffect::RemoveListener(Listener* L) {
  std::erase(FListeners, L);
}

void TQuorUITextEffect::EffectChanged() {
  // A copy: a listener may add or remove listeners while it repaints.
  const std::vector<Listener*> listeners = FListeners;
  // A listener removed by an earlier one is skipped, since it may no longer exist.
  for (Listener* l : listeners)
    if (std::find(FListeners.begin(), FListeners.end(), l) != FListeners.end()) l->EffectChanged(this);
  if (OnEffectChange) OnEffectChange(this);
}

void TQuorUITextEffect::SetAngle(TQuorUIAngle Value) {
  // Clamping comes before the comparison: setting 400 while 360 is stored announces nothing.
  Change(FAngle, std::clamp(Value, -360, 360));
}
void TQuorUITextEffect::SetTextQuality(TQuorUITextQuality Value) {
  Change(FTextQuality, Value);
}
void TQuorUITextEffect::SetBlurStrength(TQuorUIBlurStrength Value) {
  Change(FBlurStrength, std::clamp(Value, 0, 100));
}
void TQuorUITextEffect::SetShadowColor(TColor Value) {
  Change(FShadowColor, Value);
}
void TQuorUITextEffect::SetPathcolor(TColor Value) {
  Change(FPathcolor, Value);
}
void TQuorUITextEffect::SetPathWidth(int Value) {
  Change(FPathWidth, Value);
}
void TQuorUITextEffect::SetBackMode(TQuorUIBackMode Value) {
  Change(FBackMode, Value);
}
void TQuorUITextEffect::SetGradualStyle(TQuorUIGradualStyle Value) {
  Change(FGradualStyle, Value);
}
void TQuorUITextEffect::SetStartColor(TColor Value) {
  Change(FStartColor, Value);
}
void TQuorUITextEffect::SetEndColor(TColor Value) {
  Change(FEndColor, Value);
}
void TQuorUITextEffect::SetTextureMode(TQuorUITextureMode Value) {
  Change(FTextureMode, Value);
}

void TQuorUITextEffect::SetTexture(const TBitmap32* Value) {
  // Only the effect's own texture counts as unchanged; another bitmap with the same pixels is
  // copied and announced.
  if (Value == FTexture.get()) return;
  if (Value) {
    FTexture->Assign(*Value);
  } else {
    // FTexture itself stays, because Texture() and GetEffectBmp go on using it.
    FTexture->Delete();
  }
  EffectChanged();
}

std::unique_ptr<TBitmap32> TQuorUITextEffect::GetEffectBmp(const TFont* Afont, std::string_view Str) const {
  if (Str.empty() || !Afont) return nullptr;
  return RenderEffectText(Str, FTextQuality, *Afont, FPathcolor, FPathWidth, FShadowColor, FBlurStrength,
                          FBackMode, FGradualStyle, FStartColor, FEndColor, FTextureMode, FTexture.get());
}
