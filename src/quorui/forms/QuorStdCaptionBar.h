#pragma once

#include "quorui/core/QuorUIParentControl.h"

// The bar in a native-frame form's caption that holds controls of its own
// (between the title and the caption buttons). It never shows as a window: the
// form component draws the bar's children into the caption and hands them the
// mouse.
class TQuorStdCaptionBar : public TQuorUIParentControl {
 public:
  explicit TQuorStdCaptionBar(TComponent* AOwner);

  bool GetInNcArea() override { return true; }
  // The visible framework children drawn into DstBmp, the bar lying at Arect.
  void DrawContent(TBitmap32& DstBmp, const TRect& Arect);
  // Mouse routing, points in the bar's coordinates; true when a child took it.
  bool DoMouseMove(TShiftState Shift, int X, int Y);
  void DoMouseLeave();
  bool DoMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  bool DoMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  bool DoDoubleClickMsg(TPoint Pt);

 private:
  // The visible framework children, in order.
  template <class F>
  bool EachChild(F f);
  TControl* FPressed = nullptr;
};
