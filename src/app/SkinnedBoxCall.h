#pragma once

#include <string>

class TQuorMsgBox;

// One question to the framework's message box, in terms that need neither the
// framework's box types nor the scheduler's (both name theirs TMsgDlgType).
enum class TSkinnedBoxIcon { Information, Warning, Error, Confirmation };

// Shows the box modally with OK, or with Yes and No; returns the modal result.
int AskSkinnedBox(TQuorMsgBox& Box, const std::string& Title, const std::string& Msg, TSkinnedBoxIcon Icon,
                  bool YesNo);
