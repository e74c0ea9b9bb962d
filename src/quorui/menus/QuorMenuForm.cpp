// The window of one open menu level: layered, never activated, and the pop-up protocol's receiver.
#include "quorui/menus/QuorPopupMenu.h"

#include <algorithm>
#include <climits>

#include "platform/base/Rounding.h"
#include "platform/ui/Application.h"
#include "platform/ui/DeferredRelease.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Screen.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorComponents.h"
#include "quorui/menus/QuorPopupMenuSkin.h"

// --- TQuorMenuForm ----------------------------------------------------------------

TQuorMenuForm::TQuorMenuForm(TQuorPopupMenu* AMenu, int ALevel, HWND AParentWnd)
    : TForm(nullptr), FMenu(AMenu), FLevel(ALevel), FParentWnd(AParentWnd) {
  SetBorderStyle(bsNone);
  SetPosition(poDesigned);
  SetFormStyle(fsStayOnTop);
  SetScaled(false);
}

TQuorMenuForm::~TQuorMenuForm() = default;

void TQuorMenuForm::CreateParams(TCreateParams& params) {
  TForm::CreateParams(params);
  params.ExStyle |= WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  params.WndParent = FParentWnd;
}

void TQuorMenuForm::UpdateLayered(const TBitmap32& Bmp, uint8_t Alpha) {
  if (Bmp.Empty()) return;
  SetBounds(Left(), Top(), Bmp.Width(), Bmp.Height());
  Window& w = WindowNeeded();
  TRect b{Left(), Top(), Left() + Bmp.Width(), Top() + Bmp.Height()};
  if (w.Bounds() != b) w.SetBounds(b);
  w.Present(Bmp, {Left(), Top()}, nullptr, Alpha);
}

void TQuorMenuForm::ShowNoActivate() {
  Window& w = WindowNeeded();
  // Shown as a control (for hints and hit tests) without the form painting
  // its own picture over the menu's.
  TWinControl::SetVisible(true);
  w.Show(false);
  w.Raise();
}

void TQuorMenuForm::HideLevel() {
  TWinControl::SetVisible(false);
  if (PlatformWindow()) PlatformWindow()->Hide();
}

void TQuorMenuForm::WndProc(TMessage& m) {
  // With the pointer grabbed for the menu, a press anywhere off the program's
  // windows comes here, from outside the window.
  if (FMenu && IsButtonPressMessage(m.Msg) &&
      !ClientRect().Contains({GetXLParam(m.LParam), GetYLParam(m.LParam)})) {
    FMenu->FormOutsidePress(FLevel);
    return;
  }
  switch (m.Msg) {
    case WM_MOUSEACTIVATE:
      m.Result = MA_NOACTIVATE;
      return;
    case WM_ERASEBKGND:
      m.Result = 1;
      return;
    case WM_PAINT:
      return;  // the menu presents its own picture
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MOUSEWHEEL: {
      if (!FMenu) return;
      int x = GetXLParam(m.LParam), y = GetYLParam(m.LParam);
      TShiftState s = KeysToShiftState(m.WParam);
      if (m.Msg == WM_MOUSEMOVE)
        FMenu->FormMouseMove(FLevel, s, x, y);
      else if (m.Msg == WM_LBUTTONDOWN || m.Msg == WM_LBUTTONDBLCLK)
        FMenu->FormMouseDown(FLevel, mbLeft, s, x, y);
      else if (m.Msg == WM_RBUTTONDOWN)
        FMenu->FormMouseDown(FLevel, mbRight, s, x, y);
      else if (m.Msg == WM_LBUTTONUP)
        FMenu->FormMouseUp(FLevel, mbLeft, s, x, y);
      else if (m.Msg == WM_RBUTTONUP)
        FMenu->FormMouseUp(FLevel, mbRight, s, x, y);
      else
        FMenu->FormWheel(FLevel, GetWheelDelta(m.WParam));
      return;
    }
    case WM_ACTIVATE: {
      bool active = LoWord(m.WParam) != WA_INACTIVE;
      ReadyShow = active;
      // The owner keeps its active caption while its menu is open.
      if (FParentWnd) SendMessage(FParentWnd, WM_NCACTIVATE, active ? 1 : 0, 0);
      if (!active && FMenu) FMenu->FormDeactivate(FLevel);
      return;
    }
    case WM_KILLFOCUS:
      ReadyShow = false;
      break;
    case WM_CAPTURECHANGED:
      // The pointer went to another window without a press we could see (a
      // Wayland desktop's panel or its own windows): the menu is done with.
      TForm::WndProc(m);
      if (FMenu) FMenu->FormOutsidePress(FLevel);
      return;
    default:
      break;
  }
  TForm::WndProc(m);
  if (!FMenu) return;
  switch (m.Msg) {
    case WM_POPUP_FORM_MOUSEDOWN:
    case WM_POPUP_OTHER_OPENED:
    case WM_POPUP_CTRL_MOUSEDOWN:
    case WM_POPUP_FORM_MOVED:
      FMenu->FormProtocol(FLevel, m.Msg);
      break;
    case WM_ACTIVATEAPP:
      if (m.WParam == 0) FMenu->FormProtocol(FLevel, m.Msg);
      break;
    default:
      break;
  }
}
