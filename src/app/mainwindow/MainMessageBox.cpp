/*
 * Turns a dialog request into the skinned box's own kind and a yes/no flag, and passes back the
 * result it gives.
 */
#include "app/mainwindow/MainMessageBox.h"

#include "app/mainwindow/SkinnedMsgBox.h"

int TMainMessageBox::MsgDlg(const std::string& Title, const std::string& Msg, TMsgDlgType DlgType,
                            TMsgDlgButtons Buttons) {
  const bool yesNo = Buttons == TMsgDlgButtons::YesNo;
  if (!box_) return yesNo ? mrNo : mrOk;
  // Stays Information for a type that none of the three tests below matches.
  TMainMsgKind kind = TMainMsgKind::Information;
  if (DlgType == TMsgDlgType::Error) kind = TMainMsgKind::Error;
  if (DlgType == TMsgDlgType::Confirmation) kind = TMainMsgKind::Confirmation;
  if (DlgType == TMsgDlgType::Warning) kind = TMainMsgKind::Warning;
  return ShowMainMsgDlg(box_, Title, Msg, kind, yesNo);
}
