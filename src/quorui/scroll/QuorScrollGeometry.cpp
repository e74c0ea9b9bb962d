/*
 * Converts between scroll positions and track pixels, and turns keys into steps, with functions
 * that keep no state. ScrollThumbStart and ScrollPosAt undo each other up to rounding because both
 * scale by RangeOf.
 */
#include "quorui/scroll/QuorScrollGeometry.h"

#include <algorithm>

#include "platform/base/Rounding.h"
#include "platform/ui/Messages.h"

int ScrollMaxPos(int Min, int Max, int PageSize) {
  return std::max(Min, Max - std::max(PageSize, 1) + 1);
}

int ScrollThumbLength(int TrackLen, int Min, int Max, int PageSize, int SystemThumb) {
  int len = SystemThumb;
  // With a track of 170, range 0..100 and system thumb 20, a page of 20 gives 34; a page of 1
  // gives 2, raised to 30.
  if (PageSize > 0)
    len = std::max(int(Round(double(TrackLen) * PageSize / (Max - Min + 1))), (3 * SystemThumb) / 2);
  return len >= TrackLen ? 0 : len;
}

namespace {

// The positions the thumb can stand for beyond the first.
int RangeOf(int Min, int Max, int PageSize) {
  // For 0..100 this is 81 with a page of 20, and 100 without a page.
  return Max - Min - PageSize + (PageSize != 0 ? 1 : 0);
}

}  // namespace

int ScrollThumbStart(int T0, int T1, int Len, int Min, int Max, int PageSize, int Position) {
  const int r = RangeOf(Min, Max, PageSize);
  if (r < 1 || Max - Min - PageSize < 0) return T0;
  if (Position > ScrollMaxPos(Min, Max, PageSize)) return T1 - Len;
  // On track 15..185 with thumb 34, range 0..100 and page 20, position 40 starts at 15 + 67 = 82;
  // ScrollPosAt turns 82 back into 40.
  return T0 + int(Round(double(T1 - T0 - Len) * (Position - Min) / r));
}

int ScrollPosAt(int Start, int T0, int T1, int Len, int Min, int Max, int PageSize) {
  const int room = T1 - T0 - Len, r = RangeOf(Min, Max, PageSize);
  if (room <= 0 || r <= 0) return Min;
  const double f = std::clamp(double(Start - T0) / room, 0.0, 1.0);
  return std::clamp(Min + int(Round(f * r)), Min, ScrollMaxPos(Min, Max, PageSize));
}

bool ScrollKeyStep(WPARAM Key, int Position, int Min, int Max, int PageSize, int LargeChange, int& Out) {
  switch (Key) {
    case VK_PRIOR:
      Out = Position - (PageSize > 0 ? PageSize : LargeChange);
      return true;
    case VK_NEXT:
      Out = Position + (PageSize > 0 ? PageSize : LargeChange);
      return true;
    case VK_END:
      Out = Max;
      return true;
    case VK_HOME:
      Out = Min;
      return true;
    case VK_LEFT:
    case VK_UP:
      Out = Position - LargeChange;
      return true;
    case VK_RIGHT:
    case VK_DOWN:
      Out = Position + LargeChange;
      return true;
  }
  return false;
}
