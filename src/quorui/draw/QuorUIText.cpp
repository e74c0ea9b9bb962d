/*
 * Draws and measures text on 32-bit bitmaps and fills bitmaps with gradients and textures.
 * Decorated text comes together in RenderEffectText: TMaskFont turns the glyphs into coverage
 * masks, a working bitmap is filled with a colour, ramp or texture, ApplyMaskAlpha32 writes a mask
 * into its alpha, and the layers are blended in order. That blending relies on the draw and
 * combine modes set on each source bitmap, so a new layer needs them too.
 */
#include "quorui/draw/QuorUIText.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/gfx/Polygons.h"

const TFont& DefaultBitmapFont() {
  static const TFont font;
  return font;
}

namespace {

const TFont& FontOrDefault(const TFont* Font) {
  return Font ? *Font : DefaultBitmapFont();
}

}  // namespace

int DrawText32(TBitmap32& Bmp, const TFont* Font, TRect& Rect, std::string_view Text, unsigned Flags) {
  return DrawTextGdi32(Bmp, Font, Rect, Text, Flags);
}

int DrawTextGdi32(TBitmap32& Bmp, const TFont* Font, TRect& Rect, std::string_view Text, unsigned Flags) {
  const TFont& font = FontOrDefault(Font);
  // Measuring comes before the empty test because Rect is an output here and may well arrive
  // empty.
  if (Flags & DT_CALCRECT) return DrawTextLayout(nullptr, font, Rect, Text, Flags, Rect);
  if (Rect.IsEmpty()) return 0;
  TRect R;
  if (!IntersectRect(R, Rect, Bmp.ClipRect())) return 0;
  ClipRectGuard restore(Bmp);
  // The clip is narrowed only when Rect reaches past it; the layout still gets the whole Rect, so
  // cutting part of it off does not shift the text. Otherwise the clip may be wider than Rect,
  // which is why DT_NOCLIP is dropped from the flags.
  if (!(R == Rect)) SelectBmpClipRect(Bmp, R);
  return DrawTextLayout(&Bmp, font, Rect, Text, Flags & ~DT_NOCLIP, Bmp.ClipRect());
}

void DrawAngleText32(TBitmap32& Dst, const TFont* Font, int X, int Y, std::string_view Text, double Angle) {
  if (Text.empty()) return;
  const TFont& font = FontOrDefault(Font);
  const TSize ext = TextExtent(font, Text);
  // The work square is centred on the start point and wide enough for the
  // text at any angle (twice the longer side of its extent).
  const int side = 2 * std::max(ext.cx, ext.cy);
  if (side <= 0) return;
  const double c = side / 2;
  // The outline starts at the centre of the square, so the turn below keeps the start point fixed.
  // An extent of 40 x 12 gives side 80 and c 40.
  TArrayOfArrayOfFloatPoint contours = TextOutline(font, Text, c, c);
  const double a = Angle * std::numbers::pi / 180;
  const double ca = std::cos(a), sa = std::sin(a);
  for (auto& contour : contours)
    for (auto& p : contour) {
      // At 90 degrees a point 10 right of the centre has dx 10, dy 0 and lands at (c, c - 10),
      // straight above it.
      const double dx = p.X - c, dy = p.Y - c;
      // Screen y runs down, so a counter-clockwise turn takes +x towards -y.
      p = {c + dx * ca + dy * sa, c - dx * sa + dy * ca};
    }
  const AlphaMask mask = PolygonMask(side, side, contours, pfWinding);
  TBitmap32 temp(side, side);
  temp.Clear(0);
  // The font colour's own alpha is removed so that the scaled coverage can take its place: a cover
  // of 255 becomes 200, and 128 becomes 100.
  const TColor32 ink = Color32(font.Color) & 0x00FFFFFF;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      if (uint8_t cover = mask.At(x, y)) temp.SetPixel(x, y, ink | TColor32(cover * 200 / 255) << 24);
  temp.DrawMode = dmBlend;
  temp.CombineMode = cmMerge;  // onto transparent pixels too
  Dst.Draw(X - side / 2, Y - side / 2, temp);
}

int TextWidth32(const TFont* Font, std::string_view Text) {
  return TextExtent(FontOrDefault(Font), Text).cx;
}

int TextHeight32(const TFont* Font, std::string_view Text) {
  return TextExtent(FontOrDefault(Font), Text).cy;
}

void TextExtent32(const TFont* Font, std::string_view Text, TSize& Size) {
  Size = TextExtent(FontOrDefault(Font), Text);
}

void FontToLogFont(TLogFont& LogFont, const TFont& Font) {
  LogFont = TLogFont{};
  LogFont.lfHeight = Font.Height;
  // Cut to the face-name field without splitting a UTF-8 sequence.
  std::string name = Font.Name;
  if (name.size() > kFaceNameMax - 1) {
    // name[cut] is the first byte to go. If it continues a sequence, cut moves back to the lead
    // byte, so a two-byte letter split by the limit is dropped whole.
    size_t cut = kFaceNameMax - 1;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  LogFont.lfFaceName = name;
  LogFont.lfWeight = Font.Bold() ? FW_BOLD : FW_NORMAL;
  LogFont.lfItalic = Font.Italic() ? 1 : 0;
}

void SelectBmpClipRect(TBitmap32& Bmp, const TRect& Rect) {
  Bmp.SetClipRect(Rect);
}

void ApplyMaskAlpha32(TBitmap32& Bmp, const TByteMap& Mask) {
  for (int y = 0; y < Bmp.Height(); ++y) {
    TColor32* row = Bmp.ScanLine(y);
    for (int x = 0; x < Bmp.Width(); ++x) row[x] = SetAlpha(row[x], Mask.Value(x, y));
  }
}

// Style         first colour  lies at                second colour toward
// gsNone        Color2        bottom row             top row
// gsLeftToRight Color1        left column            right column
// gsRightToLeft Color2        left column            right column
// gsTopToBottom Color1        bottom row             top row
// gsBottomToTop Color2        bottom row             top row
// gsCenterToLR  Color2        left and right columns centre column
// gsCenterToTB  Color2        top and bottom rows    centre row
// Each ramp entry stops short of the second colour by one step, as stored
// effects were designed with.
void FillGradient32(TBitmap32& Bmp, TQuorUIGradualStyle Style, TColor Color1, TColor Color2) {
  if (Bmp.Empty()) return;
  const bool horizontal = Style == gsLeftToRight || Style == gsRightToLeft || Style == gsCenterToLR;
  const bool centre = Style == gsCenterToLR || Style == gsCenterToTB;
  const int L = horizontal ? Bmp.Width() : Bmp.Height();
  const int n = centre ? (L + 1) / 2 : L;
  const bool color1First = Style == gsLeftToRight || Style == gsTopToBottom;
  const TColor32 a = Color32(color1First ? Color1 : Color2);
  const TColor32 b = Color32(color1First ? Color2 : Color1);
  // Integer steps truncate toward the start value: 0 to 255 with n 4 gives 0, 63, 127, 191, and
  // 255 to 0 gives 255, 192, 128, 64. n is at least 1 because an empty bitmap has returned.
  auto channel = [n](int from, int to, int i) { return from + i * (to - from) / n; };
  std::vector<TColor32> ramp(size_t(L), 0);
  for (int i = 0; i < n; ++i) {
    ramp[size_t(i)] = Color32(static_cast<uint8_t>(channel(RedComponent(a), RedComponent(b), i)),
                              static_cast<uint8_t>(channel(GreenComponent(a), GreenComponent(b), i)),
                              static_cast<uint8_t>(channel(BlueComponent(a), BlueComponent(b), i)));
  }
  // Mirrors the first half: L 5 has n 3 and a single middle entry, L 4 has n 2 and two equal ones
  // in the middle.
  if (centre) {
    for (int d = 0; d < n; ++d) ramp[size_t(L - 1 - d)] = ramp[size_t(d)];
  }
  for (int y = 0; y < Bmp.Height(); ++y) {
    TColor32* row = Bmp.ScanLine(y);
    if (horizontal) {
      std::copy(ramp.begin(), ramp.end(), row);
    } else {
      std::fill(row, row + Bmp.Width(), ramp[size_t(L - 1 - y)]);
    }
  }
}

namespace {

// A graphic drawn on a canvas composes over what is there by its own alpha.
TBitmap32 AsDrawn(const TBitmap32& Graphic) {
  TBitmap32 copy(Graphic);
  copy.DrawMode = dmBlend;
  copy.CombineMode = cmMerge;
  copy.MasterAlpha = 255;
  copy.SetResampler(ResamplerKind::Draft);
  return copy;
}

}  // namespace

void TileGraphic(TBitmap32& Canvas, const TRect& Rect, const TBitmap32* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  const TBitmap32 tile = AsDrawn(*Graphic);
  const int w = tile.Width(), h = tile.Height();
  // A width of 100 with 30-pixel tiles draws columns 0 to 3, the last one partly past Rect; a
  // width of 90 draws the same four, the last starting at Rect's right edge.
  for (int i = 0; i <= Rect.Height() / h; ++i)
    for (int j = 0; j <= Rect.Width() / w; ++j) Canvas.Draw(Rect.Left + j * w, Rect.Top + i * h, tile);
}

void StretchGraphic(TBitmap32& Canvas, const TRect& Rect, const TBitmap32* Graphic, TColor) {
  if (!Graphic || Graphic->Empty()) return;
  const TBitmap32 image = AsDrawn(*Graphic);
  Canvas.Draw(Rect, image.BoundsRect(), image);
}

void FillTexture32(TBitmap32& Bmp, TQuorUITextureMode Mode, const TBitmap32* Graphic, TColor BackColor) {
  Bmp.Clear(Color32(BackColor));
  if (!Graphic || Graphic->Empty()) return;
  const TRect all{0, 0, Bmp.Width(), Bmp.Height()};
  switch (Mode) {
    case tmTiled:
      TileGraphic(Bmp, all, Graphic);
      break;
    case tmStretched:
      StretchGraphic(Bmp, all, Graphic, BackColor);
      break;
    case tmCenter:
      // A graphic larger than the bitmap gets a negative offset and loses its edges evenly: 16
      // pixels on 10 start at -3.
      Bmp.Draw((Bmp.Width() - Graphic->Width()) / 2, (Bmp.Height() - Graphic->Height()) / 2,
               AsDrawn(*Graphic));
      break;
    case tmNormal:
      Bmp.Draw(0, 0, AsDrawn(*Graphic));
      break;
  }
}

std::unique_ptr<TBitmap32> RenderEffectText(std::string_view Text, TQuorUITextQuality TextQuality,
                                            const TFont& Font, TColor Pathcolor, int PathWidth,
                                            TColor ShadowColor, TQuorUIBlurStrength BlurStrength,
                                            TQuorUIBackMode BackMode, TQuorUIGradualStyle GradualStyle,
                                            TColor StartColor, TColor EndColor,
                                            TQuorUITextureMode TextureMode, const TBitmap32* Texture) {
  const TColor32 fillColor = Color32(Font.Color);
  TMaskFont maskFont(Font);
  maskFont.SetQuality(TextQuality);
  maskFont.DrawMask(1, 1, PathWidth, Text);
  const int w = maskFont.MaskBmp().Width(), h = maskFont.MaskBmp().Height();

  auto make = [w, h] {
    TBitmap32 bmp(w, h);
    bmp.DrawMode = dmBlend;
    bmp.CombineMode = cmMerge;
    return bmp;
  };
  TBitmap32 body = make();
  auto result = std::make_unique<TBitmap32>(make());
  TBitmap32 work = make();

  if (Pathcolor != clNone) {
    work.Clear(Color32(Pathcolor));
    ApplyMaskAlpha32(work, maskFont.MaskPathBmp());
    body.Draw(0, 0, work);
  }
  // Clearing again replaces the alpha left by the outline pass; the fill is drawn after the
  // outline and covers it where both have ink.
  work.Clear(fillColor);
  if (BackMode == BmGradual) {
    FillGradient32(work, GradualStyle, StartColor, EndColor);
  } else if (BackMode == BmTexture) {
    // FillTexture32 clears to colour 0 first, so parts the texture leaves bare, or the whole text
    // when there is no texture, come out black and not in the font colour.
    FillTexture32(work, TextureMode, Texture, 0);
  }
  ApplyMaskAlpha32(work, maskFont.MaskBmp());
  body.Draw(0, 0, work);

  if (ShadowColor != clNone) {
    work.Clear(Color32(ShadowColor));
    // Blur alters the mask in place, so the fill above must have used it already. The four
    // diagonal draws widen the shadow by a pixel each way, and body goes on last to stay on top.
    TMaskFont::Blur(maskFont.MaskBmp(), BlurStrength);
    ApplyMaskAlpha32(work, maskFont.MaskBmp());
    result->Draw(1, 1, work);
    result->Draw(-1, -1, work);
    result->Draw(-1, 1, work);
    result->Draw(1, -1, work);
  }
  result->Draw(0, 0, body);
  return result;
}
