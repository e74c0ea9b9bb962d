#pragma once

#include <array>
#include <string_view>

#include "platform/gfx/Bitmap32.h"

// The built-in glyph strips that controls without skin items draw with.
enum class TQuorSvgGlyph {
  BtnClose,
  BtnMax,
  BtnRestore,
  BtnMin,
  BtnMenu,
  BtnSkin,
  CheckBox,
  RadioBox,
  HalfCheck,
  Check,
  Radio,
  ArrowDown,
  ArrowUp,
  ArrowRight,
  ArrowLeft,
  ArrowDownSmall,
  ArrowUpSmall
};
inline constexpr int kQuorSvgGlyphCount = 17;

// The SVG text of a glyph strip and its bitmap size at a factor: caption
// buttons S(184) by S(30), boxes n x S(12) by S(12), Check and Radio
// S(16) square, arrows 4 x S(14) (small ones 4 x S(7)), with S(n) = Round(n x factor).
std::string_view GlyphSvgText(TQuorSvgGlyph Glyph);
TSize GlyphBitmapSize(TQuorSvgGlyph Glyph, double Dfactor);
// Frame Index of a strip of Frames equal design frames: the frame's share of
// the strip's width, rounded at both edges, so the frames tile the strip
// exactly (at 1.25 the 46-wide caption frames are 58, 57, 57 and 58 pixels).
TRect GlyphFrameRect(const TBitmap32& Strip, int Frames, int Index);

// The process-wide cache of the glyph strips: each is rendered on first read
// at the current factor and dropped when the factor changes.
class TQuorSvgResManager {
 public:
  TQuorSvgResManager();
  TQuorSvgResManager(const TQuorSvgResManager&) = delete;
  TQuorSvgResManager& operator=(const TQuorSvgResManager&) = delete;

  double GetDfactor() const { return FDfactor; }
  // A different value empties every glyph; the same value keeps them.
  void SetDfactor(double Value);

  const TBitmap32& Glyph(TQuorSvgGlyph Which);
  const TBitmap32& BtnClose() { return Glyph(TQuorSvgGlyph::BtnClose); }
  const TBitmap32& BtnMax() { return Glyph(TQuorSvgGlyph::BtnMax); }
  const TBitmap32& BtnRestore() { return Glyph(TQuorSvgGlyph::BtnRestore); }
  const TBitmap32& BtnMin() { return Glyph(TQuorSvgGlyph::BtnMin); }
  const TBitmap32& BtnMenu() { return Glyph(TQuorSvgGlyph::BtnMenu); }
  const TBitmap32& BtnSkin() { return Glyph(TQuorSvgGlyph::BtnSkin); }
  const TBitmap32& CheckBox() { return Glyph(TQuorSvgGlyph::CheckBox); }
  const TBitmap32& RadioBox() { return Glyph(TQuorSvgGlyph::RadioBox); }
  const TBitmap32& HalfCheck() { return Glyph(TQuorSvgGlyph::HalfCheck); }
  const TBitmap32& Check() { return Glyph(TQuorSvgGlyph::Check); }
  const TBitmap32& Radio() { return Glyph(TQuorSvgGlyph::Radio); }
  const TBitmap32& ArrowDown() { return Glyph(TQuorSvgGlyph::ArrowDown); }
  const TBitmap32& ArrowUp() { return Glyph(TQuorSvgGlyph::ArrowUp); }
  const TBitmap32& ArrowRight() { return Glyph(TQuorSvgGlyph::ArrowRight); }
  const TBitmap32& ArrowLeft() { return Glyph(TQuorSvgGlyph::ArrowLeft); }
  const TBitmap32& ArrowDownSmall() { return Glyph(TQuorSvgGlyph::ArrowDownSmall); }
  const TBitmap32& ArrowUpSmall() { return Glyph(TQuorSvgGlyph::ArrowUpSmall); }

  // How many glyph renders ran.
  int RenderCount() const { return FRenderCount; }

 private:
  double FDfactor = 1.0;
  std::array<TBitmap32, kQuorSvgGlyphCount> FGlyphs;
  int FRenderCount = 0;
};

// The one cache of the process.
TQuorSvgResManager& SvgResManager();
