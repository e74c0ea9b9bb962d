// The calendar's drawing: background, header, the three views and the
// navigation buttons, all placed by the layout the hit tests read.
#include <algorithm>
#include <cstdlib>

#include "platform/runtime/Clock.h"
#include "quorui/controls/QuorSkinLookup.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorUISvgRes.h"
#include "quorui/dates/QuorCNYear.h"
#include "quorui/dates/QuorCalendar.h"
#include "quorui/dates/QuorDateRange.h"
#include "quorui/draw/QuorUIBlit.h"
#include "quorui/draw/QuorUIShapes.h"
#include "quorui/draw/QuorUIText.h"

namespace {

void DrawTextIn(TBitmap32& Bmp, const TFont& Font, TRect R, const std::string& Text, unsigned Flags) {
  if (Text.empty() || R.IsEmpty()) return;
  // DT_NOPREFIX keeps an ampersand in a text visible instead of turning it into an underline mark.
  DrawText32(Bmp, &Font, R, Text, Flags | DT_NOPREFIX);
}

// Font made smaller, as far as two thirds of its size, until Text leaves Gap
// pixels free in a cell Width wide: neighbouring names then never touch.
TFont FitFont(TFont Font, const std::string& Text, int Width, int Gap) {
  const int room = Width - Gap;
  if (Text.empty() || room <= 0) return Font;
  // The floor is two thirds of the height passed in, at least 1: a height of 12 shrinks no lower
  // than 8. A text still too wide there is returned at that size.
  const int height = std::abs(Font.Height), least = std::max(1, height * 2 / 3);
  for (int h = height; h > least && TextWidth32(&Font, Text) > room; --h)
    Font.Height = Font.Height < 0 ? -(h - 1) : h - 1;
  return Font;
}

// A frame Width pixels wide inside R, blended at Alpha.
void DrawFrameBands(TBitmap32& Bmp, const TRect& R, TColor Color, uint8_t Alpha, int Width) {
  // Half the rectangle caps the band, so opposite bands cannot overlap: a cell 5 pixels high with
  // Width 3 gets bands of 2.
  const int w = std::min({Width, R.Width() / 2, R.Height() / 2});
  if (w <= 0) return;
  DrawRect32(Bmp, {R.Left, R.Top, R.Right, R.Top + w}, Color, true, Alpha);
  DrawRect32(Bmp, {R.Left, R.Bottom - w, R.Right, R.Bottom}, Color, true, Alpha);
  // The side bands start below the top one and end above the bottom one, so each corner is blended
  // once; a second pass at partial Alpha would make it stronger.
  DrawRect32(Bmp, {R.Left, R.Top + w, R.Left + w, R.Bottom - w}, Color, true, Alpha);
  DrawRect32(Bmp, {R.Right - w, R.Top + w, R.Right, R.Bottom - w}, Color, true, Alpha);
}

}  // namespace

// Draws the skin item's first state over R; false tells the caller that nothing was painted. An
// empty split selects plain frame drawing instead of the nine-part one.
bool TQuorCalendar::DrawSkin(TBitmap32& Bmp, const TRect& R, uint8_t AAlpha) {
  TQuorSkinItem* item = UsableSkinItemOf(GetSkinManager(), FSkinSet.Back());
  if (!item) return false;
  item->SetAlpha(AAlpha);
  const TRect src = item->GetDPIRect();
  const TQuorUIRect split = item->DPISplit();
  const int states = std::max<int>(1, item->StateCount);
  if (split.Left < split.Right && split.Top < split.Bottom)
    DrawStateNineSplitRect32(Bmp, *item->GetBmp(), split, R, src, states, 0);
  else
    DrawStateFrameRect32(Bmp, *item->GetBmp(), std::max(1, src.Width() / states), R, src, 0);
  return true;
}

// Layout() runs before FLayout is read, so all parts share one layout. That layout is in control
// coordinates; at carries Arect's corner, which the helpers add to reach the bitmap.
void TQuorCalendar::DrawControlRect(TBitmap32& DstBmp, const TRect& Arect, uint8_t AlphaValue) {
  if (DstBmp.Empty()) return;
  Layout();
  const TPoint at{Arect.Left, Arect.Top};
  if (FLayout.HeaderShown) DrawHeader(DstBmp, at, AlphaValue);
  if (FMode == TQuorCalendarMode::FcmDate)
    DrawDayView(DstBmp, at, Arect, AlphaValue);
  else
    DrawGridView(DstBmp, at, Arect, AlphaValue);
  if (FShowYearMonth && FShowButton) DrawButtons(DstBmp, at, Arect, AlphaValue);
}

void TQuorCalendar::DrawHeader(TBitmap32& Bmp, const TPoint& At, uint8_t Alpha) {
  TFont font = HeaderFont();
  if (FYearMonthOver)
    font.Color = FColorSet.FontYearMonthOver;
  else if (FMode == TQuorCalendarMode::FcmDate)
    font.Color = FColorSet.YearMonth;
  (void)Alpha;
  // A header wider than the work area ends in an ellipsis instead of running out.
  TRect r = Shifted(FLayout.Header, At.X, At.Y);
  r.Left = std::max(r.Left, At.X + FLayout.Work.Left);
  r.Right = std::min(r.Right, At.X + FLayout.Work.Right);
  DrawTextIn(Bmp, font, r, HeaderText(), DT_SINGLELINE | DT_END_ELLIPSIS);
}

void TQuorCalendar::DrawDayView(TBitmap32& Bmp, const TPoint& At, const TRect& Arect, uint8_t Alpha) {
  // A copy, so an event handler that makes the calendar lay itself out again cannot move the cells
  // halfway through the loop.
  const CalendarLayout L = FLayout;
  TFont font = HeaderFont();
  const int lineH = L.BevelTop - 1 - L.WeekDayY;

  // Week-day names, each centred over its column, all in one size that
  // leaves room between them.
  font.Color = FColorSet.Week();
  const int gap = GetValueByDPI(4);
  std::string names[7];
  // Two passes, because the font carries over from name to name: its size is settled only after
  // the seventh, and then every name is drawn with it.
  for (int i = 0; i < 7; ++i) {
    names[i] = WeekDayName(i);
    font = FitFont(font, names[i], L.CellW, gap);
  }
  for (int i = 0; i < 7; ++i) {
    const int x = At.X + L.WeekDayX + i * L.CellW;
    DrawTextIn(Bmp, font, {x, At.Y + L.WeekDayY, x + L.CellW, At.Y + L.WeekDayY + lineH}, names[i],
               DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_VCENTER);
  }

  TFont base = Font();
  if (FShowToday) {
    TFont f = base;
    f.Style = FBoldDays ? fsBold : TFontStyles(0);
    f.Color = FColorSet.Today();
    const TRect r{At.X + L.TodayAt.X, At.Y + L.TodayAt.Y, At.X + L.Work.Right,
                  At.Y + L.TodayAt.Y + L.BottomOffset};
    DrawTextIn(Bmp, f, r, TodayText(), DT_SINGLELINE | DT_END_ELLIPSIS);
  }

  const int year = YearOf(FDate), month = MonthOf(FDate), selected = DayOf(FDate);
  if (FWeekNumbers) {
    TFont f = base;
    f.Color = FColorSet.Week();
    const std::array<int, 6> weeks = CalendarWeekNumbers(year, month, int(FFirstDayOfWeek));
    for (int row = 0; row < L.Rows; ++row)
      if (weeks[size_t(row)])
        DrawTextIn(Bmp, f, Shifted(L.WeekNumberRect(row), At.X, At.Y), std::to_string(weeks[size_t(row)]),
                   DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }

  for (int i = 0; i < L.Cols * L.Rows; ++i) {
    // Cells outside the month get numbers too: with FirstCellDay -2, cells 0 to 2 are -2, -1 and
    // 0, day 1 is in cell 3 and a 30-day month ends in cell 32. Handlers receive these numbers as
    // they are; only OnDayFontSelect is kept to days of the month.
    const int d = L.FirstCellDay + i;
    const bool inMonth = d >= 1 && d <= L.DaysInMonth;
    const TRect cell = Shifted(L.Cell(i), At.X, At.Y);
    TFont f = base;
    f.Color = FColorSet.Day();
    if (inMonth && d == selected) {
      f.Color = FColorSet.FontSel();
      f.Style = base.Style | fsBold;
    } else {
      f.Style = base.Style & ~fsBold;
    }
    if (OnDayBeforeDraw) OnDayBeforeDraw(this, &Bmp, Arect, d, cell);
    TColor fill = clNone;
    if (inMonth && d == selected) {
      fill = FColorSet.Sel();
    } else if (inMonth && d == FDayOver) {
      fill = FColorSet.Over;
      f.Color = FColorSet.FontOver;
    }
    if (OnDayColorSelect) OnDayColorSelect(this, d, fill);
    if (fill != clNone) DrawRect32(Bmp, cell, fill, true, Alpha);
    if (inMonth) {
      if (OnDayFontSelect) OnDayFontSelect(this, d, f);
      const std::string number = std::to_string(d);
      if (FShowLunar) {
        // The height is measured after OnDayFontSelect, so a larger font chosen there pushes the
        // lunar text down instead of overlapping it.
        const int h = TextHeight32(&f, number);
        DrawTextIn(Bmp, f, {cell.Left, cell.Top, cell.Right, cell.Top + h}, number,
                   DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        const std::string lunar = GetCNDayText(EncodeDate(year, month, d));
        DrawTextIn(Bmp, FitFont(f, lunar, cell.Width(), gap),
                   {cell.Left, cell.Top + h, cell.Right, cell.Bottom}, lunar,
                   DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
      } else {
        DrawTextIn(Bmp, f, cell, number, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
      }
    }
    if (OnDayAfterDraw) OnDayAfterDraw(this, &Bmp, Arect, d, cell);
  }
}

void TQuorCalendar::DrawGridView(TBitmap32& Bmp, const TPoint& At, const TRect& Arect, uint8_t Alpha) {
  const CalendarLayout L = FLayout;
  const bool months = FMode == TQuorCalendarMode::FcmMonth;
  const int year = YearOf(FDate), thisYear = YearOf(Now());
  // Whole-number division drops the last digit: 2024 gives 2020. The year view then runs from 2017
  // to 2032, three years before the decade, its ten and three after, which fills the 16 cells.
  const int decade = year / 10 * 10;
  const TFont base = Font();
  for (int i = 0; i < 16; ++i) {
    const int k = i + 1;
    // The value the cell stands for, and whether it lies beyond the year or decade shown.
    const int value = months ? k : decade - 3 + i;
    // Months 13 to 16 are the next year's January to April; they keep these numbers for hover and
    // handlers, and only the text turns them into 1 to 4.
    const bool outside = months ? k > 12 : (value < decade || value > decade + 9);
    // With 9999 shown, the four cells of the next year do not exist; in the decade 9990 the cells
    // 10000 to 10002 do not, and in 1700 the cells 1697 to 1699.
    const bool exists = months ? (k <= 12 || QuorYearInRange(year + 1)) : QuorYearInRange(value);
    const bool selected = months ? (k == MonthOf(FDate) && year == thisYear) : value == thisYear && !outside;
    const int over = months ? FMonthOver : FYearOver;
    const TRect cell = Shifted(L.Cell(i), At.X, At.Y);
    TFont f = base;
    f.Style = base.Style & ~fsBold;
    if (outside) f.Color = FColorSet.FontOverRange();
    auto& before = months ? OnMonthBeforeDraw : OnYearBeforeDraw;
    auto& after = months ? OnMonthAfterDraw : OnYearAfterDraw;
    auto& colour = months ? OnMonthColorSelect : OnYearColorSelect;
    auto& fontSelect = months ? OnMonthFontSelect : OnYearFontSelect;
    if (before) before(this, &Bmp, Arect, value, cell);
    if (selected) {
      DrawRect32(Bmp, cell, FColorSet.Sel(), true, Alpha);
      f.Style = base.Style | fsBold;
      f.Color = FColorSet.FontSel();
    }
    // Hover is a frame, not a fill, so a selected cell can show both. A cell that does not exist
    // starts with clNone even under the pointer.
    TColor hover = exists && value == over ? FColorSet.Over : clNone;
    if (colour) colour(this, value, hover);
    if (hover != clNone) DrawFrameBands(Bmp, cell, hover, Alpha, 3);
    if (fontSelect) fontSelect(this, value, f);
    // Years beyond the range cannot be chosen, so they are not offered.
    if (exists) {
      std::string text = std::to_string(months && k > 12 ? k - 12 : value);
      if (FIsChina) text += months ? "月" : "年";
      DrawTextIn(Bmp, f, cell, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
    if (after) after(this, &Bmp, Arect, value, cell);
  }
}

// Tries four ways in a fixed order: skin, SVG strips, the owner's handler, plain shapes. The first
// three return, so OnBtnOwnerDraw runs only without a usable skin item and with UseSvgRes off, and
// the colour handlers only when none of these applies.
void TQuorCalendar::DrawButtons(TBitmap32& Bmp, const TPoint& At, const TRect& Arect, uint8_t Alpha) {
  const TRect left = Shifted(FLayout.BtnLeft, At.X, At.Y), right = Shifted(FLayout.BtnRight, At.X, At.Y);
  const bool enabled = Enabled();
  if (TQuorSkinItem* item = UsableSkinItemOf(GetSkinManager(), FSkinSet.Btn())) {
    item->SetAlpha(Alpha);
    const int states = std::max<int>(1, item->StateCount);
    // Frame 3 is disabled, 2 pressed, 1 hovered and 0 normal, each used only if the strip has it.
    // With two frames, a pressed button shows as hovered while the pointer is on it, else as
    // normal.
    auto frame = [&](int index) {
      if (!enabled && states >= 4) return 3;
      if (FBtnDown == index && states >= 3) return 2;
      if (FBtnOver == index && states >= 2) return 1;
      return 0;
    };
    for (int index : {0, 1}) {
      const TRect src = item->ImgCount >= 2 ? item->GetCountDPIRect(index) : item->GetDPIRect();
      DrawStateFrameRect32(Bmp, *item->GetBmp(), std::max(1, src.Width() / states), index == 0 ? left : right,
                           src, frame(index));
    }
    return;
  }
  if (UseSvgRes) {
    TQuorSvgResManager& cache = SvgResManager();
    // The scale is set before any strip is fetched, and fw scales its 14 pixels by the same
    // factor, because it is the frame width used to cut the strips.
    cache.SetDfactor(GetDfactor());
    const int fw = GetValueByDPI(14);
    auto draw = [&](const TBitmap32& strip, const TRect& r, int index) {
      if (strip.Empty()) return;
      // The modes and alpha go on a copy, so the manager's strip keeps its own settings.
      TBitmap32 s(strip);
      s.DrawMode = dmBlend;
      s.CombineMode = cmMerge;
      s.MasterAlpha = Alpha;
      DrawStateFrame32(Bmp, s, fw, r, !enabled ? 3 : FBtnDown == index ? 2 : FBtnOver == index ? 1 : 0);
    };
    draw(FButtonRight ? cache.ArrowUp() : cache.ArrowLeft(), left, 0);
    draw(FButtonRight ? cache.ArrowDown() : cache.ArrowRight(), right, 1);
    return;
  }
  if (OnBtnOwnerDraw) {
    OnBtnOwnerDraw(this, &Bmp, Arect);
    return;
  }
  TQuorColorManager* cm = GetColorManager();
  auto colour = [&](int index, const TQuorColorEvent& select) {
    // Without a colour manager the arrow starts black. The handler runs last, and a result of
    // clNone makes draw leave the button out.
    TColor c = cm ? StateColor(*cm->Triangle(), !enabled, FBtnDown == index, FBtnOver == index) : clBlack;
    if (select) select(this, c);
    return c;
  };
  // Direction codes of the shapes: 0 left, 1 up, 2 right, 3 down.
  auto draw = [&](const TRect& r, int dir, TColor c) {
    if (c == clNone) return;
    switch (FBtnStyle) {
      case TQuorComBoxBtnStyle::FcsRect:
        DrawRect32(Bmp, r, c, true, Alpha);
        break;
      case TQuorComBoxBtnStyle::FcsTriangle:
        DrawArrowTriangle32(Bmp, dir, r, r.Width(), c, true, Alpha, 1);
        break;
      case TQuorComBoxBtnStyle::FcsArrow:
        DrawOpenArrow32(Bmp, dir, r.Width(), r, c, Alpha, 1.5 * GetDfactor());
        break;
    }
  };
  // FButtonRight turns the left and right arrows into up and down; index 0 still means the BtnLeft
  // rectangle and index 1 the BtnRight one.
  draw(left, FButtonRight ? 1 : 0, colour(0, OnBtnLeftColorSelect));
  draw(right, FButtonRight ? 3 : 2, colour(1, OnBtnRightColorSelect));
}
