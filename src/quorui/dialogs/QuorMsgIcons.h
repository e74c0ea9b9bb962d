#pragma once

#include <string_view>

#include "quorui/dialogs/QuorMsgButtons.h"

// The SVG document (64 x 64 units) of the built-in icon for a dialog type;
// empty for mtCustom, which shows no icon but keeps its place.
std::string_view MsgIconSvg(TMsgDlgType Type);
