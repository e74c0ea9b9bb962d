#pragma once

#include "platform/ui/GraphicControl.h"

// A plain control that fills its rectangle with its colour: the stand-in
// content of the layered form's tests and benchmark.
class FillBlock : public TGraphicControl {
 public:
  FillBlock(TComponent* owner, TWinControl* parent, TRect bounds, TColor color) : TGraphicControl(owner) {
    SetParent(parent);
    SetBoundsRect(bounds);
    SetColor(color);
  }

 protected:
  void Paint() override { Canvas()->FillRect(ClientRect()); }
};
