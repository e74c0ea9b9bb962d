#include "app/PlainMessage.h"

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "quorui/dialogs/QuorMsgBox.h"

void ShowPlainMessage(WindowSystem& Display, const std::string& Title, const std::string& Text) {
  TApplication app(Display);
  app.Title = Title;
  // The box's owner: a form that is never shown.
  TForm* owner = app.CreateForm<TForm>();
  auto* box = new TQuorMsgBox(owner);
  box->MsgDlg(Title, Text, mtError, TMsgDlgButtons{mbOK}, 0);
}
