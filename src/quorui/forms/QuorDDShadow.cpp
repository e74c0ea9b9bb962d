/*
 * Turns a width, a colour and a corner radius into a blurred template bitmap and stretches it
 * around a window. The setters ignore an equal value and otherwise just raise OnChange; the
 * template keeps its old look until UpdateShadowBmp runs. DrawTo relies on that call having been
 * made with the same radius, because it takes its margins from the current settings.
 */
#include "quorui/forms/QuorDDShadow.h"

#include "platform/base/Rounding.h"
#include "platform/gfx/Blur.h"
#include "quorui/draw/QuorUIBlit.h"
#include "quorui/draw/QuorUIShapes.h"

int TQuorDDShadow::ShadowWidth() const {
  return Dfactor > 1 ? int(Round(FShadowWidth * Dfactor)) : FShadowWidth;
}

void TQuorDDShadow::SetShadowWidth(int value) {
  if (value == FShadowWidth) return;
  FShadowWidth = value;
  Changed();
}

void TQuorDDShadow::SetColor(TColor value) {
  if (value == FColor) return;
  FColor = value;
  Changed();
}

void TQuorDDShadow::SetVisible(bool value) {
  if (value == FVisible) return;
  FVisible = value;
  Changed();
}

void TQuorDDShadow::Changed() {
  if (OnChange) OnChange();
}

TRect TQuorDDShadow::GetRect() const {
  int w = ShadowWidth();
  return {w, w, w, w};
}

TRect TQuorDDShadow::GetNineRect(double roundValue) const {
  int m = ShadowWidth() + (roundValue > 0 ? int(Round(roundValue)) : 0);
  return {m, m, m, m};
}

void TQuorDDShadow::UpdateShadowBmp(double roundValue) {
  const int n = kTemplateSize, w = ShadowWidth();
  FShadowBmp.SetSize(n, n);
  FShadowBmp.Clear(0);
  // At width 8 and Dfactor 1.5, w is 12: the square covers 12 to 288, which leaves the blur 12
  // pixels on each side to fade into.
  FShadowBmp.FillRect(w, w, n - w, n - w, Color32(FColor));
  if (roundValue <= 0) {
    FastBlur(FShadowBmp, w);
  } else {
    TArrayOfFloatPoint outline;
    BuildRoundRectPoly({0, 0, double(n), double(n)}, ccAll, outline, roundValue);
    FastBlur(FShadowBmp, w, outline);
  }
}

void TQuorDDShadow::DrawTo(TBitmap32& dst, const TRect& rect, double roundValue) const {
  // Copied as it is: the shadow is the first thing on a cleared bitmap.
  if (FShadowBmp.Empty()) return;
  TRect m = GetNineRect(roundValue);
  const int n = kTemplateSize;
  DrawNineSplit32(dst, FShadowBmp, {m.Left, m.Top, n - m.Right, n - m.Bottom}, rect, FShadowBmp.BoundsRect());
}
