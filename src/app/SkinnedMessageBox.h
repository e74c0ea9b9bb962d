#pragma once

#include <string>

#include "app/SchedulerPorts.h"

class TQuorMsgBox;

// The program's questions and messages in the framework's skinned box.
class TSkinnedMessageBox final : public IMessageBox {
 public:
  explicit TSkinnedMessageBox(TQuorMsgBox& Box) : box_(Box) {}
  int MsgDlg(const std::string& Title, const std::string& Msg, TMsgDlgType DlgType,
             TMsgDlgButtons Buttons) override;

 private:
  TQuorMsgBox& box_;
};
