#pragma once

#include <memory>
#include <string_view>

#include "platform/base/Color.h"
#include "platform/base/Geometry.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/text/Font.h"
#include "platform/text/LogFont.h"
#include "platform/text/TextLayout.h"
#include "quorui/draw/QuorUITextMaskFont.h"

// The framework's text routines on 32-bit bitmaps: output with correct alpha,
// measuring, and the decorated-text renderer behind the text effect.

enum TQuorUIBackMode { BmNone, BmGradual, BmTexture };
enum TQuorUIGradualStyle {
  gsNone,
  gsLeftToRight,
  gsRightToLeft,
  gsTopToBottom,
  gsBottomToTop,
  gsCenterToLR,
  gsCenterToTB
};
enum TQuorUITextureMode { tmTiled, tmStretched, tmCenter, tmNormal };

// The font used where none is given: a bitmap carries no font of its own.
const TFont& DefaultBitmapFont();

// Text into Rect of Bmp with the DT_ flags, in Font's colour (nullptr: the
// default font). Nothing is written outside Rect and Bmp's ClipRect, which is
// the same after the call. Glyph coverage becomes alpha, so text on a
// transparent area stays correct when the bitmap is shown with per-pixel
// alpha. With DT_CALCRECT nothing is drawn and Rect receives the text's
// extent (see DrawTextLayout). Returns the text's height.
int DrawText32(TBitmap32& Bmp, const TFont* Font, TRect& Rect, std::string_view Text, unsigned Flags);
int DrawTextGdi32(TBitmap32& Bmp, const TFont* Font, TRect& Rect, std::string_view Text, unsigned Flags);

// One line of text as it stands, in Font (nullptr: the default font). A
// bitmap carries no font, so callers measure in the font they draw with.
int TextWidth32(const TFont* Font, std::string_view Text);
int TextHeight32(const TFont* Font, std::string_view Text);
void TextExtent32(const TFont* Font, std::string_view Text, TSize& Size);

// Text turned by Angle degrees (counter-clockwise, as it reads) about its
// start point (X, Y), the top-left corner of its first cell, blended onto Dst
// in Font's colour (nullptr: the default font). The glyphs are filled from
// their outlines, so any angle keeps them smooth; the ink is at most 200 of
// 255 opaque. Nothing happens for an empty Text.
void DrawAngleText32(TBitmap32& Dst, const TFont* Font, int X, int Y, std::string_view Text, double Angle);

// Fills a LOGFONT from a font: height, face name (cut to fit), weight 700 for
// bold else 400, italic; the rest stays 0.
void FontToLogFont(TLogFont& LogFont, const TFont& Font);

// Makes Rect (kept inside the bitmap) the bitmap's clip rectangle.
void SelectBmpClipRect(TBitmap32& Bmp, const TRect& Rect);

// Every pixel's alpha := the mask value at the same place (0 outside the
// mask); colours are kept.
void ApplyMaskAlpha32(TBitmap32& Bmp, const TByteMap& Mask);

// An opaque ramp from one colour to the other over the bitmap (see the style
// table in the implementation: vertical ramps start on the bottom row).
void FillGradient32(TBitmap32& Bmp, TQuorUIGradualStyle Style, TColor Color1, TColor Color2);
// Clears Bmp to BackColor (opaque) and draws Graphic on it as Mode says.
void FillTexture32(TBitmap32& Bmp, TQuorUITextureMode Mode, const TBitmap32* Graphic, TColor BackColor);
// Graphic repeated from Rect's top-left corner, one tile past what fits.
void TileGraphic(TBitmap32& Canvas, const TRect& Rect, const TBitmap32* Graphic);
// Graphic stretched into Rect (BackColor is for graphics with no pixels of
// their own; bitmaps ignore it).
void StretchGraphic(TBitmap32& Canvas, const TRect& Rect, const TBitmap32* Graphic, TColor BackColor);

// Text in Font with a fill (the font colour, a gradient or a texture), an
// outline in Pathcolor PathWidth supersampled pixels wide and a shadow in
// ShadowColor blurred by BlurStrength (clNone: none). The bitmap is the
// text's extent plus one pixel each way; the caller owns it.
std::unique_ptr<TBitmap32> RenderEffectText(std::string_view Text, TQuorUITextQuality TextQuality,
                                            const TFont& Font, TColor Pathcolor, int PathWidth,
                                            TColor ShadowColor, TQuorUIBlurStrength BlurStrength,
                                            TQuorUIBackMode BackMode, TQuorUIGradualStyle GradualStyle,
                                            TColor StartColor, TColor EndColor,
                                            TQuorUITextureMode TextureMode, const TBitmap32* Texture);
