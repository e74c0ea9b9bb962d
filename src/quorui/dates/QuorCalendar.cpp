// The calendar: its settings, the date and its steps, the layout it is
// painted and hit-tested by, and the mouse on it. The drawing is in
// QuorCalendarPaint.cpp.
#include "quorui/dates/QuorCalendar.h"

#include <algorithm>

#include "platform/base/Rounding.h"
#include "platform/runtime/Clock.h"
#include "platform/ui/Messages.h"
#include "quorui/controls/QuorSkinLookup.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/dates/QuorCNYear.h"
#include "quorui/dates/QuorDateRange.h"
#include "quorui/draw/QuorUIText.h"

// --- Setting objects --------------------------------------------------------------

void TQuorCalendarColorSet::Store(TColor& Field, TColor Value) {
  // Assigning the present colour costs no repaint. Field is the set's own member, passed by
  // reference, so one Store serves each of the repainting setters.
  if (Field == Value) return;
  Field = Value;
  FOwner->UpdateControlCanvas();
}

TQuorCalendarSkinSet::TQuorCalendarSkinSet(TQuorCalendar* AOwner)
    : TQuorBaseSkinSet(AOwner), FCalendar(AOwner) {}

void TQuorCalendarSkinSet::Store(TQuorSkinOrder& Field, TQuorSkinOrder Value) {
  SetSkinEntry(*FCalendar, Field, Value);
}

int TQuorCalendarMarginSet::Scaled(int v) const {
  return FOwner->GetValueByDPI(v);
}

void TQuorCalendarMarginSet::Store(int& Field, int Value) {
  if (Field == Value) return;
  Field = Value;
  FOwner->UpdateControlCanvas();
}

// --- Construction and properties ------------------------------------------------------

TQuorCalendar::TQuorCalendar(TComponent* AOwner) : TQuorUIParentControl(AOwner) {
  SetMouseMoveChange(false);
  FTexts = CalendarTexts::ForLocale("");
  FIsChina = FTexts.Chinese;
  SetBounds(Left(), Top(), 200, 150);
  SetColor(clWhite);
  // FDate is written directly, so construction raises no OnDateChange. The time of day stays in
  // it, and MoveTo carries that time along.
  FDate = QuorClampDateTime(Now());
}

TQuorCalendar::~TQuorCalendar() = default;

// With TodayDefault set, today replaces whatever date was there before the call. DateOf cuts the
// time, so the date starts at midnight.
void TQuorCalendar::Loaded() {
  TQuorUIParentControl::Loaded();
  if (FTodayDefault) SetDate(DateOf(Now()));
}

// The clamp comes before the comparison, so a value beyond the range changes nothing and raises
// nothing when the date already stands at that end. FDate is stored before OnDateChange, so a
// handler reads the new date, and a handler that sets the same date again returns at once.
// DoHasChanged waits for HaveLoaded; OnDateChange does not.
void TQuorCalendar::SetDate(TDateTime Value) {
  Value = QuorClampDateTime(Value);
  if (Value == FDate) return;
  FDate = Value;
  if (OnDateChange) OnDateChange(this);
  if (HaveLoaded()) DoHasChanged();
  UpdateControlCanvas();
}

void TQuorCalendar::SetTodayDefault(bool Value) {
  FTodayDefault = Value;
  if (Value) SetDate(DateOf(Now()));
}

void TQuorCalendar::SetFirstDayOfWeek(TQuorDaysOfWeek Value) {
  FFirstDayOfWeek = Value;
  UpdateControlCanvas();
}

// This overwrites an earlier SetIsChina, so a caller who wants the two to differ must call
// SetIsChina afterwards.
void TQuorCalendar::SetLocale(std::string_view Locale) {
  FTexts = CalendarTexts::ForLocale(Locale);
  FIsChina = FTexts.Chinese;
  UpdateControlCanvas();
}

// --- Date steps -------------------------------------------------------------------------

bool TQuorCalendar::MoveTo(int Year, int Month, int Day) {
  // The year is tested before DaysInAMonth and EncodeDate see it. Month is not tested: callers
  // must pass 1 to 12. The day is only cut downwards, so 31 moved to February 2023 becomes 28, and
  // the time of day is kept.
  if (!QuorYearInRange(Year)) return false;
  Day = std::min(Day, DaysInAMonth(Year, Month));
  SetDate(CombineDateTime(EncodeDate(Year, Month, Day), TimeOf(FDate)));
  // True means that the target was allowed, not that the date changed. Picking the month or year
  // already shown therefore still switches the view in MouseUp.
  return true;
}

void TQuorCalendar::IncMonth(int Delta) {
  int y = 0, m = 0, d = 0;
  DecodeDate(FDate, y, m, d);
  // C++ keeps the sign of a remainder, hence the added 12 and the second % 12. January with Delta
  // -2 gives -2, then 10, then month 11, still in the same year.
  m = ((m - 1 + Delta) % 12 + 12) % 12 + 1;
  MoveTo(y, m, d);
}

void TQuorCalendar::IncYear(int Delta) {
  int y = 0, m = 0, d = 0;
  DecodeDate(FDate, y, m, d);
  MoveTo(y + Delta, m, d);
}

// The whole step is worked out first and refused as a whole at the range's
// ends, so December of the last year never turns into its January.
void TQuorCalendar::GoNext() {
  int y = 0, m = 0, d = 0;
  DecodeDate(FDate, y, m, d);
  bool moved = false;
  switch (FMode) {
    case TQuorCalendarMode::FcmDate:
      // The day comes from the present date each time, so a cut day is not restored: 31 January
      // steps to 28 February 2023 and then to 28 March.
      moved = m == 12 ? MoveTo(y + 1, 1, d) : MoveTo(y, m + 1, d);
      break;
    case TQuorCalendarMode::FcmMonth:
      moved = MoveTo(y + 1, m, d);
      break;
    case TQuorCalendarMode::FcmYear:
      moved = MoveTo(y + 10, m, d);
      break;
  }
  // MoveTo has already stored the date and raised OnDateChange, so OnBtnClick comes last. It is
  // also raised when code calls GoNext directly, but not for a refused step.
  if (moved && OnBtnClick) OnBtnClick(this);
}

void TQuorCalendar::GoPrev() {
  int y = 0, m = 0, d = 0;
  DecodeDate(FDate, y, m, d);
  bool moved = false;
  switch (FMode) {
    case TQuorCalendarMode::FcmDate:
      moved = m == 1 ? MoveTo(y - 1, 12, d) : MoveTo(y, m - 1, d);
      break;
    case TQuorCalendarMode::FcmMonth:
      moved = MoveTo(y - 1, m, d);
      break;
    case TQuorCalendarMode::FcmYear:
      moved = MoveTo(y - 10, m, d);
      break;
  }
  if (moved && OnBtnClick) OnBtnClick(this);
}

// The indices are those of FBtnOver and FBtnDown: 0 steps back, 1 steps forward, and other values
// do nothing.
void TQuorCalendar::DoBtnClick(int Index) {
  if (Index == 0)
    GoPrev();
  else if (Index == 1)
    GoNext();
}

// --- Texts ------------------------------------------------------------------------------

namespace {
std::string Digits(int v, int width) {
  std::string s = std::to_string(v);
  // The max keeps the count from going negative, which as a size_t would be huge. Digits(3, 2)
  // gives "03", while a number longer than width is kept whole.
  return std::string(size_t(std::max(0, width - int(s.size()))), '0') + s;
}
}  // namespace

std::string TQuorCalendar::HeaderText() {
  const int y = YearOf(FDate), m = MonthOf(FDate);
  switch (FMode) {
    case TQuorCalendarMode::FcmDate:
      return FIsChina ? Digits(y, 4) + "年" + Digits(m, 2) + "月"
                      : FTexts.MonthNames[size_t(m - 1)] + ", " + Digits(y, 4);
    case TQuorCalendarMode::FcmMonth:
      return FIsChina ? Digits(y, 4) + "年" : Digits(y, 4);
    case TQuorCalendarMode::FcmYear: {
      // Integer division finds the decade: 2024 gives "2020 - 2029". The grid shows more than the
      // header names, starting three years earlier (see YearAtPos).
      const int s = y / 10 * 10;
      return std::to_string(s) + " - " + std::to_string(s + 9);
    }
  }
  return {};
}

std::string TQuorCalendar::WeekDayName(int Column) {
  // The names run from Sunday at 0, so with Monday first column 6 gives (1 + 6) % 7 = 0, Sunday.
  // The handler is passed the column counted from the left, not the weekday, and may replace the
  // name.
  std::string name =
      ColumnDayName(FTexts.ShortDayNames[size_t((int(FFirstDayOfWeek) + Column) % 7)], FIsChina);
  if (OnGetWeekDayName) OnGetWeekDayName(this, Column, name);
  return name;
}

std::string TQuorCalendar::TodayText() {
  // No system caption exists here to borrow, so the calendar's own words serve.
  const TDateTime now = Now();
  // Both texts use the one reading of the clock, so the solar and lunar dates cannot fall on
  // different sides of midnight.
  std::string s = std::string(FIsChina ? "今天" : "Today") + " " + FTexts.ShortDate(now);
  if (FShowLunar) s += " " + GetCNMonthDayText(now);
  return s;
}

// --- Layout -----------------------------------------------------------------------------

TFont TQuorCalendar::HeaderFont() {
  // The handler changes a local font, and LayoutInput measures the header text and line height
  // with it, so its choice moves the grid too. It runs on every layout, mouse moves included, and
  // should be quick.
  TFont f = Font();
  if (OnFontSelect) OnFontSelect(this, f);
  return f;
}

// A usable skin item decides first, then the SVG size, and only then OnBtnGetSize. The handler
// works in unscaled units: a width of 10 becomes 15 at 144 DPI.
TSize TQuorCalendar::ButtonSize() {
  if (TQuorSkinItem* item = UsableSkinItemOf(GetSkinManager(), FSkinSet.Btn()))
    return {GetValueByDPI(int(item->DefWidth)), GetValueByDPI(int(item->DefHeight))};
  if (UseSvgRes) return {GetValueByDPI(14), GetValueByDPI(14)};
  int w = 10, h = 12;
  if (OnBtnGetSize) OnBtnGetSize(this, w, h);
  return {GetValueByDPI(w), GetValueByDPI(h)};
}

CalendarLayoutInput TQuorCalendar::LayoutInput() {
  CalendarLayoutInput in;
  in.Mode = FMode == TQuorCalendarMode::FcmDate    ? CalendarLayoutInput::Days
            : FMode == TQuorCalendarMode::FcmMonth ? CalendarLayoutInput::Months
                                                   : CalendarLayoutInput::Years;
  in.Width = Width();
  in.Height = Height();
  in.Padding = Padding();
  in.Border = GetBorderWidth();
  in.Margin = FMarginSet.Margin();
  in.TodayMargin = FMarginSet.Today();
  in.BtnMargin = FMarginSet.Btn();
  in.S1 = GetValueByDPI(1);
  in.S3 = GetValueByDPI(3);
  in.S10 = GetValueByDPI(10);
  const TFont font = HeaderFont();
  TextExtent32(&font, HeaderText(), in.HeaderText);
  in.LineHeight = TextHeight32(&font, "Wq");
  in.Button = ButtonSize();
  in.ShowYearMonth = FShowYearMonth;
  in.ShowButton = FShowButton;
  in.ButtonRight = FButtonRight;
  in.WeekNumbers = FWeekNumbers;
  in.ShowToday = FShowToday;
  int day = 0;
  DecodeDate(FDate, in.Year, in.Month, day);
  // The enum starts with Sunday at 0, which is the numbering FirstCellDay and CalendarWeekNumbers
  // expect.
  in.FirstDayOfWeek = int(FFirstDayOfWeek);
  return in;
}

// Working the layout out on every call spares the setters from invalidating it. The reference is
// to FLayout, so the next call rewrites what an earlier reference shows; copy the values if they
// must outlive a change of date or mode.
const CalendarLayout& TQuorCalendar::Layout() {
  FLayout = ComputeCalendarLayout(LayoutInput());
  return FLayout;
}

// --- Hit tests ----------------------------------------------------------------------------

int TQuorCalendar::DayAtPos(int X, int Y) {
  if (FMode != TQuorCalendarMode::FcmDate) return 0;
  const CalendarLayout& L = Layout();
  // A miss travels through as -1 from CellAt and becomes 0 in DayOfCell, as do the blank cells
  // before and after the month.
  return L.DayOfCell(L.CellAt(X, Y));
}

int TQuorCalendar::MonthAtPos(int X, int Y) {
  if (FMode != TQuorCalendarMode::FcmMonth) return -1;
  const int cell = Layout().CellAt(X, Y);
  if (cell < 0) return -1;
  // The first months of the next year only where that year is in the range.
  if (cell >= 12 && !QuorYearInRange(YearOf(FDate) + 1)) return -1;
  return cell + 1;
}

int TQuorCalendar::YearAtPos(int X, int Y) {
  if (FMode != TQuorCalendarMode::FcmYear) return -1;
  const int cell = Layout().CellAt(X, Y);
  if (cell < 0) return -1;
  // Cell 0 lies three years before the decade. For 2024 that is 2017, cell 3 is 2020 and the last
  // cell, 15, is 2032.
  const int year = YearOf(FDate) / 10 * 10 - 3 + cell;
  return QuorYearInRange(year) ? year : -1;
}

// --- Mouse ----------------------------------------------------------------------------------

void TQuorCalendar::MouseMove(TShiftState Shift, int X, int Y) {
  const CalendarLayout& L = Layout();
  if (FShowButton) {
    const int over = L.BtnLeft.Contains({X, Y}) ? 0 : L.BtnRight.Contains({X, Y}) ? 1 : -1;
    Track(FBtnOver, over);
  }
  if (FMode != TQuorCalendarMode::FcmYear) Track(FYearMonthOver, L.HeaderShown && L.Header.Contains({X, Y}));
  switch (FMode) {
    case TQuorCalendarMode::FcmDate: {
      const int d = DayAtPos(X, Y);
      // DayAtPos reports 0 for no day, but the hover fields use kNoDay, which ResetHover and
      // MouseUp compare against.
      Track(FDayOver, d == 0 ? kNoDay : d);
      break;
    }
    case TQuorCalendarMode::FcmMonth:
      Track(FMonthOver, MonthAtPos(X, Y));
      break;
    case TQuorCalendarMode::FcmYear:
      Track(FYearOver, YearAtPos(X, Y));
      break;
  }
  TQuorUIParentControl::MouseMove(Shift, X, Y);
}

void TQuorCalendar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Only the left button presses a part: its release is the only one that acts
  // and clears the press.
  if (Button == mbLeft) {
    // The hover fields are brought up to this point first, since the press is copied from them and
    // no move need have come before it.
    MouseMove(Shift, X, Y);
    FBtnDown = FBtnOver;
    FYearMonthDown = FYearMonthOver;
    FDayDown = FDayOver;
    FMonthDown = FMonthOver;
    FYearDown = FYearOver;
    const CalendarLayout& L = Layout();
    // The today line is a band across the whole width: with a height of 150 and a BottomOffset of
    // 20 it starts at Y 130.
    FTodayDown = FMode == TQuorCalendarMode::FcmDate && FShowToday && Y >= Height() - L.BottomOffset;
    UpdateControlCanvas();
  }
  TQuorUIParentControl::MouseDown(Button, Shift, X, Y);
}

void TQuorCalendar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TQuorUIParentControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const CalendarLayout& L = Layout();
  // A press acts only when the release falls on the same part; dragging off cancels it. Buttons
  // are settled before the header and the header before the cells, each returning so that one
  // release does one thing.
  if (FBtnDown >= 0) {
    const int pressed = FBtnDown;
    const int under = L.BtnLeft.Contains({X, Y}) ? 0 : L.BtnRight.Contains({X, Y}) ? 1 : -1;
    // Cleared before the click runs, so handlers see the button as released.
    FBtnDown = -1;
    if (under == pressed) DoBtnClick(pressed);
    UpdateControlCanvas();
    return;
  }
  if (FYearMonthDown) {
    FYearMonthDown = false;
    UpdateControlCanvas();
    // A handler on OnYearMonthClick takes the place of the change to the wider view; without one,
    // days lead to months and months to years.
    if (L.HeaderShown && L.Header.Contains({X, Y})) {
      if (OnYearMonthClick)
        OnYearMonthClick(this);
      else if (FMode == TQuorCalendarMode::FcmDate)
        SetMode(TQuorCalendarMode::FcmMonth);
      else if (FMode == TQuorCalendarMode::FcmMonth)
        SetMode(TQuorCalendarMode::FcmYear);
    }
    // MouseMove does not track the header in the year view, so a flag left set here would stay lit
    // and make the next press there count as a header press.
    FYearMonthOver = false;
    return;
  }
  const int y = YearOf(FDate), m = MonthOf(FDate), d = DayOf(FDate);
  switch (FMode) {
    case TQuorCalendarMode::FcmDate: {
      const int pressed = FDayDown;
      FDayDown = kNoDay;
      if (pressed != kNoDay && DayAtPos(X, Y) == pressed) {
        MoveTo(y, m, pressed);
        if (OnDayClick) OnDayClick(this);
      }
      UpdateControlCanvas();
      const bool today = FTodayDown;
      FTodayDown = false;
      // This band lies below the work area that day cells must be in, so one release cannot choose
      // both a day and today. Today keeps the time of day of the old date.
      if (today && FShowToday && Y >= Height() - L.BottomOffset && Y < Height()) {
        SetDate(CombineDateTime(DateOf(Now()), TimeOf(FDate)));
        if (OnDayClick) OnDayClick(this);
      }
      break;
    }
    case TQuorCalendarMode::FcmMonth: {
      const int pressed = FMonthDown;
      FMonthDown = -1;
      // Cells 13 to 16 belong to the next year: 14 becomes February of y + 1. The view goes on to
      // the days only if MoveTo accepts, and before OnMonthClick, so the handler sees the new
      // mode.
      if (pressed > 0 && MonthAtPos(X, Y) == pressed &&
          (pressed <= 12 ? MoveTo(y, pressed, d) : MoveTo(y + 1, pressed - 12, d))) {
        SetMode(TQuorCalendarMode::FcmDate);
        if (OnMonthClick) OnMonthClick(this);
      }
      UpdateControlCanvas();
      break;
    }
    case TQuorCalendarMode::FcmYear: {
      const int pressed = FYearDown;
      FYearDown = -1;
      // MoveTo cuts 29 February to 28 in a common year. A refused year leaves the view as it is.
      if (pressed > 0 && YearAtPos(X, Y) == pressed && MoveTo(pressed, m, d)) {
        SetMode(TQuorCalendarMode::FcmMonth);
        if (OnYearClick) OnYearClick(this);
      }
      UpdateControlCanvas();
      break;
    }
  }
}

void TQuorCalendar::ResetHover() {
  // Presses are dropped along with hovers, so a release after the mouse has left does nothing. The
  // test up front saves a repaint when nothing was lit.
  const bool any = FBtnOver >= 0 || FBtnDown >= 0 || FYearMonthOver || FYearMonthDown || FDayOver != kNoDay ||
                   FDayDown != kNoDay || FMonthOver >= 0 || FMonthDown >= 0 || FYearOver >= 0 ||
                   FYearDown >= 0 || FTodayDown;
  if (!any) return;
  FBtnOver = FBtnDown = -1;
  FYearMonthOver = FYearMonthDown = FTodayDown = false;
  FDayOver = FDayDown = kNoDay;
  FMonthOver = FMonthDown = FYearOver = FYearDown = -1;
  UpdateControlCanvas();
}

void TQuorCalendar::WndProc(TMessage& Message) {
  // Entering and leaving are the calendar's own business: OnMouseEnter and
  // OnMouseLeave are not raised.
  if (Message.Msg == CM_MOUSEENTER) return;
  if (Message.Msg == CM_MOUSELEAVE) {
    ResetHover();
    return;
  }
  TQuorUIParentControl::WndProc(Message);
}

// --- Background ---------------------------------------------------------------------------

TColor TQuorCalendar::GetBorderColor() {
  TQuorColorManager* cm = GetColorManager();
  // Without a colour manager there is no border colour, and a disabled control takes the disabled
  // colour even if it has the focus.
  if (!cm) return clNone;
  TQuorBaseBorderColor& b = *cm->Border();
  if (!Enabled()) return b.GetDisable();
  return Focused() ? b.GetActive() : b.GetNormal();
}
