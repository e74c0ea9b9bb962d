#pragma once

#include "quorui/motion/QuorShowHideStyles.h"

// The native-frame form's show and hide styles: the layered form's but for
// the warp's show curve, the zoom's hide (to nothing) and the bloat's hide curve.
const ShowHideTable& StdFormShowHideTable();
