/*
 * Gives the window behind a message box, or null without one.
 */
#include "MsgBoxHost.h"

#include "quorui/dialogs/QuorMsgBox.h"
#include "quorui/dialogs/QuorMsgForm.h"

TForm* MessageBoxWindow(TQuorMsgBox* Box) {
  return Box ? Box->Host() : nullptr;
}
