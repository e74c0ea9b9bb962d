#pragma once

#include <cstdint>

#include "platform/base/Color.h"
#include "platform/base/Geometry.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Polygons.h"
#include "quorui/draw/QuorUITypes.h"

// Vector shapes and glyphs for controls that have no skin item: rectangles,
// borders, rounded rectangles, circles, lines, arrows, check marks, the close
// cross and stars. Everything is anti-aliased through the polygon renderer
// except the one-pixel fast paths. Colours are TColor (system colours
// resolved); an Alpha other than 255 replaces the colour's alpha. Integer
// rectangles become float rectangles edge for edge, so a stroke along Right is
// centred on x = Right. Every routine clips to the bitmap's ClipRect.

// The corners a rounded shape rounds; the others stay square.
enum TQuorCornerSet { ccLeft = 0, ccTop = 1, ccRight = 2, ccBottom = 3, ccAll = 4 };

// The opaque colour of c with its alpha replaced by alpha unless that is 255.
TColor32 ShapeColor32(TColor c, uint8_t alpha);

// The four corners (Left, Top), (Right, Top), (Right, Bottom), (Left, Bottom).
TArrayOfFloatPoint FloatRectToPoly(const TFloatRect& r);
TArrayOfFloatPoint VertLinePoly(double x, double y1, double y2);
TArrayOfFloatPoint HorzLinePoly(double x1, double y, double x2);

// Alpha 255 and LineWidth 0.5 set the pixels of Rect (Filled) or of its
// outermost frame directly; otherwise the rectangle is filled or stroked.
void DrawRect32(TBitmap32& Bmp, const TRect& Rect, TColor Color, bool Filled, uint8_t Alpha = 255,
                double LineWidth = 0.5);
// Bands inside Rect, one per side whose width is above 0 (top, left, bottom,
// right), set without blending.
void DrawBorderSides32(TBitmap32& Bmp, const TRect& Rect, const TQuorUIRect& Widths, TColor Color);
// Width 0.5: a one-pixel line from the first point toward the second, the end
// point left out, blended. Otherwise a stroked line of that width.
void DrawVLine32(TBitmap32& Bmp, int X, int Y1, int Y2, TColor Color, uint8_t Alpha = 255,
                 double Width = 0.5);
void DrawHLine32(TBitmap32& Bmp, int X1, int Y, int X2, TColor Color, uint8_t Alpha = 255,
                 double Width = 0.5);
// The keyboard focus mark: a one-pixel dotted outline just inside Rect (every
// other pixel, starting at the top-left corner), blended; clNone draws nothing.
void DrawFocusRect32(TBitmap32& Bmp, const TRect& Rect, TColor Color, uint8_t Alpha = 255);
// The close glyph: both diagonals of Rect.
void DrawCross32(TBitmap32& Bmp, const TRect& Rect, TColor Color, uint8_t Alpha = 255,
                 double LineWidth = 1.0);
void DrawPolygon32(TBitmap32& Bmp, const TArrayOfFloatPoint& Points, TColor Color, bool Filled,
                   uint8_t Alpha = 255, double LineWidth = 1.0);
void DrawPolyline32(TBitmap32& Bmp, const TArrayOfFloatPoint& Points, TColor Color, bool Closed,
                    uint8_t Alpha = 255, double LineWidth = 1.0);

// The outline of Rect with the corners of CornerSet rounded by quarter arcs of
// an RX x RY ellipse, in the order bottom-left, bottom-right, top-right,
// top-left; the first point is repeated at the end. Radii are not clamped.
void BuildCornerPoly(int CornerSet, const TFloatRect& Rect, TArrayOfFloatPoint& Points, double RX, double RY);
// BuildCornerPoly with Radius clamped to half the rectangle's height.
void BuildRoundRectPoly(const TFloatRect& Rect, int CornerSet, TArrayOfFloatPoint& Points, double Radius);
// BorderColor and FillColor may each be clNone (not drawn).
void DrawRoundRect32(TBitmap32& Bmp, const TRect& Rect, TColor BorderColor, double Radius, TColor FillColor,
                     uint8_t Alpha = 255, double LineWidth = 1.0, int CornerSet = ccAll);
void DrawRoundRectEx32(TBitmap32& Bmp, const TRect& Rect, int CornerSet, double Radius, TColor Color,
                       bool Filled, uint8_t Alpha = 255, double LineWidth = 1.0);
// Cuts the corners of Rect of Bmp: each pixel's alpha is multiplied by the
// coverage of a rounded rectangle filled with Color over Rect, so the cut
// corners become transparent and translucent pixels stay translucent.
void RoundMask32(TBitmap32& Bmp, TColor Color, const TRect& Rect, double Radius);

// A circle (never an ellipse) centred in the rectangle, of radius the smaller
// half side; nothing is drawn when that radius is not above 0.
void DrawCircle32(TBitmap32& Bmp, const TRect& Rect, TColor Color, bool Filled, uint8_t Alpha = 255,
                  double LineWidth = 1.0);
void DrawCircleF32(TBitmap32& Bmp, const TFloatRect& Rect, TColor Color, bool Filled, uint8_t Alpha = 255,
                   double LineWidth = 1.0);

// A chevron in a Size x Size box centred in Rect. Direction 0 left, 1 up
// (moved down by a quarter of Rect's height), 2 right, 3 down.
void DrawOpenArrow32(TBitmap32& Bmp, int Direction, double Size, const TRect& Rect, TColor Color,
                     uint8_t Alpha = 255, double LineWidth = 1.0);
// A triangle in a Size x Size box centred in Rect. Direction 0 left, 1 up, 2 right, 3 down.
void DrawArrowTriangle32(TBitmap32& Bmp, int Direction, const TRect& Rect, double Size, TColor Color,
                         bool Filled, uint8_t Alpha = 255, double LineWidth = 1.0);
// A triangle spanning Rect. Direction 0 right, 1 up, 2 left, 3 down.
void DrawRectTriangle32(TBitmap32& Bmp, int Direction, const TRect& Rect, TColor Color, bool Filled,
                        uint8_t Alpha = 255, double LineWidth = 1.0);
// A tick of width 1.5 x Scale with round joins and ends.
void DrawCheckMark32(TBitmap32& Bmp, const TRect& Rect, TColor Color, double Scale = 1.0,
                     uint8_t Alpha = 255);

// A five-pointed star centred in Rect with one tip straight up.
TArrayOfFloatPoint StarPoly(const TFloatRect& Rect);
void DrawStar32(TBitmap32& Bmp, const TRect& Rect, TColor Color, bool Filled, uint8_t Alpha = 255,
                double LineWidth = 1.0);
// The star filled in LeftColor left of Rect.Left + W div 2 and in RightColor from there on.
void DrawHalfStar32(TBitmap32& Bmp, const TRect& Rect, TColor LeftColor, TColor RightColor,
                    uint8_t Alpha = 255);
// Five stars of Rect's height in a row, lit by Rate; fsrEmpty draws five outlines in BackColor.
void DrawStarRate32(TBitmap32& Bmp, const TRect& Rect, TQuorStarRate Rate, TColor FrontColor,
                    TColor BackColor, uint8_t Alpha = 255);
