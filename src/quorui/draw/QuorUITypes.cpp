/*
 * Clamps and scales the margin values. The padding setters go through Store, which holds a side at
 * 0 or above and fires OnChange on a real change; the getters go through Scaled, which enlarges a
 * copy, so the stored side never picks up Dfactor.
 */
#include "quorui/draw/QuorUITypes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/base/Rounding.h"

double ScaleOfDPI(TQuorUIDPI dpi) {
  switch (dpi) {
    case TQuorUIDPI::Fd100:
      return 1.0;
    case TQuorUIDPI::Fd125:
      return 1.25;
    case TQuorUIDPI::Fd150:
      return 1.5;
    case TQuorUIDPI::Fd175:
      return 1.75;
    case TQuorUIDPI::Fd200:
      return 2.0;
    case TQuorUIDPI::fd250:
      return 2.5;
    case TQuorUIDPI::Fd300:
      return 3.0;
    case TQuorUIDPI::Fd350:
      return 3.5;
    case TQuorUIDPI::Fd400:
      return 4.0;
  }
  return 0.0;
}

int RoundScaled(int value, double factor) {
  const double v = value * factor;
  if (std::isnan(v)) return 0;
  // Clamping in double before the cast keeps an oversized product in range: 2000000000 x 2.0 gives
  // 2147483647.
  const double limit = std::numeric_limits<int>::max();
  return static_cast<int>(Round(std::clamp(v, -limit - 1, limit)));
}

namespace {
// A margin is never negative; a caller handing one in gets 0.
TMarginInteger ClampMargin(TMarginInteger value) {
  return value < 0 ? 0 : value;
}
}  // namespace

TMarginInteger TQuorUIPadding::Scaled(TMarginInteger value) const {
  // A factor of 1 or less, including the 0 ScaleOfDPI gives for other values, returns the side as
  // stored.
  if (Dfactor > 1.0) return RoundScaled(value, Dfactor);
  return value;
}

void TQuorUIPadding::Store(TMarginInteger& side, TMarginInteger value) {
  value = ClampMargin(value);
  // Compared after clamping, so -5 on a side holding 0 raises no event.
  if (side == value) return;
  side = value;
  if (OnChange) OnChange(this);
}

void TQuorUIPadding::Assign(const TQuorUIPadding& source) {
  FLeft = source.FLeft;
  FTop = source.FTop;
  FRight = source.FRight;
  FBottom = source.FBottom;
  Dfactor = source.Dfactor;
}

void TQuorVerSplit::SetY1(TMarginInteger value) {
  FY1 = ClampMargin(value);
}
void TQuorVerSplit::SetY2(TMarginInteger value) {
  FY2 = ClampMargin(value);
}
