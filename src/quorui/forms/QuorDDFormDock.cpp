#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "quorui/core/QuorUIParentControl.h"
#include "quorui/draw/QuorUIBlit.h"
#include "quorui/forms/QuorDDForm.h"

// A secondary window with CanDock dragged over a dock site of the main form
// docks into it. The window layer has top-level windows only, so a docked
// window hides its own window: the main form draws the docked bitmap into the
// dock site, and the dock site hands the mouse and keys over it to the docked
// form, in the docked form's client coordinates (the two share their bounds).

namespace {
bool IsInputMessage(uint32_t msg) {
  return (msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONDBLCLK) || msg == WM_KEYDOWN || msg == WM_KEYUP ||
         msg == WM_CHAR || msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP || msg == WM_MOUSEWHEEL;
}
}  // namespace

bool TQuorDDForm::IsMainForm() const {
  return Application && Application->MainForm() == FParentForm;
}

bool TQuorDDForm::Docked() const {
  return FDocking.DockedWith(this);
}

void TQuorDDForm::CheckDockTarget() {
  FDocking.CheckTarget(FParentForm);
}

void TQuorDDForm::TryDock() {
  TQuorUIParentControl* target = FDocking.Ask([this](TQuorUIParentControl* site, bool& doDock) {
    if (OnDockForm) OnDockForm(this, site, doDock);
  });
  if (target) DockInto(target);
}

void TQuorDDForm::DockInto(TQuorUIParentControl* target) {
  FDocking.Dock(this, FFormBtns, FParentForm->BoundsRect());
  FDockCtrlProc = target->WindowProc;
  target->WindowProc = [this](TMessage& m) { DockedInput(m); };
  if (Window* w = PlatformWindow()) w->Hide();
  SetBoundsQuiet(FormDocking::ScreenRect(target));
  RePaintForm();
  target->UpdateControlCanvas();
}

void TQuorDDForm::DockedInput(TMessage& m) {
  TQuorUIParentControl* target = FDocking.Target();
  if (!target || !IsInputMessage(m.Msg)) {
    // The pointer left the dock site: it left the docked window too.
    if (target && m.Msg == CM_MOUSELEAVE) FParentForm->Perform(WM_MOUSELEAVE);
    if (FDockCtrlProc) FDockCtrlProc(m);
    if (target && (m.Msg == WM_WINDOWPOSCHANGED || m.Msg == WM_SIZE)) FollowDockSite();
    return;
  }
  // The dock site keeps the press, so the release reaches the docked form
  // too, and takes the focus, so the keys do.
  if (m.Msg == WM_LBUTTONDOWN || m.Msg == WM_RBUTTONDOWN || m.Msg == WM_MBUTTONDOWN ||
      m.Msg == WM_LBUTTONDBLCLK) {
    target->SetMouseCapture(true);
    if (!target->Focused() && target->CanFocus()) target->SetFocus();
  }
  m.Result = FParentForm->Perform(m.Msg, m.WParam, m.LParam);
}

void TQuorDDForm::FollowDockSite() {
  if (!Docked() || FDestroying) return;
  TQuorUIParentControl* site = FDocking.Target();
  const TRect at = FormDocking::ScreenRect(site);
  const TRect now = FParentForm->BoundsRect();
  if (at == now) return;
  // The window's own move tells its pop-ups to follow.
  SetBoundsQuiet(at);
  if (at.Width() == now.Width() && at.Height() == now.Height()) return;
  RePaintForm();  // the bitmap takes the site's new size
  site->UpdateControlCanvas();
}

void TQuorDDForm::ReleaseDockTarget() {
  TQuorUIParentControl* target = FDocking.Target();
  if (!target) return;
  if (!FDocking.Release(this, FFormBtns)) return;
  target->WindowProc = FDockCtrlProc ? FDockCtrlProc : [target](TMessage& m) { target->WndProc(m); };
  FDockCtrlProc = nullptr;
  if (FDestroying) return;
  // Closed while docked: it opens again where it was before docking.
  SetBoundsQuiet(FDocking.SavedBounds);
  RePaintForm();  // the bitmap takes the window's own size again
  target->UpdateControlCanvas();
}

void TQuorDDForm::DockSiteGone() {
  // Called while the dock site is being freed: it is still whole, but nothing
  // is drawn into it or handed to it any more.
  TQuorUIParentControl* site = FDocking.Target();
  const bool docked = FDocking.SiteFreed(site, this, FFormBtns);
  FDockCtrlProc = nullptr;
  if (!docked) return;
  // When the main form goes, the program is ending: the window is not shown again.
  TCustomForm* main = ::GetParentForm(site);
  if (FDestroying || !Application || Application->Terminated() || !main ||
      (main->ComponentState() & csDestroying) || (FParentForm->ComponentState() & csDestroying))
    return;
  // Floating again where it was before docking, in its own window.
  SetBoundsQuiet(FDocking.SavedBounds);
  RePaintForm();
  if (Window* w = PlatformWindow(); w && FParentForm->Visible()) w->Show(true);
  RefreshDirectForm();
}

void TQuorDDForm::UnDockForm(const TRect& ARect) {
  if (!Docked()) return;
  if (!ARect.IsEmpty()) FDocking.SavedBounds = ARect;
  ReleaseDockTarget();
  if (Window* w = PlatformWindow(); w && FParentForm->Visible()) w->Show(true);
  RefreshDirectForm();
}

void TQuorDDForm::DrawDockedForm(TControl* c, const TRect& clip) {
  auto* site = dynamic_cast<TQuorUIParentControl*>(c);
  if (!site || !IsDockedParentControl(site) || !site->DockedForm()) return;
  // A move of one of the site's parents tells the site nothing, but repaints it.
  const TRect screen = FormDocking::ScreenRect(site);
  auto* docked = dynamic_cast<TQuorDDForm*>(site->DockedForm());
  if (!docked) {
    // A window of its own (a native-frame form) is only kept over the site.
    if (TCustomForm* f = site->DockedForm()->GetParentForm(); f && f->BoundsRect() != screen)
      site->DockedForm()->FollowDockSite();
    return;
  }
  // Only a layered form's bitmap is the window as it looks.
  if (docked->FFormBmp.Empty()) return;
  const TRect bounds = docked->FParentForm->BoundsRect();
  if (screen != bounds && screen.Width() == bounds.Width() && screen.Height() == bounds.Height())
    docked->FollowDockSite();
  TPoint o = c->OriginInForm();
  TRect r;
  if (!IntersectRect(r, clip, {o.X, o.Y, o.X + c->Width(), o.Y + c->Height()})) return;
  ClipRectGuard guard(FFormBmp);
  FFormBmp.SetClipRect(r);
  FFormBmp.Draw(o.X, o.Y, docked->FFormBmp);
}
