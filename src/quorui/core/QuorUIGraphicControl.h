#pragma once

#include "quorui/core/QuorUIControlBase.h"

// The base of every windowless framework control (image, button, check box,
// label, caption buttons...): the windowed base's drawing scheme without a
// window. A click never moves the keyboard focus; the controls that act on
// keys (button, check box) take it from Tab and the arrows.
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
  // Space on a control that acts as a click does: shown pressed from the
  // key's press (SpacePressed, on VK_SPACE down), acting on its release
  // (SpaceReleased answers true then); the focus leaving takes the press back.
  void SpacePressed(uint16_t& Key);
  bool SpaceReleased(uint16_t& Key);

 private:
  bool FAutoFit = false;
  bool FSpaceDown = false;
};
