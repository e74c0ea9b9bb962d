#pragma once

#include <cstdint>

#include "platform/base/Color.h"

// Colour arithmetic on straight (not premultiplied) ARGB pixels. Every division
// by 255 rounds to the nearest integer. F is the foreground (the pixel being
// drawn), B the background (the pixel already there), M a master alpha that
// scales F's alpha first (F.A * M / 255).

// v / 255 rounded to nearest, for v in 0..65535 + 127.
inline uint32_t Div255(uint32_t v) {
  v += 128;
  return (v + (v >> 8)) >> 8;
}
// a * b / 255, rounded; a and b in 0..255.
inline uint32_t MulDiv255(uint32_t a, uint32_t b) {
  return Div255(a * b);
}

// cmBlend: the colour channels become F * Fa + B * (255 - Fa) (divided by 255)
// and the result keeps B's alpha. Drawing onto a transparent pixel thus leaves
// it transparent; that is what cmMerge is for.
// BlendReg with F's alpha scaled by the master alpha M first.
inline TColor32 BlendRegEx(TColor32 f, TColor32 b, uint32_t m) {
  uint32_t fa = MulDiv255(f >> 24, m);
  if (fa == 0) return b;
  uint32_t ia = 255 - fa;
  // Red and blue side by side in two 16-bit lanes, green alone; each lane is
  // divided by 255 with the same rounding as Div255.
  uint32_t rb = (f & 0x00FF00FFu) * fa + (b & 0x00FF00FFu) * ia + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  uint32_t g = ((f >> 8) & 0xFF) * fa + ((b >> 8) & 0xFF) * ia + 0x80;
  g = ((g + (g >> 8)) >> 8) & 0xFF;
  return (b & 0xFF000000u) | rb | (g << 8);
}
inline TColor32 BlendReg(TColor32 f, TColor32 b) {
  return BlendRegEx(f, b, 255);
}

// cmMerge: Porter-Duff "F over B" for straight alpha, so two translucent
// colours compose properly:
//   Ra = Fa + Ba - Fa * Ba / 255
//   Rc = (Fc * Fa + Bc * Ba * (255 - Fa) / 255) / Ra   (Rc = 0 when Ra = 0)
// Fa = 255 gives F, Fa = 0 gives B, Ba = 0 gives F.
// MergeReg with F's alpha scaled by the master alpha M first.
inline TColor32 MergeRegEx(TColor32 f, TColor32 b, uint32_t m) {
  uint32_t fa = MulDiv255(f >> 24, m);
  if (fa == 0) return b;
  if (fa == 255) return f | 0xFF000000u;
  uint32_t ba = b >> 24;
  if (ba == 0) return (f & 0x00FFFFFFu) | (fa << 24);
  // Over an opaque pixel the weights below are 255 * Fa and 255 * (255 - Fa):
  // the colour is exactly the blend's, and the alpha stays 255.
  if (ba == 255) return BlendRegEx((f & 0x00FFFFFFu) | (fa << 24), b, 255);
  // Both weights carry a factor 255, so the quotients below round exactly;
  // one reciprocal replaces three integer divisions (the tiny bias keeps
  // exact quotients from landing just below their integer).
  uint32_t wf = fa * 255;
  uint32_t wb = ba * (255 - fa);
  uint32_t total = wf + wb;  // 255 * resulting alpha
  const double inv = 1.0 / total;
  const double half = total / 2 + 1e-6 * total;
  uint32_t r = uint32_t((((f >> 16) & 0xFF) * wf + ((b >> 16) & 0xFF) * wb + half) * inv);
  uint32_t g = uint32_t((((f >> 8) & 0xFF) * wf + ((b >> 8) & 0xFF) * wb + half) * inv);
  uint32_t bl = uint32_t(((f & 0xFF) * wf + (b & 0xFF) * wb + half) * inv);
  uint32_t a = Div255(total);
  return (a << 24) | (r << 16) | (g << 8) | bl;
}
inline TColor32 MergeReg(TColor32 f, TColor32 b) {
  return MergeRegEx(f, b, 255);
}

// A linear mix of all four channels: X * W + Y * (255 - W), divided by 255.
inline TColor32 CombineReg(TColor32 x, TColor32 y, uint32_t w) {
  uint32_t iw = 255 - w;
  TColor32 out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    out |= Div255(((x >> shift) & 0xFF) * w + ((y >> shift) & 0xFF) * iw) << shift;
  }
  return out;
}

// Straight <-> premultiplied for one pixel live in platform/base/Color.h
// (Premultiply, Unpremultiply).
