#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/gfx/Bitmap32.h"
#include "platform/text/Font.h"

class TQuorUITextEffect;

// The caption of a control rendered through a text effect, kept between
// paints. It is made again whenever the text, the font (its colour included,
// which follows the control's state) or any setting of the effect differs
// from the last rendering, so a change of the shared effect reaches every
// control that uses it without an event of its own.
class CaptionEffectCache {
 public:
  // nullptr for an empty text.
  const TBitmap32* Get(const TQuorUITextEffect& Effect, const TFont& Font, const std::string& Text);
  void Drop() {
    FBmp.reset();
    FKey.clear();
  }
  // How many bitmaps were rendered so far.
  int Renders() const { return FRenders; }

 private:
  std::unique_ptr<TBitmap32> FBmp;
  std::string FKey;
  int FRenders = 0;
};

// The caption's text extent in Font.
TSize CaptionExtent(const TFont& Font, const std::string& Text);
// The wrapped size of Text in a rectangle Width wide (DT_CALCRECT, DT_WORDBREAK, DT_EDITCONTROL).
TSize WrappedExtent(const TFont& Font, const std::string& Text, int Width, unsigned Flags);
