#pragma once

#include <memory>

#include "platform/base/DirtyParts.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/ui/KeyModifierMemory.h"
#include "platform/ui/WinControl.h"
#include "platform/ui/WindowMessages.h"
#include "platform/window/Window.h"

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TFormStyle { fsNormal, fsStayOnTop };
enum TPosition {
  poDesigned,
  poDefault,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TBorderIcons = uint8_t;
constexpr TBorderIcons biSystemMenu = 1;
constexpr TBorderIcons biMinimize = 2;
constexpr TBorderIcons biMaximize = 4;
constexpr TBorderIcons biHelp = 8;

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// A form: one top-level platform window holding a tree of controls. Its
// window's input arrives as messages and is routed through the tree: the
// mouse to the topmost visible, enabled control under the pointer (captured
// from press to release), keys to the focused control, after the form itself
// when KeyPreview is on. Without a form component taking over WM_PAINT, the
// form paints its tree into its own bitmap and presents the changed part.
//
// Construction is CreateNew: no resource is read; the code that builds the
// form sets its properties and adds its controls.
class TCustomForm : public TWinControl {
 public:
  explicit TCustomForm(TComponent* AOwner);
  ~TCustomForm() override;

  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle style) { borderStyle_ = style; }
  TBorderIcons BorderIcons() const { return borderIcons_; }
  void SetBorderIcons(TBorderIcons icons) { borderIcons_ = icons; }
  TFormStyle FormStyle() const { return formStyle_; }
  void SetFormStyle(TFormStyle style);
  TPosition Position() const { return position_; }
  void SetPosition(TPosition position) { position_ = position; }
  TWindowState WindowState() const { return windowState_; }
  // Shown and not minimised: what the form draws can be seen.
  bool OnScreen() const { return Visible() && windowState_ != wsMinimized; }
  void SetWindowState(TWindowState state);
  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool on) { keyPreview_ = on; }
  bool AlphaBlend() const { return alphaBlend_; }
  void SetAlphaBlend(bool on);
  uint8_t AlphaBlendValue() const { return alphaBlendValue_; }
  void SetAlphaBlendValue(uint8_t value);
  // The DPI the form's metrics are written for; Scaled forms rescale to the
  // screen's DPI when first shown and when their monitor's DPI changes.
  int PixelsPerInch() const { return pixelsPerInch_; }
  void SetPixelsPerInch(int ppi) { pixelsPerInch_ = ppi; }
  bool Scaled() const { return scaled_; }
  void SetScaled(bool on) { scaled_ = on; }
  void ScaleBy(int m, int d);

  void SetVisible(bool visible) override;
  void SetBounds(int left, int top, int width, int height) override;
  // The constraints also bound what the user may do to the window.
  void SetConstraints(const TSizeConstraints& c) override;
  // False: the user cannot resize the window at all (the program still can).
  bool UserSizable() const { return userSizable_; }
  void SetUserSizable(bool on);
  void SetFocus() override;
  bool CanFocus() const override { return Visible() && Enabled(); }

  // Shows the form modally: the other forms are disabled and a nested loop
  // (timers and posted messages keep running) waits until ModalResult is set
  // and the close is allowed. Returns ModalResult.
  virtual int ShowModal();
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult result) { modalResult_ = result; }
  bool Modal() const { return modal_; }
  // Asks OnCloseQuery, then OnClose decides what happens (hide by default).
  void Close();
  virtual bool CloseQuery();

  bool Active() const { return active_; }
  TControl* ActiveControl() const { return activeControl_; }
  void SetActiveControl(TControl* control);
  // The control that gets the keys: the active control, else the form.
  TControl* FocusedControl() { return activeControl_ ? activeControl_ : this; }
  const TControl* FocusedControl() const { return activeControl_ ? activeControl_ : this; }
  // Moves the focus (nullptr: to the form), with WM_KILLFOCUS/WM_SETFOCUS and CM_EXIT/CM_ENTER.
  void FocusControl(TControl* control);

  // The platform window (made on first show, or on demand).
  Window* PlatformWindow() const { return window_.get(); }
  Window& WindowNeeded();
  // Turns a window event into messages and delivers them through WindowProc.
  void HandleWindowEvent(const WindowEvent& event);
  // What the form remembers of its last key event.
  const KeyModifierMemory& KeyModifiers() const { return keyModifiers_; }
  // The bitmap the form paints its tree into.
  TBitmap32& Bitmap() { return bitmap_; }
  TControl* CaptureControl() const { return capture_; }
  void SetCaptureControl(TControl* control);
  // The control the pointer is over (nullptr when outside the window).
  TControl* MouseControl() const { return hover_; }

  // The one paint pipeline of the form. Requests made during a loop turn
  // (InvalidateRect, RequestPaint) post one WM_PAINT; its handler paints and
  // presents once. A form component that draws the window itself takes over
  // WM_PAINT and uses the same bitmap, dirty area and presenting.
  //
  // The dirty area in client coordinates, painted at the next WM_PAINT.
  void InvalidateRect(const TRect& r);
  // Asks for a WM_PAINT in this loop turn without marking an area (a form
  // component that keeps its own list of what to repaint).
  void RequestPaint();
  // Forgets what was marked for repainting (a paint done some other way).
  void ValidateRect() { dirty_.Clear(); }
  // Paints what is pending now, through WM_PAINT, instead of at the end of the turn.
  void PaintNow();
  // Shows r of the bitmap as it stands, without painting the tree into it
  // first (for code that drew into the bitmap itself).
  void PresentRect(const TRect& r);
  // The bitmap as the window takes it: area of Bitmap() premultiplied into
  // it (and the whole copy blurred with radius blur when that is not 0).
  const TBitmap32& Premultiplied(const TRect& area, int blur = 0);
  // Gives the window the premultiplied picture, only dirty when set; alpha
  // scales every channel on the way.
  void PresentPremultiplied(const TRect* dirty, uint8_t alpha);
  // Gives the window Bitmap() as it stands (parts null: all of it), to be
  // premultiplied on the way: no premultiplied copy is made or kept.
  void PresentStraight(const std::vector<TRect>* parts, uint8_t alpha);
  // How many times the window was given a picture, for tests and measurements.
  int Presents() const { return presents_; }
  // The rectangle around the dirty area.
  TRect DirtyRect() const { return dirty_.Bounds(); }
  // For a form component that paints the window itself and swallows WM_PAINT:
  // the dirty area, now forgotten, so later invalidations post a paint again.
  TRect TakeDirtyRect();
  // The same, as the separate parts that were marked.
  std::vector<TRect> TakeDirtyParts();
  void UpdateCursor();

  // From the controls of the tree.
  void ControlGone(TControl* control);
  void ControlChanged(TControl* control);
  void DialogKeyHandled(uint16_t key);
  // Offers Return or Escape (CM_DIALOGKEY) to the shown, enabled controls
  // under parent, depth first; 1 when one took it.
  static LRESULT OfferDialogKey(TWinControl* parent, const TMessage& m);

  void WndProc(TMessage& message) override;
  void CreateParams(TCreateParams& params) override;

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  // OnScreen() changed: shown, hidden, minimised or restored (what only runs
  // for the eye, a clock, can stop meanwhile).
  TNotifyEvent OnScreenChange;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnDestroy;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  // The bands at the window's edges that may lie outside the work area when
  // the form is placed (a shadow drawn around its body); none when unset.
  std::function<TRect()> OnGetOffScreenMargins;

  // Runs OnCreate; the application calls it once the form is built.
  virtual void DoCreate();

 protected:
  void PaintWindow(TBitmap32& target, TPoint origin, const TRect& clip) override;
  void BoundsChanged(bool sized) override { (void)sized; }
  virtual void DoClose(TCloseAction& action);
  void ChangeScale(int m, int d) override;

 private:
  // The plain form's own paint: its tree into the bitmap, the dirty part presented.
  void PaintTree();
  void RouteMouse(TMessage& m);
  void RouteWheel(TMessage& m);
  void SetHover(TControl* control);
  void SyncEntered();
  void PlaceForShow();
  void CloseModal();
  void FromWindowBounds(const TRect& r);
  // A new platform window from CreateParams, shown again when the old one was.
  void RecreateWindow();
  void SysCommand(WPARAM command);

  std::unique_ptr<Window> window_;
  WindowMessages translator_;
  KeyModifierMemory keyModifiers_;
  TBitmap32 bitmap_;
  TBitmap32 presented_;          // bitmap_ premultiplied, as the window takes it
  bool presentedStale_ = false;  // bitmap_ went out straight since presented_ was made
  DirtyParts dirty_;
  bool paintPosted_ = false;
  int presents_ = 0;
  TFormBorderStyle borderStyle_ = bsSizeable;
  TBorderIcons borderIcons_ = biSystemMenu | biMinimize | biMaximize;
  TFormStyle formStyle_ = fsNormal;
  TPosition position_ = poDefault;
  TWindowState windowState_ = wsNormal;
  bool userSizable_ = true;
  void PushSizeLimits();
  TRect restoreBounds_;
  bool keyPreview_ = false;
  bool alphaBlend_ = false;
  uint8_t alphaBlendValue_ = 255;
  int pixelsPerInch_ = 96;
  bool scaled_ = true;
  bool shownOnce_ = false;
  bool onScreen_ = false;  // OnScreen() when OnScreenChange was last told
  void NoteOnScreen();
  bool fromWindow_ = false;
  TModalResult modalResult_ = mrNone;
  bool modal_ = false;
  bool active_ = false;
  TControl* activeControl_ = nullptr;
  // Controls a focus change still has to tell; cleared when one goes meanwhile.
  std::vector<TControl**> focusWatch_;
  TControl* capture_ = nullptr;
  TControl* hover_ = nullptr;
  TControl* entered_ = nullptr;
  bool routing_ = false;  // the control that got CM_MOUSEENTER last, without a leave yet
  uint16_t suppressChar_ = 0;
};
