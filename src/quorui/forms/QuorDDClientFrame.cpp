/*
 * Hands mouse presses on the client frame to the form component, and left-button drags too when
 * CanMoveAny is set, shifted by the frame's position into its parent's coordinates.
 */
#include "quorui/forms/QuorDDClientFrame.h"

#include "quorui/forms/QuorDDForm.h"

void TQuorDDClientFrame::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TQuorDDFrame::MouseDown(button, shift, x, y);
  if (Fowner) Fowner->CtrlMouseDown(this);
}

void TQuorDDClientFrame::MouseMove(TShiftState shift, int x, int y) {
  TQuorDDFrame::MouseMove(shift, x, y);
  if (Fowner && Fowner->CanMoveAny && (shift & ssLeft)) Fowner->StartMove(x + Left(), y + Top());
}

TQuorDDClientFrame::TQuorDDClientFrame(TComponent* AOwner) : TQuorDDFrame(AOwner) {}
