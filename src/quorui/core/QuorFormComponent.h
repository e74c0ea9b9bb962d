#pragma once

#include <functional>
#include <memory>

#include "platform/gfx/Bitmap32.h"
#include "platform/runtime/Message.h"
#include "platform/ui/Component.h"
#include "platform/ui/Messages.h"  // the pop-up protocol's numbers

class TControl;
class TCustomForm;
class TQuorSkinManager;
class TQuorColorManager;
class TQuorCaptionHintManager;
class TQuorUIBaseFrameControl;

// The show and hide styles of the form components and the message box.
enum class TQuorFormShowStyle {
  FfsNone,
  FfsFade,
  FfsZoom,
  FfsZoomInOut,
  FfsWarpingLeft,
  FfsBloat,
  FfsJump,
  FfsBlendScroll,
  FfsBlendScrollRight,
  FfsSpring,
  FfsSliderLeft,
  FfsSliderTop,
  FfsSliderRight,
  FfsSliderBottom,
  FfsPushLeft,
  FfsPushTop,
  FfsPushRight,
  FfsPushBottom
};

// A pop-up window opened (or closed) for a component; PopupHandle is its window.
using TQuorPopupEvent = std::function<void(TObject* Sender, HWND PopupHandle)>;

// A framework control that takes its window's DPI factor (both control bases).
class ScalableControl {
 public:
  virtual void SetDfactor(double Value) = 0;

 protected:
  ~ScalableControl() = default;
};

// The skin engine of one skinned window, placed on the form it skins. Controls,
// frame controls, pop-up menus and the caption sets reach the window only
// through these operations. The layered and the native-frame form components
// override them; every one has a harmless body here, so a form component that
// leaves one out answers with nothing rather than failing.
class TQuorFormComponent : public TComponent {
 public:
  explicit TQuorFormComponent(TComponent* AOwner);
  ~TQuorFormComponent() override;

  // --- Managers -----------------------------------------------------------
  virtual TQuorSkinManager* GetSkinManager() const { return FSkinManager; }
  virtual void SetSkinManager(TQuorSkinManager* Value);
  TQuorColorManager* ColorManager() const { return FColorManager; }
  virtual void SetColorManaer(TQuorColorManager* Value);
  TQuorCaptionHintManager* CaptionHintManager() const { return FCaptionHintManager; }
  virtual void SetCaptionHintManager(TQuorCaptionHintManager* Value);

  // --- Settings -------------------------------------------------------------
  // True: the window is one bitmap and every bound control draws straight into it.
  bool IsDirectUI = false;
  bool Sizeable() const { return FSizeable; }
  virtual void SetSizeAble(bool Value);
  bool CanDock = false;
  // Pixels per inch / 96; the form components keep it at 1 or more.
  double Dfactor = 1.0;
  TQuorFormShowStyle ShowStyle = TQuorFormShowStyle::FfsNone;
  TQuorFormShowStyle HideStyle = TQuorFormShowStyle::FfsNone;
  int ShowTime = 200;
  int HideTime = 200;
  bool DitherEffect = true;
  bool UseSvgRes() const { return FUseSvgRes; }
  virtual void SetUseSvgRes(bool Value);

  // --- State ----------------------------------------------------------------
  bool Minimized() const { return GetIsMinimized(); }
  bool IsLock() const { return GetIsLock(); }
  HWND PopupHandle() const { return GetPopupHandle(); }
  TRect CaptionRect() const { return GetCaptionRect(); }
  TCustomForm* ParentForm() const { return GetParentForm(); }

  virtual bool GetIsLock() const { return false; }
  virtual bool GetIsMinimized() const { return false; }
  virtual TRect GetCaptionRect() const { return {}; }
  // The form the component skins: its owner when that is a form.
  virtual TCustomForm* GetParentForm() const;

  // --- Snapshots of plain (non-framework) controls ----------------------------
  virtual void DoAfterCtrlSnapShot(TControl* Control, TBitmap32* Bmp);
  virtual void DoBeforeCtrlSnapShot(TControl* Control, TBitmap32* Bmp);

  // --- Painting -------------------------------------------------------------
  virtual void DrawChildControls(TControl* Control);
  virtual void RePaintForm() {}
  virtual void SetGetControlBack() {}
  // The control's bounds relative to its parent.
  virtual TRect GetClientRect(TControl* ACtrl) const;
  // The window bitmap; the base keeps an empty one of its own so it is never null.
  virtual TBitmap32* GetBuffer() { return &FBuffer; }
  // Where controls live in the window bitmap: the parent form's client area here.
  virtual TRect GetWorkRect() const;
  // Reserved; nothing draws from it.
  virtual TBitmap32* GetImgBack() { return nullptr; }
  virtual void DoFramePaint(TQuorUIBaseFrameControl* AFrame) { (void)AFrame; }
  // A screen point in window-bitmap coordinates (the parent form's client origin here).
  virtual TPoint NormalizePoint(TPoint P) const;
  virtual void BindControl(TControl* AControl) { (void)AControl; }
  virtual void UpdateCaptionBtnHint() {}
  // Remembers (IsTop) or forgets the control drawn above all others.
  virtual void UpdateTopLayer(TControl* ACtrl, bool IsTop);
  TControl* TopLayerControl() const { return FTopLayer; }
  virtual void AskFormUpdateRect(const TRect& ARect) { (void)ARect; }
  virtual void DoCaptionChange() {}
  virtual void UpdateFormCaption() {}
  // Docked into a dock site: the window takes the site's place on the screen
  // again (the site or its form moved or came to the front).
  virtual void FollowDockSite() {}
  virtual void ActiveCaptionHint(TPoint Pt, const std::string& Hinfo) {
    (void)Pt;
    (void)Hinfo;
  }
  virtual void HideCaptionHint() {}
  virtual void Lock() {}
  virtual void UnLock() {}

  // --- Binding --------------------------------------------------------------
  // Binds AForm's non-visual framework components to this form component.
  virtual void InitFrame(TComponent* AForm);
  // Pushes Dfactor down AForm's tree of framework controls.
  virtual void SetFrameControlDpi(TComponent* AForm);

  // --- Key and wheel relay --------------------------------------------------
  // Offers a copy of the message to the non-visual components of the parent
  // form, then of the main form; true when one handled it.
  virtual bool DoWithShortCut(const TMessage& msg);
  virtual bool DoWithMouseWhell(const TMessage& Msg);

  // --- DPI ------------------------------------------------------------------
  virtual int GetValueByDPI(int Value) const;
  // A font height written for the parent form's pixels per inch, brought to this window's factor.
  virtual int GetFontValueByDPI(int Value) const;
  virtual TRect GetRectByDPI(const TRect& Value) const;

  // --- Pop-up protocol ------------------------------------------------------
  virtual bool IsMenuShow() const { return FMenuHandle != 0; }
  virtual HWND GetPopupHandle() const { return FMenuHandle; }
  // Registers a pop-up that has just opened; another one registered before is told to close.
  virtual void MenuShow(HWND MHandle);
  virtual void MenuClose(HWND Mhandle);
  // A control of this window was pressed: the registered pop-up may close.
  virtual void CtrlMouseDown(TControl* Actrl);

  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  // The managers are components: a freed one is cleared through Notification.
  TQuorSkinManager* FSkinManager = nullptr;
  TQuorColorManager* FColorManager = nullptr;
  TQuorCaptionHintManager* FCaptionHintManager = nullptr;
  bool FSizeable = false;
  bool FUseSvgRes = true;
  HWND FMenuHandle = 0;
  TControl* FTopLayer = nullptr;
  TBitmap32 FBuffer;

 private:
  template <class T>
  void HoldManager(T*& Field, T* Value);
};
