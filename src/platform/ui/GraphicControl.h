#pragma once

#include "platform/ui/Canvas.h"
#include "platform/ui/Control.h"

// A control without focus or children, painted by its parent on its canvas.
class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}
  TCanvas* Canvas() { return &canvas_; }

  void PaintTo(TBitmap32& target, TPoint origin, const TRect& clip) override {
    canvas_.Attach(&target, origin, clip);
    canvas_.Font = Font();
    canvas_.BrushColor = Color();
    Paint();
    canvas_.Detach();
  }

 protected:
  virtual void Paint() {}

 private:
  TCanvas canvas_;
};
