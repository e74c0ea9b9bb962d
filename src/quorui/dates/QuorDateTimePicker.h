#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/DateTime.h"
#include "quorui/controls/QuorSavedHint.h"
#include "quorui/core/QuorFormSettings.h"
#include "quorui/core/QuorUIParentControl.h"
#include "quorui/dates/QuorDateTimePickerFormat.h"
#include "quorui/draw/QuorUITypes.h"

class QuorAutoRepeat;
class TQuorCalendar;
class TQuorDateTimePicker;
class TQuorPickerDropForm;

enum TQuorDateTimeKind { FtkDate, FtkTime };

using TQuorCalendarFormSizeEvent = std::function<void(TObject* Sender, int& FormWidth, int& FormHeight)>;
using TQuorCalendarInitEvent = std::function<void(TObject* Sender, TQuorCalendar*& ACalendar)>;
using TQuorCBoxBtnMeasureEvent = std::function<void(TObject* Sender, int& BtnWidth, int& BtnHeight)>;

// Skin item indexes of the picker's parts (-1: drawn without a skin): Box the
// background, Btn the drop button, Check the check box, UpDown the time
// buttons (image 0 up, image 1 down).
class TQuorDateTimePickerSkinSet : public TQuorBaseSkinSet {
 public:
  explicit TQuorDateTimePickerSkinSet(TQuorDateTimePicker* AOwner);
  TQuorSkinOrder Box() const { return FBox; }
  TQuorSkinOrder Btn() const { return FBtn; }
  TQuorSkinOrder Check() const { return FCheck; }
  TQuorSkinOrder UpDown() const { return FUpDown; }
  void SetBox(TQuorSkinOrder v) { Store(FBox, v); }
  void SetBtn(TQuorSkinOrder v) { Store(FBtn, v); }
  void SetCheck(TQuorSkinOrder v) { Store(FCheck, v); }
  void SetUpDown(TQuorSkinOrder v) { Store(FUpDown, v); }

 private:
  void Store(TQuorSkinOrder& Field, TQuorSkinOrder Value);
  TQuorSkinOrder FBox = -1, FBtn = -1, FCheck = -1, FUpDown = -1;
};

// A one-line date or time of day in three fields (year, month, day or hour,
// minute, second) that are chosen with the mouse or Left and Right, typed
// into and stepped with Up and Down; a time has an up and a down button that
// repeat while held, a date a button that drops a calendar down in a window
// that never takes the focus. Every value it takes lies in the one date range
// of the dates room; OnChange is raised where the shown value changes.
class TQuorDateTimePicker : public TQuorUIParentControl {
 public:
  explicit TQuorDateTimePicker(TComponent* AOwner);
  ~TQuorDateTimePicker() override;

  // --- Value -------------------------------------------------------------------
  TDateTime DateTime() const { return FDateTime; }
  // A value outside the date range is pulled into it.
  void SetDateTime(TDateTime Value);
  TDateTime Date() const { return DateOf(FDateTime); }
  TDateTime Time() const { return TimeOf(FDateTime); }
  bool IsAM() const { return HourOf(FDateTime) < 12; }
  // On the 12-hour clock: the same time in the other half of the day (no event).
  void ChangeAM();

  // --- Settings ----------------------------------------------------------------
  TQuorDateTimeKind Kind() const { return FKind; }
  void SetKind(TQuorDateTimeKind Value);
  const std::string& FormatStr() const { return FFormatStr; }
  void SetFormatStr(const std::string& Value);
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  bool ShowCheckBox() const { return FShowCheckBox; }
  void SetShowCheckBox(bool Value) { StoreAndRepaint(FShowCheckBox, Value); }
  bool ShowIcon() const { return FShowIcon; }
  void SetShowIcon(bool Value) { StoreAndRepaint(FShowIcon, Value); }
  bool AcceptColorManager() const { return FAcceptColorManager; }
  void SetAcceptColorManager(bool Value) { StoreAndRepaint(FAcceptColorManager, Value); }
  bool CanEdit = true;
  // A day chosen in the calendar closes it.
  bool AutoClose = true;
  bool DropAnimate = false;
  TQuorComBoxBtnStyle BtnStyle() const { return FBtnStyle; }
  void SetBtnStyle(TQuorComBoxBtnStyle Value) { StoreAndRepaint(FBtnStyle, Value); }
  // The inset of the buttons, the check box and the text, at the control's scale.
  int Margin() const { return GetValueByDPI(FMargin); }
  void SetMargin(int Value) { StoreAndRepaint(FMargin, Value); }
  TQuorDateTimePickerSkinSet& SkinSet() { return FSkinSet; }
  // A time shown on the 12-hour clock (hours 1 to 12, the half of the day not shown).
  bool TimeFmt12() const { return FTimeFmt12; }
  void SetTimeFmt12(bool Value);
  // The locale the picker writes with; the user's at creation.
  const DateTimeLocale& Locale() const { return FLocale; }
  void SetLocale(const DateTimeLocale& Value);

  // --- State -------------------------------------------------------------------
  TQuorDateOrder DateOrder() const { return FDateOrder; }
  // The three fields in the control (year, month, day; hour, minute, second),
  // -1 rectangles where absent; laid out by LayoutParts.
  TRect FieldRect(int Index) const { return FFieldRect[size_t(Index)]; }
  // 0 to 2, -1 when no field is selected.
  int SelectedField() const { return FSelected; }
  // What field Index shows: its digits in the text, or a year being typed
  // that the range does not take yet; empty when the field is absent.
  std::string FieldText(int Index) const;
  // Digits typed into a field and not yet committed.
  const std::string& TypedDigits(int Index) const { return FBuffer[size_t(Index)]; }
  TRect BtnRect() const { return FBtnRect; }
  TRect UpRect() const { return FUpRect; }
  TRect DownRect() const { return FDownRect; }
  TRect CheckRect() const { return FCheckRect; }
  int EditLeft() const { return FEditLeft; }
  int EditRight() const { return FEditRight; }
  bool FormShowing() const;
  bool MouseBtnOver() const { return FBtnOver; }
  bool MouseBtnDown() const { return FBtnDown; }
  bool BtnTopMouseOver() const { return FUpOver; }
  bool BtnTopMouseDown() const { return FUpDown; }
  bool BtnBottomMouseOver() const { return FDownOver; }
  bool BtnBottomMouseDown() const { return FDownDown; }
  QuorAutoRepeat* Repeat() const { return FRepeat.get(); }
  TQuorPickerDropForm* DropForm() const { return FDropForm; }
  TQuorCalendar* Calendar() const { return FCalendar; }
  // Whether the drop-down last opened above the picker.
  bool DroppedAbove() const { return FAbove; }

  // --- Actions -----------------------------------------------------------------
  // Steps the selected field (the default one when none is); false when the
  // step would leave the date range, and nothing changed.
  bool StepUp();
  bool StepDown();
  // Applies and empties the typed digits.
  void CommitEdit();
  // Selects field Index (0 to 2) when it exists, committing typed digits first.
  void SelectField(int Index);
  // Opens the calendar when it is closed, closes it when it shows.
  void DropDown();
  void CloseDropDown();
  // Works out the parts' places for the present size, font and settings.
  void LayoutParts();

  // --- Events ------------------------------------------------------------------
  TNotifyEvent OnChange;
  TNotifyEvent onAMPMChange;
  TQuorFontEvent OnFontSelect;
  TQuorCalendarFormSizeEvent OnGetDropFormSize;
  TQuorCalendarInitEvent OnInitCalndar;
  TQuorCBoxBtnMeasureEvent OnBtnGetSize;
  TQuorColorEvent OnBtnColorSelect, OnBtnTopColorSelect, OnBtnBottomColorSelect;

  // --- Control -----------------------------------------------------------------
  bool GetNoActiveDropFormShowing() override { return FormShowing(); }
  TColor GetBorderColor() override;
  bool DrawSkin(TBitmap32& Bmp, const TRect& R, uint8_t AAlpha) override;
  void DrawControlRect(TBitmap32& DstBmp, const TRect& Arect, uint8_t AlphaValue) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void WndProc(TMessage& Message) override;
  // Called by the drop-down window.
  void DropClosed();
  void DropOutsidePress();

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  // The value or how it is shown changed: text and fields anew, OnChange when
  // the value or the text differs (unless Report is off).
  void ValueShown(bool ValueChanged = false, bool Report = true);
  void BuildText();
  bool SetValue(TDateTime Value, bool Report = true);
  void UpdateHover(int X, int Y);
  bool DateStep(int Delta);
  bool TimeStep(int Delta);
  void EnsureSelection();
  void TypeDigit(char Digit);
  void LiveUpdate();
  void MoveSelection(int Delta);
  int FieldAt(int X) const;
  void OpenDropDown();
  bool RepeatTick();
  void StopRepeat();
  // Parts of the drawing.
  void DrawDropButton(TBitmap32& Dst, const TRect& R, uint8_t A);
  void DrawTimeButtons(TBitmap32& Dst, const TRect& R, uint8_t A);
  void DrawCheck(TBitmap32& Dst, const TRect& R, uint8_t A);
  void DrawValueText(TBitmap32& Dst, const TRect& R, uint8_t A);
  const TBitmap32& CalendarGlyph();
  TFont TextFont();
  TSize DropButtonSize();

  TDateTime FDateTime;
  TQuorDateTimeKind FKind = FtkDate;
  std::string FFormatStr;
  bool FChecked = false, FShowCheckBox = false, FShowIcon = true, FAcceptColorManager = true;
  TQuorComBoxBtnStyle FBtnStyle = TQuorComBoxBtnStyle::FcsTriangle;
  int FMargin = 2;
  TQuorDateTimePickerSkinSet FSkinSet{this};
  bool FTimeFmt12 = false;
  DateTimeLocale FLocale;
  TQuorDateOrder FDateOrder = fdoYMD;
  FormattedDateTime FShown;

  std::array<TRect, 3> FFieldRect{TRect{-1, -1, -1, -1}, TRect{-1, -1, -1, -1}, TRect{-1, -1, -1, -1}};
  int FSelected = -1;
  std::array<std::string, 3> FBuffer;
  // A year typed below the range: shown in its field until committed.
  int FPendingYear = -1;
  TRect FBtnRect{-1, -1, -1, -1}, FUpRect{-1, -1, -1, -1}, FDownRect{-1, -1, -1, -1},
      FCheckRect{-1, -1, -1, -1};
  int FEditLeft = 2, FEditRight = 2;
  bool FBtnOver = false, FBtnDown = false, FUpOver = false, FUpDown = false, FDownOver = false,
       FDownDown = false, FCheckOver = false, FCheckDown = false;
  bool FAbove = false;
  TQuorPickerDropForm* FDropForm = nullptr;
  TQuorCalendar* FCalendar = nullptr;
  std::unique_ptr<QuorAutoRepeat> FRepeat;
  std::unique_ptr<TBitmap32> FGlyph;
  double FGlyphFactor = 0;
};
