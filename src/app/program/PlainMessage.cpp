#include "app/program/PlainMessage.h"

#include "app/mainwindow/SkinnedMsgBox.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "quorui/dialogs/QuorMsgBox.h"

void ShowPlainMessage(WindowSystem& Display, const std::string& Title, const std::string& Text) {
  TApplication app(Display);
  app.Title = Title;
  // The box's owner: a form that is never shown, so the box centres on the
  // screen rather than on it.
  app.ShowMainForm = false;
  TForm* owner = app.CreateForm<TForm>();
  auto* box = new TQuorMsgBox(owner);
  GiveMsgBoxRoom(box);
  box->MsgDlg(Title, Text, mtError, TMsgDlgButtons{mbOK}, 0);
}
