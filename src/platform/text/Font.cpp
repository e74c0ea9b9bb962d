/*
 * Converts between points and a negative pixel Height, taking 96 pixels per inch when the font's
 * own value is not positive.
 */
#include "platform/text/Font.h"

#include <cmath>
#include <cstdlib>

namespace {
int MulDivRound(int a, int b, int c) {
  if (c == 0) return 0;
  return static_cast<int>(std::lround(static_cast<double>(a) * b / c));
}
int ValidPpi(int ppi) {
  return ppi > 0 ? ppi : 96;
}
}  // namespace

int TFont::Size() const {
  return MulDivRound(-Height, 72, ValidPpi(PixelsPerInch));
}

// 10 points at 96 give Height -13; Size() computes 9.75 and rounds back to 10.
void TFont::SetSize(int points) {
  Height = -MulDivRound(points, ValidPpi(PixelsPerInch), 72);
}
