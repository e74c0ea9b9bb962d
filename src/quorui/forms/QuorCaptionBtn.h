#pragma once

#include "platform/ui/GraphicControl.h"
#include "quorui/core/QuorUIControlBase.h"
#include "quorui/draw/QuorUITypes.h"

class TQuorDDForm;

// A caption button of a layered form. It paints nothing itself: the form
// component draws it into its bitmap and repaints it when its state changes.
class TQuorCaptionBtn : public TGraphicControl {
 public:
  TQuorCaptionBtn(TQuorDDForm* owner, TQuorUIFormBtn type);

  TQuorUIFormBtn BtnType() const { return FBtnType; }
  // From the skin item of the type; 46 x 30 in 4 states without one.
  int BtnWidth() const;
  int BtnHeight() const;
  int BtnStateCount() const;
  bool Hovered() const { return FHover; }
  bool Pressed() const { return FDown; }
  // The strip frame for the state: disabled 3, pressed 2, hovered 1, else 0.
  int StateIndex() const;
  // After the form component drew the button into its bitmap, at the button's bounds.
  TQuorDrawEvent OnAfterDraw;

 protected:
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void WndProc(TMessage& message) override;

 private:
  friend class TQuorDDForm;
  void SetState(bool hover, bool down);
  TQuorDDForm* FOwner;
  TQuorUIFormBtn FBtnType;
  bool FHover = false;
  bool FDown = false;
};
