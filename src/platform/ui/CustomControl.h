#pragma once

#include "platform/ui/Canvas.h"
#include "platform/ui/WinControl.h"

// A windowed control that paints itself on its canvas in Paint.
class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {}
  TCanvas* Canvas() { return &canvas_; }

 protected:
  virtual void Paint() {}
  void PaintWindow(TBitmap32& target, TPoint origin, const TRect& clip) override {
    canvas_.Attach(&target, origin, clip);
    canvas_.Font = Font();
    canvas_.BrushColor = Color();
    Paint();
    canvas_.Detach();
  }

 private:
  TCanvas canvas_;
};
