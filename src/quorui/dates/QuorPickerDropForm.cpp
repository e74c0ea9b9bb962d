#include "quorui/dates/QuorPickerDropForm.h"

#include <algorithm>

#include "platform/ui/Messages.h"
#include "quorui/dates/QuorDateTimePicker.h"

PickerDropPlace PlacePickerDropDown(const TRect& Control, TSize Drop, const TRect& WorkArea) {
  PickerDropPlace p;
  const int roomBelow = WorkArea.Bottom - Control.Bottom, roomAbove = Control.Top - WorkArea.Top;
  int top = Control.Bottom;
  if (roomBelow < Drop.cy && (roomAbove >= Drop.cy || roomAbove > roomBelow)) {
    top = Control.Top - Drop.cy;
    p.Above = true;
  }
  // Kept on the work area: a drop-down taller or wider than it shows its top-left part.
  top = std::max(WorkArea.Top, std::min(top, WorkArea.Bottom - Drop.cy));
  const int left = std::max(WorkArea.Left, std::min(Control.Left, WorkArea.Right - Drop.cx));
  p.TopLeft = {left, top};
  return p;
}

TQuorPickerDropForm::TQuorPickerDropForm(TComponent* AOwner, TQuorDateTimePicker* APicker)
    : TQuorNoActiveForm(AOwner), FPicker(APicker) {
  SetScaled(false);
  SetColor(clWhite);
  OnClose = [this](TObject*, TCloseAction&) {
    if (FPicker) FPicker->DropClosed();
  };
}

TQuorPickerDropForm::~TQuorPickerDropForm() {
  OnClose = nullptr;
}

void TQuorPickerDropForm::ShowNoActivate() {
  Show();
  if (!Visible()) return;
  Window& w = WindowNeeded();
  w.Raise();
  // Never active, the window hears of no press elsewhere unless it holds the pointer.
  w.GrabPointer();
}

void TQuorPickerDropForm::WndProc(TMessage& m) {
  // Held pointer: a press anywhere off the program's windows arrives here, its point outside the window.
  if (FPicker && IsButtonPressMessage(m.Msg) &&
      !ClientRect().Contains({GetXLParam(m.LParam), GetYLParam(m.LParam)})) {
    FPicker->DropOutsidePress();
    return;
  }
  TQuorNoActiveForm::WndProc(m);
}
