#pragma once

#include <functional>
#include <string>

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/RowSharedBitmap.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/GraphicControl.h"
#include "quorui/core/QuorComponents.h"
#include "quorui/core/QuorFormComponent.h"

class TQuorColorManager;
class TQuorUIParentControl;

// Per-draw hooks of the framework controls.
using TQuorDrawEvent = std::function<void(TObject* Sender, TBitmap32* DstBmp, const TRect& R)>;
using TQuorColorEvent = std::function<void(TObject* Sender, TColor& Color)>;
using TQuorAlphaEvent = std::function<void(TObject* Sender, uint8_t& Alpha)>;
using TQuorDrawModeEvent = std::function<void(TObject* Sender, bool& DirectDraw)>;
using TQuorCanFocusEvent = std::function<void(TObject* Sender, bool& CanFocus)>;
using TQuorVirtualHintEvent = std::function<void(TObject* Sender, const std::string& HintText)>;
using TQuorVirtualTabEvent = std::function<void(TObject* Sender, bool GoForward, bool& Handled)>;
using TQuorVirtualMouseHoverEvent = std::function<void(TObject* Sender, bool IsOver)>;
using TQuorFormBmpEvent = std::function<void(TObject* Sender, TBitmap32*& Bmp)>;
using TQuorUpdateRectEvent = std::function<void(TObject* Sender, const TRect& R)>;

// What the control bases need of a frame they are placed in: the frame
// control base (a child form with a buffer) and the client frame base
// implement it.
class QuorFrameHost {
 public:
  virtual TQuorFormComponent* FrameDDForm() const = 0;
  // True for the client frame: its children are placed by its Left and Top only
  // and it lends no buffer.
  virtual bool IsClientFrame() const = 0;
  // The frame's buffer, painted first when asked. Client frames answer nullptr.
  virtual TBitmap32* FrameBuffer(bool PaintFirst) = 0;
  // A frame that clips what it shows; clicks outside FrameClipRect pass through.
  virtual bool IsVirtualFrame() const { return false; }
  virtual TRect FrameClipRect() const = 0;

 protected:
  ~QuorFrameHost() = default;
};

// Marks a form that never takes activation from a click (the no-activate
// drop-down): controls it owns take no focus and do not close the window's pop-up.
class NoActivateOwner {
 protected:
  ~NoActivateOwner() = default;
};

// What both control bases offer the form components and each other: direct
// drawing into a window bitmap, the background snapshot and the DPI factor.
class QuorUIControl : public ScalableControl {
 public:
  virtual TControl* AsControl() = 0;
  virtual TQuorFormComponent* GetDDForm() const = 0;
  virtual void SetDDForm(TQuorFormComponent* Value) = 0;
  virtual bool GetVirtualDraw() const = 0;
  virtual void SetVirtualDraw(bool Value) = 0;
  virtual bool IsDirectDraw() = 0;
  virtual TRect GetWorkRect() const = 0;
  // Draws the control into DstBmp at Arect, only inside cliprect (both in DstBmp's coordinates).
  virtual void DrawDirectControl(TBitmap32& DstBmp, const TRect& Arect, const TRect& cliprect) = 0;
  // Takes the picture under the control (R of BackBuffer) for direct drawing.
  // It is kept with equal rows stored once: what lies under a control is
  // mostly its parent's fill.
  virtual void GetBackBmp(TBitmap32* BackBuffer, const TRect& R, bool CreateBmp) = 0;
  virtual const RowSharedBitmap* GetBackBmpPtr() const = 0;
  virtual TNotifyEvent& NeedPaintEvent() = 0;
  virtual TQuorVirtualHintEvent& VirtualHintEvent() = 0;
  // Where the control was last placed in the window bitmap and the clip it was drawn with.
  virtual TRect GetCurRect() const = 0;
  virtual TRect GetCurClip() const = 0;

 protected:
  ~QuorUIControl() = default;
};

// The part both control bases share: the fields, the DPI and manager rules,
// the buffered paint with its cap and fallback, the body, direct drawing, the
// background snapshot, the repaint request, and the mouse relay to a scrolling
// parent. Base is TCustomControl (windowed) or TGraphicControl (windowless).
template <class Base>
class QuorUIControlBase : public Base, public QuorUIControl {
 public:
  // The buffer is never larger than this on a side.
  static constexpr int kMaxBufferSide = 8192;
  // The size tried when the buffer cannot take the control's size.
  static constexpr int kFallbackBufferSide = 100;

  explicit QuorUIControlBase(TComponent* AOwner);
  ~QuorUIControlBase() override;

  // --- Fields ---------------------------------------------------------------
  uint8_t Alpha() const { return FAlpha; }
  virtual void SetAlpha(uint8_t Value);
  bool Transparent() const { return FTransparent; }
  virtual void SetTransparent(bool Value);
  int RoundValue() const { return FRoundValue; }
  void SetRoundValue(int Value);
  bool IsMouseOver() const { return FMouseOver; }
  void SetIsMouseOver(bool Value);
  bool IsMouseDown() const { return FMouseDown; }
  void SetIsMouseDown(bool Value);
  bool MouseMoveChange() const { return FMouseMoveChange; }
  void SetMouseMoveChange(bool Value) { FMouseMoveChange = Value; }
  TColor DesignColor() const { return FDesignColor; }
  void SetDesignColor(TColor Value) { FDesignColor = Value; }
  bool UseSvgRes = true;
  bool TopLayer() const { return FTopLayer; }
  void SetTopLayer(bool Value);
  TRect VirtualRect{-1, -1, -1, -1};
  bool HasChanged() const { return FHasChanged; }

  TBitmap32& Buffer() { return FBuffer; }
  const RowSharedBitmap* BackBmp() const { return FBackBmp.get(); }
  const RowSharedBitmap* GetBackBmpPtr() const override { return FBackBmp.get(); }
  int LockCount() const { return FLockCount; }
  bool Locked() const { return FLockCount > 0; }
  // Where the control was last placed in the window bitmap and the clip it was drawn with.
  TRect CurRect() const { return FCurRect; }
  TRect CurClip() const { return FCurClip; }
  // Neither designing, loading nor reading.
  bool HaveLoaded() const;

  TQuorPopupComponent* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TQuorPopupComponent* Value);
  TQuorHintComponent* QuorHint() const { return FQuorHint; }
  void SetQuorHint(TQuorHintComponent* Value);

  // --- QuorUIControl --------------------------------------------------------
  TControl* AsControl() override { return this; }
  TQuorFormComponent* GetDDForm() const override { return FDDForm; }
  TQuorFormComponent* DDForm() const { return FDDForm; }
  void SetDDForm(TQuorFormComponent* Value) override;
  bool GetVirtualDraw() const override { return FVirtualDraw; }
  void SetVirtualDraw(bool Value) override { FVirtualDraw = Value; }
  bool VirtualDraw() const { return FVirtualDraw; }
  bool IsDirectDraw() override;
  TRect GetWorkRect() const override;
  void DrawDirectControl(TBitmap32& DstBmp, const TRect& Arect, const TRect& cliprect) override;
  void GetBackBmp(TBitmap32* BackBuffer, const TRect& R, bool CreateBmp) override;
  TNotifyEvent& NeedPaintEvent() override { return OnNeedPaint; }
  TQuorVirtualHintEvent& VirtualHintEvent() override { return OnVirtualHint; }
  TRect GetCurRect() const override { return FCurRect; }
  TRect GetCurClip() const override { return FCurClip; }

  // --- DPI and managers -----------------------------------------------------
  // The form component's factor when attached, else the control's own.
  double GetDfactor() const;
  void SetDfactor(double Value) override {
    if (Value != FDfactor) FDfactor = Value;
  }
  double OwnDfactor() const { return FDfactor; }
  int GetRoundValue() const;
  int GetValueByDPI(int Value) const;
  int GetValueByDPI(double Value) const;
  virtual TQuorSkinManager* GetSkinManager() const { return ResolveSkinManager(this, FDDForm); }
  virtual TQuorColorManager* GetColorManager() const { return ResolveColorManager(this, FDDForm); }
  TQuorSkinManager* SkinManager() const { return GetSkinManager(); }
  TQuorColorManager* ColorManager() const { return GetColorManager(); }

  // --- Drawing --------------------------------------------------------------
  // The alpha used for drawing: the control's when drawn directly, else 255.
  uint8_t GetCurAlpha();
  virtual uint8_t GetAlpha();
  virtual TColor GetBorderColor() { return clNone; }
  // The border colour the body uses (GetBorderColor through OnBorderSelect) is not clNone.
  bool GetHaveBorder();
  virtual bool DrawSkin(TBitmap32& Bmp, const TRect& R, uint8_t AAlpha) {
    (void)Bmp;
    (void)R;
    (void)AAlpha;
    return false;
  }
  virtual void DrawControlRect(TBitmap32& DstBmp, const TRect& Arect, uint8_t AlphaValue) {
    (void)DstBmp;
    (void)Arect;
    (void)AlphaValue;
  }
  virtual void DrawBody() = 0;
  virtual void UpdateControlCanvas() = 0;
  virtual bool GetInNoActiveForm() const;
  bool GetPopupMenuShowing() const { return FPopupMenu && FPopupMenu->MenuShowing(); }
  // Whether a change of value was recorded since last asked; asking clears it.
  virtual bool GetHasChanged() {
    bool v = FHasChanged;
    FHasChanged = false;
    return v;
  }
  virtual void DoHasChanged() { FHasChanged = true; }
  virtual void CancelHasChanged() { FHasChanged = false; }
  virtual void Restore() {}
  virtual void BeginUpdate() { ++FLockCount; }
  // One level less, never below 0; repaints once the last level is gone.
  virtual void EndUpdate();
  // How often the buffered paint drew the control anew (for tests and measurements).
  int FullPaints() const { return FFullPaints; }
  // Sizes a buffer to a control, capped at kMaxBufferSide, falling back to
  // kFallbackBufferSide, and clears it; false when even that fails.
  static bool SizeBuffer(TBitmap32& Bmp, int Width, int Height);

  // --- Events ---------------------------------------------------------------
  TNotifyEvent OnMouseHover;
  TNotifyEvent OnNeedPaint;
  TQuorDrawEvent OnBeforeDraw;
  TQuorDrawEvent OnAfterDraw;
  TQuorColorEvent OnBorderSelect;
  TQuorVirtualHintEvent OnVirtualHint;
  TQuorVirtualMouseHoverEvent OnVirtualHover;
  TNotifyEvent OnVirtualCursorChange;
  TQuorFormBmpEvent OnGetFormBmp;
  TQuorUpdateRectEvent OnAskUpdateRect;
  TQuorPopupEvent OnPopupShow;
  TQuorPopupEvent OnPopupHide;
  TNotifyEvent OnCtrlMouseDown;
  TQuorAlphaEvent OnGetAlpha;
  TQuorDrawModeEvent OnGetDrawMode;

  void Notification(TComponent* AComponent, TOperation Operation) override;
  void SetParent(TWinControl* Value) override;
  void WndProc(TMessage& Message) override;

 protected:
  // The one shape of a property setter: a Value different from Field is stored,
  // each of Then runs (a re-fit, say), and the control asks for a repaint. An
  // equal Value changes nothing. Answers whether it changed.
  template <class T, class... TStep>
  bool StoreAndRepaint(T& Field, const T& Value, TStep&&... Then) {
    if (Field == Value) return false;
    Field = Value;
    (Then(), ...);
    UpdateControlCanvas();
    return true;
  }

  // The picture under the control into Buffer's client part. The frame's
  // buffer is painted first when PaintFrameFirst.
  void CopyBackground(bool PaintFrameFirst);
  // The plain body onto Bmp at R: the rounded box when RoundValue is set,
  // else the filled box and its frame.
  void DrawBodyOn(TBitmap32& Bmp, const TRect& R, uint8_t AAlpha, double RoundLine, double FrameLine);
  // The buffered paint shared by both bases; Prepare draws background and body.
  void PaintBuffered(const std::function<void()>& Prepare);
  // The form component was destroyed; descendants drop what it hooked.
  virtual void FormComponentGone() {}
  // While updates are held the old picture stays in place.
  void ShowStaleBuffer();
  // The relay of a mouse event on a part clipped away by a scrolling parent.
  TQuorUIParentControl* ScrollParentFor(int X, int Y) const;
  bool RelayedDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  bool RelayedUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  void MouseMove(TShiftState Shift, int X, int Y) override;
  // Whether a hover change repaints the control.
  virtual bool RepaintsOnHover() { return FMouseMoveChange; }
  void RightButtonPopup(int X, int Y);
  void ShowHintThrough(TMessage& Message);
  // The window's pop-up closes when a control is pressed (or OnCtrlMouseDown without a window).
  void NotifyCtrlMouseDown();
  // The buffer no longer shows the control (a change made no repaint, or the size changed).
  bool FBufferStale = true;

  uint8_t FAlpha = 255;
  double FDfactor = 1.0;
  int FRoundValue = 0;
  TQuorFormComponent* FDDForm = nullptr;
  bool FTransparent = false;
  bool FMouseOver = false;
  bool FMouseDown = false;
  bool FMouseMoveChange = true;
  TBitmap32 FBuffer;
  std::unique_ptr<RowSharedBitmap> FBackBmp;
  int FLockCount = 0;
  TRect FCurRect{-1, -1, -1, -1};
  TRect FCurClip{-1, -1, -1, -1};
  // Where the control was drawn with FCurClip (same coordinates).
  TRect FDrawRect{-1, -1, -1, -1};
  TColor FDesignColor = 0;
  TQuorPopupComponent* FPopupMenu = nullptr;
  TQuorHintComponent* FQuorHint = nullptr;
  bool FTopLayer = false;
  bool FVirtualDraw = false;
  bool FHasChanged = false;
  int FFullPaints = 0;
};

extern template class QuorUIControlBase<TCustomControl>;
extern template class QuorUIControlBase<TGraphicControl>;

// Keeps VirtualDraw forced on for a scope and restores it after.
class VirtualDrawScope {
 public:
  explicit VirtualDrawScope(QuorUIControl* c) : c_(c), saved_(c->GetVirtualDraw()) {
    c_->SetVirtualDraw(true);
  }
  ~VirtualDrawScope() { c_->SetVirtualDraw(saved_); }
  VirtualDrawScope(const VirtualDrawScope&) = delete;
  VirtualDrawScope& operator=(const VirtualDrawScope&) = delete;

 private:
  QuorUIControl* c_;
  bool saved_;
};

// Copies srcRect of src into dst at (dstX, dstY), only where srcRect lies inside src.
void CopyClipped(TBitmap32& dst, int dstX, int dstY, const TBitmap32& src, const TRect& srcRect);
