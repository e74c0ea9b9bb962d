#pragma once

#include "platform/base/Color.h"
#include "platform/base/Geometry.h"
#include "platform/gfx/Bitmap32.h"
#include "quorui/draw/QuorUITypes.h"

// The look the drop-down windows share (the pop-up menu's levels, the combo
// box's list): a skin picture nine-sliced over the window, or a soft shadow
// template around a plain or rounded box.

// Whether a drop-down's shadow can be seen: only where per-pixel alpha reaches
// the screen (a compositor runs). Without one the band would show as an opaque
// dark frame, so the windows leave it out. Pictures drawn with no application
// keep it.
bool DropShadowShows();

// The shadow template: 300 x 300, a box inset by Width filled with Color, then
// blurred by Width (inside the rounded outline of radius Round when it is above 0).
void BuildDropShadow(TBitmap32& Template, int Width, TColor Color, double Round);

// The window's skin picture (SrcRect of Src, split at Split, its shadow band
// Shadow) over the whole of Dst at factor F: nine-sliced as it stands at F 1 or
// below (stretched whole when the split cannot slice it), else its shadow band
// and its body each scaled by F.
void DrawDropSkin(TBitmap32& Dst, const TBitmap32& Src, const TRect& SrcRect, const TQuorUIRect& Split,
                  const TQuorUIRect& Shadow, double F);
// As DrawDropSkin without the picture's shadow band: the body inside it over
// the whole of Dst.
void DrawDropSkinBody(TBitmap32& Dst, const TBitmap32& Src, const TRect& SrcRect, const TQuorUIRect& Split,
                      const TQuorUIRect& Shadow, double F);

// The colour-drawn window: the template (when ShadowWidth is above 0)
// nine-sliced around Inner with corners of ShadowWidth + Inset, then Inner as
// a rounded box of radius Round, or filled and framed when Round is 0 (clNone
// draws nothing of that part). Inset is Trunc(Round / 2) with a shadow, else 0.
void DrawDropBox(TBitmap32& Dst, const TRect& Inner, const TBitmap32& Template, int ShadowWidth, double Round,
                 TColor Fill, TColor Border);
// The corner inset DrawDropBox uses.
int DropBoxInset(int ShadowWidth, double Round);

// One frame of a drop-down sliding open: Shown rows of Picture have come in,
// the part nearest the control first. Below the control the picture's bottom
// rows sit at the window's top; above it, its top rows at the window's bottom.
// The rest of the frame is transparent.
TBitmap32 DropSlideFrame(const TBitmap32& Picture, int Shown, bool Above);
