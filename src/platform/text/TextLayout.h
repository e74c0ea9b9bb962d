#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Polygons.h"
#include "platform/text/Font.h"
#include "platform/text/FontFace.h"

// DrawText flags, with the values callers store and combine.
constexpr unsigned DT_TOP = 0x0;
constexpr unsigned DT_LEFT = 0x0;
constexpr unsigned DT_CENTER = 0x1;
constexpr unsigned DT_RIGHT = 0x2;
constexpr unsigned DT_VCENTER = 0x4;
constexpr unsigned DT_BOTTOM = 0x8;
constexpr unsigned DT_WORDBREAK = 0x10;
constexpr unsigned DT_SINGLELINE = 0x20;
constexpr unsigned DT_NOCLIP = 0x100;
constexpr unsigned DT_CALCRECT = 0x400;
constexpr unsigned DT_NOPREFIX = 0x800;
constexpr unsigned DT_EDITCONTROL = 0x2000;
constexpr unsigned DT_END_ELLIPSIS = 0x8000;
constexpr unsigned DT_RTLREADING = 0x20000;
constexpr unsigned DT_HIDEPREFIX = 0x100000;

// Metrics of the face a font resolves to.
FaceMetrics FontMetrics(const TFont& font);

// The size of text as one line, as it stands (no prefixes, no line breaks):
// cx = the sum of the glyph advances, cy = the font's line height.
TSize TextExtent(const TFont& font, std::string_view text);

// For each UTF-16 unit i, the width of units 0..i. The high half of a
// surrogate pair adds nothing; the low half carries the character's width.
std::vector<int> TextUnitExtents(const TFont& font, std::u16string_view text);

// DrawText-style output of text into rect with the DT_ flags above, in the
// font's colour, blended with straight alpha (coverage over transparent
// pixels gives the font colour at that coverage's alpha). Nothing is written
// outside clip; without DT_NOCLIP the rect limits the output too.
//   DT_CALCRECT: nothing is drawn; rect.Right and rect.Bottom are set to the
//     text's extent (the width of the widest line; wrapped at rect's width
//     with DT_WORDBREAK).
//   '&' marks the next character as the accelerator (underlined) and "&&" is
//     one '&', unless DT_NOPREFIX; DT_HIDEPREFIX removes the marks without
//     underlining.
//   DT_END_ELLIPSIS: a last line wider than rect ends in "...".
//   DT_EDITCONTROL: lines only partly inside rect are not drawn (the first
//     line always is), the last drawn line gets the ellipsis when text remains
//     and DT_END_ELLIPSIS is set, and words wider than rect break anywhere.
//   DT_VCENTER, DT_BOTTOM: only with DT_SINGLELINE.
// Returns the height of the text (lines x line height).
int DrawTextLayout(TBitmap32* bmp, const TFont& font, TRect& rect, std::string_view text, unsigned flags,
                   const TRect& clip);

// The outlines of text laid out as one line with its cell's top-left corner at
// (x, y), scale times as large as the font draws it: glyphs sit at scale times
// their positions at the font's size, so the outline fills scale times the
// measured extent. Closed contours for a non-zero fill; curves are flattened
// to within about 0.1 pixel.
TArrayOfArrayOfFloatPoint TextOutline(const TFont& font, std::string_view text, double x, double y,
                                      int scale = 1);
