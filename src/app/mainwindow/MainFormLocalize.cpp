// The main window in the current language: its font, every text, and the
// placements that follow the texts' widths.
#include <algorithm>

#include "app/mainwindow/MainForm.h"
#include "app/mainwindow/MainSkin.h"
#include "app/mainwindow/SkinnedMsgBox.h"
#include "platform/base/Rounding.h"
#include "quorui/combos/QuorComboBox.h"
#include "quorui/controls/QuorAdvLabel.h"
#include "quorui/controls/QuorButton.h"
#include "quorui/controls/QuorCheckBox.h"
#include "quorui/controls/QuorLabel.h"
#include "quorui/controls/QuorPanel.h"
#include "quorui/controls/QuorTxtSyleManager.h"
#include "quorui/core/QuorCaptionHintManager.h"
#include "quorui/dates/QuorDateTimePicker.h"
#include "quorui/edits/QuorEdit.h"
#include "quorui/edits/QuorUpDown.h"
#include "quorui/forms/QuorDDForm.h"
#include "quorui/menus/QuorPopupMenu.h"
#include "quorui/pages/QuorContentPage.h"

namespace {

// The summary's text styles: 0 the sentence in the window's font, white and
// bold; 1 and 2 the values, bold, 3 points larger, in this colour (TColor).
constexpr int SummaryValueColor = 0x0000C6FF;
constexpr int SummaryValueFontGrowth = 3;

// The gap between an item and the info button beside it, and between the
// trigger boxes of one row, at 96 DPI.
constexpr int InfoGap = 2;
constexpr int TriggerRowGap = 30;
// The least room after a text before the control that follows it, at 96 DPI.
constexpr int FlowGap = 4;

TFont WithSize(TFont Font, int Points, double Factor) {
  Font.PixelsPerInch = 96;
  Font.Height = -int(Round(Points * 96.0 / 72.0 * Factor));
  return Font;
}

// The width a check box needs for its mark and caption; its height stays
// unless the language's font is taller.
void FitWidth(TQuorCheckBox* Box) {
  Box->OnAutoFit = [Box](TObject*, int&, int& H) { H = std::max(H, Box->Height()); };
  Box->SetAutoFit(true);
  Box->DoAutoFit();
  Box->SetAutoFit(false);
}

// A label as tall as its caption in the language's font, at least as tall as built.
void FitHeight(TQuorLabel* Label) {
  Label->OnAutoFit = [Label](TObject*, int& W, int& H) {
    W = Label->Width();
    H = std::max(H, Label->Height());
  };
  Label->SetAutoFit(true);
  Label->DoAutoFit();
  Label->SetAutoFit(false);
  Label->OnAutoFit = nullptr;
}

// A label at least as wide as it was built, wider when its caption needs it.
void FitLabel(TQuorLabel* Label, int BuiltWidth) {
  Label->OnAutoFit = [Label, BuiltWidth](TObject*, int& W, int& H) {
    W = std::max(W, BuiltWidth);
    H = Label->Height();
  };
  Label->SetAutoFit(true);
  Label->DoAutoFit();
  Label->SetAutoFit(false);
  Label->OnAutoFit = nullptr;
}

}  // namespace

TFont TFrmSlumbraMain::WindowFont() const {
  TFont font = Font();
  font.Name = langs_.GetLangFontName();
  font.Charset = uint8_t(langs_.GetLangCharset());
  return WithSize(font, langs_.GetLangFontSize(), Factor());
}

void TFrmSlumbraMain::LoadLanguage(const std::string& Name) {
  if (!langs_.LoadLanguage(Name, config_)) return;
  Localize();
  if (ports_.LanguageApplied) ports_.LanguageApplied(config_.Language);
}

void TFrmSlumbraMain::Localize() {
  const double f = Factor();
  const TFont font = WindowFont();
  SetFont(font);
  const int size = langs_.GetLangFontSize();

  dd_->SetCaption(Text("Translation", "FrmSlumbraMain.caption", dd_->Caption()));
  // The caption and the message box scale their fonts with the window: they
  // take the language's size as at 96 DPI.
  const TFont design = WithSize(font, size, 1.0);
  dd_->CaptionSet().SetFont(design);
  TFormBtnHint* btnHints = hints_->FormBtnHintSet();
  btnHints->SetMin(Text("GUI", "ButtonMinimize", "Minimize"));
  btnHints->SetClose(Text("GUI", "ButtonClose", "Close"));
  btnHints->SetMenu(Text("GUI", "ButtonMenu", "Menu"));
  dd_->UpdateCaptionBtnHint();
  btnsupports->SetHint(Text("Translation", "FrmSlumbraMain.btnfeedback.caption", "Feedback"));
  btnNews->SetHint(Text("GUI", "BtnNews", "Messages"));
  TQuorBtnCaptionSet* captions = hints_->BtnCaptionSet();
  captions->BtnOk = Text("GUI", "ButtonOK", "OK");
  captions->BtnYes = Text("GUI", "ButtonYes", "Yes");
  captions->BtnNo = Text("GUI", "ButtonNo", "No");

  for (TQuorPopupMenu* menu : {pmsys, pmtray}) {
    TFont menuFont = menu->MenuSetting()->MenuFont;
    menuFont.Name = font.Name;
    menuFont.Charset = font.Charset;
    // The menu scales its metrics, not its font: the font is the window's size.
    menuFont.Height = font.Height;
    menu->MenuSetting()->SetMenuFont(menuFont);
  }
  SetMainMsgBoxFont(msgBox_, design);

  for (int i = 0; i < ComponentCount(); ++i) {
    TComponent* c = Components(i);
    const std::string key = "FrmSlumbraMain." + c->Name();
    if (auto* p = dynamic_cast<TQuorDateTimePicker*>(c)) p->SetFont(font);
    if (auto* u = dynamic_cast<TQuorUpDown*>(c)) u->SetFont(font);
    if (auto* e = dynamic_cast<TQuorEdit*>(c)) e->SetFont(font);
    if (auto* cb = dynamic_cast<TQuorComboBox*>(c)) cb->SetFont(font);
    if (auto* b = dynamic_cast<TQuorButton*>(c)) {
      b->SetFont(font);
      b->SetCaption(Text("Translation", key + ".caption", b->Caption()));
      b->SetHint(Text("Translation", key + ".hint", b->Hint()));
    }
    if (auto* x = dynamic_cast<TQuorCheckBox*>(c)) {
      TFont own = font;
      own.Style = x->Font().Style;
      x->SetFont(own.Bold() ? WithSize(own, size + int(x->Tag), f) : own);
      x->SetCaption(Text("Translation", key + ".caption", x->Caption()));
      x->SetHint(Text("Translation", key + ".hint", x->Hint()));
    }
    if (auto* l = dynamic_cast<TQuorLabel*>(c)) {
      TFont own = font;
      own.Style = l->Font().Style;
      own.Color = l->Font().Color;
      l->SetFont(own.Bold() ? WithSize(own, size + int(l->Tag), f) : own);
      l->SetCaption(Text("Translation", key + ".caption", l->Caption()));
      FitHeight(l);
    }
  }
  // The clock keeps its own colour, and the title its weight.
  TFont clock = lblcurtime->Font();
  clock.Color = TColor(0x00CC8800);
  lblcurtime->SetFont(clock);

  const bool started = config_.started;
  if (started)
    btnstart->SetCaption(Text("Translation", "FrmSlumbraMain.btncanceltask.caption", "Cancel Task"));
  btnstart->SkinSet()->SetGraph(started ? MainSkin::CancelGlyph : MainSkin::StartGlyph);
  btnstart->SetFont(WithSize(font, size + 2, f));
  QuorLabel1->SetCaption(Text("Translation", "FrmSlumbraMain.lblfrmM.caption", "Minute(s)"));

  // The summary's runs: the sentence, then its values larger in their colour.
  TQuorTxtSyleManager* styles = lblShutinfo->Styles();
  styles->Clear();
  for (int i = 0; i < 3; ++i) {
    TQuorTxtStyle* style = styles->Add();
    TFont run = font;
    run.Style = fsBold;
    run.Color = i == 0 ? clWhite : TColor(SummaryValueColor);
    if (i > 0) run = WithSize(run, size + SummaryValueFontGrowth, f);
    style->SetFont(run);
  }

  for (TQuorCheckBox* box : {RbShutdown, Rbreboot,  rbloginoff, rbHibernation, rbsleep,  rblock,    rbKill,
                             ckspecial,  ckfromnow, ckRepeat,   ckdaily,       ckweekly, ckmonthly, ckIdle,
                             ckRedo,     ckRules,   ckPostpone, ckSkip,        ckremind, ckPsw})
    FitWidth(box);
  img1->SetHint(Text("Message", "SleepHint", ""));
  img2->SetHint(Text("Message", "HibernationHint", ""));
  img3->SetHint(Text("Message", "IdleHint", ""));
  PlaceInfoButton(rbsleep, img1, BrennPanel1->Width());
  PlaceInfoButton(rbHibernation, img2, BrennPanel1->Width());
  PlaceInfoButton(ckIdle, img3, tsIdle ? tsIdle->Width() : BrennPanel2->Width());

  edtPsw->SetTxtHint(Text("Message", "EnterPassword", "Enter Password"));
  PlaceBottomRow();
  FlowRows();
  controller_.RefreshTexts();
  const auto& skip = controller_.TaskInfo().skipProcess;
  if (!skip || skip->empty()) {
    const bool was = binding_;
    binding_ = true;
    cbbProcess->SetText(
        Text("Translation", "FrmSlumbraMain.cbbProcess.hint", "Please choose the programs to exclude"));
    binding_ = was;
  }
  LayOutTriggerRows();
  BuildMenus();
  dd_->RePaintForm();
}

void TFrmSlumbraMain::PlaceInfoButton(TQuorCheckBox* Item, TQuorButton* Info, int PanelWidth) {
  const int gap = Scaled(InfoGap);
  const int limit = PanelWidth - Info->Width();
  if (Item->Left() + Item->Width() > limit)
    Item->SetBounds(Item->Left(), Item->Top(), limit - gap - Item->Left(), Item->Height());
  Info->SetBounds(Item->Left() + Item->Width() + gap, Item->Top() + (Item->Height() - Info->Height()) / 2,
                  Info->Width(), Info->Height());
}

void TFrmSlumbraMain::LayOutTriggerRows() {
  const int gap = Scaled(TriggerRowGap);
  auto after = [gap](TQuorCheckBox* Prev, TQuorCheckBox* Next) {
    Next->SetLeft(Prev->Left() + Prev->Width() + gap);
  };
  after(ckdaily, ckweekly);
  after(ckweekly, ckmonthly);
  after(ckfromnow, ckRepeat);
}

void TFrmSlumbraMain::PlaceBottomRow() {
  const int gap = Scaled(3);
  edtPsw->SetLeft(ckPsw->Left() + ckPsw->Width() + gap);
  pnlRemind->SetLeft(ckremind->Left() + ckremind->Width() + gap);
}

void TFrmSlumbraMain::FlowRow(const std::vector<TControl*>& Row) {
  const int gap = Scaled(FlowGap);
  TControl* prev = nullptr;
  for (TControl* c : Row) {
    const TRect built = builtBounds_.try_emplace(c, c->BoundsRect()).first->second;
    if (auto* label = dynamic_cast<TQuorLabel*>(c)) FitLabel(label, built.Width());
    int left = built.Left;
    if (prev) left = std::max(left, prev->Left() + prev->Width() + gap);
    c->SetLeft(left);
    prev = c;
  }
}

void TFrmSlumbraMain::FlowRows() {
  FlowRow({edtfrmh, lblfrmH, edtfrmm, lblfrmMin});
  FlowRow({edtidleh, lblidleH, edtidlem, lblidleM});
  FlowRow({ckPostpone, QuorUpDown1, lblPostponeM, ckSkip});
  FlowRow({edtTime, QuorLabel1});
}
