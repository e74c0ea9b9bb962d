#pragma once

#include "platform/ui/Form.h"
#include "quorui/core/QuorUIControlBase.h"

// The borderless host of a drop-down part (a combo box's list, a date
// picker's calendar). It never takes the activation from a click, so the
// window it drops from keeps the focus, and it closes itself on the pop-up
// close requests and when the program loses the activation.
class TQuorNoActiveForm : public TForm, public NoActivateOwner {
 public:
  explicit TQuorNoActiveForm(TComponent* AOwner);

  // Clear it before a mouse-down in the owner that must leave the drop-down
  // open: the next WM_USER+3 only sets it again.
  bool AcceptMouseDown = true;
  bool FormShowing() const { return FFormShowing; }
  // The window the form was created under (0 when none).
  HWND WindowParent() const { return FWindowParent; }

  void CreateParams(TCreateParams& params) override;
  void WndProc(TMessage& message) override;

 private:
  bool FFormShowing = false;
  HWND FWindowParent = 0;
};
