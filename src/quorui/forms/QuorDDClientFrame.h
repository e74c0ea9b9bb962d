#pragma once

#include <functional>

#include "platform/ui/WinControl.h"

class TQuorDDForm;

// The client frame of a layered form: the panel below the caption that holds
// the form's controls. The form component fills it into its bitmap; the frame
// itself only paints its children.
class TQuorDDClientFrame : public TWinControl {
 public:
  using TDrawEvent = std::function<void(TObject* Sender, TBitmap32& Bmp, const TRect& Rect)>;
  explicit TQuorDDClientFrame(TComponent* AOwner);

  uint8_t Alpha() const { return FAlpha; }
  void SetAlpha(uint8_t value) { FAlpha = value; }
  TQuorDDForm* Owner() const { return Fowner; }

  TDrawEvent OnAfterDraw;

 protected:
  void PaintWindow(TBitmap32&, TPoint, const TRect&) override {}
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;

 private:
  friend class TQuorDDForm;
  TQuorDDForm* Fowner = nullptr;
  uint8_t FAlpha = 255;
};
