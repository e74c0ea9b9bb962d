#pragma once

#include <memory>

#include "quorui/core/QuorUIControlBase.h"
#include "quorui/draw/QuorBMP32Effect.h"

class TQuorUIBaseFrameControl;

enum class TQuorUIDockState { FdkNone, FdkDockIng, FdkDocked };

// The base of every windowed framework control (panel, edits, combo box,
// scroll bar, page control...). It paints into a buffer of its own that is
// copied to its place, or, on a direct-drawing window, straight into the
// window bitmap; it takes focus on a click and relays keys to the window's
// non-visual components.
class TQuorUIParentControl : public QuorUIControlBase<TCustomControl> {
 public:
  explicit TQuorUIParentControl(TComponent* AOwner);
  ~TQuorUIParentControl() override;

  bool KeepMouseOver = false;
  TQuorEffect Effect() const { return FEffect; }
  void SetEffect(TQuorEffect Value);
  // A layered secondary window may be dragged onto this control and docked into it.
  bool DockSite = false;
  TQuorUIDockState DockState() const { return FDockState; }
  virtual void SetDockState(TQuorUIDockState Value) { FDockState = Value; }
  // The window docked into this control: the form paints its bitmap into the
  // control's place and hands it the input over the control.
  TQuorFormComponent* DockedForm() const { return FDockedForm; }
  void SetDockedForm(TQuorFormComponent* Form) { FDockedForm = Form; }
  // The update rectangle of the last paint, in client coordinates.
  TRect UpdateRect() const { return FUpdateRect; }
  // The next paint draws everything anew.
  bool ForcePaint = false;
  TRect EffectRect{-1, -1, -1, -1};
  TBitmap32* BmpContent() const { return FBmpContent.get(); }
  bool InNcArea() { return GetInNcArea(); }
  bool NoActiveDropFormShowing() { return GetNoActiveDropFormShowing(); }
  bool HaveBorder() { return GetHaveBorder(); }

  TNotifyEvent OnEffectPaint;
  TQuorCanFocusEvent OnCanSetFocus;
  TQuorVirtualTabEvent OnVirtualTab;

  // --- Virtual operations ---------------------------------------------------
  bool GetInNoActiveForm() const override;
  virtual int GetBorderWidth() { return GetHaveBorder() ? 1 : 0; }
  void DrawBody() override;
  virtual void DoFocusChanged();
  virtual void PaintBackground();
  virtual bool GetInNcArea() { return false; }
  virtual bool GetNoActiveDropFormShowing() { return false; }
  void UpdateControlCanvas() override;
  // A snapshot of the control and its children into BmpContent, for transitions.
  virtual void GetContentBmp();
  virtual void ShowEffect() {}
  virtual void StopEffect() {}
  virtual bool DoWithMouseWhell(TMessage& msg) {
    (void)msg;
    return false;
  }
  // Controls without an effect of their own draw themselves plainly.
  virtual void DrawEffectDirectControl(TBitmap32& DstBmp, const TRect& Arect, const TRect& cliprect,
                                       uint8_t AlphaValue);
  // Draws the control anew into its own Buffer (its background first when
  // Transparent), for children that take their background from it.
  void RedrawIntoBuffer();
  // What lies under the control at R (control coordinates) into Bmp.
  void DrawParentBack(TBitmap32& Bmp, const TRect& R);
  // The nearest enclosing frame that clips what it shows, or nullptr.
  QuorFrameHost* FindVirtualFrame() const;

  // --- Scrolling parents (overridden by the scroll parent) ------------------
  virtual bool IsScrollParent() const { return false; }
  // The clip the children are drawn with, in client coordinates; false: the whole client area.
  virtual bool GetScrollClip(TRect& Clip) const {
    (void)Clip;
    return false;
  }
  virtual void RecomputeBars() {}
  // Mouse events handed on from a child's clipped-away part.
  void RelayMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    MouseDown(Button, Shift, X, Y);
  }
  void RelayMouseMove(TShiftState Shift, int X, int Y) { MouseMove(Shift, X, Y); }
  void RelayMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) { MouseUp(Button, Shift, X, Y); }

  void CreateParams(TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // Serves a paint of part of the control from the buffer; false: paint in full.
  bool PaintUpdateRectFromBuffer();
  void FormComponentGone() override { OnEffectPaint = nullptr; }
  LRESULT HitTest(TPoint ScreenPt);

 private:
  TQuorEffect FEffect = TQuorEffect::FfeNone;
  TQuorUIDockState FDockState = TQuorUIDockState::FdkNone;
  TQuorFormComponent* FDockedForm = nullptr;
  TRect FUpdateRect;
  std::unique_ptr<TBitmap32> FBmpContent;
};

// --- Routines shared by the control bases and the frames ----------------------

// True when the visible children leave nothing of the client area uncovered.
bool ChildrenCoverClient(TQuorUIParentControl* Control);
// What lies under a windowed control into its Buffer.
void DrawParentBackToBuffer(TQuorUIParentControl* Control);
// Gives an unpainted parent a background: its Buffer sized, the picture under
// it copied when it is see-through, and its colour.
void PaintBufferBack(TQuorUIParentControl* Control);
// Which of the form component's snapshot events a drawing of children fires
// around each plain windowed control it prints (only on a form that is not
// drawn directly).
enum class SnapShotEvents { None, AfterOnly, BeforeAndAfter };
// The visible framework controls of a form (or a windowed control) drawn into
// Dst, offset by R's origin and clipped to R. Drawing a form's controls fires
// no snapshot event at its own level.
void DrawFormControlsTo(TQuorFormComponent* FormComponent, TWinControl* Form, TBitmap32& Dst, const TRect& R);
void DrawScrollControlsTo(TQuorFormComponent* FormComponent, TWinControl* Control, TBitmap32& Dst,
                          const TRect& R, SnapShotEvents Events = SnapShotEvents::BeforeAndAfter);
// A dock site with a window docked into it.
bool IsDockedParentControl(const TControl* Control);
