#pragma once

#include "quorui/motion/QuorShowHideStyles.h"

// The message box's show and hide styles: the layered form's, except that the
// warp shows easing out and the row and column wipes fade from full opacity
// at their front (the frame's own alpha applies once).
const ShowHideTable& MsgBoxShowHideTable();
