#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/base/DirtyParts.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/RowSharedBitmap.h"
#include "platform/text/Font.h"
#include "platform/ui/CustomForm.h"
#include "quorui/core/QuorFormComponent.h"
#include "quorui/core/QuorFormSettings.h"
#include "quorui/core/QuorUIControlBase.h"
#include "quorui/draw/QuorUITypes.h"
#include "quorui/forms/FormDocking.h"
#include "quorui/forms/QuorCaptionBtn.h"
#include "quorui/forms/QuorDDClientFrame.h"
#include "quorui/forms/QuorDDFormGeometry.h"
#include "quorui/forms/QuorDDShadow.h"
#include "quorui/motion/QuorAnimate.h"
#include "quorui/motion/QuorShowHideStyles.h"
#include "quorui/motion/WindowShake.h"

class TQuorSkinManager;
class TQuorSkinItem;
class QuorUIControl;
class TQuorUIParentControl;
class TQuorPopupMenu;

enum class TQuorUIFormState { BrsNormal, BrsMax };

// The layered form: dropped on a form, it makes the window borderless and
// draws all of it (shadow, body, caption, caption buttons, client frame and
// controls) into one 32-bit bitmap that is put on the screen with per-pixel
// alpha. It takes over the form's window procedure to answer hit tests,
// maximise by its own geometry, and present whole or dirty rectangles.
class TQuorDDForm : public TQuorFormComponent {
 public:
  using TPaintEvent = std::function<void(TObject* Sender, TBitmap32& FormBmp)>;
  using TUpdateEvent = std::function<void(TObject* Sender, const TRect& UpdateRect)>;
  using TSizeEvent = std::function<void(TObject* Sender, bool& Handled)>;
  using TDrawBackEvent = std::function<void(TObject* Sender, TBitmap32& FormBmp, const TRect& R)>;
  using TColorEvent = std::function<void(TObject* Sender, TColor& Color)>;
  using TFontEvent = std::function<void(TObject* Sender, TFont& Font)>;
  // A secondary window about to dock into ACtrl; DoDock false keeps it floating.
  using TQuorFormDockEvent = std::function<void(TObject* Sender, TWinControl* ACtrl, bool& DoDock)>;
  // The controls to draw again over a control that was just repainted at R.
  using TDrawTopLayerEvent =
      std::function<std::vector<TControl*>(TObject* Sender, TControl* Ctrl, const TRect& R)>;

  // The owner must be a form (EInvalidOperation otherwise).
  explicit TQuorDDForm(TComponent* AOwner);
  ~TQuorDDForm() override;

  TCustomForm* GetParentForm() const override { return FParentForm; }
  // Finishes the set-up once the form is built: styles, DPI, hooks.
  void Loaded();
  // Every framework control on AForm (inside frames and parents too) and its
  // non-visual components draw through this component, at its DPI factor.
  void InitFrame(TComponent* AForm) override;

  // --- Settings ---
  uint8_t Alpha() const { return FAlpha; }
  void SetAlpha(uint8_t value);
  const std::string& Caption() const { return FCaption; }
  // Shows at the next RePaintForm.
  void SetCaption(const std::string& value) { FCaption = value; }
  bool CanMove = true;
  bool CanMoveAny = false;
  bool CanManualChangeSize = true;
  bool TopMost() const { return FTopMost; }
  void SetTopMost(bool value);
  int Blur() const { return FBlur; }
  void SetBlur(int value);
  double RoundValue() const;  // scaled by the DPI factor above 1; 0 without alpha
  void SetRoundValue(double value);
  TQuorUIFormBtns FormBtns() const { return FFormBtns; }
  void SetFormBtns(TQuorUIFormBtns value);
  // Which skin items draw the window (-1: none, drawn with colours and the
  // built-in glyphs instead), and the caption, logo and caption-button settings.
  TQuorFormSkinSet& SkinSet() { return FSkinSet; }
  const TQuorFormSkinSet& SkinSet() const { return FSkinSet; }
  TQuorCaptionSet& CaptionSet() { return FCaptionSet; }
  const TQuorCaptionSet& CaptionSet() const { return FCaptionSet; }
  TQuorLogoSet& LogoSet() { return FLogoSet; }
  const TQuorLogoSet& LogoSet() const { return FLogoSet; }
  TFormBtnConfig& BtnConfig() { return FBtnConfig; }
  const TFormBtnConfig& BtnConfig() const { return FBtnConfig; }
  // The size limits at 96 DPI; Loaded and DPI changes scale them into the form's constraints.
  TQuorSizeFixer& FixSize() { return FFixSize; }
  const TQuorSizeFixer& FixSize() const { return FFixSize; }
  // Stores the limits and hands them, as given, to the form's constraints.
  void SetFixSize(const TQuorSizeFixer& value);
  // Popped up under the menu caption button after OnBtnMenuClick.
  TQuorPopupMenu* BtnPopupMenu() const { return FBtnPopupMenu; }
  void SetBtnPopupMenu(TQuorPopupMenu* value);
  TQuorUIRect Border;
  // Room between the window's edge and the body of a window that cannot be resized.
  TQuorUIPadding FormExpand;
  TQuorDDShadow& ShadowSet() { return FShadowSet; }
  TQuorDDClientFrame* WorkFrame() const { return FFrame; }
  void SetWorkFrame(TQuorDDClientFrame* frame);

  // --- State ---
  TBitmap32& FormBmp() { return FFormBmp; }
  TRect GetCaptionRect() const override { return FCaptionRect; }
  TRect GetWorkRect() const override { return FWorkRect; }
  TBitmap32* GetBuffer() override { return &FFormBmp; }
  TRect TitleRect() const { return FTitleRect; }
  TRect LogoRect() const { return FLogoRect; }
  // The mouse is over the logo.
  bool LogoOver() const { return FLogoOver; }
  // The skin item at index, when there is a manager and the index is valid.
  TQuorSkinItem* SkinItem(int index) const;
  // The skin item a caption button of the type draws with (restore while maximised).
  TQuorSkinItem* ButtonSkin(TQuorUIFormBtn type) const;
  // A caption button's design size and frame count, from its type's skin
  // item (46, 30 and 4 without one); the maximise item sizes max and restore.
  int ButtonDesignWidth(TQuorUIFormBtn type) const;
  int ButtonDesignHeight(TQuorUIFormBtn type) const;
  int ButtonStateCount(TQuorUIFormBtn type) const;
  // The item that sizes a button of the type: the maximise item for max and restore.
  TQuorSkinItem* SizeSkin(TQuorUIFormBtn type) const;
  // The shadow margins: 0 while docked, full screen... and when alpha cannot show.
  TRect Shadow() const;
  // The margins the shadow takes where alpha shows (0 while docked): what the
  // window's design counts with, so places can keep their distance to the body
  // when the band is left out.
  TRect DesignShadow() const;
  // Controls see the same lock as the component's own paths.
  bool GetIsLock() const override { return FWinLock > 0; }
  bool GetIsMinimized() const override { return FIsMinsize; }
  TQuorUIFormState FormState() const { return FFormState; }
  // Maximised by the window manager rather than by the caption button.
  bool AutoMaxSize() const { return FAutoMaxSize; }
  bool FullScreen() const { return FFullScreen; }
  void SetFullScreen(bool value);
  // Whether per-pixel alpha reaches the screen (a compositor runs).
  bool AlphaShows() const;
  TQuorCaptionBtn* CaptionButton(TQuorUIFormBtn type) const { return FBtns[int(type)]; }

  // --- Key and wheel relay ---
  // The window's procedure offers keys and the wheel first; a key it passed on
  // is not offered again by the focused control.
  bool DoWithShortCut(const TMessage& msg) override;
  // Also offered to the form's parent controls whose drop-down is showing.
  bool DoWithMouseWhell(const TMessage& Msg) override;

  // --- Painting and presenting ---
  void RePaintForm() override;
  // The caption's height, visibility or font changed: the work frame moves under it.
  void DoCaptionChange() override;
  void RefreshDirectForm();
  void AskFormUpdateRect(const TRect& r) override;
  // The next child painting takes new background snapshots.
  void SetGetControlBack() override { FNeedGetBackBuffer = true; }
  // Attaches a control for direct drawing: its snapshot and repaint hooks.
  void BindControl(TControl* AControl) override;
  // A frame control's running transition into the window and onto the screen.
  void DoFramePaint(TQuorUIBaseFrameControl* AFrame) override;
  // A bound control's repaint request, done at the form's next WM_PAINT
  // with every other request of the loop turn: its snapshot back over its old
  // place, the control drawn at its new one, and only that area presented.
  void NeedPaint(TObject* Sender);
  // A windowed control's running transition.
  void EffectPaint(TObject* Sender);
  // The caption buttons take their hints from the caption-hint manager.
  void UpdateCaptionBtnHint() override;
  void Lock() override { ++FWinLock; }
  // Never goes below 0: an unpaired UnLock would otherwise lock for good.
  void UnLock() override {
    if (FWinLock > 0) --FWinLock;
  }

  // --- Actions ---
  LRESULT HitTest(TPoint p) const;
  FormMinMax MinMaxInfo() const;
  void ToggleMaximize();
  void MinimizeForm();
  void BtnCloseClick();
  void Shake();
  bool Shaking() const { return FShake.Running(); }

  // The show and hide animations (the owner of a test clock drives them).
  TQuorUIIntegerAnimation& ShowHideAnimation() { return *FAnimater; }
  TQuorUIIntegerAnimation* ShowHideAlphaAnimation() { return FAnimaterAlpha.get(); }
  void StartShowAnimation();
  void StartHideAnimation();
  bool Closing() const { return Fcloseing; }

  // --- Docking ---
  // Only while docked: the window floats again at ARect (where it was before
  // docking when ARect is empty) with its caption buttons back.
  void UnDockForm(const TRect& ARect);
  // The dock site the window is over (while dragged) or docked into.
  TQuorUIParentControl* DockCtrl() const { return FDocking.Target(); }
  bool Docked() const;
  // A docked window takes its dock site's place on the screen again, after the
  // main form or the site moved or changed size.
  void FollowDockSite() override;
  // 128 while the window is dragged, so the dock site shows through.
  int DockAlpha() const { return FDockAlpha; }
  TNotifyEvent OnStartDock;
  TQuorFormDockEvent OnDockForm, OnUnDockForm;

  // --- Events ---
  TPaintEvent OnBeforFormPaint, OnAfterFormPaint, OnQuorDDFormPaint;
  TUpdateEvent OnQuorFormUpdateRect;
  TSizeEvent OnQuorFormReadyMax, OnQuorFormReadyMin;
  TNotifyEvent OnQuorFormMax, OnQuorFormRestore, OnQuorFormMinimize, OnQuorFormMintoNormal;
  TNotifyEvent OnQuorFormLogoClick;
  TNotifyEvent OnQuorFormResize, OnBtnMenuClick, OnBtnSkinClick, OnBtnCloseClick, OnDpiChange;
  // Replaces the body's colours (and the back skin) inside the work rectangle.
  TDrawBackEvent OnDrawBack;
  TColorEvent OnFormGetColor, OnBorderGetColor, OnCaptionGetColor;
  TFontEvent OnCaptionFontSelect;
  // After the menu and the skin caption button were drawn into FormBmp (Sender: the button).
  TQuorDrawEvent OnBtnMenuAfterDraw, OnBtnSkinAfterDraw;
  TDrawTopLayerEvent OnDrawTopLayer;

  // How many times the window was presented whole and by a dirty rectangle
  // (the show and hide animation's frames not counted).
  int FullPresents() const { return FFullPresents; }
  int DirtyPresents() const { return FDirtyPresents; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TQuorCaptionBtn;
  friend class TQuorDDClientFrame;
  // Not while the form goes: its controls, freed after it, may still ask for paint.
  bool Ready() const {
    return FParentForm && FLoaded && !FDestroying && !(FParentForm->ComponentState() & csDestroying);
  }
  // Whether the bitmap may be drawn into now: shown, not minimised, not locked.
  bool Drawable() const { return Ready() && firstShow && !FIsMinsize && FWinLock == 0; }
  bool Animating() const { return FAnimater->Running(); }
  // Whether the bitmap may go to the screen: painted, not waiting for its show animation, not locked.
  bool Presentable() const { return Ready() && !FFirstHaveShowStyle && !FFormBmp.Empty() && FWinLock == 0; }
  Window* PlatformWindow() const { return FParentForm ? FParentForm->PlatformWindow() : nullptr; }
  void FormWndProc(TMessage& m);
  void SysCommand(TMessage& m);
  void WindowManagerMaximized(bool zoomed, const TRect& before);
  void FirstShow();
  void UpdateDpiFactor();
  // The factor, and the parts that keep a copy of it.
  void TakeDfactor(double f);
  // The new factor to the skin manager, the form's non-visual components and its controls.
  void PropagateDpi(double oldFactor, double newFactor);
  void ApplyConstraints();
  void LayoutWorkFrame();
  void CreateCaptionButtons();
  void CalcCaptionRects();
  void PlaceCaptionButtons();
  void PaintBackground();
  void PaintCaptionText();
  void PaintFormSkin(TQuorSkinItem* item);
  void PaintLogo();
  void PaintCaptionButton(TQuorCaptionBtn* btn);
  void PaintClientFrame();
  void PaintChildren(const TRect& clip);
  void PaintDirty(const TRect& dirty);
  // Where P's children may paint, in the form: inside its padding and its scroll bars.
  TRect InsideOf(TWinControl* p) const;
  // R cut to every parent of C and to the window inside its shadow.
  TRect ClipByParent(TControl* c, const TRect& r) const;
  // Steps 1 and 2 of a control's repaint: its snapshot drawn back, moved with it.
  // D: where the control may draw; U: an old place that now needs presenting.
  void RestoreBack(QuorUIControl* q, TRect& D, TRect& U);
  void RepaintChildrenOf(TWinControl* parent);
  void HookControl(QuorUIControl* q);
  // Draws c again where it is (and its children), taking a new snapshot when asked.
  void PaintOne(TControl* c, bool snapshot);
  void PaintTopLayer(TControl* c, const TRect& r);
  // The room FormExpand leaves, only for a window that cannot be resized.
  TRect Expand() const;
  TFont CaptionFont() const;
  void SetButtonHint(TQuorCaptionBtn* btn);
  void ButtonChanged(TQuorCaptionBtn* btn);
  void ButtonClicked(TQuorCaptionBtn* btn);
  void StartMove(int x, int y);
  // The mouse moved to p (form coordinates) without a button: the logo's hover and hint.
  void TrackLogo(TPoint p);
  void LeaveLogo();
  void BtnMenuClick(TQuorCaptionBtn* btn);
  void FormMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void Maximize(bool on);
  // The bitmap as the window takes it: premultiplied, blurred by Blur.
  const TBitmap32& PreparePresent(const TRect& area);
  void PresentWhole();
  void PresentParts(const std::vector<TRect>& parts);
  // The form's WM_PAINT: the repaints and presents asked for since the last
  // one, done once.
  void FlushPaint();
  // A bound control's repaint into the bitmap; D is where it drew.
  void PaintControlNow(QuorUIControl* q, TRect& D);
  // Every framework control in the form's tree now.
  std::unordered_set<const QuorUIControl*> LiveControls() const;
  void RefreshDirectFormNow();
  void UpdatePartsNow(const std::vector<TRect>& parts);
  void ShowHideTick();
  void ShowHideEnded();
  // Starts (after the first show animation) or stops (before a hide) the
  // transitions of the form's frame controls and windowed controls.
  void ChildEffects(bool start);
  void SetBoundsQuiet(const TRect& r);
  bool IsMainForm() const;
  // Docking: the drag over the main form's dock sites, the dock itself, and
  // the docked window's bitmap and input carried by its dock site.
  void CheckDockTarget();
  void TryDock();
  void DockInto(TQuorUIParentControl* target);
  void ReleaseDockTarget();
  void DockSiteGone();
  void DockedInput(TMessage& m);
  void DrawDockedForm(TControl* c, const TRect& clip);

  TCustomForm* FParentForm = nullptr;
  std::function<void(TMessage&)> FFormWindowProc;
  bool FLoaded = false;
  bool FDestroying = false;
  bool firstShow = false;
  bool FKeyOffered = false;  // a key the window's procedure offered is on its way to a control
  // The form was stored maximised or minimised: shown normal first, then
  // maximised or minimised once painted.
  bool FNeedMax = false, FNeedMin = false;
  uint8_t FAlpha = 255;
  std::string FCaption;
  bool FIsActive = true;
  bool FTopMost = false;
  int FBlur = 0;
  double FRoundValue = 0;
  TQuorUIFormBtns FFormBtns{TQuorUIFormBtn::BbiClose, TQuorUIFormBtn::BbiMinimize,
                            TQuorUIFormBtn::BbiMaximize};
  TQuorCaptionBtn* FBtns[5] = {};
  TQuorDDClientFrame* FFrame = nullptr;
  TQuorDDShadow FShadowSet;
  TQuorFormSkinSet FSkinSet{this};
  TQuorCaptionSet FCaptionSet{this};
  TQuorLogoSet FLogoSet{this};
  TFormBtnConfig FBtnConfig{this};
  TQuorSizeFixer FFixSize;
  TQuorPopupMenu* FBtnPopupMenu = nullptr;
  bool FLogoOver = false;
  int FWinLock = 0;
  bool FNeedGetBackBuffer = false;
  bool FIsMinsize = false;
  bool FFirstHaveShowStyle = false;
  bool FAutoMaxSize = false;
  TQuorUIFormState FFormState = TQuorUIFormState::BrsNormal;
  TRect FOldBounds;   // before maximising or going full screen
  TRect FAnimBounds;  // at the start of a show or hide animation
  TRect FWorkRect, FCaptionRect{-1, -1, -1, -1}, FTitleRect{-1, -1, -1, -1}, FLogoRect{-1, -1, -1, -1};
  TBitmap32 FOwnBmp;         // the picture of a component without a form (nothing shows it)
  TBitmap32& FFormBmp;       // the form's own bitmap: one picture per window
  RowSharedBitmap FBackBmp;  // FormBmp before the controls: what a moved control leaves behind
  // Repaints asked for in this loop turn, done together at the form's WM_PAINT.
  std::vector<QuorUIControl*> FPendingControls;
  DirtyParts FPendingUpdate;  // the parts of the window to present then
  bool FPendingFull = false;  // the whole window to present then
  bool FFlushing = false;     // inside that WM_PAINT: what is asked for now goes out with it
  TBitmap32 FShowHideCache;
  std::unique_ptr<TQuorUIIntegerAnimation> FAnimater, FAnimaterAlpha;
  WindowShake FShake;
  bool Fcloseing = false;
  bool FFullScreen = false;
  int FDockAlpha = 255;
  FormDocking FDocking{this};
  std::function<void(TMessage&)> FDockCtrlProc;  // the dock site's own, while docked
  int FFullPresents = 0;
  int FDirtyPresents = 0;
};
