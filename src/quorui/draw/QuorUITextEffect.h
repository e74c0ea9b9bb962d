#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/gfx/Bitmap32.h"
#include "platform/text/Font.h"
#include "quorui/draw/QuorUIText.h"

// -360..360 degrees.
using TQuorUIAngle = int;

// Settings for decorated captions (fill, outline, blurred shadow). Buttons,
// check boxes and labels that name one draw their caption as the bitmap
// GetEffectBmp returns; they listen to the effect, so a change of any setting
// repaints every control that shares it.
class TQuorUITextEffect {
 public:
  using TNotifyEvent = std::function<void(TQuorUITextEffect* Sender)>;

  // A user of the effect. It removes itself before it goes; an effect that
  // goes first tells each listener left with EffectGone, after which the
  // listener must not touch it.
  class Listener {
   public:
    virtual void EffectChanged(TQuorUITextEffect* Sender) = 0;
    virtual void EffectGone(TQuorUITextEffect* Sender) = 0;

   protected:
    ~Listener() = default;
  };

  TQuorUITextEffect() = default;
  ~TQuorUITextEffect();
  TQuorUITextEffect(const TQuorUITextEffect&) = delete;
  TQuorUITextEffect& operator=(const TQuorUITextEffect&) = delete;

  // A listener is added once however often it is added.
  void AddListener(Listener* L);
  void RemoveListener(Listener* L);

  // Stored and announced; the rendering takes no angle.
  TQuorUIAngle Angle() const { return FAngle; }
  void SetAngle(TQuorUIAngle Value);
  TQuorUITextQuality TextQuality() const { return FTextQuality; }
  void SetTextQuality(TQuorUITextQuality Value);
  TQuorUIBlurStrength BlurStrength() const { return FBlurStrength; }
  void SetBlurStrength(TQuorUIBlurStrength Value);
  TColor ShadowColor() const { return FShadowColor; }
  void SetShadowColor(TColor Value);
  TColor Pathcolor() const { return FPathcolor; }
  void SetPathcolor(TColor Value);
  int PathWidth() const { return FPathWidth; }
  void SetPathWidth(int Value);
  TQuorUIBackMode BackMode() const { return FBackMode; }
  void SetBackMode(TQuorUIBackMode Value);
  TQuorUIGradualStyle GradualStyle() const { return FGradualStyle; }
  void SetGradualStyle(TQuorUIGradualStyle Value);
  TColor StartColor() const { return FStartColor; }
  void SetStartColor(TColor Value);
  TColor EndColor() const { return FEndColor; }
  void SetEndColor(TColor Value);
  TQuorUITextureMode TextureMode() const { return FTextureMode; }
  void SetTextureMode(TQuorUITextureMode Value);
  // The texture is owned here; the setter copies the picture (nullptr clears
  // it) unless it is this component's own texture.
  const TBitmap32& Texture() const { return *FTexture; }
  void SetTexture(const TBitmap32* Value);

  // Fired after the listeners on every change of a setting.
  TNotifyEvent OnEffectChange;

  // Str rendered with these settings in Afont; nullptr for an empty Str or
  // no font. The caller owns the bitmap.
  std::unique_ptr<TBitmap32> GetEffectBmp(const TFont* Afont, std::string_view Str) const;

 private:
  template <typename T>
  void Change(T& field, T value);
  void EffectChanged();

  TQuorUIAngle FAngle = 0;
  TQuorUITextQuality FTextQuality = aqNormal;
  TQuorUIBlurStrength FBlurStrength = 50;
  TColor FShadowColor = clNone;
  TColor FPathcolor = clNone;
  int FPathWidth = 2;
  TQuorUIBackMode FBackMode = BmNone;
  TQuorUIGradualStyle FGradualStyle = gsTopToBottom;
  TColor FStartColor = 0x00FFFF;
  TColor FEndColor = 0x0000FF;
  TQuorUITextureMode FTextureMode = tmNormal;
  std::unique_ptr<TBitmap32> FTexture = std::make_unique<TBitmap32>();
  std::vector<Listener*> FListeners;
};
