/*
 * Runs the caption buttons from the mouse to the form's action. A button keeps only its hover and
 * press flags; each change goes through SetState to the form's ButtonChanged, which redraws that
 * one rectangle in the form's bitmap. A left press released inside the button reaches
 * ButtonClicked, which closes, maximizes, minimizes or calls the menu and skin handlers. The form
 * also creates, places and labels the buttons, and a type that is not in use has a null entry in
 * FBtns.
 */
#include "quorui/forms/QuorCaptionBtn.h"

#include "quorui/forms/QuorDDForm.h"

#include <algorithm>

#include "platform/base/Rounding.h"
#include "platform/gfx/Blur.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UiTypes.h"
#include "quorui/core/QuorCaptionHintManager.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorUIControlBase.h"
#include "quorui/core/QuorUIParentControl.h"
#include "quorui/core/QuorUISvgRes.h"
#include "quorui/draw/QuorUIBlit.h"
#include "quorui/draw/QuorUIShapes.h"
#include "quorui/draw/QuorUIText.h"
#include "quorui/forms/QuorFormSkinAccess.h"
#include "quorui/forms/QuorUIFrameControl.h"
#include "quorui/menus/QuorPopupMenu.h"

// --- Caption buttons ------------------------------------------------------------------

TQuorCaptionBtn::TQuorCaptionBtn(TQuorDDForm* owner, TQuorUIFormBtn type)
    : TGraphicControl(owner), FOwner(owner), FBtnType(type) {
  SetShowHint(true);
  SetColor(clNone);
}

int TQuorCaptionBtn::BtnWidth() const {
  return FOwner->ButtonDesignWidth(FBtnType);
}

int TQuorCaptionBtn::BtnHeight() const {
  return FOwner->ButtonDesignHeight(FBtnType);
}

int TQuorCaptionBtn::BtnStateCount() const {
  return FOwner->ButtonStateCount(FBtnType);
}

int TQuorCaptionBtn::StateIndex() const {
  // Pressed counts only while the mouse is over the button: dragged off, a held button shows its
  // normal frame, and the pressed one again when the mouse returns.
  return StateFrameIndex(!Enabled(), FDown && FHover, FHover, BtnStateCount());
}

void TQuorCaptionBtn::SetState(bool hover, bool down) {
  // An unchanged state stops here, so repeated messages cause no repaint.
  if (hover == FHover && down == FDown) return;
  FHover = hover;
  FDown = down;
  FOwner->ButtonChanged(this);
}

void TQuorCaptionBtn::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseDown(button, shift, x, y);
  if (button == mbLeft) SetState(FHover, true);
}

void TQuorCaptionBtn::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // Read before SetState clears it; without it, a release whose press began elsewhere would count
  // as a click.
  bool wasDown = FDown;
  // The right and bottom edges are outside: on a button 46 wide, x = 45 is a hit and x = 46 is
  // not.
  bool inside = x >= 0 && y >= 0 && x < Width() && y < Height();
  SetState(inside, false);
  TGraphicControl::MouseUp(button, shift, x, y);
  // The click comes last, so this method touches nothing of the button after an action that may
  // close the form.
  if (button == mbLeft && wasDown && inside) FOwner->ButtonClicked(this);
}

void TQuorCaptionBtn::WndProc(TMessage& message) {
  if (message.Msg == CM_MOUSEENTER) {
    // The text is refreshed on entry, so it matches the present window state before the hint can
    // show.
    FOwner->SetButtonHint(this);
    SetState(true, FDown);
  }
  // The press flag is kept, so a button left while held can still be released as a click after the
  // mouse comes back.
  if (message.Msg == CM_MOUSELEAVE) SetState(false, FDown);
  TGraphicControl::WndProc(message);
}

void TQuorDDForm::CreateCaptionButtons() {
  // The old buttons go first, also when the caption is hidden; the entries are then null, which
  // the loops over FBtns test for.
  for (auto*& b : FBtns) {
    delete b;
    b = nullptr;
  }
  if (!FCaptionSet.Visible()) return;
  static const struct {
    TQuorUIFormBtn type;
    const char* name;
    const char* hint;
  } kButtons[] = {{TQuorUIFormBtn::BbiClose, "BtnClose", "Close"},
                  {TQuorUIFormBtn::BbiMaximize, "BtnMaxRestore", "Max"},
                  {TQuorUIFormBtn::BbiMinimize, "BtnMin", "Min"},
                  {TQuorUIFormBtn::BbiMenu, "BtnMenu", "Menu"},
                  {TQuorUIFormBtn::BbiSkin, "BtnSkin", "Theme"}};
  for (const auto& k : kButtons) {
    if (!FFormBtns.Contains(k.type)) continue;
    auto* b = new TQuorCaptionBtn(this, k.type);
    b->SetName(k.name);
    b->SetHint(k.hint);
    b->SetParent(FParentForm);
    // The slot is the value of the type, not the place in kButtons; the placing loop and the close
    // click rely on that.
    FBtns[int(k.type)] = b;
    SetButtonHint(b);
    // The form's event is looked up at each draw, so a handler set after the buttons were made is
    // still called.
    if (k.type == TQuorUIFormBtn::BbiMenu)
      b->OnAfterDraw = [this](TObject* s, TBitmap32* bmp, const TRect& r) {
        if (OnBtnMenuAfterDraw) OnBtnMenuAfterDraw(s, bmp, r);
      };
    if (k.type == TQuorUIFormBtn::BbiSkin)
      b->OnAfterDraw = [this](TObject* s, TBitmap32* bmp, const TRect& r) {
        if (OnBtnSkinAfterDraw) OnBtnSkinAfterDraw(s, bmp, r);
      };
  }
  PlaceCaptionButtons();
}

void TQuorDDForm::SetButtonHint(TQuorCaptionBtn* btn) {
  const bool max = FFormState == TQuorUIFormState::BrsMax;
  // Without a hint manager the buttons other than maximize keep the hint they already have.
  TFormBtnHint* texts = FCaptionHintManager ? FCaptionHintManager->FormBtnHintSet() : nullptr;
  switch (btn->BtnType()) {
    case TQuorUIFormBtn::BbiMaximize:
      // The one hint that follows the window's state, also without a manager.
      btn->SetHint(texts ? (max ? texts->GetRestore() : texts->GetMax()) : (max ? "Restore" : "Max"));
      return;
    case TQuorUIFormBtn::BbiClose:
      if (texts) btn->SetHint(texts->GetClose());
      return;
    case TQuorUIFormBtn::BbiMinimize:
      if (texts) btn->SetHint(texts->GetMin());
      return;
    case TQuorUIFormBtn::BbiMenu:
      if (texts) btn->SetHint(texts->GetMenu());
      return;
    case TQuorUIFormBtn::BbiSkin:
      if (texts) btn->SetHint(texts->GetSkin());
      return;
  }
}

void TQuorDDForm::UpdateCaptionBtnHint() {
  for (auto* b : FBtns)
    if (b) SetButtonHint(b);
}

void TQuorDDForm::PlaceCaptionButtons() {
  if (FCaptionSet.Height() <= 0) return;
  int widths[5];
  // Design widths become window pixels here: 46 at a factor of 1.5 gives 69. All five are filled
  // in, since widths and places are both indexed by type.
  for (int i = 0; i < 5; ++i) widths[i] = RoundScaled(ButtonDesignWidth(TQuorUIFormBtn(i)), Dfactor);
  CaptionButtonPlace places[5];
  PlaceCaptionButtonLefts(FFormBtns, FParentForm->Width(), Shadow().Right, widths, FBtnConfig.Margin(),
                          FBtnConfig.RightFix(), places);
  int top = Shadow().Top + FBtnConfig.TopFix();
  for (int i = 0; i < 5; ++i) {
    if (!FBtns[i]) continue;
    FBtns[i]->SetBounds(places[i].left, top, widths[i], RoundScaled(FBtns[i]->BtnHeight(), Dfactor));
    FBtns[i]->SetVisible(places[i].present);
  }
}

void TQuorDDForm::ButtonChanged(TQuorCaptionBtn* btn) {
  if (!Drawable()) return;
  Lock();
  TRect r = btn->BoundsRect();
  // The button's old picture is wiped by copying the background back over it; otherwise a
  // translucent new frame would blend with the previous one. Only this rectangle is then sent to
  // the screen, after the lock is released.
  FBackBmp.CopyTo(FFormBmp, r.Left, r.Top, r);
  PaintCaptionButton(btn);
  UnLock();
  AskFormUpdateRect(r);
}

void TQuorDDForm::ButtonClicked(TQuorCaptionBtn* btn) {
  switch (btn->BtnType()) {
    case TQuorUIFormBtn::BbiClose:
      BtnCloseClick();
      break;
    case TQuorUIFormBtn::BbiMaximize:
      ToggleMaximize();
      break;
    case TQuorUIFormBtn::BbiMinimize:
      MinimizeForm();
      break;
    case TQuorUIFormBtn::BbiMenu:
      BtnMenuClick(btn);
      break;
    case TQuorUIFormBtn::BbiSkin:
      if (OnBtnSkinClick) OnBtnSkinClick(btn);
      break;
  }
}

void TQuorDDForm::BtnMenuClick(TQuorCaptionBtn* btn) {
  if (OnBtnMenuClick) OnBtnMenuClick(btn);
  // The handler may have cleared or freed the menu (the notification clears it).
  if (!FBtnPopupMenu) return;
  TPoint p = btn->ClientToScreen({0, btn->Height()});
  FBtnPopupMenu->Popup(p.X, p.Y, false);
}

void TQuorDDForm::ToggleMaximize() {
  if (!FFormBtns.Contains(TQuorUIFormBtn::BbiMaximize)) return;
  // Either kind of maximized window is restored without asking; only the way up goes through
  // OnQuorFormReadyMax, which can set handled to replace the system command.
  if (FFormState == TQuorUIFormState::BrsMax || FAutoMaxSize) {
    FParentForm->Perform(WM_SYSCOMMAND, SC_RESTORE, 0);
    return;
  }
  bool handled = false;
  if (OnQuorFormReadyMax) OnQuorFormReadyMax(this, handled);
  if (!handled) FParentForm->Perform(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
}

void TQuorDDForm::MinimizeForm() {
  if (FIsMinsize) return;
  bool mainForm = Application && Application->MainForm() == FParentForm;
  if (!mainForm) {
    // A secondary window has no task-bar entry to come back from: the
    // minimise button closes it, through the same path as the close button.
    BtnCloseClick();
    return;
  }
  bool handled = false;
  if (OnQuorFormReadyMin) OnQuorFormReadyMin(this, handled);
  if (!handled) FParentForm->Perform(WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

void TQuorDDForm::BtnCloseClick() {
  // The dock site is let go first, so it is no longer held when the close handler runs.
  ReleaseDockTarget();
  // The flags are set directly because SetState would repaint a window that is about to go.
  if (auto* b = FBtns[int(TQuorUIFormBtn::BbiClose)]) {
    b->FHover = false;
    b->FDown = false;
  }
  if (OnBtnCloseClick) OnBtnCloseClick(this);
  // With no hide style, or in full screen, the form closes at once; otherwise the hide animation
  // starts instead.
  if (HideStyle == TQuorFormShowStyle::FfsNone || FFullScreen) {
    FParentForm->Close();
    return;
  }
  // A second click while the form is already closing must not start the animation again.
  if (Fcloseing) return;
  Fcloseing = true;
  StartHideAnimation();
}
