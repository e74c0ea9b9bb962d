/*
 * Copies the layered form's table and overrides three entries, so the other styles follow that
 * table; the copy is built on the first call and then shared.
 */
#include "quorui/forms/QuorStdShowHideTable.h"

namespace {
ShowHideTable BuildStdTable() {
  ShowHideTable t = LayeredFormShowHideTable();
  t[size_t(TQuorFormShowStyle::FfsWarpingLeft)].showMain.type = TQuorUIAnimationType::FAniOut;
  t[size_t(TQuorFormShowStyle::FfsZoom)].hideMain.stop = {ShowHideValue::Const, 0};
  t[size_t(TQuorFormShowStyle::FfsBloat)].hideMain.type = TQuorUIAnimationType::FAniOut;
  return t;
}
}  // namespace

const ShowHideTable& StdFormShowHideTable() {
  static const ShowHideTable table = BuildStdTable();
  return table;
}
