#pragma once

#include <functional>
#include <memory>

#include "platform/gfx/Bitmap32.h"
#include "platform/ui/Form.h"
#include "quorui/core/QuorUIControlBase.h"
#include "quorui/draw/QuorBMP32Effect.h"

class TQuorFormComponent;

using TQuorUIFrameDrawEvent = std::function<void(TObject* Sender, TBitmap32* DstBmp)>;

// A borderless child form that hosts a whole area of controls inside a
// skinned window: owned by the window's form component, with a buffer of its
// own that its children take their background from, and snapshots of its
// content before and after a change for transition effects.
class TQuorUIBaseFrameControl : public TForm, public QuorFrameHost {
 public:
  explicit TQuorUIBaseFrameControl(TQuorFormComponent* Aowner);
  ~TQuorUIBaseFrameControl() override;

  TQuorFormComponent* DDForm = nullptr;
  TBitmap32& Buffer() { return FBuffer; }
  void* Data = nullptr;
  uint8_t Alpha() const { return FAlpha; }
  void SetAlpha(uint8_t Value) { FAlpha = Value; }
  bool TopLayer() const { return FTopLayer; }
  void SetTopLayer(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  TQuorEffect Effect() const { return FEffect; }
  TQuorUIFrameDrawEvent OnBeforeDraw;
  TQuorUIFrameDrawEvent OnAfterDraw;
  // Snapshots; nullptr until the first one.
  TBitmap32* BmpPrv() const { return FBmpPrv.get(); }
  TBitmap32* BmpContent() const { return FBmpContent.get(); }

  // The window's DPI factor (the form's own without a form component).
  double Dfactor() const;
  TRect WorkRect() const { return GetWorkRect(); }
  TRect CurClip() const { return GetCurClip(); }
  TRect ClipRect() const { return GetClipRect(); }
  bool CanDraw() const { return GetCanDraw(); }
  bool VirtualFrame() const { return GetVirtualFrame(); }

  virtual bool GetCanDraw() const { return true; }
  virtual void SetEffect(TQuorEffect Value) { FEffect = Value; }
  // The frame's place in the window bitmap.
  virtual TRect GetWorkRect() const;
  virtual TRect GetCurClip() const { return GetWorkRect(); }
  // The frame's place in the window bitmap as its parent last saw it.
  virtual TRect GetFrameRect() const;
  virtual TRect GetClipRect() const { return ClientRect(); }
  // BmpPrv := the window bitmap under the frame: the picture before a change.
  virtual void SavePrevContent();
  // BmpContent := the frame's buffer with its children drawn over it.
  virtual void GetContentBmp();
  // Sizes Buffer and fills it with the background and the frame's colour.
  virtual void PaintBuffer();
  virtual bool GetVirtualFrame() const { return false; }
  virtual void RedrawChildren();
  virtual void DoFrameEffect() {}
  virtual void StopFrameEffect() {}
  // PaintBuffer, then Buffer: the background of the frame's children.
  TBitmap32* GetBuffer();

  // What the controls placed in the frame ask of it.
  TQuorFormComponent* FrameDDForm() const override { return DDForm; }
  bool IsClientFrame() const override { return false; }
  TBitmap32* FrameBuffer(bool PaintFirst) override { return PaintFirst ? GetBuffer() : &FBuffer; }
  bool IsVirtualFrame() const override { return GetVirtualFrame(); }
  TRect FrameClipRect() const override { return GetClipRect(); }

  void SetParent(TWinControl* Value) override;
  void SetVisible(bool Value) override;
  void WndProc(TMessage& message) override;

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void PaintWindow(TBitmap32& target, TPoint origin, const TRect& clip) override;

 private:
  // Copies what lies under the frame into Buffer's client rectangle.
  void CopyBackground(bool forPaint);
  void FillColor();

  TBitmap32 FBuffer;
  bool FTopLayer = false;
  uint8_t FAlpha = 255;
  bool FTransparent = true;
  TQuorEffect FEffect = TQuorEffect::FfeNone;
  std::unique_ptr<TBitmap32> FBmpPrv, FBmpContent;
};
