#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "platform/base/Color.h"
#include "platform/base/Geometry.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/text/Font.h"

// A drawing surface for one control: the form's bitmap seen from the
// control's origin and clipped to the control. Coordinates are the control's
// client coordinates. It draws only while attached (during a paint).
class TCanvas {
 public:
  void Attach(TBitmap32* target, TPoint origin, const TRect& clip);
  void Detach() { target_ = nullptr; }
  // The bitmap drawn into, or nullptr outside a paint.
  TBitmap32* Handle() const { return target_; }
  bool HandleAllocated() const { return target_ != nullptr; }
  TPoint Origin() const { return origin_; }
  // The part that may be drawn, in client coordinates.
  TRect ClipRect() const;

  // Painting from another thread holds the lock.
  void Lock() { mutex_.lock(); }
  void Unlock() { mutex_.unlock(); }

  TFont Font;
  TColor BrushColor = clWhite;
  TColor PenColor = clBlack;

  void FillRect(const TRect& r);
  // A one-pixel frame in the pen colour, filled with the brush colour inside.
  void Rectangle(const TRect& r);
  void FrameRect(const TRect& r);
  void TextOut(int x, int y, std::string_view text);
  // DrawText-style output with the DT_ flags of the text layer.
  void TextRect(TRect& r, std::string_view text, unsigned flags);
  TSize TextExtent(std::string_view text) const;
  int TextWidth(std::string_view text) const { return TextExtent(text).cx; }
  int TextHeight(std::string_view text) const { return TextExtent(text).cy; }
  // The source bitmap by its own draw mode, at (x, y) or stretched to r.
  void Draw(int x, int y, const TBitmap32& source);
  void StretchDraw(const TRect& r, const TBitmap32& source);

 private:
  TRect ToTarget(const TRect& r) const;

  TBitmap32* target_ = nullptr;
  TPoint origin_;
  TRect clip_;  // in target coordinates
  std::recursive_mutex mutex_;
};
