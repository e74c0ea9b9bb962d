#include "quorui/core/QuorUISvgRes.h"

#include <algorithm>

#include "platform/base/Rounding.h"
#include "quorui/core/QuorSVG.h"
#include "quorui/draw/QuorUITypes.h"

TSize GlyphBitmapSize(TQuorSvgGlyph Glyph, double Dfactor) {
  auto S = [Dfactor](int n) { return RoundScaled(n, Dfactor); };
  switch (Glyph) {
    case TQuorSvgGlyph::BtnClose:
    case TQuorSvgGlyph::BtnMax:
    case TQuorSvgGlyph::BtnRestore:
    case TQuorSvgGlyph::BtnMin:
    case TQuorSvgGlyph::BtnMenu:
    case TQuorSvgGlyph::BtnSkin:
      // The design strip scaled as a whole; GlyphFrameRect finds the frames in it.
      return {S(184), S(30)};
    case TQuorSvgGlyph::CheckBox:
    case TQuorSvgGlyph::RadioBox:
      return {8 * S(12), S(12)};
    case TQuorSvgGlyph::HalfCheck:
      return {12 * S(12), S(12)};
    case TQuorSvgGlyph::Check:
    case TQuorSvgGlyph::Radio:
      return {S(16), S(16)};
    case TQuorSvgGlyph::ArrowDownSmall:
    case TQuorSvgGlyph::ArrowUpSmall:
      return {4 * S(7), S(7)};
    default:
      return {4 * S(14), S(14)};
  }
}

TRect GlyphFrameRect(const TBitmap32& Strip, int Frames, int Index) {
  const double share = double(Strip.Width()) / std::max(1, Frames);
  return {int(Round(Index * share)), 0, int(Round((Index + 1) * share)), Strip.Height()};
}

TQuorSvgResManager::TQuorSvgResManager() {
  for (TBitmap32& bmp : FGlyphs) {
    bmp.CombineMode = cmMerge;
    bmp.DrawMode = dmBlend;
  }
}

void TQuorSvgResManager::SetDfactor(double Value) {
  if (Value == FDfactor) return;
  FDfactor = Value;
  for (TBitmap32& bmp : FGlyphs) bmp.Delete();
}

const TBitmap32& TQuorSvgResManager::Glyph(TQuorSvgGlyph Which) {
  TBitmap32& bmp = FGlyphs[static_cast<int>(Which)];
  if (!bmp.Empty()) return bmp;
  TQuorSVG svg;
  // The design box is stretched over the whole bitmap; its proportions differ
  // from the bitmap's by less than a pixel, and stretching keeps every frame
  // on its whole-pixel grid.
  svg.SetAspectRatio(arNone);
  const std::string text(GlyphSvgText(Which));
  const TSize size = GlyphBitmapSize(Which, FDfactor);
  // Rendered at the bitmap's whole size, the picture is the glyph: it is
  // taken over rather than copied.
  if (!svg.LoadBuiltInDocument(text) || !svg.RenderAt(size.cx, size.cy)) return bmp;
  bmp = std::move(svg.SvgBmp());
  bmp.CombineMode = cmMerge;
  bmp.DrawMode = dmBlend;
  bmp.SvgSource = text;
  ++FRenderCount;
  return bmp;
}

TQuorSvgResManager& SvgResManager() {
  static TQuorSvgResManager manager;
  return manager;
}
