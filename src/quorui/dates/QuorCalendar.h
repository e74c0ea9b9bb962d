#pragma once

#include <functional>
#include <string>

#include "platform/ui/Persistent.h"
#include "quorui/controls/QuorSavedHint.h"
#include "quorui/core/QuorFormSettings.h"
#include "quorui/core/QuorUIParentControl.h"
#include "quorui/dates/QuorCalendarLayout.h"
#include "quorui/dates/QuorCalendarTexts.h"
#include "quorui/draw/QuorUITypes.h"

class TQuorCalendar;

enum class TQuorCalendarMode { FcmDate, FcmMonth, FcmYear };
enum class TQuorDaysOfWeek { Sun, Mon, Tue, Wed, Thu, Fri, Sat };

using TQuorCalendarBtnSizeEvent = std::function<void(TObject* Sender, int& BtnWidth, int& BtnHeight)>;
using TQuorCalendarBtnDrawEvent = std::function<void(TObject* Sender, TBitmap32* Dstbmp, const TRect& ARect)>;
using TQuorCalendarWeekNameEvent =
    std::function<void(TObject* Sender, int WeekDay, std::string& WeekDayName)>;
// ADay, AMonth or AYear with the rectangle painted into and the cell.
using TQuorCalendarCellDrawEvent = std::function<void(TObject* Sender, TBitmap32* Dstbmp, const TRect& ARect,
                                                      int AValue, const TRect& CellRect)>;
using TQuorCalendarCellFontEvent = std::function<void(TObject* Sender, int AValue, TFont& AFont)>;
using TQuorCalendarCellColorEvent = std::function<void(TObject* Sender, int AValue, TColor& AColor)>;
using TQuorCalendarDayDrawEvent = TQuorCalendarCellDrawEvent;
using TQuorCalendarDayFontEvent = TQuorCalendarCellFontEvent;
using TQuorCalendarDayColorEvent = TQuorCalendarCellColorEvent;
using TQuorCalendarMonthDrawEvent = TQuorCalendarCellDrawEvent;
using TQuorCalendarMonthFontEvent = TQuorCalendarCellFontEvent;
using TQuorCalendarMonthColorEvent = TQuorCalendarCellColorEvent;
using TQuorCalendarYearDrawEvent = TQuorCalendarCellDrawEvent;
using TQuorCalendarYearFontEvent = TQuorCalendarCellFontEvent;
using TQuorCalendarYearColorEvent = TQuorCalendarCellColorEvent;

// The calendar's colours. Over, FontOver, YearMonth and FontYearMonthOver
// are read at the next paint; the others repaint at once.
class TQuorCalendarColorSet : public TPersistent {
 public:
  explicit TQuorCalendarColorSet(TQuorCalendar* AOwner) : FOwner(AOwner) {}
  TColor Sel() const { return FSel; }
  TColor Day() const { return FDay; }
  TColor FontSel() const { return FFontSel; }
  TColor FontOverRange() const { return FFontOverRange; }
  TColor Today() const { return FToday; }
  TColor Week() const { return FWeek; }
  void SetSel(TColor v) { Store(FSel, v); }
  void SetDay(TColor v) { Store(FDay, v); }
  void SetFontSel(TColor v) { Store(FFontSel, v); }
  void SetFontOverRange(TColor v) { Store(FFontOverRange, v); }
  void SetToday(TColor v) { Store(FToday, v); }
  void SetWeek(TColor v) { Store(FWeek, v); }
  // Fill of the hovered day; frame of the hovered month or year.
  TColor Over = 0xF0CAA6;
  TColor FontOver = clWhite;
  TColor YearMonth = clBlack;
  TColor FontYearMonthOver = 0xF0CAA6;

 private:
  void Store(TColor& Field, TColor Value);
  TQuorCalendar* FOwner;
  TColor FSel = clHighlight, FDay = clBlack, FFontSel = clWhite, FFontOverRange = 0xBFBFBF, FToday = clBlack,
         FWeek = clBlack;
};

// Btn: the two navigation buttons (image 0 previous, image 1 next); Back: the
// nine-slice background. -1: drawn without a skin.
class TQuorCalendarSkinSet : public TQuorBaseSkinSet {
 public:
  explicit TQuorCalendarSkinSet(TQuorCalendar* AOwner);
  TQuorSkinOrder Btn() const { return FBtn; }
  TQuorSkinOrder Back() const { return FBack; }
  void SetBtn(TQuorSkinOrder v) { Store(FBtn, v); }
  void SetBack(TQuorSkinOrder v) { Store(FBack, v); }

 private:
  void Store(TQuorSkinOrder& Field, TQuorSkinOrder Value);
  TQuorCalendar* FCalendar;
  TQuorSkinOrder FBtn = -1, FBack = -1;
};

// Stored at 96 DPI, read at the calendar's scale. Margin: the header's inset;
// Today: the space above the today line; Btn: the buttons' inset from the side.
class TQuorCalendarMarginSet : public TPersistent {
 public:
  explicit TQuorCalendarMarginSet(TQuorCalendar* AOwner) : FOwner(AOwner) {}
  int Margin() const { return Scaled(FMargin); }
  int Today() const { return Scaled(FToday); }
  int Btn() const { return Scaled(FBtn); }
  void SetMargin(int v) { Store(FMargin, v); }
  void SetToday(int v) { Store(FToday, v); }
  void SetBtn(int v) { Store(FBtn, v); }

 private:
  int Scaled(int v) const;
  void Store(int& Field, int Value);
  TQuorCalendar* FOwner;
  int FMargin = 4, FToday = 5, FBtn = 10;
};

// The month calendar: days of a month, months of a year or years around a
// decade, a header naming what shows with two buttons that step back and
// forward, optional ISO week numbers, a today line and Chinese lunar day
// names. Navigation and choices keep to the one date range the date controls
// share. Painting and the hit tests read the same layout (CalendarLayout).
class TQuorCalendar : public TQuorUIParentControl {
 public:
  explicit TQuorCalendar(TComponent* AOwner);
  ~TQuorCalendar() override;

  // --- Properties -------------------------------------------------------------
  TDateTime Date() const { return FDate; }
  void SetDate(TDateTime Value);
  TQuorCalendarMode Mode() const { return FMode; }
  void SetMode(TQuorCalendarMode Value) { StoreAndRepaint(FMode, Value); }
  TQuorComBoxBtnStyle BtnStyle() const { return FBtnStyle; }
  void SetBtnStyle(TQuorComBoxBtnStyle Value) { StoreAndRepaint(FBtnStyle, Value); }
  bool IsChina() const { return FIsChina; }
  void SetIsChina(bool Value) { StoreAndRepaint(FIsChina, Value); }
  bool WeekNumbers() const { return FWeekNumbers; }
  void SetWeekNumbers(bool Value) { StoreAndRepaint(FWeekNumbers, Value); }
  bool ShowToday() const { return FShowToday; }
  void SetShowToday(bool Value) { StoreAndRepaint(FShowToday, Value); }
  bool ShowButton() const { return FShowButton; }
  void SetShowButton(bool Value) { StoreAndRepaint(FShowButton, Value); }
  bool ButtonRight() const { return FButtonRight; }
  void SetButtonRight(bool Value) { StoreAndRepaint(FButtonRight, Value); }
  bool ShowLunar() const { return FShowLunar; }
  void SetShowLunar(bool Value) { StoreAndRepaint(FShowLunar, Value); }
  bool ShowYearMonth() const { return FShowYearMonth; }
  void SetShowYearMonth(bool Value) { StoreAndRepaint(FShowYearMonth, Value); }
  bool BoldDays() const { return FBoldDays; }
  void SetBoldDays(bool Value) { StoreAndRepaint(FBoldDays, Value); }
  bool TodayDefault() const { return FTodayDefault; }
  // Set: today becomes the date.
  void SetTodayDefault(bool Value);
  TQuorDaysOfWeek FirstDayOfWeek() const { return FFirstDayOfWeek; }
  void SetFirstDayOfWeek(TQuorDaysOfWeek Value);
  TQuorCalendarColorSet& ColorSet() { return FColorSet; }
  TQuorCalendarSkinSet& SkinSet() { return FSkinSet; }
  TQuorCalendarMarginSet& MarginSet() { return FMarginSet; }
  // The locale the day and month names and the today line's date come from
  // ("": the user's). IsChina follows it.
  void SetLocale(std::string_view Locale);
  const CalendarTexts& Texts() const { return FTexts; }

  // --- State the mouse leaves ---------------------------------------------------
  int BtnOver() const { return FBtnOver; }
  int BtnDown() const { return FBtnDown; }
  int DayOver() const { return FDayOver; }
  int DayDown() const { return FDayDown; }
  int MonthOver() const { return FMonthOver; }
  int MonthDown() const { return FMonthDown; }
  int YearOver() const { return FYearOver; }
  int YearDown() const { return FYearDown; }
  bool YearMonthOver() const { return FYearMonthOver; }
  bool YearMonthDown() const { return FYearMonthDown; }
  // The layout as it stands: the header text, the buttons (-1 when not shown).
  TRect YearMonthRect() { return Layout().Header; }
  TRect BtnLeft() { return Layout().BtnLeft; }
  TRect BtnRight() { return Layout().BtnRight; }
  // The layout for the present size, view, date and settings.
  const CalendarLayout& Layout();

  // --- Hit tests -----------------------------------------------------------------
  // The day of the shown month under the point, else 0.
  int DayAtPos(int X, int Y);
  // The month cell 1 to 16 under the point, else -1.
  int MonthAtPos(int X, int Y);
  // The year of the cell under the point, else -1 (also for years outside the range).
  int YearAtPos(int X, int Y);

  // --- Navigation ----------------------------------------------------------------
  // One step back or forward in the present view (a month, a year, a decade);
  // nothing at the ends of the range. Then OnBtnClick.
  void GoPrev();
  void GoNext();
  void DoBtnClick(int Index);
  // The month moves by Delta within the year (12 wraps to 1); the day is cut
  // to the month's length.
  void IncMonth(int Delta);
  // The year moves by Delta unless that leaves the range; the day is cut to
  // the month's length.
  void IncYear(int Delta);

  // --- Events --------------------------------------------------------------------
  TNotifyEvent OnDayClick, OnMonthClick, OnYearClick, OnYearMonthClick, OnBtnClick, OnDateChange;
  TQuorCalendarBtnSizeEvent OnBtnGetSize;
  TQuorCalendarBtnDrawEvent OnBtnOwnerDraw;
  TQuorColorEvent OnBtnLeftColorSelect, OnBtnRightColorSelect;
  TQuorFontEvent OnFontSelect;
  TQuorCalendarWeekNameEvent OnGetWeekDayName;
  TQuorCalendarDayDrawEvent OnDayBeforeDraw, OnDayAfterDraw;
  TQuorCalendarDayFontEvent OnDayFontSelect;
  TQuorCalendarDayColorEvent OnDayColorSelect;
  TQuorCalendarMonthDrawEvent OnMonthBeforeDraw, OnMonthAfterDraw;
  TQuorCalendarMonthFontEvent OnMonthFontSelect;
  TQuorCalendarMonthColorEvent OnMonthColorSelect;
  TQuorCalendarYearDrawEvent OnYearBeforeDraw, OnYearAfterDraw;
  TQuorCalendarYearFontEvent OnYearFontSelect;
  TQuorCalendarYearColorEvent OnYearColorSelect;

  // --- Control -------------------------------------------------------------------
  void Loaded() override;
  bool DrawSkin(TBitmap32& Bmp, const TRect& R, uint8_t AAlpha) override;
  TColor GetBorderColor() override;
  void DrawControlRect(TBitmap32& DstBmp, const TRect& Arect, uint8_t AlphaValue) override;
  void WndProc(TMessage& Message) override;
  // The texts the views show, for the header and the cells.
  std::string HeaderText();
  std::string WeekDayName(int Column);
  std::string TodayText();

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  CalendarLayoutInput LayoutInput();
  TFont HeaderFont();
  TSize ButtonSize();
  // Date := year, month, day with the day cut to the month's length; false
  // (nothing changes) when the year lies outside the range.
  bool MoveTo(int Year, int Month, int Day);
  void DrawHeader(TBitmap32& Bmp, const TPoint& At, uint8_t Alpha);
  void DrawDayView(TBitmap32& Bmp, const TPoint& At, const TRect& Arect, uint8_t Alpha);
  void DrawGridView(TBitmap32& Bmp, const TPoint& At, const TRect& Arect, uint8_t Alpha);
  void DrawButtons(TBitmap32& Bmp, const TPoint& At, const TRect& Arect, uint8_t Alpha);
  void ResetHover();
  // Sets Field to Value and repaints when that is a change.
  template <class T>
  void Track(T& Field, T Value) {
    if (Field == Value) return;
    Field = Value;
    UpdateControlCanvas();
  }

  TDateTime FDate = 0;
  TQuorCalendarMode FMode = TQuorCalendarMode::FcmDate;
  TQuorComBoxBtnStyle FBtnStyle = TQuorComBoxBtnStyle::FcsTriangle;
  bool FIsChina = false;
  bool FWeekNumbers = false;
  bool FShowToday = false;
  bool FShowButton = true;
  bool FButtonRight = false;
  bool FShowLunar = false;
  bool FShowYearMonth = true;
  bool FTodayDefault = false;
  bool FBoldDays = false;
  TQuorDaysOfWeek FFirstDayOfWeek = TQuorDaysOfWeek::Sun;
  TQuorCalendarColorSet FColorSet{this};
  TQuorCalendarSkinSet FSkinSet{this};
  TQuorCalendarMarginSet FMarginSet{this};
  CalendarTexts FTexts;
  CalendarLayout FLayout;

  int FBtnOver = -1, FBtnDown = -1;
  int FDayOver = kNoDay, FDayDown = kNoDay;
  int FMonthOver = -1, FMonthDown = -1;
  int FYearOver = -1, FYearDown = -1;
  bool FYearMonthOver = false, FYearMonthDown = false;
  // The press began on the today line.
  bool FTodayDown = false;

 public:
  // DayOver and DayDown when no day is hovered or pressed.
  static constexpr int kNoDay = 99;
};
