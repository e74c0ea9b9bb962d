#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/gfx/Bitmap32.h"
#include "platform/text/Font.h"
#include "quorui/draw/QuorUITextEffect.h"

// The text effect a control draws its caption with, and that caption rendered
// through it, kept between paints. The rendering is made again whenever the
// text, the font (its colour included, which follows the control's state) or
// any setting of the effect differs from the last one. The cache listens to
// the effect: a change of a setting calls OnChange (the control repaints),
// and an effect that goes first is let go and OnChange called.
class CaptionEffectCache : public TQuorUITextEffect::Listener {
 public:
  explicit CaptionEffectCache(std::function<void()> OnChange) : FOnChange(std::move(OnChange)) {}
  ~CaptionEffectCache();
  CaptionEffectCache(const CaptionEffectCache&) = delete;
  CaptionEffectCache& operator=(const CaptionEffectCache&) = delete;

  TQuorUITextEffect* Effect() const { return FSource; }
  // Follows Value from now on (nullptr: none); false when it already did.
  bool SetEffect(TQuorUITextEffect* Value);
  // nullptr for an empty text or no effect.
  const TBitmap32* Get(const TFont& Font, const std::string& Text);
  // Blends the rendering of Text into Dst at Alpha, its top-left where Place
  // puts a rendering of its size; false, drawing nothing, when Get has none.
  bool Draw(TBitmap32& Dst, const TFont& Font, const std::string& Text, uint8_t Alpha,
            const std::function<TPoint(const TBitmap32& Rendering)>& Place);
  void Drop() {
    FBmp.reset();
    FKey.clear();
  }
  // How many bitmaps were rendered so far.
  int Renders() const { return FRenders; }

  void EffectChanged(TQuorUITextEffect* Sender) override;
  void EffectGone(TQuorUITextEffect* Sender) override;

 private:
  std::function<void()> FOnChange;
  TQuorUITextEffect* FSource = nullptr;
  std::unique_ptr<TBitmap32> FBmp;
  std::string FKey;
  int FRenders = 0;
};

// The caption's text extent in Font.
TSize CaptionExtent(const TFont& Font, const std::string& Text);
// The wrapped size of Text in a rectangle Width wide (DT_CALCRECT, DT_WORDBREAK, DT_EDITCONTROL).
TSize WrappedExtent(const TFont& Font, const std::string& Text, int Width, unsigned Flags);
