/*
 * Supplies the default behaviour of a window's skin engine: it holds references to managers and to
 * the topmost control, relays keys and wheel turns to non-visual components, scales metrics by
 * Dfactor and tracks one registered pop-up. The references are not owned; each is paired with a
 * free notification, and Notification clears it when its target is removed. The form is found
 * through GetParentForm, so a component whose owner is not a form falls back to empty rectangles,
 * unconverted points and 96 pixels per inch. Pop-ups are told by posted messages, so they react
 * later and not inside the notifying call.
 */
#include "quorui/core/QuorFormComponent.h"

#include "platform/base/Rounding.h"
#include "platform/ui/Application.h"
#include "platform/ui/CustomForm.h"
#include "quorui/core/QuorCaptionHintManager.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorComponents.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorSkinManager.h"
#include "quorui/draw/QuorUITypes.h"

TQuorFormComponent::TQuorFormComponent(TComponent* AOwner) : TComponent(AOwner) {}

TQuorFormComponent::~TQuorFormComponent() {
  // Controls and components holding this component must drop it while it is whole.
  Destroying();
}

// Holds a manager and asks to be told when it goes, so the reference never dangles.
template <class T>
void TQuorFormComponent::HoldManager(T*& Field, T* Value) {
  // Setting the held manager again ends here, so its notification is neither dropped nor asked for
  // twice.
  if (Value == Field) return;
  if (Field) RemoveFreeNotification(Field);
  Field = Value;
  if (Value) FreeNotification(Value);
}

void TQuorFormComponent::SetSkinManager(TQuorSkinManager* Value) {
  HoldManager(FSkinManager, Value);
}

void TQuorFormComponent::SetColorManaer(TQuorColorManager* Value) {
  HoldManager(FColorManager, Value);
}

void TQuorFormComponent::SetCaptionHintManager(TQuorCaptionHintManager* Value) {
  HoldManager(FCaptionHintManager, Value);
}

void TQuorFormComponent::SetSizeAble(bool Value) {
  if (Value != FSizeable) FSizeable = Value;
}

void TQuorFormComponent::SetUseSvgRes(bool Value) {
  if (Value != FUseSvgRes) FUseSvgRes = Value;
}

// Gives null both for a missing owner and for one that is not a form, so callers test the result
// before using it.
TCustomForm* TQuorFormComponent::GetParentForm() const {
  return dynamic_cast<TCustomForm*>(Owner());
}

void TQuorFormComponent::DoAfterCtrlSnapShot(TControl* Control, TBitmap32* Bmp) {
  (void)Control;
  (void)Bmp;
}

void TQuorFormComponent::DoBeforeCtrlSnapShot(TControl* Control, TBitmap32* Bmp) {
  (void)Control;
  (void)Bmp;
}

void TQuorFormComponent::DrawChildControls(TControl* Control) {
  (void)Control;
}

TRect TQuorFormComponent::GetClientRect(TControl* ACtrl) const {
  return ACtrl ? ACtrl->BoundsRect() : TRect{};
}

TRect TQuorFormComponent::GetWorkRect() const {
  TCustomForm* form = GetParentForm();
  return form ? form->ClientRect() : TRect{};
}

TPoint TQuorFormComponent::NormalizePoint(TPoint P) const {
  TCustomForm* form = GetParentForm();
  return form ? form->ScreenToClient(P) : P;
}

// A control can only withdraw itself: a late release from one that was already replaced leaves its
// successor on top. Passing null with IsTop true clears the field.
void TQuorFormComponent::UpdateTopLayer(TControl* ACtrl, bool IsTop) {
  if (IsTop) {
    FTopLayer = ACtrl;
    if (ACtrl) FreeNotification(ACtrl);
  } else if (ACtrl == FTopLayer)
    FTopLayer = nullptr;
}

// Reaches only the components AForm owns directly; those owned by a nested frame need a call of
// their own.
void TQuorFormComponent::InitFrame(TComponent* AForm) {
  if (!AForm) return;
  for (int i = 0; i < AForm->ComponentCount(); ++i)
    if (auto* c = dynamic_cast<TQuorNonVisComponent*>(AForm->Components(i))) c->SetDDForm(this);
}

namespace {

void PushDfactor(TWinControl* parent, double factor) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* child = parent->Controls(i);
    // ScalableControl is not a base of TControl, so this casts across the object's bases and gives
    // null for plain controls. Such a child is skipped together with everything inside it.
    auto* scalable = dynamic_cast<ScalableControl*>(child);
    if (!scalable) continue;
    scalable->SetDfactor(factor);
    if (auto* win = dynamic_cast<TWinControl*>(child); win && win->ControlCount() > 0)
      PushDfactor(win, factor);
  }
}

}  // namespace

// The factor goes to the descendants only, not to AForm itself. A null AForm, or one that is not a
// windowed control, is ignored.
void TQuorFormComponent::SetFrameControlDpi(TComponent* AForm) {
  if (auto* form = dynamic_cast<TWinControl*>(AForm)) PushDfactor(form, Dfactor);
}

namespace {

// Offers a copy of msg to each non-visual framework component of form, in
// component order, until one answers true.
template <class Offer>
bool OfferToNonVis(TComponent* form, const TMessage& msg, Offer offer) {
  if (!form) return false;
  for (int i = 0; i < form->ComponentCount(); ++i) {
    auto* c = dynamic_cast<TQuorNonVisComponent*>(form->Components(i));
    if (!c) continue;
    // A fresh copy for each candidate: one that changes the message and then declines leaves the
    // next one, and the caller, with the original.
    TMessage copy = msg;
    if (offer(c, copy)) return true;
  }
  return false;
}

// The main form is asked only when the parent form gave no answer. The test against parent keeps
// the main form's own components from being offered the same message twice; a null parent goes
// straight to the main form.
template <class Offer>
bool RelayToForms(TCustomForm* parent, const TMessage& msg, Offer offer) {
  if (OfferToNonVis(parent, msg, offer)) return true;
  TCustomForm* main = Application ? Application->MainForm() : nullptr;
  return main && main != parent && OfferToNonVis(main, msg, offer);
}

}  // namespace

bool TQuorFormComponent::DoWithShortCut(const TMessage& msg) {
  return RelayToForms(GetParentForm(), msg,
                      [](TQuorNonVisComponent* c, TMessage& m) { return c->DoWithShortCut(m); });
}

bool TQuorFormComponent::DoWithMouseWhell(const TMessage& Msg) {
  return RelayToForms(GetParentForm(), Msg,
                      [](TQuorNonVisComponent* c, TMessage& m) { return c->DoWithMouseWhell(m); });
}

int TQuorFormComponent::GetValueByDPI(int Value) const {
  return RoundScaled(Value, Dfactor);
}

int TQuorFormComponent::GetFontValueByDPI(int Value) const {
  // A form without pixels per inch (none, or not set) counts as 96; a factor
  // that is not positive counts as 1. Either would otherwise divide by zero.
  TCustomForm* form = GetParentForm();
  const int ppi = form && form->Font().PixelsPerInch > 0 ? form->Font().PixelsPerInch : 96;
  const double factor = Dfactor > 0 ? Dfactor : 1.0;
  // Takes out the scaling the form's font already has before applying the window's. A value of 12
  // at factor 1.5 becomes 18 on a 96 ppi form, but stays 12 on a 144 ppi form, where 1.5 / 1.5 is
  // 1.
  return RoundScaled(Value, factor / (ppi / 96.0));
}

TRect TQuorFormComponent::GetRectByDPI(const TRect& Value) const {
  if (Dfactor == 1) return Value;
  TRect r;
  r.Left = RoundScaled(Value.Left, Dfactor);
  r.Top = RoundScaled(Value.Top, Dfactor);
  // Right and Bottom come from the scaled size, not from their own scaled positions, so rectangles
  // of equal size stay equal wherever they start. At 1.1, a span from 4 to 8 stays 4 to 8; scaling
  // Right by itself would give 9.
  r.Right = r.Left + RoundScaled(Value.Width(), Dfactor);
  r.Bottom = r.Top + RoundScaled(Value.Height(), Dfactor);
  return r;
}

void TQuorFormComponent::MenuShow(HWND MHandle) {
  // Must run before the field is overwritten, as it needs the old handle. A pop-up that registers
  // twice is not told to close by its own call.
  if (FMenuHandle != 0 && FMenuHandle != MHandle) PostMessage(FMenuHandle, WM_POPUP_OTHER_OPENED, 0, 0);
  FMenuHandle = MHandle;
}

void TQuorFormComponent::MenuClose(HWND Mhandle) {
  // A replaced pop-up may close after its successor has opened; the comparison keeps the newer one
  // registered.
  if (Mhandle == FMenuHandle) FMenuHandle = 0;
}

void TQuorFormComponent::CtrlMouseDown(TControl* Actrl) {
  // No pointer travels with the notice: the pop-up may read it after the
  // control is gone, and none of the pop-ups looks at it.
  (void)Actrl;
  if (FMenuHandle != 0) PostMessage(FMenuHandle, WM_POPUP_CTRL_MOUSEDOWN, 0, 0);
}

void TQuorFormComponent::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Only addresses are compared, because the component is already being destroyed and its members
  // must not be used.
  if (AComponent == FTopLayer) FTopLayer = nullptr;
  if (AComponent == FSkinManager) FSkinManager = nullptr;
  if (AComponent == FColorManager) FColorManager = nullptr;
  if (AComponent == FCaptionHintManager) FCaptionHintManager = nullptr;
}
