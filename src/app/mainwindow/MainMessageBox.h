#pragma once

#include <string>

#include "app/task/SchedulerPorts.h"

class TQuorMsgBox;

// The scheduler's and the controller's message box, shown as the main
// window's skinned box once the window has attached it. Before that (and
// without a display) a question is answered No and a message OK, the answers
// that change nothing.
class TMainMessageBox final : public IMessageBox {
 public:
  void Attach(TQuorMsgBox* Box) { box_ = Box; }
  TQuorMsgBox* Box() const { return box_; }
  int MsgDlg(const std::string& Title, const std::string& Msg, TMsgDlgType DlgType,
             TMsgDlgButtons Buttons) override;

 private:
  TQuorMsgBox* box_ = nullptr;
};
