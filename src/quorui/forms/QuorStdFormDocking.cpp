// The native-frame form docking onto a site of the main form: the drag's
// target, docking, following the site, and floating again.
#include "platform/ui/Application.h"
#include "quorui/core/QuorUIParentControl.h"
#include "quorui/forms/QuorStdForm.h"

bool TQuorStdForm::IsMainForm() const {
  return Application && Application->MainForm() == FParentForm;
}

bool TQuorStdForm::Docked() const {
  return FDocking.DockedWith(this);
}

void TQuorStdForm::CheckDockTarget() {
  if (!Application || IsMainForm() || FAutoUnDock || FDblClick) return;
  FDocking.CheckTarget(FParentForm);
}

void TQuorStdForm::TryDock() {
  FDockDragging = false;
  FParentForm->SetAlphaBlendValue(255);
  FParentForm->SetAlphaBlend(false);
  TQuorUIParentControl* target = FDocking.Ask([this](TQuorUIParentControl* site, bool& accept) {
    if (OnDockForm) OnDockForm(this, site, accept);
  });
  if (!target) return;
  FDocking.Dock(this, FFormBtns, FParentForm->BoundsRect());
  // The window stays a window of its own, kept over its site and in front of
  // the main form while docked.
  FParentForm->Show();
  FollowDockSite();
  RePaintForm();
}

void TQuorStdForm::FollowDockSite() {
  if (!Docked() || FDestroying || !FParentForm) return;
  const TRect site = FormDocking::ScreenRect(FDocking.Target());
  if (FParentForm->BoundsRect() != site) FParentForm->SetBoundsRect(site);
  if (Window* w = FParentForm->PlatformWindow(); w && FParentForm->Visible()) w->Raise();
}

void TQuorStdForm::DockSiteGone() {
  TQuorUIParentControl* site = FDocking.Target();
  if (!FDocking.SiteFreed(site, this, FFormBtns) || FDestroying) return;
  // Floating again where it was before docking.
  TCustomForm* main = ::GetParentForm(site);
  if (!Application || Application->Terminated() || !main || (main->ComponentState() & csDestroying) ||
      (FParentForm->ComponentState() & csDestroying))
    return;
  FParentForm->SetBoundsRect(FDocking.SavedBounds);
  RePaintForm();
}

void TQuorStdForm::UnDockForm(const TRect& ARect) {
  if (!Docked()) return;
  FDocking.Release(this, FFormBtns);
  const TRect to = ARect.IsEmpty() ? FDocking.SavedBounds : ARect;
  FParentForm->SetBoundsRect(to);
  RePaintForm();
}
