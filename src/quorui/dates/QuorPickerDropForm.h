#pragma once

#include <memory>

#include "quorui/forms/QuorNoActiveForm.h"

class TQuorDateTimePicker;
class TQuorUIIntegerAnimation;

// Where a drop-down opens: its top-left corner on the screen and whether it
// opened above its control.
struct PickerDropPlace {
  TPoint TopLeft;
  bool Above = false;
};
// The place of a drop-down of size Drop for a control whose screen rectangle
// is Control, inside the work area WorkArea: below the control when it fits
// there, else above it when it fits there, else on the side with more room;
// moved inside the work area on all four edges (left-aligned with the control
// where it can be).
PickerDropPlace PlacePickerDropDown(const TRect& Control, TSize Drop, const TRect& WorkArea);

// The window a date picker drops its calendar down in: a no-activate pop-up,
// so the picker's window keeps the focus, that holds the pointer while it
// shows, so a press outside the program's windows closes it.
class TQuorPickerDropForm : public TQuorNoActiveForm {
 public:
  TQuorPickerDropForm(TComponent* AOwner, TQuorDateTimePicker* APicker);
  ~TQuorPickerDropForm() override;

  TQuorDateTimePicker* Picker() const { return FPicker; }
  // The picker goes: nothing more is handed to it.
  void Detach() { FPicker = nullptr; }
  // Shows the window without taking the focus, above the others, holding the
  // pointer. With Slide its picture slides open over 100 ms, from the edge
  // next to the picker (Above: it opens above the picker, so upwards).
  void ShowNoActivate(bool Slide = false, bool Above = false);
  bool Sliding() const;
  // The slide's animation (nullptr before the first slide), for tests.
  TQuorUIIntegerAnimation* SlideAnimation() const { return FSlide.get(); }

  void WndProc(TMessage& message) override;

 private:
  // Paints what is pending of the tree into the window's bitmap without
  // showing it.
  void PaintPicture();
  // Shows the part of the picture that has slid in so far.
  void PresentSlide();

  TQuorDateTimePicker* FPicker;
  std::unique_ptr<TQuorUIIntegerAnimation> FSlide;
  bool FAbove = false;
};
