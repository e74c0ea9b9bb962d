/*
 * Follows one dock site for a form component, through a drag and the docking after it. CheckTarget
 * marks the site under the dragged window, Ask settles at the end of the drag whether it is used,
 * Dock records the form in it, and Release or SiteFreed end the link. The site's own DockState
 * carries the progress from FdkNone through FdkDockIng to FdkDocked, so the calls must come in
 * that order.
 */
#include "quorui/forms/FormDocking.h"

#include "platform/ui/Application.h"
#include "platform/ui/CustomForm.h"
#include "quorui/core/QuorUIParentControl.h"
#include "quorui/draw/QuorUIBlit.h"

FormDocking::~FormDocking() {
  // A site that outlives this object must stop notifying the owner.
  if (FTarget) FTarget->RemoveFreeNotification(FOwner);
}

void FormDocking::SetTarget(TQuorUIParentControl* Target) {
  // CheckTarget can call this again and again with the same site during a drag, which must not be
  // registered anew each time.
  if (Target == FTarget) return;
  if (FTarget) FTarget->RemoveFreeNotification(FOwner);
  FTarget = Target;
  if (Target) Target->FreeNotification(FOwner);
}

bool FormDocking::DockedWith(const TQuorFormComponent* Form) const {
  // A window dragged over a site another window is docked into only passes over it.
  return FTarget && FTarget->DockState() == TQuorUIDockState::FdkDocked && FTarget->DockedForm() == Form;
}

TRect FormDocking::ScreenRect(const TControl* Control) {
  const TPoint s = Control->ClientToScreen({0, 0});
  return {s.X, s.Y, s.X + Control->Width(), s.Y + Control->Height()};
}

void FormDocking::CheckTarget(TCustomForm* Form) {
  TCustomForm* main = Application ? Application->MainForm() : nullptr;
  if (!main || main == Form) return;
  const TRect me = Form->BoundsRect();
  for (int i = 0; i < main->ComponentCount(); ++i) {
    auto* c = dynamic_cast<TQuorUIParentControl*>(main->Components(i));
    if (!c || !c->Visible() || !c->DockSite) continue;
    if (RectsOverlapHalf(me, ScreenRect(c))) {
      // The old target may stand later in the component list than c, where this loop would not
      // reach it before returning, so its mark is taken off here.
      if (FTarget && FTarget != c && FTarget->DockState() == TQuorUIDockState::FdkDockIng)
        FTarget->SetDockState(TQuorUIDockState::FdkNone);
      // A site that is already docked keeps its state; Ask then finds it unmarked and only forgets
      // it.
      if (c->DockState() == TQuorUIDockState::FdkNone) c->SetDockState(TQuorUIDockState::FdkDockIng);
      SetTarget(c);
      return;
    }
    if (c->DockState() == TQuorUIDockState::FdkDockIng) {
      c->SetDockState(TQuorUIDockState::FdkNone);
      if (c == FTarget) SetTarget(nullptr);
    }
  }
}

TQuorUIParentControl* FormDocking::Ask(const std::function<void(TQuorUIParentControl*, bool&)>& Handler) {
  TQuorUIParentControl* target = FTarget;
  if (target && target->DockState() == TQuorUIDockState::FdkDockIng) {
    bool doDock = true;
    if (Handler) Handler(target, doDock);
    // The handler may have freed the site: the notification forgot it then.
    if (doDock && target == FTarget) return target;
  }
  if (FTarget && FTarget->DockState() == TQuorUIDockState::FdkDockIng)
    FTarget->SetDockState(TQuorUIDockState::FdkNone);
  SetTarget(nullptr);
  return nullptr;
}

void FormDocking::Dock(TQuorFormComponent* Form, TQuorUIFormBtns& Buttons, const TRect& Bounds) {
  if (!FTarget) return;
  // Saved before the set is cut down to the close button; a second Dock without a Release between
  // would save the cut-down set.
  FSavedButtons = Buttons;
  Buttons = TQuorUIFormBtns{TQuorUIFormBtn::BbiClose};
  SavedBounds = Bounds;
  FTarget->SetDockState(TQuorUIDockState::FdkDocked);
  FTarget->SetDockedForm(Form);
}

bool FormDocking::Release(const TQuorFormComponent* Form, TQuorUIFormBtns& Buttons) {
  TQuorUIParentControl* target = FTarget;
  if (!target) return false;
  // Asked before the state changes, because DockedWith is true only while the site is FdkDocked.
  const bool docked = DockedWith(Form);
  if (docked || target->DockState() == TQuorUIDockState::FdkDockIng)
    target->SetDockState(TQuorUIDockState::FdkNone);
  if (docked) {
    target->SetDockedForm(nullptr);
    Buttons = FSavedButtons;
  }
  SetTarget(nullptr);
  return docked;
}

bool FormDocking::SiteFreed(TComponent* Component, const TQuorFormComponent* Form, TQuorUIFormBtns& Buttons) {
  if (!FTarget || Component != FTarget) return false;
  // Still whole while it is being freed, but nothing is asked of it any more.
  const bool docked = DockedWith(Form);
  // Cleared directly, since SetTarget would call RemoveFreeNotification on a site that is already
  // being destroyed.
  FTarget = nullptr;
  if (docked) Buttons = FSavedButtons;
  return docked;
}

void FormDocking::FollowDockedForms(TCustomForm* Main) {
  if (!Main || !Application || Application->MainForm() != Main) return;
  for (int i = 0; i < Main->ComponentCount(); ++i) {
    auto* site = dynamic_cast<TQuorUIParentControl*>(Main->Components(i));
    if (!site || !IsDockedParentControl(site)) continue;
    if (TQuorFormComponent* docked = site->DockedForm()) docked->FollowDockSite();
  }
}
