/*
 * Binds non-visual components to a form component and works out which skin and colour manager a
 * component or control uses. The component pointers held here do not own their targets: a setter
 * withdraws the old free notification and requests a new one, and Notification clears the pointer
 * on opRemove. The lookups first reach a form, through the owner or the parent chain, and then
 * scan the components it owns. The Resolve functions choose between those results, the bound form
 * component and the defaults.
 */
#include "quorui/core/QuorComponents.h"

#include "platform/ui/Control.h"
#include "platform/ui/CustomForm.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorSkinManager.h"

TQuorNonVisComponent::TQuorNonVisComponent(TComponent* AOwner) : TComponent(AOwner) {}

TQuorNonVisComponent::~TQuorNonVisComponent() {
  // Unbinding withdraws the free notification, so the form component keeps no link to a destroyed
  // object.
  SetDDForm(nullptr);
}

void TQuorNonVisComponent::SetDDForm(TQuorFormComponent* Value) {
  if (Value == FDDForm) return;
  if (FDDForm) RemoveFreeNotification(FDDForm);
  FDDForm = Value;
  if (FDDForm) FreeNotification(FDDForm);
}

bool TQuorNonVisComponent::UseSvgRes() const {
  // The component's own flag is kept while bound and counts again once the binding ends.
  return FDDForm ? FDDForm->UseSvgRes() : FUseSvgRes;
}

void TQuorNonVisComponent::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDDForm) FDDForm = nullptr;
}

void TQuorPopupComponent::DoPopup(TComponent* AComponent, int X, int Y) {
  if (FPopupComponent) RemoveFreeNotification(FPopupComponent);
  // The target is recorded before Popup runs, so an override can already read PopupComponent(). It
  // stays set until the next DoPopup or its removal.
  FPopupComponent = AComponent;
  if (FPopupComponent) FreeNotification(FPopupComponent);
  Popup(X, Y, false);
}

void TQuorPopupComponent::Notification(TComponent* AComponent, TOperation Operation) {
  TQuorNonVisComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupComponent) FPopupComponent = nullptr;
}

namespace {

// Returns the first match in the form's component order, descendants of T included. A null form
// gives nullptr, so callers can pass on a failed form lookup untested.
template <class T>
T* FirstOwnedOf(const TComponent* form) {
  if (!form) return nullptr;
  for (int i = 0; i < form->ComponentCount(); ++i)
    if (auto* c = dynamic_cast<T*>(form->Components(i))) return c;
  return nullptr;
}

const TCustomForm* OwnerForm(const TComponent* Component) {
  // Only the direct owner counts: a component owned by anything but a form finds none.
  return Component ? dynamic_cast<const TCustomForm*>(Component->Owner()) : nullptr;
}

TQuorSkinManager* SkinSetManagerOf(const TComponent* form) {
  auto* set = FirstOwnedOf<TQuorSkinSetComponent>(form);
  // Only the first skin set is asked. If it names no manager the result is nullptr, even when a
  // second one does.
  return set ? set->SkinManager() : nullptr;
}

bool Designing(const TComponent* c) {
  return c && (c->ComponentState() & csDesigning);
}

}  // namespace

TQuorFormComponent* FindFormComponentOf(const TComponent* Component) {
  return FirstOwnedOf<TQuorFormComponent>(OwnerForm(Component));
}

TQuorSkinManager* FindSkinManagerOf(const TComponent* Component) {
  return SkinSetManagerOf(OwnerForm(Component));
}

TQuorFormComponent* FindFormComponent(const TControl* Control) {
  return FirstOwnedOf<TQuorFormComponent>(Control ? GetParentForm(Control) : nullptr);
}

TQuorSkinManager* FindSkinManager(const TControl* Control) {
  return SkinSetManagerOf(Control ? GetParentForm(Control) : nullptr);
}

TQuorSkinManager* ResolveSkinManager(const TComponent* Self, TQuorFormComponent* DDForm) {
  if (Designing(Self)) {
    auto* control = dynamic_cast<const TControl*>(Self);
    // A skin set without a manager falls through to the form component, whose answer is final even
    // when it is nullptr.
    if (TQuorSkinManager* m = control ? FindSkinManager(control) : FindSkinManagerOf(Self)) return m;
    if (TQuorFormComponent* f = control ? FindFormComponent(control) : FindFormComponentOf(Self))
      return f->GetSkinManager();
    return TQuorSkinManager::Default();
  }
  return DDForm ? DDForm->GetSkinManager() : TQuorSkinManager::Default();
}

TQuorColorManager* ResolveColorManager(const TComponent* Self, TQuorFormComponent* DDForm) {
  // Unlike the skin lookup, this one does not search the form at design time and ignores DDForm
  // there. Either path can return nullptr.
  if (Designing(Self) || !DDForm) return TQuorColorManager::Default();
  return DDForm->ColorManager();
}

void TQuorSkinSetComponent::SetSkinManager(TQuorSkinManager* Value) {
  if (Value == FSkinManager) return;
  if (FSkinManager) RemoveFreeNotification(FSkinManager);
  FSkinManager = Value;
  if (Value) FreeNotification(Value);
}

void TQuorSkinSetComponent::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FSkinManager) FSkinManager = nullptr;
}
