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

TRect ScreenRect(TControl* c) {
  TPoint s = c->ClientToScreen({0, 0});
  return {s.X, s.Y, s.X + c->Width(), s.Y + c->Height()};
}
}  // namespace

bool TQuorDDForm::IsMainForm() const {
  return Application && Application->MainForm() == FParentForm;
}

bool TQuorDDForm::Docked() const {
  // A window dragged over a site another window is docked into only passes over it.
  return FDockCtrl && FDockCtrl->DockState() == TQuorUIDockState::FdkDocked &&
         FDockCtrl->DockedForm() == this;
}

void TQuorDDForm::SetDockCtrl(TQuorUIParentControl* target) {
  if (target == FDockCtrl) return;
  if (FDockCtrl) FDockCtrl->RemoveFreeNotification(this);
  FDockCtrl = target;
  if (target) target->FreeNotification(this);
}

void TQuorDDForm::CheckDockTarget() {
  TCustomForm* main = Application ? Application->MainForm() : nullptr;
  if (!main || main == FParentForm) return;
  const TRect me = FParentForm->BoundsRect();
  for (int i = 0; i < main->ComponentCount(); ++i) {
    auto* c = dynamic_cast<TQuorUIParentControl*>(main->Components(i));
    if (!c || !c->Visible() || !c->DockSite) continue;
    if (RectsOverlapHalf(me, ScreenRect(c))) {
      if (FDockCtrl && FDockCtrl != c && FDockCtrl->DockState() == TQuorUIDockState::FdkDockIng)
        FDockCtrl->SetDockState(TQuorUIDockState::FdkNone);
      if (c->DockState() == TQuorUIDockState::FdkNone) c->SetDockState(TQuorUIDockState::FdkDockIng);
      SetDockCtrl(c);
      return;
    }
    if (c->DockState() == TQuorUIDockState::FdkDockIng) {
      c->SetDockState(TQuorUIDockState::FdkNone);
      if (c == FDockCtrl) SetDockCtrl(nullptr);
    }
  }
}

void TQuorDDForm::TryDock() {
  TQuorUIParentControl* target = FDockCtrl;
  if (target && target->DockState() == TQuorUIDockState::FdkDockIng) {
    bool doDock = true;
    if (OnDockForm) OnDockForm(this, target, doDock);
    // The handler may have freed the target.
    if (doDock && target == FDockCtrl) {
      DockInto(target);
      return;
    }
  }
  if (FDockCtrl && FDockCtrl->DockState() == TQuorUIDockState::FdkDockIng)
    FDockCtrl->SetDockState(TQuorUIDockState::FdkNone);
  SetDockCtrl(nullptr);
}

void TQuorDDForm::DockInto(TQuorUIParentControl* target) {
  FOldFormBtns = FFormBtns;
  FFormBtns = TQuorUIFormBtns{TQuorUIFormBtn::BbiClose};
  target->SetDockState(TQuorUIDockState::FdkDocked);
  FDockBounds = FParentForm->BoundsRect();
  target->SetDockedForm(this);
  FDockCtrlProc = target->WindowProc;
  target->WindowProc = [this](TMessage& m) { DockedInput(m); };
  if (Window* w = PlatformWindow()) w->Hide();
  SetBoundsQuiet(ScreenRect(target));
  RePaintForm();
  target->UpdateControlCanvas();
}

void TQuorDDForm::DockedInput(TMessage& m) {
  TQuorUIParentControl* target = FDockCtrl;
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
  const TRect site = ScreenRect(FDockCtrl);
  const TRect now = FParentForm->BoundsRect();
  if (site == now) return;
  // The window's own move tells its pop-ups to follow.
  SetBoundsQuiet(site);
  if (site.Width() == now.Width() && site.Height() == now.Height()) return;
  RePaintForm();  // the bitmap takes the site's new size
  FDockCtrl->UpdateControlCanvas();
}

void TQuorDDForm::FollowDockedForms() {
  if (!IsMainForm()) return;
  for (int i = 0; i < FParentForm->ComponentCount(); ++i) {
    auto* site = dynamic_cast<TQuorUIParentControl*>(FParentForm->Components(i));
    if (!site || !IsDockedParentControl(site)) continue;
    if (auto* docked = dynamic_cast<TQuorDDForm*>(site->DockedForm())) docked->FollowDockSite();
  }
}

void TQuorDDForm::ReleaseDockTarget() {
  TQuorUIParentControl* target = FDockCtrl;
  if (!target) return;
  const bool docked = Docked();
  if (docked || target->DockState() == TQuorUIDockState::FdkDockIng)
    target->SetDockState(TQuorUIDockState::FdkNone);
  SetDockCtrl(nullptr);
  if (!docked) return;
  target->SetDockedForm(nullptr);
  target->WindowProc = FDockCtrlProc ? FDockCtrlProc : [target](TMessage& m) { target->WndProc(m); };
  FDockCtrlProc = nullptr;
  FFormBtns = FOldFormBtns;
  if (FDestroying) return;
  // Closed while docked: it opens again where it was before docking.
  SetBoundsQuiet(FDockBounds);
  RePaintForm();  // the bitmap takes the window's own size again
  target->UpdateControlCanvas();
}

void TQuorDDForm::DockSiteGone() {
  // Called while the dock site is being freed: it is still whole, but nothing
  // is drawn into it or handed to it any more.
  TQuorUIParentControl* site = FDockCtrl;
  const bool docked = Docked();
  FDockCtrl = nullptr;
  FDockCtrlProc = nullptr;
  if (!docked) return;
  FFormBtns = FOldFormBtns;
  // When the main form goes, the program is ending: the window is not shown again.
  TCustomForm* main = ::GetParentForm(site);
  if (FDestroying || !Application || Application->Terminated() || !main ||
      (main->ComponentState() & csDestroying) || (FParentForm->ComponentState() & csDestroying))
    return;
  // Floating again where it was before docking, in its own window.
  SetBoundsQuiet(FDockBounds);
  RePaintForm();
  if (Window* w = PlatformWindow(); w && FParentForm->Visible()) w->Show(true);
  RefreshDirectForm();
}

void TQuorDDForm::UnDockForm(const TRect& ARect) {
  if (!Docked()) return;
  if (!ARect.IsEmpty()) FDockBounds = ARect;
  ReleaseDockTarget();
  if (Window* w = PlatformWindow(); w && FParentForm->Visible()) w->Show(true);
  RefreshDirectForm();
}

void TQuorDDForm::DrawDockedForm(TControl* c, const TRect& clip) {
  auto* site = dynamic_cast<TQuorUIParentControl*>(c);
  if (!site || !IsDockedParentControl(site) || !site->DockedForm()) return;
  // Only a layered form's bitmap is the window as it looks.
  auto* docked = dynamic_cast<TQuorDDForm*>(site->DockedForm());
  if (!docked || docked->FFormBmp.Empty()) return;
  // A move of one of the site's parents tells the site nothing, but repaints it.
  const TRect screen = ScreenRect(site), bounds = docked->FParentForm->BoundsRect();
  if (screen != bounds && screen.Width() == bounds.Width() && screen.Height() == bounds.Height())
    docked->FollowDockSite();
  TPoint o = c->OriginInForm();
  TRect r;
  if (!IntersectRect(r, clip, {o.X, o.Y, o.X + c->Width(), o.Y + c->Height()})) return;
  ClipRectGuard guard(FFormBmp);
  FFormBmp.SetClipRect(r);
  FFormBmp.Draw(o.X, o.Y, docked->FFormBmp);
}
