#pragma once

#include "quorui/core/QuorUIControlBase.h"

// The base of every windowless framework control (image, button, check box,
// label, caption buttons...): the windowed base's drawing scheme without a
// window, focus or keys.
class TQuorUIGraphicControl : public QuorUIControlBase<TGraphicControl> {
 public:
  explicit TQuorUIGraphicControl(TComponent* AOwner);
  ~TQuorUIGraphicControl() override;

  bool AutoFit() const { return FAutoFit; }
  virtual void SetAutoFit(bool Value);
  // A flag for the application and descendants.
  bool InCaptionArea = false;
  bool HaveBorder() { return GetHaveBorder(); }

  void DrawBody() override;
  bool RepaintsOnHover() override;
  // Change notices go on to the parent, which lays its children out.
  void WndProc(TMessage& Message) override;
  void UpdateControlCanvas() override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  bool FAutoFit = false;
};
