/*
 * Turns text and DrawText flags into measured, drawn or outlined lines. DrawTextLayout strips the
 * accelerator prefixes, splits paragraphs, breaks them into lines, fits those to the rectangle and
 * blends them glyph by glyph; DT_CALCRECT leaves after the breaking. Code that shapes or renders
 * needs the face's lock, which the public functions take and the helpers expect to be held; a
 * fallback face's own lock is taken inside it. TextOutline takes positions from the font's own
 * size and curves from a scaled face.
 */
#include "platform/text/TextLayout.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include "platform/gfx/BlendLine.h"
#include "platform/text/FontFallback.h"
#include "platform/text/TextShaper.h"

namespace {

constexpr char32_t kEllipsis[] = U"...";

// The no-break space U+00A0 is not listed, so it never ends a line. U+3000 also falls in
// IsIdeograph's ranges, so callers test for a space first.
bool IsSpace(char32_t c) {
  return c == U' ' || c == U'\t' || c == 0x3000;
}

// Ideographic scripts break between any two characters.
bool IsIdeograph(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// A run of text with the accelerator mark of each character.
struct MarkedText {
  // Chars and Marked stay equally long: DrawLine uses an index into Marked as the index of a
  // character in the shaped text.
  std::u32string Chars;
  std::vector<bool> Marked;
  void Push(char32_t c, bool marked) {
    Chars.push_back(c);
    Marked.push_back(marked);
  }
};

// "Save && E&xit" becomes "Save & Exit" with only the x marked. DT_HIDEPREFIX still removes the
// '&' but marks nothing; DT_NOPREFIX keeps every '&' as text.
MarkedText StripPrefixes(const std::u32string& chars, unsigned flags) {
  MarkedText out;
  const bool prefixes = !(flags & DT_NOPREFIX);
  const bool showMarks = !(flags & DT_HIDEPREFIX);
  for (size_t i = 0; i < chars.size(); ++i) {
    char32_t c = chars[i];
    if (prefixes && c == U'&') {
      if (i + 1 >= chars.size()) break;  // a trailing '&' marks nothing
      ++i;
      out.Push(chars[i], showMarks && chars[i] != U'&');
      continue;
    }
    out.Push(c, false);
  }
  return out;
}

struct LayoutLine {
  MarkedText Text;
  int Width = 0;
  bool EndsText = false;  // holds the end of the whole text
  ShapedLine Shaped;      // kept from measuring when it can be drawn as is
  // True only while Shaped was made from the present Text; code that changes Text must clear it,
  // or the old glyphs are drawn.
  bool HasShape = false;
};

int SumRange(const std::vector<int>& advances, size_t from, size_t to) {
  return std::accumulate(advances.begin() + ptrdiff_t(from), advances.begin() + ptrdiff_t(to), 0);
}

MarkedText Slice(const MarkedText& text, size_t from, size_t to) {
  MarkedText out;
  out.Chars.assign(text.Chars.begin() + ptrdiff_t(from), text.Chars.begin() + ptrdiff_t(to));
  out.Marked.assign(text.Marked.begin() + ptrdiff_t(from), text.Marked.begin() + ptrdiff_t(to));
  return out;
}

// Splits a paragraph into lines no wider than width, breaking after spaces and
// around ideographs. A word wider than width stands on a line of its own, or
// is broken anywhere when breakWords.
void WrapParagraph(FontFace& face, const MarkedText& para, int width, bool breakWords, bool rtl,
                   std::vector<LayoutLine>& lines) {
  // Advances are measured once for the whole paragraph and summed per line, so trying a break
  // needs no new shaping.
  const std::vector<int> adv = CharAdvances(face, para.Chars, rtl);
  const size_t n = para.Chars.size();
  auto emit = [&](size_t from, size_t to) {
    // Trailing spaces stay in the line's text but not in its width, so centring and right
    // alignment go by the visible part.
    size_t end = to;
    while (end > from && IsSpace(para.Chars[end - 1])) --end;
    lines.push_back({Slice(para, from, to), SumRange(adv, from, end), false, {}, false});
  };
  if (n == 0) {
    // An empty paragraph still yields a line, which keeps blank lines their height.
    lines.push_back({});
    return;
  }
  size_t start = 0;
  while (start < n) {
    int x = 0;
    size_t lastBreak = start;  // a line may end here (exclusive); start = none yet
    size_t i = start;
    size_t lineEnd = n;
    for (; i < n; ++i) {
      const char32_t c = para.Chars[i];
      if (IsSpace(c)) {
        // A space never overflows a line: it may hang past the edge, and the break comes after it.
        x += adv[i];
        lastBreak = i + 1;
        continue;
      }
      if (IsIdeograph(c) && i > start) lastBreak = std::max(lastBreak, i);
      // With width 50 and characters 10 wide, "abc defg" overflows at e (60) and goes back to the
      // break after the space: "abc " with width 30, then "defg". The test i > start puts at least
      // one character on each line, so the loop ends even at width 0.
      if (x + adv[i] > width && i > start) {
        if (lastBreak > start) {
          lineEnd = lastBreak;
        } else if (breakWords) {
          lineEnd = i;
        } else {
          // Keep the long word whole: the line ends at the word's end.
          size_t j = i;
          while (j < n && !IsSpace(para.Chars[j]) && !(IsIdeograph(para.Chars[j]) && j > i)) ++j;
          while (j < n && IsSpace(para.Chars[j])) ++j;
          // "abcdefg hi" at the same width gives "abcdefg " and "hi"; the spaces after the word go
          // with it, so the next line starts on a word. With breakWords it gives "abcde" and "fg
          // hi".
          lineEnd = j;
        }
        break;
      }
      x += adv[i];
      if (IsIdeograph(c)) lastBreak = i + 1;
    }
    if (i >= n) lineEnd = n;
    emit(start, lineEnd);
    start = lineEnd;
    while (start < n && IsSpace(para.Chars[start])) ++start;
  }
}

// line cut so that it and "..." fit in width.
void Ellipsize(FontFace& face, LayoutLine& line, int width, bool rtl) {
  // Appends the dots even to a line that fits, which FitLines relies on. With characters 10 wide,
  // dots 4 wide and width 50, "abcdef" becomes "abc..." with width 42. If not even the dots fit,
  // they stand alone and exceed width.
  const std::vector<int> adv = CharAdvances(face, line.Text.Chars, rtl);
  const std::vector<int> ellAdv = CharAdvances(face, kEllipsis, false);
  const int ellWidth = std::accumulate(ellAdv.begin(), ellAdv.end(), 0);
  size_t keep = 0;
  int x = 0;
  while (keep < adv.size() && x + adv[keep] + ellWidth <= width) x += adv[keep++];
  line.Text = Slice(line.Text, 0, keep);
  // The view leaves out the array's terminating null, which a loop over the array itself would
  // push as a character.
  for (char32_t c : std::u32string_view(kEllipsis)) line.Text.Push(c, false);
  line.Width = x + ellWidth;
  line.HasShape = false;
}

// color is opaque: the coverage alone gives each pixel's alpha.
void BlendGlyph(TBitmap32& bmp, const GlyphImage& img, int x0, int y0, TColor32 color, const TRect& clip) {
  // clip must lie inside the bitmap, since the row pointers below are formed from it without
  // another check.
  const int xFrom = std::max(x0, clip.Left), xTo = std::min(x0 + img.Width, clip.Right);
  const int yFrom = std::max(y0, clip.Top), yTo = std::min(y0 + img.Height, clip.Bottom);
  if (xFrom >= xTo || yFrom >= yTo) return;
  // The source starts at the first visible pixel: a glyph at x0 = -3 with clip.Left 0 skips three
  // columns in each row.
  MergeCoverageBlock(img.Coverage.data() + size_t(yFrom - y0) * img.Width + (xFrom - x0), img.Width,
                     bmp.ScanLine(yFrom) + xFrom, bmp.Width(), xTo - xFrom, yTo - yFrom, color);
}

void BlendBar(TBitmap32& bmp, int x1, int y1, int x2, int y2, TColor32 color, const TRect& clip) {
  x1 = std::max(x1, clip.Left);
  y1 = std::max(y1, clip.Top);
  x2 = std::min(x2, clip.Right);
  y2 = std::min(y2, clip.Bottom);
  // Must come before the vector: a negative width turned into size_t would ask for a huge one.
  if (x1 >= x2) return;
  const std::vector<uint8_t> full(size_t(x2 - x1), 255);
  for (int y = y1; y < y2; ++y) MergeCoverageLine(full.data(), bmp.ScanLine(y) + x1, x2 - x1, color);
}

void DrawLine(TBitmap32& bmp, FontFace& face, const TFont& font, const LayoutLine& line, int x, int baseline,
              bool rtl, TColor32 color, const TRect& clip) {
  ShapedLine own;
  // Wrapped and ellipsized lines have no kept shape and are shaped here. The assignment yields own
  // itself, so the reference binds to either one without a copy.
  const ShapedLine& shaped = line.HasShape ? line.Shaped : (own = ShapeLine(face, line.Text.Chars, rtl));
  for (const PlacedGlyph& g : shaped.Glyphs) {
    const auto blend = [&](FontFace& from) {
      const GlyphImage& img = from.Glyph(g.Glyph);
      if (img.Width > 0) BlendGlyph(bmp, img, x + g.X + img.Left, baseline - g.Y - img.Top, color, clip);
    };
    // The caller already holds this face's lock, and a std::mutex cannot be taken twice by one
    // thread. A fallback face has a separate lock, needed because Glyph changes its cache and
    // FreeType state.
    if (!g.Face) {
      blend(face);
    } else {
      std::lock_guard<std::mutex> guard(g.Face->Lock);
      blend(*g.Face);
    }
  }
  const FaceMetrics& m = face.Metrics();
  if (font.Underline())
    BlendBar(bmp, x, baseline + m.UnderlineOffset, x + shaped.Width,
             baseline + m.UnderlineOffset + m.UnderlineThickness, color, clip);
  if (font.StrikeOut())
    BlendBar(bmp, x, baseline - m.StrikeOutOffset, x + shaped.Width,
             baseline - m.StrikeOutOffset + m.StrikeOutThickness, color, clip);
  // Accelerator marks: a line under the glyphs of each marked character.
  for (size_t c = 0; c < line.Text.Marked.size(); ++c) {
    if (!line.Text.Marked[c]) continue;
    // One character may give several glyphs, so the mark spans all of them. With no glyph of its
    // own, as inside a ligature, from stays above to and nothing is drawn.
    int from = INT32_MAX, to = INT32_MIN;
    for (const PlacedGlyph& g : shaped.Glyphs) {
      if (g.Char != c) continue;
      from = std::min(from, g.X);
      to = std::max(to, g.X + g.Advance);
    }
    if (from < to && !font.Underline())
      BlendBar(bmp, x + from, baseline + m.UnderlineOffset, x + to,
               baseline + m.UnderlineOffset + m.UnderlineThickness, color, clip);
  }
}

}  // namespace

// Needs no lock: the metrics are set in the face's constructor and do not change afterwards.
FaceMetrics FontMetrics(const TFont& font) {
  return FontFaceFor(font)->Metrics();
}

TSize TextExtent(const TFont& font, std::string_view text) {
  // Declared before the guard so that it is released after it: the face's destructor takes the
  // same lock, and the mutex lives in the file the face keeps open.
  auto face = FontFaceFor(font);
  std::lock_guard<std::mutex> guard(face->Lock);
  const std::u32string chars = DecodeUtf8(text);
  return {ShapeLine(*face, chars, false).Width, face->Metrics().Height};
}

// Each entry is the width up to and including that UTF-16 unit. For a, a surrogate pair and b with
// advances 6, 12 and 6 the result is 6, 6, 18, 24: the first half of a pair reports the width
// before the character.
std::vector<int> TextUnitExtents(const TFont& font, std::u16string_view text) {
  std::vector<int> extents(text.size(), 0);
  if (text.empty()) return extents;
  std::vector<size_t> firstUnit;
  const std::u32string chars = DecodeUtf16(text, &firstUnit);
  auto face = FontFaceFor(font);
  std::lock_guard<std::mutex> guard(face->Lock);
  const std::vector<int> adv = CharAdvances(*face, chars, false);
  int total = 0;
  for (size_t c = 0; c < chars.size(); ++c) {
    const size_t unit = firstUnit[c];
    if (chars[c] >= 0x10000) extents[unit] = total;
    total += adv[c];
    extents[chars[c] >= 0x10000 ? unit + 1 : unit] = total;
  }
  return extents;
}

namespace {

// Paragraphs: one line for DT_SINGLELINE (line breaks dropped), else split at
// CR LF, CR and LF.
std::vector<MarkedText> SplitParagraphs(const MarkedText& marked, unsigned flags) {
  // Starting with one paragraph means empty text still gives a line. A final line break adds an
  // empty paragraph, so "a\n" counts as two lines.
  std::vector<MarkedText> paragraphs(1);
  for (size_t i = 0; i < marked.Chars.size(); ++i) {
    const char32_t c = marked.Chars[i];
    if (c == U'\r' || c == U'\n') {
      if (flags & DT_SINGLELINE) continue;
      if (c == U'\r' && i + 1 < marked.Chars.size() && marked.Chars[i + 1] == U'\n') ++i;
      paragraphs.emplace_back();
      continue;
    }
    paragraphs.back().Push(c, marked.Marked[i]);
  }
  return paragraphs;
}

// Every paragraph as one line, or wrapped at width with DT_WORDBREAK; the
// last line holds the end of the text.
std::vector<LayoutLine> BreakLines(FontFace& face, const std::vector<MarkedText>& paragraphs, int width,
                                   unsigned flags, bool rtl) {
  std::vector<LayoutLine> lines;
  const bool wrap = (flags & DT_WORDBREAK) && !(flags & DT_SINGLELINE);
  for (const MarkedText& para : paragraphs) {
    if (wrap) {
      WrapParagraph(face, para, width, flags & DT_EDITCONTROL, rtl, lines);
    } else {
      // An unwrapped line is drawn just as it was measured, so its shape is kept for DrawLine.
      LayoutLine line{para, 0, false, ShapeLine(face, para.Chars, rtl), true};
      line.Width = line.Shaped.Width;
      lines.push_back(std::move(line));
    }
  }
  // There is a last line because SplitParagraphs returns at least one paragraph and each paragraph
  // gives at least one line.
  lines.back().EndsText = true;
  return lines;
}

// An edit control shows whole lines only (the last one shown ends in the
// ellipsis when text remains); with DT_END_ELLIPSIS a last line too wide for
// width ends in one.
void FitLines(FontFace& face, std::vector<LayoutLine>& lines, const TRect& rect, int lineHeight,
              unsigned flags, bool rtl) {
  const int width = rect.Width();
  if ((flags & DT_EDITCONTROL) && lines.size() > 1 && lineHeight > 0) {
    // Height 50 with lines of 16 shows three; a lower rectangle still shows one. A negative height
    // is raised to 0 before the unsigned conversion.
    const size_t fit = std::max<size_t>(1, static_cast<size_t>(std::max(0, rect.Height()) / lineHeight));
    if (fit < lines.size()) {
      lines.resize(fit);
      if (flags & DT_END_ELLIPSIS) {
        // The line that ended the text was cut off, so the flag moves here. The dots are added
        // even to a short line, to show that text remains.
        lines.back().EndsText = true;
        Ellipsize(face, lines.back(), width, rtl);
      }
    }
  }
  if (flags & DT_END_ELLIPSIS) {
    for (LayoutLine& line : lines) {
      if (line.EndsText && line.Width > width) Ellipsize(face, line, width, rtl);
    }
  }
}

// The top of the first line: single lines may be centred or bottom-aligned.
int FirstLineTop(const TRect& rect, int lineHeight, unsigned flags) {
  if (!(flags & DT_SINGLELINE)) return rect.Top;
  // A line taller than the rectangle sticks out at both edges: height 10 with a line of 16 starts
  // 3 pixels above Top.
  if (flags & DT_VCENTER) return rect.Top + (rect.Height() - lineHeight) / 2;
  if (flags & DT_BOTTOM) return rect.Bottom - lineHeight;
  return rect.Top;
}

// Draws the lines that reach into area, each placed by the alignment flags.
void DrawLines(TBitmap32& bmp, FontFace& face, const TFont& font, const std::vector<LayoutLine>& lines,
               const TRect& rect, int top, unsigned flags, const TRect& area) {
  const FaceMetrics& m = face.Metrics();
  const TColor32 color = Color32(font.Color);
  for (size_t i = 0; i < lines.size(); ++i) {
    const LayoutLine& line = lines[i];
    const int lineTop = top + static_cast<int>(i) * m.Height;
    // Lines run downwards, so the first one below the area ends the drawing.
    if (lineTop >= area.Bottom) break;
    if (lineTop + m.Height <= area.Top) continue;
    int x = rect.Left;
    if (flags & DT_CENTER) {
      x = rect.Left + (rect.Width() - line.Width) / 2;
    } else if (flags & DT_RIGHT) {
      x = rect.Right - line.Width;
    }
    DrawLine(bmp, face, font, line, x, lineTop + m.Ascent, flags & DT_RTLREADING, color, area);
  }
}

}  // namespace

int DrawTextLayout(TBitmap32* bmp, const TFont& font, TRect& rect, std::string_view text, unsigned flags,
                   const TRect& clip) {
  auto face = FontFaceFor(font);
  std::lock_guard<std::mutex> guard(face->Lock);
  const int lineHeight = face->Metrics().Height;
  const bool rtl = flags & DT_RTLREADING;

  const MarkedText marked = StripPrefixes(DecodeUtf8(text), flags);
  std::vector<LayoutLine> lines = BreakLines(*face, SplitParagraphs(marked, flags), rect.Width(), flags, rtl);
  if (flags & DT_CALCRECT) {
    int widest = 0;
    for (const LayoutLine& line : lines) widest = std::max(widest, line.Width);
    rect.Right = rect.Left + widest;
    rect.Bottom = rect.Top + lineHeight * static_cast<int>(lines.size());
    return rect.Bottom - rect.Top;
  }
  FitLines(*face, lines, rect, lineHeight, flags, rtl);

  const int height = lineHeight * static_cast<int>(lines.size());
  if (!bmp || bmp->Empty() || font.Color == clNone) return height;
  TRect area = clip;
  if (!(flags & DT_NOCLIP)) IntersectRect(area, area, rect);
  // DT_NOCLIP lifts only the limit of rect; this one must stay, as the blending helpers rely on
  // it.
  IntersectRect(area, area, bmp->BoundsRect());
  if (area.IsEmpty()) return height;
  DrawLines(*bmp, *face, font, lines, rect, FirstLineTop(rect, lineHeight, flags), flags, area);
  return height;
}

namespace {

struct OutlineSink {
  TArrayOfArrayOfFloatPoint Contours;
  double OriginX = 0, OriginY = 0;  // the pen on the baseline, in pixels
  TFloatPoint Last;

  // FreeType gives 64ths of a pixel with Y up, the result has Y down: (128, 640) from origin (10,
  // 50) maps to (12, 40).
  TFloatPoint Map(const FT_Vector* v) const { return {OriginX + v->x / 64.0, OriginY - v->y / 64.0}; }
  void Add(TFloatPoint p) {
    Contours.back().push_back(p);
    Last = p;
  }
  // Enough segments that the chord stays within about 0.1 pixel of the curve.
  static int Steps(TFloatPoint a, TFloatPoint b, TFloatPoint c, TFloatPoint d) {
    // The length of the control polygon, never shorter than the curve. A length of 40 gives
    // sqrt(100) = 10 segments.
    const double len = std::hypot(b.X - a.X, b.Y - a.Y) + std::hypot(c.X - b.X, c.Y - b.Y) +
                       std::hypot(d.X - c.X, d.Y - c.Y);
    return std::clamp(static_cast<int>(std::ceil(std::sqrt(len * 2.5))), 1, 64);
  }
};

int MoveTo(const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  s->Contours.emplace_back();
  s->Add(s->Map(to));
  return 0;
}
int LineTo(const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  if (s->Contours.empty()) s->Contours.emplace_back();
  s->Add(s->Map(to));
  return 0;
}
int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  if (s->Contours.empty()) s->Contours.emplace_back();
  const TFloatPoint p0 = s->Last, p1 = s->Map(control), p2 = s->Map(to);
  const int steps = OutlineSink::Steps(p0, p1, p1, p2);
  // Starts at 1 because p0 is already in the contour; the last step has t = 1 and lands on the end
  // point.
  for (int i = 1; i <= steps; ++i) {
    const double t = double(i) / steps, u = 1 - t;
    s->Add({u * u * p0.X + 2 * u * t * p1.X + t * t * p2.X, u * u * p0.Y + 2 * u * t * p1.Y + t * t * p2.Y});
  }
  return 0;
}
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  if (s->Contours.empty()) s->Contours.emplace_back();
  const TFloatPoint p0 = s->Last, p1 = s->Map(c1), p2 = s->Map(c2), p3 = s->Map(to);
  const int steps = OutlineSink::Steps(p0, p1, p2, p3);
  for (int i = 1; i <= steps; ++i) {
    const double t = double(i) / steps, u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    s->Add({a * p0.X + b * p1.X + c * p2.X + d * p3.X, a * p0.Y + b * p1.Y + c * p2.Y + d * p3.Y});
  }
  return 0;
}

}  // namespace

TArrayOfArrayOfFloatPoint TextOutline(const TFont& font, std::string_view text, double x, double y,
                                      int scale) {
  scale = std::max(1, scale);
  const std::u32string chars = DecodeUtf8(text);
  // Glyphs are placed where the font at its own size places them, scaled up,
  // so the outline keeps the measured extent exactly at any scale.
  ShapedLine line;
  double baseline = 0;
  {
    // This lock must be released before the scaled face is locked: all sizes of a file share one
    // mutex, so holding both would deadlock.
    auto face = FontFaceFor(font);
    std::lock_guard<std::mutex> guard(face->Lock);
    line = ShapeLine(*face, chars, false);
    baseline = y + double(scale) * face->Metrics().Ascent;
  }
  auto face = FontFaceFor(font, scale);
  std::lock_guard<std::mutex> guard(face->Lock);
  const FT_Outline_Funcs funcs{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
  OutlineSink sink;
  for (const PlacedGlyph& g : line.Glyphs) {
    const auto outline = [&](FontFace& from) {
      // Face() makes this size the active one; another size of the same file may have been used
      // last.
      FT_Face ft = from.Face();
      if (FT_Load_Glyph(ft, g.Glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return;
      FT_GlyphSlot slot = ft->glyph;
      if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return;
      from.SynthesiseStyle(&slot->outline);
      sink.OriginX = x + double(scale) * g.X;
      sink.OriginY = baseline - double(scale) * g.Y;
      FT_Outline_Decompose(&slot->outline, &funcs, &sink);
    };
    // A glyph index holds only for its own font file, so a fallback glyph needs that same font at
    // the scaled size; where none is returned, the glyph is left out.
    if (!g.Face) {
      outline(*face);
    } else if (FontFace* sized = FallbackFaceSized(*g.Face, g.Face->Metrics().EmPixels * scale)) {
      std::lock_guard<std::mutex> fallbackGuard(sized->Lock);
      outline(*sized);
    }
  }
  // Fewer than three points enclose no area.
  std::erase_if(sink.Contours, [](const TArrayOfFloatPoint& c) { return c.size() < 3; });
  return std::move(sink.Contours);  // a member is copied unless moved out
}
