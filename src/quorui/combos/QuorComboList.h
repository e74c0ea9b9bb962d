#pragma once

#include "quorui/forms/QuorNoActiveForm.h"

class TQuorComboBox;

// The window of a combo box's list: a no-activate pop-up that shows the
// combo's picture of the list as it stands (layered, per-pixel alpha), hands
// the mouse over the rows to the combo and over its scroll bar to the bar,
// and while it shows holds the pointer, so a press outside the program's
// windows closes it.
class TQuorComboListForm : public TQuorNoActiveForm {
 public:
  TQuorComboListForm(TComponent* AOwner, TQuorComboBox* ACombo);
  ~TQuorComboListForm() override;

  TQuorComboBox* Combo() const { return FCombo; }
  // The combo goes: nothing more is handed to it.
  void Detach() { FCombo = nullptr; }
  // Gives the window Picture (premultiplied) at the form's place.
  void Present(const TBitmap32& Picture);
  // Shows the window without taking the focus, above the others, holding the pointer.
  void ShowNoActivate();
  // How often a picture was given to the window.
  int Presents() const { return FPresents; }

  void CreateParams(TCreateParams& params) override;
  void WndProc(TMessage& message) override;

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  TQuorComboBox* FCombo;
  int FPresents = 0;
};
