/*
 * Scales one stored metric: 30 at factor 1.5 gives 45, while factors up to 1 leave it unchanged.
 */
#include "quorui/dialogs/QuorMsgSetting.h"

#include "platform/base/Rounding.h"

int TQuorMsgSetting::Scaled(int v) const {
  return Dfactor > 1 ? int(Round(v * Dfactor)) : v;
}
