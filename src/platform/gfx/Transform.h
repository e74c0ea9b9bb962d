#pragma once

#include "platform/base/Geometry.h"
#include "platform/gfx/Bitmap32.h"

// A 2-D affine map built up step by step (each step applies after the earlier
// ones): x' = A x + C y + E, y' = B x + D y + F.
class TAffineTransformation {
 public:
  // Back to the identity.
  void Clear();
  void Translate(double dx, double dy);
  void Scale(double sx, double sy);
  // Turns by angle degrees about (cx, cy). With y pointing down, a positive
  // angle turns counter-clockwise as seen on screen.
  void Rotate(double cx, double cy, double angle);

  TFloatPoint Transform(TFloatPoint p) const;
  // The inverse map; a singular matrix maps everything to (NaN, NaN).
  TFloatPoint ReverseTransform(TFloatPoint p) const;
  bool IsSingular() const;

  // The part of the source that is transformed (empty: the source's bounds).
  TRect SrcRect;

 private:
  double a_ = 1, b_ = 0, c_ = 0, d_ = 1, e_ = 0, f_ = 0;
};

// Draws SrcRect of src, mapped by t, onto dst: every destination pixel inside
// dst's ClipRect whose centre maps back into the source rectangle is sampled
// through src's resampler and combined by src's DrawMode, CombineMode and
// MasterAlpha.
void Transform(TBitmap32& dst, const TBitmap32& src, const TAffineTransformation& t);

// The bloat warp of the show and hide animations: srcRect of src drawn over
// the same rectangle of dst, its middle pushed outward (power > 0, a bulge)
// or pulled inward (power < 0, a pinch); the rectangle's edges stay put.
// power is clamped to [-1, 1]; 0 is a plain copy. Sampled through src's
// resampler and combined like Transform.
void BloatTransform(TBitmap32& dst, const TBitmap32& src, double power, const TRect& srcRect);
