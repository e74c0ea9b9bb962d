#pragma once

#include <functional>

#include "platform/base/Color.h"
#include "platform/base/Geometry.h"
#include "platform/gfx/Bitmap32.h"

// The soft shadow around a layered form: a 300 x 300 template, blurred once
// and nine-sliced to the window's size at every repaint.
class TQuorDDShadow {
 public:
  using TChangeEvent = std::function<void()>;
  static constexpr int kTemplateSize = 300;

  int ShadowWidth() const;  // scaled by the DPI factor above 1
  void SetShadowWidth(int value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);

  // ShadowWidth on every side.
  TRect GetRect() const;
  // The template's nine-slice margins: the width plus the corner radius.
  TRect GetNineRect(double roundValue) const;
  const TBitmap32& ShadowBmp() const { return FShadowBmp; }
  // Rebuilds the template (a filled square blurred by the width, inside the
  // rounded outline when roundValue is above 0).
  void UpdateShadowBmp(double roundValue);
  // Nine-slices the template over dst's rect.
  void DrawTo(TBitmap32& dst, const TRect& rect, double roundValue) const;

  double Dfactor = 1.0;
  // Called after a setter changed a value (the form repaints).
  TChangeEvent OnChange;

 private:
  void Changed();
  int FShadowWidth = 8;
  TColor FColor = clSilver;
  bool FVisible = true;
  TBitmap32 FShadowBmp;
};
