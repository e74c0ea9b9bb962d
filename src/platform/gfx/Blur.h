#pragma once

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Polygons.h"

// The fast blur: three box passes in each direction approximate a Gaussian
// whose spread is about radius pixels. Colours are blurred premultiplied, so
// transparent pixels do not darken the edges. radius <= 0 (or not finite)
// changes nothing; pixels beyond the edges repeat the edge pixels.
void FastBlur(TBitmap32& bmp, double radius);
// The same, but only pixels inside the polygon (non-zero fill) change; the
// anti-aliased edge mixes the blurred and the original pixel by coverage.
void FastBlur(TBitmap32& bmp, double radius, const TArrayOfFloatPoint& polygon);
