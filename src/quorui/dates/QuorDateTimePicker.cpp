// The date-time picker: its value, the fields and typing, the steps, the keys,
// the mouse and the drop-down calendar.
#include "quorui/dates/QuorDateTimePicker.h"

#include <algorithm>

#include "platform/base/Rounding.h"
#include "platform/runtime/Clock.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Screen.h"
#include "quorui/dates/QuorCalendar.h"
#include "quorui/dates/QuorDateRange.h"
#include "quorui/dates/QuorPickerDropForm.h"
#include "quorui/motion/QuorAutoRepeat.h"

namespace {

constexpr int64_t kMsPerDay = 86400000;

int DigitsValue(const std::string& Digits) {
  int v = 0;
  for (char c : Digits) v = v * 10 + (c - '0');
  return v;
}

}  // namespace

TQuorDateTimePickerSkinSet::TQuorDateTimePickerSkinSet(TQuorDateTimePicker* AOwner)
    : TQuorBaseSkinSet(AOwner) {}

void TQuorDateTimePickerSkinSet::Store(TQuorSkinOrder& Field, TQuorSkinOrder Value) {
  if (Field == Value) return;
  Field = Value;
  static_cast<TQuorDateTimePicker*>(Owner())->UpdateControlCanvas();
}

TQuorDateTimePicker::TQuorDateTimePicker(TComponent* AOwner)
    : TQuorUIParentControl(AOwner), FDateTime(QuorClampDateTime(::Now())), FLocale(UserDateTimeLocale()) {
  SetBounds(Left(), Top(), 100, 25);
  SetColor(clWhite);
  SetTabStop(true);
  SetCursor(crDefault);
  BuildText();
}

TQuorDateTimePicker::~TQuorDateTimePicker() {
  FRepeat.reset();
  if (FDropForm) {
    // The window must not keep posting the pop-up protocol to a picker that goes.
    if (DDForm() && FDropForm->HandleAllocated()) DDForm()->MenuClose(FDropForm->Handle());
    FDropForm->Detach();
    if (FCalendar) FCalendar->OnDateChange = FCalendar->OnDayClick = nullptr;
    if (FDropForm->PlatformWindow()) FDropForm->PlatformWindow()->Hide();
  }
}

// --- Value ------------------------------------------------------------------------

void TQuorDateTimePicker::BuildText() {
  FDateOrder = DateOrderOf(FFormatStr, FLocale);
  const std::string pattern = !FFormatStr.empty() ? FFormatStr
                              : FKind == FtkDate  ? BuiltInDatePattern(FDateOrder)
                                                  : std::string(kBuiltInTimePattern);
  FShown =
      FormatPickerDateTime(pattern, FDateTime, FLocale, FKind == FtkTime && FFormatStr.empty() && FTimeFmt12);
  TControl::SetText(FShown.Text);
}

void TQuorDateTimePicker::ValueShown(bool ValueChanged, bool Report) {
  const std::string before = Text();
  BuildText();
  LayoutParts();
  if (FSelected >= 0 && FFieldRect[size_t(FSelected)].Left < 0) FSelected = -1;
  UpdateControlCanvas();
  // Keys and typing work while the calendar shows: it follows them.
  if (FCalendar && FormShowing() && FKind == FtkDate && FCalendar->Date() != DateOf(FDateTime))
    FCalendar->SetDate(DateOf(FDateTime));
  // Raised here, where the value changes, not when it is next painted: a
  // hidden picker reports as well, and so does a change the text does not
  // show (the half of the day on the 12-hour clock).
  if (!Report || (!ValueChanged && Text() == before)) return;
  NotifyChanged(*this);
  if (OnChange) OnChange(this);
  if (HaveLoaded()) DoHasChanged();
}

bool TQuorDateTimePicker::SetValue(TDateTime Value, bool Report) {
  Value = QuorClampDateTime(Value);
  if (Value == FDateTime) return false;
  FDateTime = Value;
  ValueShown(true, Report);
  return true;
}

void TQuorDateTimePicker::SetDateTime(TDateTime Value) {
  SetValue(Value);
}

void TQuorDateTimePicker::ChangeAM() {
  if (!FTimeFmt12) return;
  // The other half of the same day, whatever the sign of the stored number.
  int y, mo, d, h, mi, s, ms;
  DecodeDateTime(FDateTime, y, mo, d, h, mi, s, ms);
  // The owner moves the half itself (from its own AM/PM choice): no event goes back to it.
  SetValue(EncodeDateTime(y, mo, d, (h + 12) % 24, mi, s, ms), false);
}

void TQuorDateTimePicker::SetKind(TQuorDateTimeKind Value) {
  if (Value == FKind) return;
  FKind = Value;
  FSelected = -1;
  FBuffer = {};
  FPendingYear = -1;
  ValueShown();
}

void TQuorDateTimePicker::SetFormatStr(const std::string& Value) {
  if (Value == FFormatStr) return;
  FFormatStr = Value;
  ValueShown();
}

void TQuorDateTimePicker::SetTimeFmt12(bool Value) {
  if (Value == FTimeFmt12) return;
  FTimeFmt12 = Value;
  ValueShown();
}

void TQuorDateTimePicker::SetLocale(const DateTimeLocale& Value) {
  FLocale = Value;
  ValueShown();
}

void TQuorDateTimePicker::SetChecked(bool Value) {
  if (Value == FChecked) return;
  FChecked = Value;
  UpdateControlCanvas();
  NotifyChanged(*this);
  if (OnChange) OnChange(this);
  if (HaveLoaded()) DoHasChanged();
}

// --- Fields and typing -----------------------------------------------------------

void TQuorDateTimePicker::EnsureSelection() {
  if (FSelected >= 0) return;
  LayoutParts();
  // The smallest unit the picker shows: day, month, year; second, minute, hour.
  for (int i = 2; i >= 0 && FSelected < 0; --i)
    if (FFieldRect[size_t(i)].Left >= 0) FSelected = i;
}

void TQuorDateTimePicker::SelectField(int Index) {
  LayoutParts();
  if (Index < 0 || Index > 2 || FFieldRect[size_t(Index)].Left < 0) return;
  CommitEdit();
  FSelected = Index;
  UpdateControlCanvas();
}

int TQuorDateTimePicker::FieldAt(int X) const {
  for (int i = 0; i < 3; ++i) {
    const TRect& r = FFieldRect[size_t(i)];
    if (r.Left >= 0 && X >= r.Left && X < r.Right) return i;
  }
  return -1;
}

void TQuorDateTimePicker::MoveSelection(int Delta) {
  if (FSelected < 0) return;
  LayoutParts();
  // The fields in their order on screen, whatever the locale's order.
  std::vector<int> order;
  for (int i = 0; i < 3; ++i)
    if (FFieldRect[size_t(i)].Left >= 0) order.push_back(i);
  std::sort(order.begin(), order.end(),
            [this](int a, int b) { return FFieldRect[size_t(a)].Left < FFieldRect[size_t(b)].Left; });
  const auto at = std::find(order.begin(), order.end(), FSelected);
  if (at == order.end()) return;
  const int n = int(order.size());
  FSelected = order[size_t((int(at - order.begin()) + Delta + n) % n)];
}

void TQuorDateTimePicker::TypeDigit(char Digit) {
  EnsureSelection();
  if (FSelected < 0) return;
  std::string& b = FBuffer[size_t(FSelected)];
  const size_t room = FKind == FtkDate && FSelected == 0 ? 4 : 2;
  // A full buffer starts again with the new digit.
  if (b.size() >= room) b.clear();
  b += Digit;
  LiveUpdate();
  UpdateControlCanvas();
}

void TQuorDateTimePicker::LiveUpdate() {
  const int v = DigitsValue(FBuffer[size_t(FSelected)]);
  int y, mo, d, h, mi, s, ms;
  DecodeDateTime(FDateTime, y, mo, d, h, mi, s, ms);
  if (FKind == FtkDate) {
    FPendingYear = -1;
    if (FSelected == 0) {
      // A year on its way (2, 20, 202 before 2024) is shown, not taken: the
      // value never leaves the date range.
      if (QuorYearInRange(v))
        y = v;
      else
        FPendingYear = v;
    } else if (FSelected == 1) {
      mo = v;
    } else {
      d = v;
    }
    QuorFitDate(y, mo, d);
    SetValue(EncodeDate(y, mo, d));
    return;
  }
  if (FSelected == 0) {
    if (FTimeFmt12) {
      // Typed on the 12-hour clock: the hour stays in the half of the day shown.
      const int h12 = v > 12 ? 1 : v;
      h = h12 % 12 + (h < 12 ? 0 : 12);
    } else {
      h = v > 23 ? 0 : v;
    }
  } else if (FSelected == 1) {
    mi = v >= 60 ? 0 : v;
  } else {
    s = v >= 60 ? 0 : v;
  }
  SetValue(CombineDateTime(DateOf(FDateTime), EncodeTime(h, mi, s, 0)));
}

void TQuorDateTimePicker::CommitEdit() {
  const bool pending = FPendingYear >= 0;
  if (FKind == FtkDate && !FBuffer[0].empty()) {
    // A year below the range becomes its first year, one above it its last.
    int y = QuorClampYear(DigitsValue(FBuffer[0])), mo = MonthOf(FDateTime), d = DayOf(FDateTime);
    QuorFitDate(y, mo, d);
    FPendingYear = -1;
    SetValue(EncodeDate(y, mo, d));
  }
  FBuffer = {};
  FPendingYear = -1;
  if (pending) UpdateControlCanvas();
}

// --- Steps -------------------------------------------------------------------------

bool TQuorDateTimePicker::StepUp() {
  CommitEdit();
  EnsureSelection();
  if (FSelected < 0) return false;
  return FKind == FtkDate ? DateStep(1) : TimeStep(1);
}

bool TQuorDateTimePicker::StepDown() {
  CommitEdit();
  EnsureSelection();
  if (FSelected < 0) return false;
  return FKind == FtkDate ? DateStep(-1) : TimeStep(-1);
}

bool TQuorDateTimePicker::DateStep(int Delta) {
  int y, mo, d;
  DecodeDate(FDateTime, y, mo, d);
  if (FSelected == 2) {
    DecodeDate(IncDay(EncodeDate(y, mo, d), Delta), y, mo, d);
  } else if (FSelected == 1) {
    mo += Delta;
    if (mo > 12) mo = 1, ++y;
    if (mo < 1) mo = 12, --y;
  } else {
    y += Delta;
  }
  // The ends of the range hold: a step past them does nothing.
  if (!QuorYearInRange(y)) return false;
  d = std::min(d, DaysInAMonth(y, mo));
  SetValue(EncodeDate(y, mo, d));
  return true;
}

bool TQuorDateTimePicker::TimeStep(int Delta) {
  static constexpr int64_t kUnit[3] = {3600000, 60000, 1000};
  int y, mo, d, h, mi, s, ms;
  DecodeDateTime(FDateTime, y, mo, d, h, mi, s, ms);
  // Whole milliseconds of the day, carried into the date: down from midnight
  // is the evening before, never a time below zero.
  int64_t t = ((int64_t(h) * 60 + mi) * 60 + s) * 1000 + ms + Delta * kUnit[FSelected];
  int days = 0;
  while (t < 0) t += kMsPerDay, --days;
  while (t >= kMsPerDay) t -= kMsPerDay, ++days;
  const TDateTime date = IncDay(EncodeDate(y, mo, d), days);
  if (!QuorYearInRange(YearOf(date))) return false;
  const bool wasAM = IsAM();
  SetValue(CombineDateTime(
      date, EncodeTime(int(t / 3600000), int(t / 60000 % 60), int(t / 1000 % 60), int(t % 1000))));
  if (FTimeFmt12 && IsAM() != wasAM && onAMPMChange) onAMPMChange(this);
  return true;
}

// --- Keys ----------------------------------------------------------------------------

void TQuorDateTimePicker::KeyDown(uint16_t& Key, TShiftState Shift) {
  switch (Key) {
    case VK_LEFT:
    case VK_RIGHT:
      MoveSelection(Key == VK_LEFT ? -1 : 1);
      CommitEdit();
      UpdateControlCanvas();
      Key = 0;
      return;
    case VK_UP:
      StepUp();
      Key = 0;
      return;
    case VK_DOWN:
      StepDown();
      Key = 0;
      return;
  }
  TQuorUIParentControl::KeyDown(Key, Shift);
}

void TQuorDateTimePicker::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_GETDLGCODE:
      TQuorUIParentControl::WndProc(m);
      m.Result = DLGC_WANTARROWS;
      return;
    case WM_CHAR:
      TQuorUIParentControl::WndProc(m);
      if (CanEdit && m.WParam >= '0' && m.WParam <= '9') TypeDigit(char(m.WParam));
      return;
    case WM_KILLFOCUS:
      CommitEdit();
      FSelected = -1;
      UpdateControlCanvas();
      TQuorUIParentControl::WndProc(m);
      if (FormShowing() || GetPopupMenuShowing()) {
        if (DDForm())
          DDForm()->CtrlMouseDown(this);
        else
          CloseDropDown();
      }
      return;
    case CM_MOUSELEAVE:
      if (FBtnOver || FUpOver || FDownOver || FCheckOver) {
        FBtnOver = FUpOver = FDownOver = FCheckOver = false;
        UpdateControlCanvas();
      }
      break;
  }
  TQuorUIParentControl::WndProc(m);
}

// --- Mouse -----------------------------------------------------------------------------

void TQuorDateTimePicker::MouseMove(TShiftState Shift, int X, int Y) {
  UpdateHover(X, Y);
  TQuorUIParentControl::MouseMove(Shift, X, Y);
}

void TQuorDateTimePicker::UpdateHover(int X, int Y) {
  LayoutParts();
  const bool btn = FKind == FtkDate && FBtnRect.Left >= 0 && X >= FBtnRect.Left && X < FBtnRect.Right;
  const bool up =
      FKind == FtkTime && FUpRect.Left >= 0 && X >= FUpRect.Left && X < FUpRect.Right && Y < Height() / 2;
  const bool down = FKind == FtkTime && FDownRect.Left >= 0 && X >= FDownRect.Left && X < FDownRect.Right &&
                    Y >= Height() / 2;
  const bool check = FShowCheckBox && FCheckRect.Contains({X, Y});
  if (btn != FBtnOver || up != FUpOver || down != FDownOver || check != FCheckOver) {
    FBtnOver = btn, FUpOver = up, FDownOver = down, FCheckOver = check;
    UpdateControlCanvas();
  }
}

void TQuorDateTimePicker::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The press finds its part itself: it may come without a move first.
  UpdateHover(X, Y);
  if (Button == mbLeft) {
    if (FCheckOver) {
      FCheckDown = true;
    } else if (FBtnOver) {
      FBtnDown = true;
    } else if (FUpOver || FDownOver) {
      FUpDown = FUpOver;
      FDownDown = FDownOver;
      if (!FRepeat) FRepeat = std::make_unique<QuorAutoRepeat>([this] { return RepeatTick(); });
      if (RepeatTick()) FRepeat->Start();
    }
    const bool onPart = FCheckOver || FBtnOver || FUpOver || FDownOver;
    if (CanEdit) {
      const int f = FieldAt(X);
      if (f == 0 || f == 1) {
        if (FSelected != f) {
          SelectField(f);
          CloseDropDown();
        }
      } else if (!onPart && FFieldRect[2].Left >= 0) {
        // The last field takes every other click, which also ends the typing into it.
        SelectField(2);
        CloseDropDown();
      }
      if (FSelected < 0) {
        CommitEdit();
        EnsureSelection();
        UpdateControlCanvas();
        // A press on the drop button leaves the calendar to its release.
        if (!FBtnOver) CloseDropDown();
      }
    }
    UpdateControlCanvas();
  }
  if (!FormShowing())
    TQuorUIParentControl::MouseDown(Button, Shift, X, Y);
  else if (Button == mbLeft)
    SetIsMouseDown(true);
}

void TQuorDateTimePicker::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    if (FCheckDown) {
      FCheckDown = false;
      if (FCheckRect.Contains({X, Y}))
        SetChecked(!FChecked);
      else
        UpdateControlCanvas();
    } else if (FBtnDown) {
      FBtnDown = false;
      UpdateControlCanvas();
      if (FBtnOver) DropDown();
    } else if (FUpDown || FDownDown) {
      StopRepeat();
    }
  }
  TQuorUIParentControl::MouseUp(Button, Shift, X, Y);
}

bool TQuorDateTimePicker::RepeatTick() {
  if (FUpDown) return StepUp();
  if (FDownDown) return StepDown();
  return false;
}

void TQuorDateTimePicker::StopRepeat() {
  FUpDown = FDownDown = false;
  if (FRepeat) FRepeat->Stop();
  UpdateControlCanvas();
}

// --- Drop-down calendar --------------------------------------------------------------

bool TQuorDateTimePicker::FormShowing() const {
  return FDropForm && FDropForm->Visible() && FDropForm->FormShowing();
}

void TQuorDateTimePicker::DropDown() {
  if (FormShowing())
    CloseDropDown();
  else
    OpenDropDown();
}

void TQuorDateTimePicker::OpenDropDown() {
  if (FKind != FtkDate || !Parent()) return;
  if (!FDropForm) FDropForm = new TQuorPickerDropForm(this, this);
  const double f = GetDfactor();
  int w = int(Round(Width() / std::max(1.0, f))), h = 150;
  if (OnGetDropFormSize) OnGetDropFormSize(this, w, h);
  if (f > 1) w = int(Round(w * f)), h = int(Round(h * f));
  const TPoint origin = ClientToScreen({0, 0});
  const TRect box{origin.X, origin.Y, origin.X + Width(), origin.Y + Height()};
  // The picker's own monitor, every edge of its work area.
  const TRect work = Screen ? Screen->MonitorFromRect(box).WorkareaRect() : TRect{0, 0, 1 << 20, 1 << 20};
  const PickerDropPlace place = PlacePickerDropDown(box, {w, h}, work);
  FAbove = place.Above;
  FDropForm->SetBounds(place.TopLeft.X, place.TopLeft.Y, w, h);
  if (!FCalendar) {
    FCalendar = new TQuorCalendar(FDropForm);
    FCalendar->SetParent(FDropForm);
    FCalendar->SetAlign(alClient);
    FCalendar->SetDDForm(DDForm());
    // The calendar paints into its own buffer, which its window shows; the
    // picker's window bitmap is not where it lies.
    FCalendar->OnGetDrawMode = [](TObject*, bool& Direct) { Direct = false; };
    // Its own window repaints it, with or without a form component on the
    // picker, and whatever that component holds back.
    FCalendar->OnNeedPaint = [this](TObject*) {
      FCalendar->ForcePaint = true;
      FCalendar->Invalidate();
    };
    FCalendar->OnDateChange = [this](TObject*) {
      if (FKind == FtkDate) SetValue(DateOf(FCalendar->Date()));
    };
    FCalendar->OnDayClick = [this](TObject*) {
      if (AutoClose) CloseDropDown();
    };
  }
  // Its window is no part of the picker's form, whose scale reaches only its own controls.
  FCalendar->SetDfactor(GetDfactor());
  FCalendar->SetDate(DateOf(FDateTime));
  FCalendar->SetFont(Font());
  TQuorCalendar* given = FCalendar;
  if (OnInitCalndar) OnInitCalndar(this, given);
  if (DDForm())
    DDForm()->MenuShow(FDropForm->Handle());
  else if (OnPopupShow)
    OnPopupShow(this, FDropForm->Handle());
  FDropForm->ShowNoActivate(DropAnimate, FAbove);
  UpdateControlCanvas();
}

void TQuorDateTimePicker::CloseDropDown() {
  if (!FormShowing()) return;
  FDropForm->Close();
}

void TQuorDateTimePicker::DropClosed() {
  if (DDForm())
    DDForm()->MenuClose(FDropForm->Handle());
  else if (OnPopupHide)
    OnPopupHide(this, FDropForm->Handle());
  FBtnOver = false;
  if (Visible()) UpdateControlCanvas();
}

void TQuorDateTimePicker::DropOutsidePress() {
  CloseDropDown();
}
