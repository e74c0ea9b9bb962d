// The layered form's window procedure: messages, system commands, hit tests, the first show and the form's
// mouse.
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
#include "quorui/core/QuorUIControlBase.h"
#include "quorui/core/QuorUIParentControl.h"
#include "quorui/core/QuorUISvgRes.h"
#include "quorui/draw/QuorUIBlit.h"
#include "quorui/draw/QuorUIShapes.h"
#include "quorui/draw/QuorUIText.h"
#include "quorui/forms/QuorFormLinks.h"
#include "quorui/forms/QuorFormSkinAccess.h"
#include "quorui/forms/QuorUIFrameControl.h"

namespace {
bool InRect(const TRect& r, TPoint p) {
  return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}
}  // namespace

// --- Window procedure ---------------------------------------------------------------

void TQuorDDForm::FormWndProc(TMessage& m) {
  auto pass = [&] {
    if (FFormWindowProc) FFormWindowProc(m);
  };
  // Animation frames change the window's size and place; the form keeps its own.
  if ((m.Msg == WM_SIZE || m.Msg == WM_MOVE) && Animating()) return;
  switch (m.Msg) {
    case WM_PAINT:
      // The whole window is ours to draw.
      FlushPaint();
      return;
    case WM_ERASEBKGND:
    case WM_NCPAINT:
      return;
    case WM_MOVE:
      pass();  // the form takes its new bounds
      FormDocking::FollowDockedForms(FParentForm);
      if (CanDock && FDockAlpha == 128 && !IsMainForm()) CheckDockTarget();
      if (FMenuHandle) PostMessage(FMenuHandle, WM_POPUP_FORM_MOVED, 0, 0);
      return;
    case WM_SIZE: {
      const TRect before = FParentForm->BoundsRect();
      pass();
      if (m.WParam == SIZE_MINIMIZED) return;
      WindowManagerMaximized(m.WParam == SIZE_MAXIMIZED, before);
      FormDocking::FollowDockedForms(FParentForm);
      if (FIsMinsize) {
        FIsMinsize = false;
        if (OnQuorFormMintoNormal) OnQuorFormMintoNormal(this);
      }
      if (firstShow &&
          (FFormBmp.Width() != FParentForm->Width() || FFormBmp.Height() != FParentForm->Height())) {
        LayoutWorkFrame();
        RePaintForm();
      }
      if (OnQuorFormResize) OnQuorFormResize(FParentForm);
      return;
    }
    case WM_ACTIVATE: {
      bool active = LoWord(m.WParam) != 0;
      pass();
      if (active != FIsActive) FIsActive = active;
      if (active && !firstShow) FirstShow();
      // The main form came to the front: windows docked into it stay in front of it.
      if (active) FormDocking::FollowDockedForms(FParentForm);
      // A click on another window of this program while a modal one is up.
      if (!active && DeactivationShakes(this, FParentForm)) Shake();
      return;
    }
    case WM_SETFOCUS:
      if (FIsMinsize) {
        FIsMinsize = false;
        RePaintForm();
        if (OnQuorFormMintoNormal) OnQuorFormMintoNormal(this);
      }
      pass();
      return;
    case WM_CLOSE:
      ReleaseDockTarget();
      firstShow = false;
      pass();
      return;
    case WM_NCACTIVATE:
      if (m.WParam && DitherEffect) FShake.Stop(true);
      if (!m.WParam && DeactivationShakes(this, FParentForm)) Shake();
      pass();
      return;
    case WM_GETMINMAXINFO:
      return;
    case WM_NCHITTEST:
      m.Result = HitTest({int16_t(LoWord(uint32_t(m.LParam))), int16_t(HiWord(uint32_t(m.LParam)))});
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      TPoint p{int16_t(LoWord(uint32_t(m.LParam))), int16_t(HiWord(uint32_t(m.LParam)))};
      if (m.Msg == WM_LBUTTONDBLCLK && Docked() && InRect(FCaptionRect, p)) {
        UnDockForm({});
        return;
      }
      LRESULT hit = FFormState == TQuorUIFormState::BrsMax || !CanManualChangeSize ? HTCLIENT : HitTest(p);
      if (hit != HTCLIENT) {
        // The shadow band and the 4 pixels inside it resize the window.
        if (FMenuHandle) PostMessage(FMenuHandle, WM_POPUP_FORM_MOUSEDOWN, 0, 0);
        FParentForm->Perform(WM_SYSCOMMAND, SC_SIZE + WPARAM(hit - HTLEFT + 1), 0);
        return;
      }
      pass();
      return;
    }
    case WM_MOUSEMOVE: {
      pass();
      if (!(m.WParam & MK_LBUTTON) && FFormState != TQuorUIFormState::BrsMax && CanManualChangeSize) {
        TPoint p{int16_t(LoWord(uint32_t(m.LParam))), int16_t(HiWord(uint32_t(m.LParam)))};
        LRESULT hit = HitTest(p);
        if (hit != HTCLIENT && PlatformWindow()) {
          static const CursorShape shapes[] = {
              CursorShape::SizeWE,   CursorShape::SizeWE, CursorShape::SizeNS,   CursorShape::SizeNWSE,
              CursorShape::SizeNESW, CursorShape::SizeNS, CursorShape::SizeNESW, CursorShape::SizeNWSE};
          PlatformWindow()->SetCursor(shapes[hit - HTLEFT]);
        }
      }
      return;
    }
    case WM_SYSCOMMAND:
      SysCommand(m);
      return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      // Menu shortcuts work whatever has the focus, also when nothing has it.
      if (DoWithShortCut(m)) return;
      struct Offered {
        bool& flag;
        ~Offered() { flag = false; }
      } offered{FKeyOffered};
      FKeyOffered = true;
      pass();
      return;
    }
    case CM_DIALOGKEY:
      pass();
      // Escape answers a dialog as its close box does, unless a control took it.
      if (m.Result == 0 && m.WParam == VK_ESCAPE && FParentForm->Modal() &&
          FFormBtns.Contains(TQuorUIFormBtn::BbiClose) && !Fcloseing) {
        BtnCloseClick();
        m.Result = 1;
      }
      return;
    case WM_MOUSEWHEEL:
      if (DoWithMouseWhell(m)) return;
      pass();
      return;
    case WM_MOUSELEAVE:
      LeaveLogo();
      break;
    case WM_DPICHANGED: {
      // The desktop's scale changed: the new pixels per inch in the high word.
      const int dpi = HiWord(uint32_t(m.WParam));
      const double f = FParentForm->Scaled() && dpi > 96 ? dpi / 96.0 : 1.0;
      if (f != Dfactor) {
        const double old = Dfactor;
        TakeDfactor(f);
        FShadowSet.UpdateShadowBmp(RoundValue());
        LayoutWorkFrame();
        ApplyConstraints();
        PropagateDpi(old, f);
        if (OnDpiChange) OnDpiChange(this);
      }
      pass();  // the form scales itself too
      RePaintForm();
      return;
    }
  }
  pass();
}

bool TQuorDDForm::DoWithShortCut(const TMessage& msg) {
  if (FKeyOffered) return false;  // already offered by the window, and nobody took it
  return TQuorFormComponent::DoWithShortCut(msg);
}

namespace {
// The wheel to form's non-visual components and to its parent controls whose
// no-activate drop-down shows (the drop-down has no focus to take it), in
// component order, each on a copy of the message.
bool OfferWheel(TComponent* form, const TMessage& msg) {
  if (!form) return false;
  for (int i = 0; i < form->ComponentCount(); ++i) {
    TComponent* c = form->Components(i);
    TMessage copy = msg;
    if (auto* n = dynamic_cast<TQuorNonVisComponent*>(c)) {
      if (n->DoWithMouseWhell(copy)) return true;
    } else if (auto* p = dynamic_cast<TQuorUIParentControl*>(c); p && p->NoActiveDropFormShowing()) {
      if (p->DoWithMouseWhell(copy)) return true;
    }
  }
  return false;
}
}  // namespace

bool TQuorDDForm::DoWithMouseWhell(const TMessage& Msg) {
  if (OfferWheel(FParentForm, Msg)) return true;
  TCustomForm* main = Application ? Application->MainForm() : nullptr;
  return main && main != FParentForm && OfferWheel(main, Msg);
}

void TQuorDDForm::WindowManagerMaximized(bool zoomed, const TRect& before) {
  // The window manager maximised or restored the window on its own (its
  // keyboard shortcut or menu): the form follows, so that the caption button
  // shows and does the right thing.
  if (!FSizeable && !FFormBtns.Contains(TQuorUIFormBtn::BbiMaximize)) return;
  TQuorCaptionBtn* btn = FBtns[int(TQuorUIFormBtn::BbiMaximize)];
  if (!btn) return;
  if (zoomed && FFormState != TQuorUIFormState::BrsMax) {
    FOldBounds = before;  // where the caption button's restore goes back to
    FFormState = TQuorUIFormState::BrsMax;
    FAutoMaxSize = true;
  } else if (!zoomed && FAutoMaxSize) {
    FFormState = TQuorUIFormState::BrsNormal;
    FAutoMaxSize = false;
  } else {
    return;
  }
  SetButtonHint(btn);
  RePaintForm();
}

void TQuorDDForm::SysCommand(TMessage& m) {
  switch (m.WParam & 0xFFF0) {
    case SC_MINIMIZE:
      FIsMinsize = true;
      if (OnQuorFormMinimize) OnQuorFormMinimize(this);
      break;
    case SC_MAXIMIZE:
      Maximize(true);
      if (auto* b = FBtns[int(TQuorUIFormBtn::BbiMaximize)]) SetButtonHint(b);
      if (OnQuorFormMax) OnQuorFormMax(this);
      return;  // our own geometry, not the window manager's
    case SC_RESTORE:
      if (PlatformWindow() && PlatformWindow()->IsIconic()) break;
      if (!FIsMinsize) Maximize(false);
      if (auto* b = FBtns[int(TQuorUIFormBtn::BbiMaximize)]) SetButtonHint(b);
      RefreshDirectForm();
      if (OnQuorFormRestore) OnQuorFormRestore(this);
      return;
    case SC_MOVE:
    case SC_SIZE:
      if (FFullScreen) return;
      break;
  }
  if (FFormWindowProc) FFormWindowProc(m);
}

void TQuorDDForm::Maximize(bool on) {
  if (on == (FFormState == TQuorUIFormState::BrsMax)) return;
  if (on) {
    FOldBounds = FParentForm->BoundsRect();
    FFormState = TQuorUIFormState::BrsMax;
    FormMinMax mm = MinMaxInfo();
    SetBoundsQuiet({mm.maxPosition.X, mm.maxPosition.Y, mm.maxPosition.X + mm.maxSize.cx,
                    mm.maxPosition.Y + mm.maxSize.cy});
  } else {
    FFormState = TQuorUIFormState::BrsNormal;
    FAutoMaxSize = false;
    SetBoundsQuiet(FOldBounds);
  }
  RePaintForm();
}

void TQuorDDForm::SetBoundsQuiet(const TRect& r) {
  Lock();
  FParentForm->SetBoundsRect(r);
  LayoutWorkFrame();
  UnLock();
}

LRESULT TQuorDDForm::HitTest(TPoint p) const {
  bool resizable = FSizeable && !FFullScreen && !Docked();
  return FormHitTest(p, FParentForm->Width(), FParentForm->Height(), Shadow(), resizable);
}

FormMinMax TQuorDDForm::MinMaxInfo() const {
  TRect work{0, 0, 0, 0};
  if (Application) work = Application->Windows().MonitorFromRect(FParentForm->BoundsRect()).workArea;
  return FormMinMaxInfo(Shadow(), work, FFixSize, Dfactor);
}

void TQuorDDForm::FirstShow() {
  if (firstShow || !Ready()) return;
  firstShow = true;
  if (FParentForm->WindowState() != wsNormal) {
    // Set maximised or minimised since loading: the same wish as a stored one.
    FNeedMax = FParentForm->WindowState() == wsMaximized;
    FNeedMin = !FNeedMax;
    FParentForm->SetWindowState(wsNormal);
  }
  FParentForm->TakeDirtyRect();
  CreateCaptionButtons();
  LayoutWorkFrame();
  bool animate = ShowStyle != TQuorFormShowStyle::FfsNone && !FNeedMax && !FNeedMin;
  if (!animate) {
    RePaintForm();
    // Normal first, so that the restore has bounds to go back to.
    if (FNeedMax) {
      FNeedMax = false;
      ToggleMaximize();
    } else if (FNeedMin) {
      FNeedMin = false;
      MinimizeForm();
    }
    return;
  }
  // Painted but not presented: the show animation brings it on.
  Lock();
  FFirstHaveShowStyle = true;
  UnLock();
  CalcCaptionRects();
  PlaceCaptionButtons();
  PaintBackground();
  PaintChildren(Inset(FFormBmp.BoundsRect(), Shadow()));
  StartShowAnimation();
}

// --- Mouse -----------------------------------------------------------------------------

void TQuorDDForm::StartMove(int x, int y) {
  if (!CanMove || FFullScreen || Docked() || FParentForm->Cursor() != crDefault) return;
  if (!CanMoveAny && !InRect(FCaptionRect, {x, y})) return;
  if (CanDock && FDockAlpha != 128 && !IsMainForm()) {
    // Half transparent while dragged, so the dock sites show through.
    if (OnStartDock) OnStartDock(this);
    FDockAlpha = 128;
    RefreshDirectForm();
  }
  FParentForm->SetCaptureControl(nullptr);
  FParentForm->Perform(WM_SYSCOMMAND, SC_MOVE | WPARAM(HTCAPTION), 0);
}

void TQuorDDForm::FormMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (FMenuHandle) PostMessage(FMenuHandle, WM_POPUP_FORM_MOUSEDOWN, 0, 0);
  if (button != mbLeft || !FSizeable || Docked() || !InRect(FCaptionRect, {x, y})) return;
  if (shift & ssDouble) ToggleMaximize();
}
