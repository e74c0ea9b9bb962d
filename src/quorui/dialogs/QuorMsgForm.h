#pragma once

#include "platform/ui/Form.h"

class TQuorMsgBox;
struct TMsgCall;

// The borderless layered window of one message box call. It draws nothing of
// its own: the box paints the call's bitmap and presents it, and the window's
// mouse, keys, close requests and activation changes go to the box.
class TQuorMsgForm : public TForm {
 public:
  // OwnerWnd: the window of the form that owns the box (0: none).
  TQuorMsgForm(TQuorMsgBox* Box, TMsgCall* Call, HWND OwnerWnd);
  ~TQuorMsgForm() override;

  void CreateParams(TCreateParams& params) override;
  void WndProc(TMessage& m) override;
  // Ends the modal loop (the box's result is kept by the call).
  void EndModal();
  // The box was freed while this window was open: it answers nothing more.
  void Detach() { FBox = nullptr; }

 private:
  TQuorMsgBox* FBox;
  TMsgCall* FCall;
  HWND FOwnerWnd;
};
