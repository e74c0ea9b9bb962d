/*
 * Adjusts three entries in a copy of the layered form's style table; the result is built on the
 * first call and then shared by reference.
 */
#include "quorui/dialogs/QuorMsgShowHideTable.h"

namespace {

ShowHideTable BuildMsgBoxTable() {
  ShowHideTable t = LayeredFormShowHideTable();
  using S = TQuorFormShowStyle;
  t[size_t(S::FfsWarpingLeft)].showMain.type = TQuorUIAnimationType::FAniOut;
  t[size_t(S::FfsBlendScroll)].blendFromOpaque = true;
  t[size_t(S::FfsBlendScrollRight)].blendFromOpaque = true;
  return t;
}

}  // namespace

const ShowHideTable& MsgBoxShowHideTable() {
  static const ShowHideTable table = BuildMsgBoxTable();
  return table;
}
