#pragma once

#include "platform/base/Geometry.h"
#include "platform/gfx/Bitmap32.h"
#include "quorui/draw/QuorUIBlitPixels.h"
#include "quorui/draw/QuorUITypes.h"

// The framework's blits: rectangle helpers, one frame of a skin state strip,
// three- and nine-slice stretching (plain, per state frame, scaled by a DPI
// factor, with rounded corners).
//
// Every copy goes through the source's stretch draw (Src.DrawTo), so the
// source's draw mode, combine mode, master alpha and resampler apply, and the
// destination's ClipRect limits the writes. A routine given an empty bitmap, an
// empty destination rectangle or an invalid split draws nothing.
//
// Splits come in two conventions:
//  - position split (TRect or a skin item's TQuorUIRect): offsets inside one
//    frame. Left = width of the left column, Right = where the right column
//    starts; Top = height of the top row, Bottom = where the bottom row starts.
//  - margin split (the factor-scaled nine-slices): the widths of the four borders.
//
// A state strip holds frames of one width side by side, in the order of
// TQuorUIBtnStatus; frame i spans [i * FrameWidth, (i + 1) * FrameWidth) from
// the strip's left edge over its full height.

// --- Rectangles ---------------------------------------------------------------
// Right - Left and Bottom - Top; a difference beyond the int range saturates.
int RectWidth(const TRect& R);
int RectHeight(const TRect& R);
// True when the intersection is not empty.
bool RectsIntersect(const TRect& R1, const TRect& R2);
// True when the intersection covers more than half of R1 or more than half of R2.
bool RectsOverlapHalf(const TRect& R1, const TRect& R2);
// True when any of the four values is above 0.
bool RectHasValue(const TRect& R);
bool UIRectHasValue(const TQuorUIRect& UIRect);

// --- State-strip frames -------------------------------------------------------
// The frame of a normal/over/down/disabled strip of Frames frames for a control's
// state: 3 when disabled and the strip has exactly 4 frames, else 2 while pressed
// with more than 2, else 1 while hovered with more than 1, else 0. A short strip
// thus falls back to a frame it has.
int StateFrameIndex(bool Disabled, bool Pressed, bool Hovered, int Frames);
// Frame Index of the whole strip Src, stretched onto DstRect.
void DrawStateFrame32(TBitmap32& Dst, const TBitmap32& Src, int FrameWidth, const TRect& DstRect, int Index);
// Frame Index of the strip lying in SrcRect of Src, stretched onto DstRect.
void DrawStateFrameRect32(TBitmap32& Dst, const TBitmap32& Src, int FrameWidth, const TRect& DstRect,
                          const TRect& SrcRect, int Index);

// --- Three-slice, horizontal: the end parts keep their width ----------------------
// Split.Left/Right over SrcRect; Left >= Right stretches the whole SrcRect.
void DrawHSplit32(TBitmap32& Dst, const TBitmap32& Src, const TRect& Split, const TRect& DstRect,
                  const TRect& SrcRect);
// The same inside frame Index of the strip in SrcRect.
void DrawStateHSplit32(TBitmap32& Dst, const TBitmap32& Src, int FrameWidth, const TQuorUIRect& Split,
                       const TRect& DstRect, const TRect& SrcRect, int Index);
void DrawStateHSplitRect32(TBitmap32& Dst, const TBitmap32& Src, int FrameWidth, const TRect& Split,
                           const TRect& DstRect, const TRect& SrcRect, int Index);

// --- Three-slice, vertical: the end parts keep their height ---------------------
// Y1/Y2 over the whole of Src.
void DrawVSplit32(TBitmap32& Dst, const TBitmap32& Src, const TQuorVerSplit& Split, const TRect& DstRect);
// Split.Top/Bottom over SrcRect.
void DrawVSplitRect32(TBitmap32& Dst, const TBitmap32& Src, const TRect& Split, const TRect& DstRect,
                      const TRect& SrcRect);
// Frame Index of the strip in SrcRect. A frame at least as high as DstRect is
// drawn at its own height, bottom-aligned; Top >= Bottom stretches the frame.
void DrawStateVSplit32(TBitmap32& Dst, const TBitmap32& Src, int FrameWidth, const TQuorUIRect& Split,
                       const TRect& DstRect, const TRect& SrcRect, int Index);

// --- Nine-slice with a position split ---------------------------------------------
// Corners keep their size, edges stretch one way, the centre both. False (and
// nothing drawn) for an invalid split (Left >= Right or Top >= Bottom) or when
// there is nothing to draw on.
bool DrawNineSplit32(TBitmap32& Dst, const TBitmap32& Src, const TRect& Split, const TRect& DstRect,
                     const TRect& SrcRect);
// Frame Index of StateCount equal frames across SrcRect. A StateCount below 1
// draws nothing.
void DrawStateNineSplit32(TBitmap32& Dst, const TBitmap32& Src, const TQuorUIRect& Split,
                          const TRect& DstRect, const TRect& SrcRect, int StateCount, int Index);
void DrawStateNineSplitRect32(TBitmap32& Dst, const TBitmap32& Src, const TRect& Split, const TRect& DstRect,
                              const TRect& SrcRect, int StateCount, int Index);

// --- Nine-slice scaled by a factor, margin split ------------------------------------
// Destination borders are Trunc(margin x Factor) wide; source borders are
// taken unscaled. These three draw the eight border pieces and leave the
// centre of the destination untouched.
// Whole Src onto whole Dst.
void DrawNineSplitScaled32(TBitmap32& Dst, const TBitmap32& Src, const TQuorUIRect& Margins, double Factor);
// The borders of Src (measured from Src's edges), their source rectangles
// shifted by SrcRect's origin, placed inside DstRect.
void DrawNineSplitScaledRect32(TBitmap32& Dst, const TBitmap32& Src, const TQuorUIRect& Margins,
                               const TRect& SrcRect, const TRect& DstRect, double Factor);
// The borders of SrcRect (measured from its edges) onto the whole of Dst.
void DrawNineSplitScaledSrc32(TBitmap32& Dst, const TBitmap32& Src, const TQuorUIRect& Margins,
                              const TRect& SrcRect, double Factor);
// The picture in SrcRect without its outer Margins band (a shadow, say),
// nine-sliced at the position Split over the whole of Dst, every edge scaled by
// Factor (truncated); nine pieces, the centre last.
void DrawNineSplitScaledEx32(TBitmap32& Dst, const TBitmap32& Src, const TQuorUIRect& Split,
                             const TQuorUIRect& Margins, const TRect& SrcRect, double Factor);

// --- Rounded -----------------------------------------------------------------------
// SrcRect of Src into DstRect by a position split, with the corners cut round
// by Radius when it is not 0 (translucent pixels keep their translucency).
// A split flat in one direction gives a three-slice or a plain stretch; a
// destination smaller than the fixed borders gets a plain stretch.
void DrawRoundClipped32(TBitmap32& Dst, const TBitmap32& Src, const TRect& Split, const TRect& DstRect,
                        const TRect& SrcRect, int Radius);
