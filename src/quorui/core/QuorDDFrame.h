#pragma once

#include "platform/gfx/Bitmap32.h"
#include "platform/ui/CustomControl.h"
#include "quorui/core/QuorUIControlBase.h"
#include "quorui/draw/QuorUITypes.h"

class TQuorFormComponent;

// A plain container with a mask image: the base of the layered form's client
// frame, which that form component paints. Its own surface lets clicks through.
class TQuorDDFrame : public TCustomControl, public QuorFrameHost {
 public:
  explicit TQuorDDFrame(TComponent* AOwner);

  // Set by the layered form component.
  TQuorFormComponent* DDForm() const { return FDDForm; }
  void SetDDForm(TQuorFormComponent* Value) { FDDForm = Value; }
  TBitmap32& Buffer() { return FBuffer; }
  uint8_t Alpha() const { return FAlpha; }
  void SetAlpha(uint8_t Value) { FAlpha = Value; }
  const TBitmap32& ImgMask() const { return FImgMask; }
  // Copies the picture.
  void SetImgMask(const TBitmap32& Value);
  TQuorUIRect& MaskPadding() { return FMaskPadding; }

  // Controls in the client frame are placed by its Left and Top and take the
  // window bitmap as their background: it lends no buffer.
  TQuorFormComponent* FrameDDForm() const override { return FDDForm; }
  bool IsClientFrame() const override { return true; }
  TBitmap32* FrameBuffer(bool PaintFirst) override {
    (void)PaintFirst;
    return nullptr;
  }
  TRect FrameClipRect() const override { return ClientRect(); }

  void WndProc(TMessage& message) override;

 private:
  TQuorFormComponent* FDDForm = nullptr;
  TBitmap32 FBuffer;
  uint8_t FAlpha = 255;
  TBitmap32 FImgMask;
  TQuorUIRect FMaskPadding;
};
