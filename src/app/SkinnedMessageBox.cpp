/*
 * Adapts the scheduler's message port to the framework's box, mapping its types to neutral ones
 * that AskSkinnedBox then translates.
 */
#include "app/SkinnedMessageBox.h"

#include "app/SkinnedBoxCall.h"

int TSkinnedMessageBox::MsgDlg(const std::string& Title, const std::string& Msg, TMsgDlgType DlgType,
                               TMsgDlgButtons Buttons) {
  TSkinnedBoxIcon icon = TSkinnedBoxIcon::Information;
  switch (DlgType) {
    case TMsgDlgType::Information:
      break;
    case TMsgDlgType::Warning:
      icon = TSkinnedBoxIcon::Warning;
      break;
    case TMsgDlgType::Error:
      icon = TSkinnedBoxIcon::Error;
      break;
    case TMsgDlgType::Confirmation:
      icon = TSkinnedBoxIcon::Confirmation;
      break;
  }
  // A button set other than YesNo is shown as a single OK button.
  return AskSkinnedBox(box_, Title, Msg, icon, Buttons == TMsgDlgButtons::YesNo);
}
