#pragma once

#include <functional>

#include "quorui/core/QuorDDFrame.h"

class TQuorDDForm;

// The client frame of a layered form: the panel below the caption that holds
// the form's controls. The form component paints it (colour, mask) into its
// bitmap; the frame itself draws nothing.
class TQuorDDClientFrame : public TQuorDDFrame {
 public:
  using TDrawEvent = std::function<void(TObject* Sender, TBitmap32& Bmp, const TRect& Rect)>;
  explicit TQuorDDClientFrame(TComponent* AOwner);

  TQuorDDForm* Owner() const { return Fowner; }

  TDrawEvent OnAfterDraw;

 protected:
  void PaintWindow(TBitmap32&, TPoint, const TRect&) override {}
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;

 private:
  friend class TQuorDDForm;
  TQuorDDForm* Fowner = nullptr;
};
