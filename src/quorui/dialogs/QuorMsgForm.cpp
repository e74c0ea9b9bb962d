#include "quorui/dialogs/QuorMsgForm.h"

#include "platform/ui/Messages.h"
#include "quorui/dialogs/QuorMsgBox.h"
#include "quorui/dialogs/QuorMsgEdit.h"

TQuorMsgForm::TQuorMsgForm(TQuorMsgBox* Box, TMsgCall* Call, HWND OwnerWnd)
    : TForm(nullptr), FBox(Box), FCall(Call), FOwnerWnd(OwnerWnd) {
  SetBorderStyle(bsNone);
  SetPosition(poDesigned);
  SetScaled(false);
  SetUserSizable(false);
}

TQuorMsgForm::~TQuorMsgForm() = default;

void TQuorMsgForm::CreateParams(TCreateParams& params) {
  TForm::CreateParams(params);
  params.ExStyle |= WS_EX_LAYERED;
  params.WndParent = FOwnerWnd;
}

void TQuorMsgForm::EndModal() {
  if (Modal() && ModalResult() == mrNone) SetModalResult(mrCancel);
}

void TQuorMsgForm::WndProc(TMessage& m) {
  if (!FBox) {
    if (m.Msg == WM_PAINT || m.Msg == WM_CLOSE) return;
    TForm::WndProc(m);
    return;
  }
  TMsgCall& C = *FCall;
  const int x = GetXLParam(m.LParam), y = GetYLParam(m.LParam);
  // A style's frames move the window; the form keeps its own place meanwhile.
  if ((m.Msg == WM_MOVE || m.Msg == WM_SIZE) && C.Main && C.Main->Running()) return;
  // The input line takes the pointer over it (and while it holds the press)
  // and every key but those that answer or move between the buttons.
  if (C.Edit && C.Edit->Visible()) {
    const bool mouse = m.Msg >= WM_MOUSEMOVE && m.Msg <= WM_MBUTTONDBLCLK;
    if (mouse && (C.Edit->BoundsRect().Contains({x, y}) || CaptureControl() == C.Edit)) {
      if (m.Msg == WM_MOUSEMOVE) FBox->FormMouseLeave(C);
      TForm::WndProc(m);
      return;
    }
    const bool boxKey =
        m.WParam == VK_RETURN || m.WParam == VK_ESCAPE || m.WParam == VK_UP || m.WParam == VK_DOWN;
    if ((m.Msg == WM_KEYDOWN || m.Msg == WM_KEYUP) && !boxKey && ActiveControl() == C.Edit) {
      TForm::WndProc(m);
      return;
    }
  }
  switch (m.Msg) {
    case WM_ERASEBKGND:
      m.Result = 1;
      return;
    case WM_PAINT:
      // The box's picture is the whole window.
      FBox->UpdateWindow(C);
      return;
    case WM_MOUSEMOVE:
      FBox->FormMouseMove(C, x, y, m.WParam & MK_LBUTTON);
      return;
    case WM_MOUSELEAVE:
      FBox->FormMouseLeave(C);
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      FBox->FormMouseDown(C, x, y);
      return;
    case WM_LBUTTONUP:
      FBox->FormMouseUp(C, x, y);
      return;
    case WM_KEYDOWN:
      FBox->FormKeyDown(C, uint16_t(m.WParam));
      return;
    case WM_SYSKEYDOWN:
      // Alt+F4 asks to close, as the window manager's close does.
      if (m.WParam == VK_F4) {
        FBox->FormCloseRequest(C);
        return;
      }
      break;
    case WM_SYSCOMMAND:
      if ((m.WParam & 0xFFF0) == SC_CLOSE) {
        FBox->FormCloseRequest(C);
        return;
      }
      break;
    case WM_CLOSE:
      FBox->FormCloseRequest(C);
      return;
    case WM_NCACTIVATE:
      FBox->FormNcActivate(C, m.WParam != 0);
      break;
    default:
      break;
  }
  TForm::WndProc(m);
}
