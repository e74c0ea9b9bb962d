// The main window's look: the colour sets, the colour hooks of its controls,
// the separator line, the unread dots and the clock.
#include <algorithm>

#include "app/mainwindow/MainForm.h"
#include "app/mainwindow/MainFormColors.h"
#include "app/mainwindow/MainSkin.h"
#include "platform/runtime/Clock.h"
#include "quorui/combos/QuorComboBox.h"
#include "quorui/controls/QuorAdvLabel.h"
#include "quorui/controls/QuorButton.h"
#include "quorui/controls/QuorLabel.h"
#include "quorui/controls/QuorPanel.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorSkinManager.h"
#include "quorui/dates/QuorCalendar.h"
#include "quorui/dates/QuorDateTimePicker.h"
#include "quorui/dates/QuorDateTimePickerFormat.h"
#include "quorui/draw/QuorUIShapes.h"
#include "quorui/edits/QuorEdit.h"
#include "quorui/edits/QuorUpDown.h"
#include "quorui/forms/QuorDDForm.h"
#include "quorui/menus/QuorPopupMenu.h"

namespace {

// The Start button: green while it starts a task, quiet while it cancels one.
constexpr TColor StartFill = 0x309935, StartFillOver = 0x4CBC4F, StartFillDown = 0x48AE4B;
// The running task's button is greyed but works: its caption stays legible,
// dark grey on the light fills, light grey on the dark body.
constexpr TColor CancelFillOver = 0xF2EBDC, CancelFillDown = 0xE8DDC5, CancelBorder = 0xC7C7C7,
                 CancelText = 0xABABAB, CancelTextOnLight = 0x595959;
constexpr TColor BadgeColor = 0x0000FF;
// The date picker's drop-down calendar, at 96 DPI.
constexpr int CalendarDropWidth = 224, CalendarDropHeight = 168;

}  // namespace

void TFrmSlumbraMain::ApplyDarkMode(bool Dark) {
  dark_ = Dark;
  ApplyMainColorSet(*colors_, Dark);
  LoadMainSkin(*skins_, Dark);
  const TMainHookColors hook = MainHookColors(Dark);
  for (TQuorComboBox* list : {cbbtime, cbbtime1, cbbweekly, cbbProcess, cbbProcessList}) {
    list->SkinSet().SetBox(hook.BoxSkin);
    // The check lists tick their rows with the window's own check boxes.
    list->SkinSet().SetCheck(MainSkin::CheckCell);
    TFont font = list->Font();
    font.Color = hook.ListText;
    list->SetFont(font);
  }
  for (TQuorEdit* edit : {edtPsw, edtTime}) {
    TFont font = edit->Font();
    font.Color = hook.EditText;
    edit->SetFont(font);
  }
  edtPsw->SkinSet()->SetBox(hook.BoxSkin);
  const TColor main = colors_->Form()->GetMain();
  for (TControl* c : std::initializer_list<TControl*>{edtfrmh, edtfrmm, edtidleh, edtidlem, QuorUpDown1,
                                                      pkdaily, pkspecialdata, pkspecialtime, edtTime})
    c->SetColor(main);
  for (TQuorPopupMenu* menu : {pmsys, pmtray}) menu->ReBliudMenu(nullptr);
  if (dd_) dd_->RePaintForm();
}

void TFrmSlumbraMain::SetColorHooks() {
  btnstart->OnBorderSelect = [this](TObject*, TColor& Color) {
    Color = config_.started ? CancelBorder : clNone;
  };
  btnstart->OnColorSelect = [this](TObject*, TColor& Color) {
    const TQuorUIBtnStatus s = btnstart->BtnStatus();
    if (config_.started)
      Color = s == bsDown ? CancelFillDown : s == bsOver ? CancelFillOver : colors_->Form()->GetMain();
    else
      Color = s == bsDown ? StartFillDown : s == bsOver ? StartFillOver : StartFill;
  };
  btnstart->OnFontSelect = [this](TObject*, TFont& Font) {
    if (!config_.started) {
      Font.Color = clWhite;
      return;
    }
    const bool lightFill = btnstart->BtnStatus() == bsDown || btnstart->BtnStatus() == bsOver || !dark_;
    Font.Color = lightFill ? CancelTextOnLight : CancelText;
  };
  // A disabled edit keeps the colour set's disabled text.
  for (TQuorEdit* edit : {edtPsw, edtTime})
    edit->OnFontSelect = [this, edit](TObject*, TFont& Font) {
      if (edit->Enabled()) Font.Color = MainHookColors(dark_).EditText;
    };
  edtPsw->OnTxtHintColorSelect = [this](TObject*, TColor& Color) {
    Color = MainHookColors(dark_).PasswordHint;
  };
  // Wider than the picker, so the week-day names stand apart in their columns.
  pkspecialdata->OnGetDropFormSize = [](TObject*, int& Width, int& Height) {
    Width = std::max(Width, CalendarDropWidth);
    Height = std::max(Height, CalendarDropHeight);
  };
  pkspecialdata->OnInitCalndar = [this](TObject*, TQuorCalendar*& Calendar) {
    if (!Calendar) return;
    TQuorColorManager& c = *colors_;
    Calendar->SetBtnStyle(TQuorComBoxBtnStyle::FcsArrow);
    Calendar->SetFont(WindowFont());
    TQuorCalendarColorSet& set = Calendar->ColorSet();
    set.SetSel(c.Btn()->GetSelect());
    set.Over = c.Btn()->GetOver();
    set.SetDay(c.Font()->Btn()->GetNormal());
    set.SetWeek(c.Font()->Btn()->GetNormal());
    set.YearMonth = c.Font()->Btn()->GetNormal();
    set.SetFontSel(c.Font()->Btn()->GetSelect());
    set.FontOver = c.Font()->Btn()->GetOver();
    Calendar->SetColor(c.Form()->GetDrop());
  };
  QuorPanel1->OnColorSelect = [this](TObject*, TColor& Color) { Color = colors_->Caption()->GetNormal(); };
  dd_->OnAfterFormPaint = [this](TObject*, TBitmap32& Bmp) {
    // Without a compositor the shadow band is left out and the controls move
    // up by its width: the line keeps its distance to them.
    const int y = Height() - Scaled(80) - (dd_->DesignShadow().Top - dd_->Shadow().Top);
    DrawHLine32(Bmp, Scaled(20), y, Width() - Scaled(20), MainHookColors(dark_).SeparatorLine, 255, 0.5);
  };
  btnNews->OnAfterDraw = [this](TObject*, TBitmap32* Bmp, const TRect& R) {
    if (newsUnread_) DrawCircle32(*Bmp, BadgeBox(R, Factor()), BadgeColor, true);
  };
  btnsupports->OnAfterDraw = [this](TObject*, TBitmap32* Bmp, const TRect& R) {
    if (supportUnread_ > 0) DrawCircle32(*Bmp, BadgeBox(R, Factor()), BadgeColor, true);
  };
}

void TFrmSlumbraMain::SetNewsUnread(bool Unread) {
  if (newsUnread_ == Unread) return;
  newsUnread_ = Unread;
  btnNews->Invalidate();
}

void TFrmSlumbraMain::SetSupportUnread(int Count) {
  if (supportUnread_ == Count) return;
  supportUnread_ = Count;
  btnsupports->Invalidate();
}

void TFrmSlumbraMain::Timer1Timer() {
  // Out of sight, the clock waits; it is filled once for the first showing.
  if (!OnScreen() && !lblcurtime->Caption().empty()) return;
  const DateTimeLocale& locale = controller_.Locale();
  const TDateTime now = Now();
  const std::string date =
      FormatPickerDateTime(BuiltInDatePattern(DateOrderOf("", locale)), now, locale).Text;
  // The long time: seconds, and the half of the day on a 12-hour clock.
  const std::string time =
      FormatPickerDateTime(locale.Clock12 ? "hh:nn:ss ampm" : "hh:nn:ss", now, locale).Text;
  const std::string text = date + " " + time;
  if (lblcurtime->Caption() != text) lblcurtime->SetCaption(text);
}

std::string TFrmSlumbraMain::LogoSvg() const {
  const TQuorSkinItem* logo = skins_->Skins()->GetItem(MainSkin::Logo);
  return logo ? logo->SvgData.GetSvgs(0) : std::string();
}
