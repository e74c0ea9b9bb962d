// The date-time picker's parts and their drawing: the drop button with its
// calendar glyph, the time buttons, the check box, the value and the selected field.
#include <algorithm>
#include <cstdio>

#include "quorui/controls/QuorSkinLookup.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorSVG.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorUISvgRes.h"
#include "quorui/dates/QuorDateTimePicker.h"
#include "quorui/draw/QuorUIBlit.h"
#include "quorui/draw/QuorUIShapes.h"
#include "quorui/draw/QuorUIText.h"

namespace {

// A grey calendar page: a header band with its two rings and two lines of text.
constexpr const char* kCalendarGlyph =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">)"
    R"(<rect x="1.5" y="2.5" width="13" height="12" rx="1" fill="none" stroke="#8A8A8A"/>)"
    R"(<rect x="1.5" y="2.5" width="13" height="3" fill="#8A8A8A"/>)"
    R"(<rect x="4" y="1" width="1.5" height="3" fill="#8A8A8A"/>)"
    R"(<rect x="10.5" y="1" width="1.5" height="3" fill="#8A8A8A"/>)"
    R"(<path d="M4 8.5h8M4 11.5h5" stroke="#8A8A8A"/></svg>)";

// At is the control's place in the target bitmap. Only its left and top count, so a part keeps its
// size however large At is.
TRect Moved(const TRect& r, const TRect& At) {
  return {r.Left + At.Left, r.Top + At.Top, r.Right + At.Left, r.Bottom + At.Top};
}

// Marks a part that does not exist in the present kind or settings. DrawValueText recognises it by
// the negative Left, which no field that is laid out gets.
const TRect kNone{-1, -1, -1, -1};

// The frame of a skin strip for a part: 3 disabled (strips of exactly four),
// 2 pressed, 1 hovered, else 0, where the strip has that many frames.
int PartFrame(int States, bool Disabled, bool Pressed, bool Hot) {
  // Each state asks for a minimum strip length, so a short strip falls back to a lower frame: with
  // three frames a disabled part shows 0, a pressed one 2, and with two frames a part both pressed
  // and hovered shows 1.
  return Disabled && States == 4 ? 3 : Pressed && States > 2 ? 2 : Hot && States > 1 ? 1 : 0;
}

}  // namespace

// --- Layout --------------------------------------------------------------------------

TSize TQuorDateTimePicker::DropButtonSize() {
  // A usable skin decides the size first, then the SVG resources, and only a button drawn without
  // either goes by its style.
  if (TQuorSkinItem* skin = UsableSkinItemOf(GetSkinManager(), FSkinSet.Btn()))
    return {GetValueByDPI(int(skin->DefWidth)), GetValueByDPI(int(skin->DefHeight))};
  if (UseSvgRes) return {GetValueByDPI(14), GetValueByDPI(14)};
  int w = FBtnStyle == TQuorComBoxBtnStyle::FcsRect ? 20 : 10,
      h = FBtnStyle == TQuorComBoxBtnStyle::FcsRect ? 20 : 8;
  // The handler sees and sets sizes before scaling. They are scaled below, so a handler that
  // scaled them itself would get the factor twice.
  if (OnBtnGetSize) OnBtnGetSize(this, w, h);
  return {GetValueByDPI(w), GetValueByDPI(h)};
}

// LayoutParts measures with this font and DrawValueText draws with it, which keeps the field
// rectangles over their digits. OnFontSelect comes last and so overrides the colour manager; it
// runs more than once in a paint and should give the same answer each time.
TFont TQuorDateTimePicker::TextFont() {
  TFont f = Font();
  TQuorColorManager* cm = GetColorManager();
  if (FAcceptColorManager && cm)
    f.Color = Enabled() ? cm->Font()->Common()->GetNormal() : cm->Font()->Common()->GetDisable();
  if (OnFontSelect) OnFontSelect(this, f);
  return f;
}

// Reads FShown, so the text has to be built before the fields can be placed. The order inside
// matters too: buttons and check box first, then the two text edges that lean on them, then the
// fields that are cut at the right edge.
void TQuorDateTimePicker::LayoutParts() {
  const int W = Width(), H = Height(), m = Margin();
  // Clears the parts of the other kind as well: after a change from date to time no old drop
  // button rectangle is left behind.
  FBtnRect = FUpRect = FDownRect = FCheckRect = kNone;
  TQuorSkinManager* sm = GetSkinManager();
  if (FKind == FtkDate) {
    const TSize s = DropButtonSize();
    const bool plain = !UsableSkinItemOf(sm, FSkinSet.Btn()) && !UseSvgRes;
    int top = (H - s.cy) / 2;
    // The open arrow sits a quarter of its height above the middle: a height of 8 lifts it by 2.
    if (plain && FBtnStyle == TQuorComBoxBtnStyle::FcsArrow) top -= s.cy / 4;
    FBtnRect = {W - m - s.cx, top, W - m, top + s.cy};
    // The glyph beside the button is part of it for the mouse; a plain square button holds it.
    if (FShowIcon && !UsableSkinItemOf(sm, FSkinSet.Btn()) &&
        !(plain && FBtnStyle == TQuorComBoxBtnStyle::FcsRect))
      FBtnRect.Left -= GetValueByDPI(16) + GetValueByDPI(4);
  } else {
    TQuorSkinItem* skin = UsableSkinItemOf(sm, FSkinSet.UpDown());
    if (skin || UseSvgRes) {
      const int w = skin ? GetValueByDPI(int(skin->DefWidth)) : GetValueByDPI(14);
      const int h = skin ? GetValueByDPI(int(skin->DefHeight)) : GetValueByDPI(14);
      // Shares the free height equally above, between and below the buttons. With H 40 and h 14, g
      // is 4: up covers 4 to 18, down 22 to 36.
      const int g = (H - 2 * h) / 3;
      FUpRect = {W - m - w, g, W - m, g + h};
      FDownRect = {W - m - w, H - h - g, W - m, H - g};
    } else {
      const int s2 = GetValueByDPI(2), s4 = GetValueByDPI(4);
      // Five small gaps are set aside: two above, one between, two below. With H 24 and s2 2, h is
      // 7 and w 10, so up covers 4 to 11 and down 13 to 20, with 4 left below.
      const int h = (H - 5 * s2) / 2, w = h + h / 2;
      FUpRect = {W - m - w, s4, W - m, s4 + h};
      FDownRect = {W - m - w, s4 + h + s2, W - m, s4 + 2 * h + s2};
    }
  }
  FEditLeft = m;
  if (FShowCheckBox) {
    TSize s{GetValueByDPI(12), GetValueByDPI(12)};
    if (TQuorSkinItem* skin = UsableSkinItemOf(sm, FSkinSet.Check()))
      s = {GetValueByDPI(int(skin->DefWidth)), GetValueByDPI(int(skin->DefHeight))};
    const int top = (H - s.cy) / 2;
    FCheckRect = {m, top, m + s.cx, top + s.cy};
    FEditLeft = FCheckRect.Right + m;
  }
  // Taken from the button's final left edge, which for a date already includes the room for the
  // glyph; worked out earlier, the text could run under it.
  FEditRight = (FKind == FtkDate ? FBtnRect.Left : FUpRect.Left) - m;
  // The fields where their digits are drawn in the text.
  const TFont f = TextFont();
  const std::string& t = FShown.Text;
  for (int i = 0; i < 3; ++i) {
    // Index i goes by meaning, not by place in the text: 0 is the year or hour even where the day
    // is written first. The sum needs the three entries of each kind to follow one another in
    // DateTimeField.
    const auto& span = FShown.Fields[size_t((FKind == FtkDate ? dfYear : dfHour) + i)];
    FFieldRect[size_t(i)] = kNone;
    if (t.empty() || !span.Present()) continue;
    // Both edges come from measuring the text in front of them. In "15/03/2024" the month has the
    // span 3 to 5, so it runs from the width of "15/" to the width of "15/03".
    const int l = FEditLeft + TextWidth32(&f, std::string_view(t).substr(0, size_t(span.Start)));
    const int r = FEditLeft + TextWidth32(&f, std::string_view(t).substr(0, size_t(span.End)));
    // A field that begins at or beyond the right edge stays absent; one that only crosses it is
    // cut there.
    if (l < FEditRight) FFieldRect[size_t(i)] = {l, 0, std::min(r, FEditRight), H};
  }
}

// Normally cuts the digits out of the shown text, so the result has the pattern's own width and
// leading zeros. An index outside 0 to 2 gives an empty string.
std::string TQuorDateTimePicker::FieldText(int Index) const {
  if (Index < 0 || Index > 2) return {};
  const auto& span = FShown.Fields[size_t((FKind == FtkDate ? dfYear : dfHour) + Index)];
  if (!span.Present()) return {};
  std::string value = FShown.Text.substr(size_t(span.Start), size_t(span.End - span.Start));
  // A pending year replaces the shown one at the width the pattern uses: 31 becomes "0031" in a
  // four-digit field and "31" in a two-digit one. The remainder keeps the number at four digits,
  // which b + 2 relies on.
  if (FKind == FtkDate && Index == 0 && FPendingYear >= 0) {
    char b[16];
    std::snprintf(b, sizeof b, "%04d", FPendingYear % 10000);
    value = value.size() == 2 ? std::string(b + 2) : std::string(b);
  }
  return value;
}

// --- Background ------------------------------------------------------------------------

TColor TQuorDateTimePicker::GetBorderColor() {
  // Disabled wins over focused, and without a colour manager the border is black.
  TQuorColorManager* cm = GetColorManager();
  if (!cm) return 0;
  if (!Enabled()) return cm->Border()->GetDisable();
  return Focused() ? cm->Border()->GetActive() : cm->Border()->GetNormal();
}

// Returns false, with nothing drawn, when there is no usable box skin.
bool TQuorDateTimePicker::DrawSkin(TBitmap32& Bmp, const TRect& R, uint8_t A) {
  TQuorSkinItem* skin = UsableSkinItemOf(GetSkinManager(), FSkinSet.Box());
  if (!skin) return false;
  const int states = skin->StateCount;
  const bool active = Focused() || FormShowing();
  // The first match wins, so the order is the priority. An open drop-down counts as active
  // although the focus never moves to it. Strips of three or four frames have no frame of their
  // own for active and show the pressed one, 2; longer ones use 4.
  const int frame = !Enabled() && states == 4                 ? 3
                    : states > 4 && active                    ? 4
                    : states > 2 && (IsMouseDown() || active) ? 2
                    : states > 1 && IsMouseOver()             ? 1
                                                              : 0;
  skin->SetAlpha(A);
  DrawStateHSplitRect32(Bmp, *skin->GetBmp(), skin->DPIWidth(), skin->DPISplit().GetRect(), R,
                        skin->GetDPIRect(), frame);
  return true;
}

// --- Parts -------------------------------------------------------------------------------

void TQuorDateTimePicker::DrawControlRect(TBitmap32& Dst, const TRect& R, uint8_t A) {
  // Laid out at every paint, because the drawing below reads only the stored rectangles and the
  // size, font, skin or scale may have changed since the last one.
  LayoutParts();
  if (FKind == FtkDate)
    DrawDropButton(Dst, R, A);
  else
    DrawTimeButtons(Dst, R, A);
  if (FShowCheckBox) DrawCheck(Dst, R, A);
  DrawValueText(Dst, R, A);
}

const TBitmap32& TQuorDateTimePicker::CalendarGlyph() {
  const double f = GetDfactor();
  if (!FGlyph || FGlyphFactor != f) {
    // Rendered once a scale: the glyph is the same at every paint.
    FGlyph = std::make_unique<TBitmap32>();
    TQuorSVG svg(nullptr);
    svg.LoadFromXml(kCalendarGlyph, true);
    const int side = GetValueByDPI(16);
    // If rendering fails the bitmap stays empty, and since the factor is stored all the same, the
    // next attempt comes only when the scale changes.
    if (svg.RenderAt(side, side)) *FGlyph = svg.SvgBmp();
    FGlyph->DrawMode = dmBlend;
    FGlyph->CombineMode = cmMerge;
    FGlyphFactor = f;
  }
  return *FGlyph;
}

void TQuorDateTimePicker::DrawDropButton(TBitmap32& Dst, const TRect& R, uint8_t A) {
  // The button keeps its hovered look for as long as the calendar shows, wherever the mouse is.
  const bool hot = FBtnOver || FormShowing(), disabled = !Enabled();
  TRect btn = Moved(FBtnRect, R);
  if (TQuorSkinItem* skin = UsableSkinItemOf(GetSkinManager(), FSkinSet.Btn())) {
    skin->SetAlpha(A);
    DrawStateHSplitRect32(Dst, *skin->GetBmp(), skin->DPIWidth(), skin->DPISplit().GetRect(), btn,
                          skin->GetDPIRect(), PartFrame(skin->StateCount, disabled, FBtnDown, hot));
    return;
  }
  const bool plainRect = !UseSvgRes && FBtnStyle == TQuorComBoxBtnStyle::FcsRect;
  if (FShowIcon && !plainRect) {
    // The glyph sits left of the button proper, in the widened part.
    const int side = GetValueByDPI(16);
    // A copy, so that the alpha of this paint is not left in the cached glyph.
    TBitmap32 g(CalendarGlyph());
    g.MasterAlpha = A;
    Dst.Draw(btn.Left, R.Top + (Height() - side) / 2, g);
    // Takes back the widening done in LayoutParts, and must use the same 16 and 4. At scale 1, a
    // button with edges 88 and 118 has its glyph at 88 and its 10 wide triangle from 108.
    btn.Left += side + GetValueByDPI(4);
  }
  if (UseSvgRes) {
    TQuorSvgResManager& cache = SvgResManager();
    cache.SetDfactor(GetDfactor());
    DrawGlyphStripCell(Dst, cache.ArrowDown(), btn, disabled ? 3 : FBtnDown ? 2 : hot ? 1 : 0, A);
    return;
  }
  TColor c = 0;
  if (TQuorColorManager* cm = GetColorManager()) c = StateColor(*cm->Triangle(), disabled, FBtnDown, hot);
  // The handler may change the colour or set clNone, which leaves out the shape but not the
  // calendar glyph.
  if (OnBtnColorSelect) OnBtnColorSelect(this, c);
  if (c != clNone) {
    switch (FBtnStyle) {
      case TQuorComBoxBtnStyle::FcsRect:
        DrawRect32(Dst, btn, c, true, A);
        break;
      case TQuorComBoxBtnStyle::FcsTriangle:
        DrawRectTriangle32(Dst, 3, btn, c, true, A);
        break;
      case TQuorComBoxBtnStyle::FcsArrow:
        DrawOpenArrow32(Dst, 3, btn.Width(), btn, c, A, 1.5 * GetDfactor());
        break;
    }
  }
  // Drawn after the square has been filled, which would otherwise cover it.
  if (FShowIcon && plainRect) {
    const int side = GetValueByDPI(16);
    TBitmap32 g(CalendarGlyph());
    g.MasterAlpha = A;
    Dst.Draw(btn.Left + (btn.Width() - side) / 2, btn.Top + (btn.Height() - side) / 2, g);
  }
}

void TQuorDateTimePicker::DrawTimeButtons(TBitmap32& Dst, const TRect& R, uint8_t A) {
  const bool disabled = !Enabled();
  const TRect up = Moved(FUpRect, R), down = Moved(FDownRect, R);
  if (TQuorSkinItem* skin = UsableSkinItemOf(GetSkinManager(), FSkinSet.UpDown())) {
    // At least 1, as the widths below are divided by it. An image 72 wide with four states has
    // frames 18 wide.
    const int states = std::max(1, int(skin->StateCount));
    skin->SetAlpha(A);
    const TRect su = skin->GetCountDPIRect(0);
    DrawStateFrameRect32(Dst, *skin->GetBmp(), std::max(1, su.Width() / states), up, su,
                         PartFrame(states, disabled, FUpDown, FUpOver));
    // A skin with fewer than two images has no image 1 to ask for, so its GetDPIRect is used for
    // the down button.
    const TRect sd = skin->ImgCount >= 2 ? skin->GetCountDPIRect(1) : skin->GetDPIRect();
    DrawStateFrameRect32(Dst, *skin->GetBmp(), std::max(1, sd.Width() / states), down, sd,
                         PartFrame(states, disabled, FDownDown, FDownOver));
    return;
  }
  if (UseSvgRes) {
    TQuorSvgResManager& cache = SvgResManager();
    cache.SetDfactor(GetDfactor());
    DrawGlyphStripCell(Dst, cache.ArrowUp(), up, disabled ? 3 : FUpDown ? 2 : FUpOver ? 1 : 0, A);
    DrawGlyphStripCell(Dst, cache.ArrowDown(), down, disabled ? 3 : FDownDown ? 2 : FDownOver ? 1 : 0, A);
    return;
  }
  TQuorColorManager* cm = GetColorManager();
  // Draws either button; dir is 1 for up and 3 for down. The button's own event has the last word
  // on its colour, and clNone leaves that button out.
  auto draw = [&](const TRect& r, int dir, bool pressed, bool over, const TQuorColorEvent& select) {
    TColor c = cm ? StateColor(*cm->Triangle(), disabled, pressed, over) : 0;
    if (select) select(this, c);
    if (c == clNone) return;
    switch (FBtnStyle) {
      case TQuorComBoxBtnStyle::FcsRect:
        DrawRect32(Dst, r, c, true, A);
        break;
      case TQuorComBoxBtnStyle::FcsTriangle:
        DrawArrowTriangle32(Dst, dir, r, r.Height(), c, true, A, 1);
        break;
      case TQuorComBoxBtnStyle::FcsArrow:
        DrawOpenArrow32(Dst, dir, r.Height(), r, c, A, 1.5 * GetDfactor());
        break;
    }
  };
  draw(up, 1, FUpDown, FUpOver, OnBtnTopColorSelect);
  draw(down, 3, FDownDown, FDownOver, OnBtnBottomColorSelect);
}

void TQuorDateTimePicker::DrawCheck(TBitmap32& Dst, const TRect& R, uint8_t A) {
  const bool disabled = !Enabled();
  const TRect box = Moved(FCheckRect, R);
  // Frames come in pairs, unchecked then checked, so the state picks an even base and the tick
  // adds 1. Pressed needs at least six frames and disabled eight: a hovered, checked box with four
  // frames shows 3, but a pressed one that is not hovered shows 1.
  auto frame = [&](int states) {
    return (disabled && states >= 8    ? 6
            : FCheckDown && states > 5 ? 4
            : FCheckOver && states > 3 ? 2
                                       : 0) +
           (FChecked ? 1 : 0);
  };
  if (TQuorSkinItem* skin = UsableSkinItemOf(GetSkinManager(), FSkinSet.Check())) {
    skin->SetAlpha(A);
    DrawStateFrameRect32(Dst, *skin->GetBmp(), std::max(1, skin->DPIWidth()), box, skin->GetDPIRect(),
                         frame(skin->StateCount));
    return;
  }
  if (UseSvgRes) {
    TQuorSvgResManager& cache = SvgResManager();
    cache.SetDfactor(GetDfactor());
    DrawGlyphStripCell(Dst, cache.CheckBox(), box, frame(8), A);
    return;
  }
  TColor c = 0;
  if (TQuorColorManager* cm = GetColorManager())
    c = StateColor(*cm->Check(), disabled, FCheckDown, FCheckOver);
  if (c == clNone) return;
  // Only the outline, so the tick drawn next in the same colour stays visible.
  DrawRect32(Dst, box, c, false, A, 1);
  if (FChecked) DrawCheckMark32(Dst, box, c, GetDfactor(), A);
}

void TQuorDateTimePicker::DrawValueText(TBitmap32& Dst, const TRect& R, uint8_t A) {
  (void)A;
  const std::string& t = FShown.Text;
  if (t.empty()) return;
  TFont f = TextFont();
  // DT_NOPREFIX keeps an ampersand in the pattern as a character instead of an underline mark for
  // the next letter.
  constexpr unsigned kFlags = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX;
  TRect tr{R.Left + FEditLeft, R.Top, R.Left + FEditRight, R.Top + Height()};
  DrawText32(Dst, &f, tr, t, kFlags);
  // A selected field can have no rectangle, when the pattern leaves it out or it lies beyond the
  // right edge; then nothing is highlighted.
  if (FSelected < 0 || FFieldRect[size_t(FSelected)].Left < 0) return;
  // The selected field: its span over the text's height, its value over it.
  const std::string value = FieldText(FSelected);
  TQuorColorManager* cm = GetColorManager();
  // The fallback is blue, as TColor holds blue in its high byte; it goes with the white text
  // below.
  const TColor fill = cm ? cm->Select()->GetEdit() : TColor(0xFF0000);
  const int th = TextHeight32(&f, "0");
  const TRect field = Moved(FFieldRect[size_t(FSelected)], R);
  const int top = R.Top + (Height() - th) / 2;
  if (fill != clNone) DrawRect32(Dst, {field.Left, top, field.Right, top + th}, fill, true, 255);
  f.Color = cm ? cm->Font()->Edit()->GetSelect() : clWhite;
  // The value can be wider than the digits it covers, as with a year being typed, so the rectangle
  // grows to fit it. Without this and the removed ellipsis flag its end would be cut.
  TRect vr{field.Left, R.Top, std::max(field.Right, field.Left + TextWidth32(&f, value)), R.Top + Height()};
  DrawText32(Dst, &f, vr, value, kFlags & ~DT_END_ELLIPSIS);
}
