/*
 * Paints the pieces of a drop-down window into bitmaps, either from a skin picture or from a
 * shadow template and plain colours. For the colour-drawn look, BuildDropShadow has to come first:
 * DrawDropBox measures its slice corners from ShadowWidth and Round, so the template it gets
 * should be built with the same two values. DropSlideFrame works last, cutting animation frames
 * out of a picture that is already finished. Nothing is stored between calls; the bitmaps belong
 * to the callers.
 */
#include "quorui/draw/QuorDropWindow.h"

#include <algorithm>

#include "platform/base/Rounding.h"
#include "platform/gfx/Blur.h"
#include "platform/ui/Application.h"
#include "quorui/draw/QuorUIBlit.h"
#include "quorui/draw/QuorUIShapes.h"

void BuildDropShadow(TBitmap32& Template, int Width, TColor Color, double Round) {
  Template.SetSize(300, 300);
  Template.Clear(0);
  Template.FillRect(Width, Width, 300 - Width, 300 - Width, Color32(Color) | 0xFF000000);
  if (Round <= 0) {
    FastBlur(Template, Width);
  } else {
    TArrayOfFloatPoint poly;
    BuildRoundRectPoly(FloatRect(Template.BoundsRect()), ccAll, poly, Round);
    FastBlur(Template, Width, poly);
  }
}

void DrawDropSkin(TBitmap32& Dst, const TBitmap32& Src, const TRect& SrcRect, const TQuorUIRect& Split,
                  const TQuorUIRect& Shadow, double F) {
  if (Src.Empty()) return;
  // Blending is switched on in a copy, so the caller's bitmap keeps its own draw mode.
  TBitmap32 src = Src;
  src.DrawMode = dmBlend;
  if (Split.Left >= Split.Right || Split.Top >= Split.Bottom) {
    Dst.Draw(Dst.BoundsRect(), SrcRect, src);
  } else if (F <= 1) {
    DrawNineSplit32(Dst, src, Split, Dst.BoundsRect(), SrcRect);
  } else {
    // With no positive margin there is no band to paint, and the body pass alone covers the
    // window.
    if (Shadow.Left > 0 || Shadow.Top > 0 || Shadow.Right > 0 || Shadow.Bottom > 0)
      DrawNineSplitScaledSrc32(Dst, src, Shadow, SrcRect, F);
    DrawNineSplitScaledEx32(Dst, src, Split, Shadow, SrcRect, F);
  }
}

void DrawDropSkinBody(TBitmap32& Dst, const TBitmap32& Src, const TRect& SrcRect, const TQuorUIRect& Split,
                      const TQuorUIRect& Shadow, double F) {
  if (Src.Empty()) return;
  TBitmap32 src = Src;
  src.DrawMode = dmBlend;
  if (Split.Left >= Split.Right || Split.Top >= Split.Bottom) {
    const TRect body{SrcRect.Left + Shadow.Left, SrcRect.Top + Shadow.Top, SrcRect.Right - Shadow.Right,
                     SrcRect.Bottom - Shadow.Bottom};
    Dst.Draw(Dst.BoundsRect(), body, src);
  } else {
    DrawNineSplitScaledEx32(Dst, src, Split, Shadow, SrcRect, std::max(F, 1.0));
  }
}

bool DropShadowShows() {
  return !Application ||
         (Application->Windows().CompositorActive() && Application->Windows().HasAlphaVisual());
}

int DropBoxInset(int ShadowWidth, double Round) {
  return ShadowWidth > 0 ? int(Trunc(Round / 2)) : 0;
}

void DrawDropBox(TBitmap32& Dst, const TRect& Inner, const TBitmap32& Template, int ShadowWidth, double Round,
                 TColor Fill, TColor Border) {
  if (ShadowWidth > 0) {
    // With a shadow of 10 and a radius of 5 the inset is 2, so m is 12 and the corner pieces are
    // 12 pixels square, unscaled at factor 1. The centre is left out; the box below fills it.
    const int m = ShadowWidth + DropBoxInset(ShadowWidth, Round);
    DrawNineSplitScaled32(Dst, Template, TQuorUIRect(m, m, m, m), 1.0);
  }
  if (Round != 0) {
    DrawRoundRect32(Dst, Inner, Border, Round, Fill, 255, 1);
  } else {
    // The frame is drawn after the fill, which would otherwise cover it. Both colours are forced
    // to full alpha.
    if (Fill != clNone) Dst.FillRectS(Inner, Color32(Fill) | 0xFF000000);
    if (Border != clNone) Dst.FrameRectS(Inner, Color32(Border) | 0xFF000000);
  }
}

// For a picture 100 rows high with Shown 30, a window below the control gets source rows 70 to 99
// at row 0, and one above it gets rows 0 to 29 at row 70. Shown is clamped, so a value past the
// height gives the whole picture.
TBitmap32 DropSlideFrame(const TBitmap32& Picture, int Shown, bool Above) {
  const int w = Picture.Width(), h = Picture.Height();
  const int shown = std::clamp(Shown, 0, h);
  TBitmap32 frame(w, h);
  frame.Clear(0);
  if (shown == 0) return frame;
  if (Above)
    frame.CopyRect(0, h - shown, Picture, {0, 0, w, shown});
  else
    frame.CopyRect(0, 0, Picture, {0, h - shown, w, h});
  return frame;
}
