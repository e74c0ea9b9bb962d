/*
 * Translates a neutral icon and a yes/no flag into the framework's own box types, then shows the
 * box.
 */
#include "app/SkinnedBoxCall.h"

#include "quorui/dialogs/QuorMsgBox.h"

int AskSkinnedBox(TQuorMsgBox& Box, const std::string& Title, const std::string& Msg, TSkinnedBoxIcon Icon,
                  bool YesNo) {
  // Information, or a value outside the enum, keeps this type.
  TMsgDlgType type = mtInformation;
  switch (Icon) {
    case TSkinnedBoxIcon::Information:
      break;
    case TSkinnedBoxIcon::Warning:
      type = mtWarning;
      break;
    case TSkinnedBoxIcon::Error:
      type = mtError;
      break;
    case TSkinnedBoxIcon::Confirmation:
      type = mtConfirmation;
      break;
  }
  return YesNo ? Box.MsgDlg(Title, Msg, type, {mbYes, mbNo}) : Box.MsgDlg(Title, Msg, type, {mbOK});
}
