// The layered form: set-up, settings, the work frame and full screen.
#include "quorui/forms/QuorDDForm.h"

#include <algorithm>

#include "platform/base/Rounding.h"
#include "platform/gfx/Blur.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UiTypes.h"
#include "quorui/core/QuorCaptionHintManager.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorComponents.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorSkinManager.h"
#include "quorui/core/QuorUIControlBase.h"
#include "quorui/core/QuorUIParentControl.h"
#include "quorui/core/QuorUISvgRes.h"
#include "quorui/draw/QuorUIBlit.h"
#include "quorui/draw/QuorUIShapes.h"
#include "quorui/draw/QuorUIText.h"
#include "quorui/forms/QuorFormLinks.h"
#include "quorui/forms/QuorFormSkinAccess.h"
#include "quorui/forms/QuorUIFrameControl.h"
#include "quorui/menus/QuorPopupMenu.h"

namespace {
// The right and bottom edges are excluded, so neighbouring rectangles never share a point and an
// empty rectangle contains none.
bool InRect(const TRect& r, TPoint p) {
  return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}
}  // namespace

namespace {
// Usable before FParentForm is set, because the constructor's initializer list needs it; null when
// the owner is no form.
TBitmap32* FormBitmapOf(TComponent* owner) {
  auto* form = dynamic_cast<TCustomForm*>(owner);
  return form ? &form->Bitmap() : nullptr;
}
}  // namespace

// FFormBmp is a reference bound here for good: to the form's own bitmap, or to FOwnBmp when there
// is no form. With a null owner the set-up stops early and nothing is hooked, while an owner that
// is not a form throws.
TQuorDDForm::TQuorDDForm(TComponent* AOwner)
    : TQuorFormComponent(AOwner), FFormBmp(FormBitmapOf(AOwner) ? *FormBitmapOf(AOwner) : FOwnBmp) {
  FSizeable = true;
  FBtnConfig.SetMargin(4);
  FBtnConfig.SetRightFix(2);
  IsDirectUI = true;
  FAnimater = std::make_unique<TQuorUIIntegerAnimation>();
  if (!AOwner) return;
  FParentForm = dynamic_cast<TCustomForm*>(AOwner);
  if (!FParentForm) throw EInvalidOperation("A parent control must TForm");
  FParentForm->SetBorderStyle(bsNone);
  // Kept before it is replaced, so the destructor can put it back.
  FFormWindowProc = FParentForm->WindowProc;
  FParentForm->WindowProc = [this](TMessage& m) { FormWndProc(m); };
  FParentForm->OnResize = [](TObject*) {};
  FAnimater->SetDuration(0.3f);
  FAnimater->SetRealTime(true);
  FAnimater->OnTick = [this](TQuorUIAnimation*) { ShowHideTick(); };
  FShadowSet.OnChange = [this] {
    // Changes made before the form is ready draw nothing; Loaded builds the first shadow bitmap.
    if (!Ready()) return;
    FShadowSet.UpdateShadowBmp(RoundValue());
    RePaintForm();
  };
}

// The animations are stopped before the form is unhooked, because their ticks call back into this
// object. The window procedure and the margin callback hold this as well, so neither may stay on a
// form that lives longer.
TQuorDDForm::~TQuorDDForm() {
  FDestroying = true;
  ReleaseDockTarget();
  FShake.Stop(false);
  for (auto* a : {FAnimater.get(), FAnimaterAlpha.get()})
    if (a) a->Stop(false);
  // The form may outlive this component: it gets its own procedure back.
  if (FParentForm) {
    FParentForm->WindowProc = FFormWindowProc;
    FParentForm->OnGetOffScreenMargins = nullptr;
  }
}

void TQuorDDForm::Notification(TComponent* AComponent, TOperation Operation) {
  // A manager owned by the form is reported twice (to its holders and by the
  // form to everything it owns): only the first, which clears it, repaints.
  const bool heldManager = Operation == opRemove && AComponent &&
                           (AComponent == static_cast<TComponent*>(FSkinManager) ||
                            AComponent == static_cast<TComponent*>(FColorManager) ||
                            AComponent == static_cast<TComponent*>(FCaptionHintManager));
  // The inherited call clears the manager pointers, so the comparison above has to come before it.
  TQuorFormComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FFrame) FFrame = nullptr;
  if (AComponent == FBtnPopupMenu) FBtnPopupMenu = nullptr;
  // Tested against the target still held; DockSiteGone is what ends the docking.
  if (AComponent == FDocking.Target()) DockSiteGone();
  for (auto*& b : FBtns)
    if (b == AComponent) b = nullptr;
  // The window is drawn again without the manager, unless the form itself is going.
  if (heldManager && FParentForm && !(FParentForm->ComponentState() & csDestroying)) RePaintForm();
}

// --- Set-up -----------------------------------------------------------------------

void TQuorDDForm::Loaded() {
  // Runs once, and only with a form. The DPI factor must be known before the constraints and the
  // layout use it, and the frame is set up before LayoutWorkFrame measures it.
  if (!FParentForm || FLoaded) return;
  // A form designed maximized or minimized is first made normal, and the wish is kept in FNeedMax
  // or FNeedMin.
  if (FParentForm->WindowState() != wsNormal) {
    FNeedMax = FParentForm->WindowState() == wsMaximized;
    FNeedMin = !FNeedMax;
    FParentForm->SetWindowState(wsNormal);
  }
  UpdateDpiFactor();
  PropagateDpi(Dfactor, Dfactor);
  ApplyConstraints();
  // The shadow around the body may lie off the work area; the body may not.
  FParentForm->OnGetOffScreenMargins = [this] { return Shadow(); };
  FParentForm->SetFormStyle(FTopMost ? fsStayOnTop : fsNormal);
  // A handler the form already had is kept in the closure and called first, so the component adds
  // to it instead of replacing it.
  auto down = FParentForm->OnMouseDown;
  FParentForm->OnMouseDown = [this, down](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    if (down) down(s, b, sh, x, y);
    FormMouseDown(b, sh, x, y);
  };
  auto move = FParentForm->OnMouseMove;
  FParentForm->OnMouseMove = [this, move](TObject* s, TShiftState sh, int x, int y) {
    if (move) move(s, sh, x, y);
    // While the left button is held the move is a drag and nothing else. Leaving the logo here
    // also means that letting go after a drag does not count as a logo click.
    if (sh & ssLeft) {
      LeaveLogo();
      StartMove(x, y);
      return;
    }
    if (CanDock && FDockAlpha == 128 && !IsMainForm()) {
      // The first move after a docking drag: opaque again, and docked when
      // it ended over a dock site.
      FDockAlpha = 255;
      RefreshDirectForm();
      TryDock();
    }
    TrackLogo({x, y});
  };
  auto up = FParentForm->OnMouseUp;
  FParentForm->OnMouseUp = [this, up](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    if (up) up(s, b, sh, x, y);
    if (FLogoOver && OnQuorFormLogoClick) OnQuorFormLogoClick(this);
  };
  // A caption set on the component wins over the form's own.
  if (FCaption.empty()) FCaption = FParentForm->Caption();
  InitFrame(FParentForm);
  FLoaded = true;
  LayoutWorkFrame();
  if (FShadowSet.Visible()) FShadowSet.UpdateShadowBmp(RoundValue());
  // The show animation is only for a form that starts at normal size with a show style.
  FFirstHaveShowStyle = ShowStyle != TQuorFormShowStyle::FfsNone && !FNeedMax && !FNeedMin;
}

void TQuorDDForm::InitFrame(TComponent* AForm) {
  TQuorFormComponent::InitFrame(AForm);
  LinkFormControls(this, dynamic_cast<TWinControl*>(AForm));
}

// Both are needed, a running compositor and a visual with alpha; without an Application the answer
// is false. Shadow and RoundValue fall back to none on it.
bool TQuorDDForm::AlphaShows() const {
  return Application && Application->Windows().CompositorActive() && Application->Windows().HasAlphaVisual();
}

void TQuorDDForm::UpdateDpiFactor() {
  TakeDfactor(ScreenDpiFactor(FParentForm));
}

void TQuorDDForm::TakeDfactor(double f) {
  // The factor is copied to each holder in one place; if one were missed, shadow, expansion and
  // glyphs would be scaled differently from the form.
  Dfactor = f;
  FShadowSet.Dfactor = f;
  FormExpand.Dfactor = f;
  SvgResManager().SetDfactor(f);
}

void TQuorDDForm::PropagateDpi(double oldFactor, double newFactor) {
  PushDpiToForm(this, FParentForm, oldFactor, newFactor);
}

void TQuorDDForm::ApplyConstraints() {
  // The limits are design sizes and are scaled for the window: a MinWidth of 200 at a factor of
  // 1.5 becomes 300, and 0 stays 0.
  TSizeConstraints c;
  c.MinWidth = RoundScaled(FFixSize.MinWidth, Dfactor);
  c.MinHeight = RoundScaled(FFixSize.MinHeight, Dfactor);
  c.MaxWidth = RoundScaled(FFixSize.MaxWidth, Dfactor);
  c.MaxHeight = RoundScaled(FFixSize.MaxHeight, Dfactor);
  FParentForm->SetConstraints(c);
  // The window manager keeps a window that is not Sizeable at the size it is given.
  FParentForm->SetUserSizable(FSizeable);
}

void TQuorDDForm::SetFixSize(const TQuorSizeFixer& value) {
  FFixSize = value;
  if (!FParentForm) return;
  TSizeConstraints c;
  c.MinWidth = value.MinWidth;
  c.MinHeight = value.MinHeight;
  c.MaxWidth = value.MaxWidth;
  c.MaxHeight = value.MaxHeight;
  FParentForm->SetConstraints(c);
}

void TQuorDDForm::SetBtnPopupMenu(TQuorPopupMenu* value) {
  if (value == FBtnPopupMenu) return;
  // The registration moves with the pointer. Notification clears FBtnPopupMenu when the menu is
  // freed, and BtnMenuClick relies on this after running its handler.
  if (FBtnPopupMenu) RemoveFreeNotification(FBtnPopupMenu);
  FBtnPopupMenu = value;
  if (value) FreeNotification(value);
}

// --- Logo ----------------------------------------------------------------------------

void TQuorDDForm::TrackLogo(TPoint p) {
  if (!InRect(FLogoRect, p)) {
    LeaveLogo();
    return;
  }
  // Only entering the logo counts, so further moves inside it do not start the hint again.
  if (FLogoOver) return;
  FLogoOver = true;
  if (FLogoSet.Hint().empty()) return;
  FParentForm->SetHint(FLogoSet.Hint());
  FParentForm->SetShowHint(true);
  if (Application) Application->ActivateHint(FParentForm->ClientToScreen(p));
}

void TQuorDDForm::LeaveLogo() {
  if (!FLogoOver) return;
  FLogoOver = false;
  // The same test as on entry: with no logo hint the form's own hint was not touched and must not
  // be emptied here.
  if (FLogoSet.Hint().empty()) return;
  FParentForm->SetHint("");
  FParentForm->SetShowHint(false);
  if (Application) Application->CancelHint();
}

TRect TQuorDDForm::Shadow() const {
  // Without a compositor the band would show as an opaque grey frame.
  if (!AlphaShows()) return {};
  return DesignShadow();
}

TRect TQuorDDForm::DesignShadow() const {
  // A docked window has no shadow at all. Otherwise the form's skin item decides before
  // FShadowSet, even when the shadow set is visible. A skin shadow of 8 at a factor of 1.5 gives
  // 12.
  if (Docked()) return {};
  if (TQuorSkinItem* form = SkinItem(FSkinSet.Form())) {
    TQuorUIRect s = form->DPIShadow();
    if (form->MultiDPI) return s;  // kept per DPI: already at the window's scale
    return {int(Round(s.Left * Dfactor)), int(Round(s.Top * Dfactor)), int(Round(s.Right * Dfactor)),
            int(Round(s.Bottom * Dfactor))};
  }
  if (!FShadowSet.Visible()) return {};
  return FShadowSet.GetRect();
}

TQuorSkinItem* TQuorDDForm::SkinItem(int index) const {
  return FormSkinItem(FSkinManager, index);
}

TQuorSkinItem* TQuorDDForm::ButtonSkin(TQuorUIFormBtn type) const {
  // Only the picture changes for a maximized window. The sizes come from SizeSkin, so the button
  // does not change size or state count when the window is maximized.
  if (type == TQuorUIFormBtn::BbiMaximize && FFormState == TQuorUIFormState::BrsMax)
    return SkinItem(FSkinSet.BtnRestore());
  return SizeSkin(type);
}

TQuorSkinItem* TQuorDDForm::SizeSkin(TQuorUIFormBtn type) const {
  switch (type) {
    case TQuorUIFormBtn::BbiClose:
      return SkinItem(FSkinSet.BtnClose());
    case TQuorUIFormBtn::BbiMenu:
      return SkinItem(FSkinSet.BtnMenu());
    case TQuorUIFormBtn::BbiMinimize:
      return SkinItem(FSkinSet.BtnMin());
    case TQuorUIFormBtn::BbiMaximize:
      return SkinItem(FSkinSet.BtnMax());
    case TQuorUIFormBtn::BbiSkin:
      return SkinItem(FSkinSet.BtnTheme());
  }
  return nullptr;
}

int TQuorDDForm::ButtonDesignWidth(TQuorUIFormBtn type) const {
  TQuorSkinItem* item = SizeSkin(type);
  // A zero in the skin item counts as not set and gives the default, as it does for the height and
  // the state count.
  return item && item->DefWidth ? int(item->DefWidth) : 46;
}

int TQuorDDForm::ButtonDesignHeight(TQuorUIFormBtn type) const {
  TQuorSkinItem* item = SizeSkin(type);
  return item && item->DefHeight ? int(item->DefHeight) : 30;
}

int TQuorDDForm::ButtonStateCount(TQuorUIFormBtn type) const {
  TQuorSkinItem* item = SizeSkin(type);
  return item && item->StateCount ? int(item->StateCount) : 4;
}

double TQuorDDForm::RoundValue() const {
  if (!AlphaShows()) return 0;  // square corners where alpha cannot cut them
  // The radius grows with the factor but never shrinks: 6 becomes 9 at 1.5 and stays 6 at 0.75.
  return Dfactor > 1 ? FRoundValue * Dfactor : FRoundValue;
}

void TQuorDDForm::SetRoundValue(double value) {
  FRoundValue = value;
  if (!Ready()) return;
  // The shadow bitmap is made for a given corner radius, so it is rebuilt before the repaint uses
  // it.
  FShadowSet.UpdateShadowBmp(RoundValue());
  RePaintForm();
}

void TQuorDDForm::SetAlpha(uint8_t value) {
  if (value == FAlpha) return;
  FAlpha = value;
  RePaintForm();
}

void TQuorDDForm::SetBlur(int value) {
  FBlur = value;
  RePaintForm();
}

void TQuorDDForm::SetFormBtns(TQuorUIFormBtns value) {
  FFormBtns = value;
  RePaintForm();
}

void TQuorDDForm::SetTopMost(bool value) {
  FTopMost = value;
  if (FParentForm) FParentForm->SetFormStyle(value ? fsStayOnTop : fsNormal);
}

void TQuorDDForm::SetWorkFrame(TQuorDDClientFrame* frame) {
  // The frame given up loses both links to this component, so its mouse events no longer move or
  // reach this form. Setting the same frame again only lays it out anew.
  if (FFrame && FFrame != frame) {
    FFrame->Fowner = nullptr;
    FFrame->SetDDForm(nullptr);
  }
  FFrame = frame;
  if (!frame) return;
  frame->Fowner = this;
  frame->SetDDForm(this);
  // Lets Notification clear FFrame when the frame is freed on its own.
  frame->FreeNotification(this);
  LayoutWorkFrame();
}

void TQuorDDForm::LayoutWorkFrame() {
  if (!FFrame || !FParentForm) return;
  TRect s = Shadow();
  const int caption = FCaptionSet.Height();  // 0 while hidden
  // The anchors are off while the bounds are set and come back afterwards, so they hold the edges
  // at the new distances. In a 400 x 300 window with a shadow of 10, a border of 1 on each side
  // and a caption of 30, the frame starts at 11, 41 and measures 378 x 248.
  FFrame->SetAnchors(0);
  FFrame->SetBounds(s.Left + Border.Left, s.Top + caption + Border.Top,
                    FParentForm->Width() - s.Left - s.Right - Border.Left - Border.Right,
                    FParentForm->Height() - s.Top - s.Bottom - Border.Top - Border.Bottom - caption);
  FFrame->SetAnchors(akLeft | akTop | akRight | akBottom);
}

void TQuorDDForm::DoCaptionChange() {
  // The caption height moves the frame's top edge, so the layout comes before the repaint.
  LayoutWorkFrame();
  RePaintForm();
}

// --- Full screen ---------------------------------------------------------------------

void TQuorDDForm::SetFullScreen(bool value) {
  // Asking for the present state again must stop here, or a second call with true would overwrite
  // FOldBounds with the full-screen bounds.
  if (value == FFullScreen || !FParentForm) return;
  FFullScreen = value;
  if (value) {
    FOldBounds = FParentForm->BoundsRect();
    TRect s = Shadow();
    TRect screen{0, 0, 0, 0};
    if (Application) screen = Application->Windows().MonitorFromRect(FOldBounds).bounds;
    // The window reaches past the monitor by its shadow, so that the body fills the screen
    // exactly: 1920 x 1080 with a shadow of 10 gives -10, -10, 1930, 1090.
    SetBoundsQuiet(
        {screen.Left - s.Left, screen.Top - s.Top, screen.Right + s.Right, screen.Bottom + s.Bottom});
  } else {
    SetBoundsQuiet(FOldBounds);
  }
  RePaintForm();
}
