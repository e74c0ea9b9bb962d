#include "quorui/forms/QuorCaptionGlyph.h"

#include "quorui/draw/QuorUIBlit.h"

void DrawCaptionGlyph(TBitmap32& dst, TQuorSvgGlyph which, int frames, int index, const TRect& at,
                      uint8_t alpha) {
  // The cached strip is shared: its drawing settings are put back after use.
  TBitmap32& glyph = const_cast<TBitmap32&>(SvgResManager().Glyph(which));
  const uint8_t was = glyph.MasterAlpha;
  const TDrawMode mode = glyph.DrawMode;
  glyph.MasterAlpha = alpha;
  glyph.DrawMode = dmBlend;
  const TRect frame = GlyphFrameRect(glyph, frames, index);
  DrawStateFrameRect32(dst, glyph, frame.Width(), at, frame, 0);
  glyph.MasterAlpha = was;
  glyph.DrawMode = mode;
}
