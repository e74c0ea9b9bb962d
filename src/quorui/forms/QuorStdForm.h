#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/gfx/Bitmap32.h"
#include "platform/text/Font.h"
#include "platform/ui/CustomForm.h"
#include "quorui/core/QuorFormComponent.h"
#include "quorui/core/QuorFormSettings.h"
#include "quorui/draw/QuorUITypes.h"
#include "quorui/forms/FormDocking.h"
#include "quorui/forms/QuorStdFormGeometry.h"
#include "quorui/motion/QuorAnimate.h"
#include "quorui/motion/WindowShake.h"

class TQuorSkinItem;
class TQuorPopupMenu;
class TQuorNcHintWnd;
class TQuorStdCaptionBar;
class TQuorUIParentControl;

// The widths of the border the native-frame form paints around its client area.
class TQuorBorderSetting {
 public:
  explicit TQuorBorderSetting(TQuorFormComponent* AOwner) : FOwner(AOwner) {}
  TQuorUIRect Border;
  // Kept with the settings; nothing reads it.
  bool ShowNotDWM = true;
  // The four widths at the owner's factor (truncated above 1).
  TRect GetBorderSize() const;
  TQuorFormComponent* Owner() const { return FOwner; }

 private:
  TQuorFormComponent* FOwner;
};

// The form component that keeps the form an ordinary (opaque) window, able to
// hold other programs' windows, and paints its frame itself: the caption strip
// with logo, title and caption buttons at the top, a border around, the client
// background below. The bands are the component's: the client area the
// controls are laid out in is the window less the caption and the border.
// Presses on the caption move the window, presses in the 5-pixel band inside
// each edge resize it, both through the window manager.
class TQuorStdForm : public TQuorFormComponent {
 public:
  using TColorEvent = std::function<void(TObject* Sender, TColor& Color)>;
  using TFontEvent = std::function<void(TObject* Sender, TFont& Font)>;
  using TDrawEvent = std::function<void(TObject* Sender, TBitmap32& Bmp, const TRect& R)>;
  using TQuorFormDockEvent = std::function<void(TObject* Sender, TWinControl* ACtrl, bool& DoDock)>;
  using TQuorStdCtrlSnapShotEvent = std::function<void(TObject* Sender, TControl* Control, TBitmap32* Bmp)>;

  // One caption button: its code, place and state.
  class TQuorCaptionBtn {
   public:
    TQuorCaptionBtn(TQuorStdForm* owner, int result, TQuorUIFormBtn type, int skinIndexOf);
    TQuorStdForm* Owner() const { return FOwner; }
    int BtnStateCount = 3;
    TRect BtnRect{0, 0, 0, 0};
    bool Visible = true;
    bool Enabled = true;
    int BtnResult = -1;
    TQuorUIFormBtn BtnType;
    // The caption-and-hint manager's text for the button ("" without one).
    std::string Hint() const;
    // From the button's skin item (46 x 30 in 4 states without one), at the owner's factor.
    int BtnWidth();
    int BtnHeight() const;

   private:
    friend class TQuorStdForm;
    TQuorSkinItem* Skin() const;
    TQuorStdForm* FOwner;
    int FSkinSlot;  // which SkinSet index draws it
  };
  using TQuorStdFormCaptionBtnDrawEvent =
      std::function<void(TObject* Sender, TBitmap32& Bmp, TQuorCaptionBtn* Btn)>;

  // The owner must be a form (EInvalidOperation otherwise); nil makes an empty component.
  explicit TQuorStdForm(TComponent* AOwner);
  ~TQuorStdForm() override;

  TCustomForm* GetParentForm() const override { return FParentForm; }
  // Finishes the set-up once the form is built: DPI, the caption buttons, the
  // client area, the links to the controls.
  void Loaded();
  void InitFrame(TComponent* AForm) override;

  // --- Settings ---
  bool Active() const { return FActive; }
  void SetActive(bool value);
  bool TopMost() const { return FTopMost; }
  void SetTopMost(bool value);
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& value);
  TFormBtnConfig& BtnConfig() { return FBtnConfig; }
  TQuorBorderSetting& BorderSet() { return FBorderSet; }
  TQuorFormSkinSet& SkinSet() { return FSkinSet; }
  TQuorCaptionSet& CaptionSet() { return FCaptionSet; }
  const TQuorCaptionSet& CaptionSet() const { return FCaptionSet; }
  TQuorLogoSet& LogoSet() { return FLogoSet; }
  TQuorSizeFixer FixSize;
  TQuorUIFormBtns FormBtns() const { return FFormBtns; }
  void SetFormBtns(TQuorUIFormBtns value);
  TQuorStdCaptionBar* CaptionBar() const { return FCaptionBar; }
  void SetCaptionBar(TQuorStdCaptionBar* value);
  TQuorPopupMenu* BtnPopupMenu() const { return FBtnPopupMenu; }
  void SetBtnPopupMenu(TQuorPopupMenu* value);
  void SetSizeAble(bool Value) override;

  // --- State ---
  bool NeedReDraw = false;
  TRect LogoRect() const { return FLogoRect; }
  TRect TitleRect() const { return FTitleRect; }
  bool FullScreen() const { return FFullScreen; }
  void SetFullScreen(bool value);
  bool DesktopApp() const { return FDesktopApp; }
  void SetDesktopApp(bool value) { FDesktopApp = value; }
  // The frame as it stands: window size, border widths, caption height.
  StdFrame Frame() const;
  TRect GetCaptionRect() const override { return FCaptionRect; }
  // The client area in window coordinates.
  TRect GetWorkRect() const override;
  TBitmap32* GetBuffer() override;
  TBitmap32& BackNC() { return FBackNC; }
  TBitmap32& BackClient() { return FBackClient; }
  TPoint NormalizePoint(TPoint P) const override;
  bool GetIsLock() const override { return FWinLock > 0; }
  // Nested locks: the window paints again only when the last one is undone.
  void Lock() override { ++FWinLock; }
  void UnLock() override;
  bool Maximised() const;
  TQuorCaptionBtn* CaptionButton(int code) const;
  int CaptionBtnLeft() const { return FCaptionBtnLeft; }
  // The caption part under the mouse and the one the left button went down on (-1: none).
  int HoverCode() const { return FHoverCode; }
  int DownCode() const { return FDownCode; }
  bool TitleHintEnabled() const { return FTitleHint; }
  TQuorNcHintWnd* HintWnd() const { return FHintWnd.get(); }
  // The hit code of a window point.
  LRESULT HitTest(TPoint p) const;
  // The caption part at a window point (101 to 108), else -1.
  int CaptionCodeAt(TPoint p) const;
  // The minimum and maximum track sizes the window manager is given.
  TSize MinTrackSize() const;
  TSize MaxTrackSize() const;
  int NcPaints() const { return FNcPaints; }
  int ClientPaints() const { return FClientPaints; }

  // --- Form-component operations ---
  void RePaintForm() override;
  void DoCaptionChange() override;
  void UpdateFormCaption() override;
  void AskFormUpdateRect(const TRect& ARect) override;
  void ActiveCaptionHint(TPoint Pt, const std::string& Hinfo) override;
  void HideCaptionHint() override;
  void DoAfterCtrlSnapShot(TControl* Control, TBitmap32* Bmp) override;
  void DoBeforeCtrlSnapShot(TControl* Control, TBitmap32* Bmp) override;

  // --- Show and hide, shake ---
  TQuorUIIntegerAnimation& ShowHideAnimation() { return *FAnimater; }
  TQuorUIIntegerAnimation* ShowHideAlphaAnimation() { return FAnimaterAlpha.get(); }
  bool Layered() const { return FLayered; }
  const TBitmap32& SnapShot() const { return FSnapShot; }
  // The picture of the whole form as it would be painted now.
  void TakeSnapShot();
  void StartShowAnimation();
  void StartHideAnimation(bool closing);
  void Shake();
  bool Shaking() const { return FShake.Running(); }
  TQuorUIIntegerAnimation* ShakeAnimation() { return FShake.Animation(); }

  // --- Docking ---
  void UnDockForm(const TRect& ARect);
  TQuorUIParentControl* DockCtrl() const { return FDocking.Target(); }
  bool Docked() const;
  // Over its dock site, in front of the main form.
  void FollowDockSite() override;

  // --- Events ---
  TDrawEvent OnQuorFormPaint, OnQuorCaptionPaint, OnQuorAfterCaptionPaint;
  TNotifyEvent OnBtnMenuClick, OnBtnSkinClick, OnStartDock, OnDpiChange;
  TQuorStdFormCaptionBtnDrawEvent OnCaptionBtnAfterDraw;
  TQuorFormDockEvent OnDockForm, OnUnDockForm;
  TColorEvent OnFormGetColor, OnCaptionGetColor, OnBorderGetColor;
  TFontEvent OnCaptionFontSelect;
  TQuorStdCtrlSnapShotEvent OnAfterCtrlSnapShot, OnBeforeCtrlSnapShot;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TQuorCaptionBtn;
  TQuorSkinItem* SkinItem(int index) const;
  void FormWndProc(TMessage& m);
  void Pass(TMessage& m);
  bool Ready() const { return FParentForm && FLoaded && !FDestroying; }
  void ApplyClientArea();
  void ApplyLimits();
  void UpdateDpiFactor();
  void PropagateDpi(double oldFactor, double newFactor);
  void DpiChanged(int dpi);
  TFont CaptionFont() const;
  // The whole window: non-client bands, client background, controls, then presented.
  void PaintWindow();
  void PaintNonClient();
  void PaintCaptionStrip();
  void PaintCaptionButtons();
  void PaintLogo();
  void PaintTitle();
  void PaintBorder();
  void PaintClientBack();
  void InvalidateNonClient();
  // The mouse on the frame: true when the frame took the message.
  bool NcMouse(TMessage& m);
  void NcMove(TPoint p, LRESULT hit);
  void NcLeftDown(TPoint p, LRESULT hit);
  void NcLeftUp(TPoint p, LRESULT hit);
  void NcLeave();
  void ButtonAction(TQuorCaptionBtn* btn);
  void BtnMenuClick(TQuorCaptionBtn* btn);
  void BtnCloseClick();
  std::string CaptionHintOf(int code) const;
  TPoint HintAnchor(int code) const;
  void ShowHideTick();
  void ShowHideEnded();
  void EndLayered();
  void CheckDockTarget();
  void TryDock();
  void DockSiteGone();
  bool IsMainForm() const;

  TCustomForm* FParentForm = nullptr;
  std::function<void(TMessage&)> FFormWindowProc;
  bool FLoaded = false;
  bool FDestroying = false;
  bool FActive = true;
  bool FTopMost = false;
  bool FDesktopApp = false;
  bool FFullScreen = false;
  TRect FFullScreenOld;
  std::string FCaption;
  TFormBtnConfig FBtnConfig{this};
  TQuorBorderSetting FBorderSet{this};
  TQuorFormSkinSet FSkinSet{this};
  TQuorCaptionSet FCaptionSet{this};
  TQuorLogoSet FLogoSet{this};
  TQuorUIFormBtns FFormBtns{TQuorUIFormBtn::BbiClose, TQuorUIFormBtn::BbiMinimize,
                            TQuorUIFormBtn::BbiMaximize};
  std::unique_ptr<TQuorCaptionBtn> FBtns[6];
  TQuorStdCaptionBar* FCaptionBar = nullptr;
  TQuorPopupMenu* FBtnPopupMenu = nullptr;
  TBitmap32 FBackNC, FBackClient, FSnapShot, FShowHideCache;
  TRect FCaptionRect{-1, -1, -1, -1}, FLogoRect{-1, -1, -1, -1}, FTitleRect{-1, -1, -1, -1};
  int FCaptionBtnLeft = 0;
  int FWinLock = 0;
  bool FCaptionActive = true;
  bool FCaptionColorByState = false;
  bool FNcStale = true;
  bool FPaintPending = false;
  int FHoverCode = -1;
  int FDownCode = -1;
  bool FNcTracking = false;  // the left button went down on the frame: moves and the release are the frame's
  bool FTitleHint = false;
  bool FDblClick = false;
  bool FFirstShow = false;
  int FNcPaints = 0;
  int FClientPaints = 0;
  std::unique_ptr<TQuorNcHintWnd> FHintWnd;
  int FHintFontSize = 0;  // the hint window's own, at 100 %
  // Show, hide and shake.
  std::unique_ptr<TQuorUIIntegerAnimation> FAnimater, FAnimaterAlpha;
  WindowShake FShake;
  bool FLayered = false;
  bool FClosing = false;
  bool FHiding = false;
  TRect FAnimBounds;
  // Docking.
  FormDocking FDocking{this};
  bool FDockDragging = false;
  bool FAutoUnDock = false;
};
