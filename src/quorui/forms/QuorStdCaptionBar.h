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
  // Their later repaint requests come to the bar (see ChildNeedsPaint).
  void DrawContent(TBitmap32& DstBmp, const TRect& Arect);
  // A child asked to repaint: it is drawn over its background snapshot into
  // the bar's buffer and the caption is painted again (unless held).
  void ChildNeedsPaint(QuorUIControl* Child);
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
