#pragma once

#include <array>
#include <cstdint>

#include "platform/base/Color.h"
#include "platform/base/Geometry.h"
#include "platform/gfx/Bitmap32.h"

// Pixel operations on alpha and colour for the framework's drawing library:
// colour building, fade, premultiply, alpha copy, grey and the reflection
// builder. All of them clip to the bitmap's bounds and do nothing on an empty
// bitmap or rectangle.

// A TColor32 from the three low bytes of a TColor (red in the lowest byte) and
// Alpha. System colours are not resolved: their index byte is taken as red.
constexpr TColor32 Color32A(TColor Color, uint8_t Alpha) {
  return Color32(GetRValue(Color), GetGValue(Color), GetBValue(Color), Alpha);
}

// Entry [a][c] = a * c div 255: premultiplying is one look-up per channel.
using TAlphaTable = std::array<std::array<uint8_t, 256>, 256>;
// The table, built on first use and read-only afterwards.
const TAlphaTable& AlphaTable();

// Every pixel of Rect: R, G, B := Round(Alpha * c / 255), A := Alpha * A div 255.
void FadeBitmapRect(TBitmap32& Bmp, const TRect& Rect, uint8_t Alpha);
// Every pixel: R, G, B := table[A][c]; A is kept. For the window update, which
// takes premultiplied pixels.
void PremultiplyBitmap32(TBitmap32& Bmp);
// Copies the alpha bytes of SrcRect of Src into DstRect of Dst when both
// rectangles have the same size; otherwise nothing. Dst and Src may be one bitmap.
void CopyAlphaRect32(TBitmap32& Dst, const TBitmap32& Src, const TRect& DstRect, const TRect& SrcRect);
// Pixels whose R, G and B are all 0 get alpha 0.
void ClearBlackAlpha(TBitmap32& Bmp);
// The grey value of a pixel: Round(0.30 R + 0.59 G + 0.11 B), halves to even.
uint8_t GrayPixel(TColor32 Color);
// Every pixel with alpha > 0 gets R = G = B = its grey value; alpha is kept.
void GrayBitmap32(TBitmap32& Bmp);

// Builds in Dst a fading, upside-down reflection of the lowest rows of Src
// that show anything. Dst is resized to min(Src.Width - 1, Rect width) by
// min(Src.Height - Fade * Src.Height div 255, Rect height) and cleared first;
// it stays transparent when those rows hold no visible pixel.
void MakeReflection32(const TBitmap32& Src, TBitmap32& Dst, const TRect& Rect, int Fade);
