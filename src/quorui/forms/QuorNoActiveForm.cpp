/*
 * Hosts a drop-down in a borderless window parented to its owner's top window, and steers
 * activation and closing through its window procedure. CreateParams records the parent handle,
 * which WndProc later uses to keep the owner's caption in step. Messages that are not fully
 * handled here go on to TForm.
 */
#include "quorui/forms/QuorNoActiveForm.h"

#include "platform/ui/Messages.h"
#include "quorui/core/QuorFormComponent.h"

TQuorNoActiveForm::TQuorNoActiveForm(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsNone);
  SetPosition(poDesigned);
  SetBorderIcons(0);
}

void TQuorNoActiveForm::CreateParams(TCreateParams& params) {
  TForm::CreateParams(params);
  // A window that a click never activates: the layer makes it a pop-up.
  params.ExStyle |= WS_EX_NOACTIVATE;
  if (auto* form = dynamic_cast<TCustomForm*>(Owner())) {
    params.WndParent = form->Handle();
  } else if (auto* control = dynamic_cast<TWinControl*>(Owner())) {
    // A control owner may sit deep inside panels, so the climb ends at the outermost parent, whose
    // handle is used.
    TWinControl* top = control;
    while (top->Parent()) top = top->Parent();
    params.WndParent = top->Handle();
  }
  FWindowParent = params.WndParent;
}

void TQuorNoActiveForm::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_MOUSEACTIVATE:
      m.Result = MA_NOACTIVATE;
      return;
    case WM_ACTIVATE:
      // The owner's caption shows the same activation as the drop-down.
      if (FWindowParent)
        SendMessage(FWindowParent, WM_NCACTIVATE, LoWord(m.WParam) != WA_INACTIVE ? 1 : 0, 0);
      break;
    case WM_POPUP_FORM_MOUSEDOWN:
    case WM_POPUP_OTHER_OPENED:
    case WM_POPUP_FORM_MOVED:
      Close();
      return;
    case WM_POPUP_CTRL_MOUSEDOWN:
      // A cleared flag spares the drop-down for one message and is set again, so the next one
      // closes it.
      if (AcceptMouseDown)
        Close();
      else
        AcceptMouseDown = true;
      return;
    case WM_ACTIVATEAPP:
      TForm::WndProc(m);
      if (m.WParam == 0) Close();
      return;
    case CM_SHOWINGCHANGED:
      TForm::WndProc(m);
      FFormShowing = !FFormShowing;
      return;
  }
  TForm::WndProc(m);
}
