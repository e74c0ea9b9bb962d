/*
 * Asks the user for a rating, an e-mail address and three answers, and posts them in the
 * background. Build makes the whole form in code once, and each FormShow puts the language's texts
 * and the product name into it. Submit checks the input, starts the post and hides the form
 * without ending its modal run. When the post ends, Finished either thanks and closes, or reports
 * the failure and shows the same form again, so the answers are still there.
 */
#include "app/online/FeedbackForm.h"

#include "platform/base/Format.h"
#include "platform/base/StringUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/DeferredRelease.h"
#include "public/RegExprHelpers.h"
#include "quorui/controls/QuorButton.h"
#include "quorui/controls/QuorLabel.h"
#include "quorui/controls/QuorPanel.h"
#include "quorui/controls/QuorRater.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/edits/QuorEdit.h"
#include "quorui/forms/QuorDDClientFrame.h"
#include "quorui/forms/QuorDDForm.h"

namespace {

// A TColor has blue in its high byte: 0xCF7022 is red 0x22, green 0x70, blue 0xCF. The SVG text
// below writes its colours the other way round, red first.
constexpr TColor kSubmitFace = 0xCF7022;
constexpr TColor kSubmitHover = 0xEE7A1A;
constexpr TColor kText = 0x666666;

// The close button: three states (normal, hovered, pressed) of 32 x 32.
const char* kCloseSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="96" height="32">
<g fill="none" stroke-width="1.5" stroke-linecap="round">
<path d="M11 11 L21 21 M21 11 L11 21" stroke="#666666"/>
<rect x="32" width="32" height="32" fill="#E81123" stroke="none"/>
<path d="M43 11 L53 21 M53 11 L43 21" stroke="#FFFFFF"/>
<rect x="64" width="32" height="32" fill="#C50F1F" stroke="none"/>
<path d="M75 11 L85 21 M85 11 L75 21" stroke="#FFFFFF"/>
</g></svg>)";

std::string Trimmed(const std::string& s) {
  return std::string(TrimView(s));
}

// The face of Submit and the border of Cancel: hovered brighter, else the set colour.
void StateHook(TQuorButton* Button, TColor& Color) {
  // Any state not named below leaves Color as the button passed it in.
  const TQuorUIBtnStatus s = Button->BtnStatus();
  if (s == bsOver)
    Color = kSubmitHover;
  else if (s == bsNormal || s == bsDown)
    Color = kSubmitFace;
}

}  // namespace

// The address is checked first, so a malformed one is reported even when the three answers are
// blank too. An address of blanks only counts as none.
TFeedbackCheck CheckFeedbackInput(const std::string& Email, const std::string& Good, const std::string& Bad,
                                  const std::string& Want) {
  const std::string email = Trimmed(Email);
  if (!email.empty() && !IsValidEmail(email)) return TFeedbackCheck::InvalidEmail;
  if (Trimmed(Good).empty() && Trimmed(Bad).empty() && Trimmed(Want).empty())
    return TFeedbackCheck::EmptyInput;
  return TFeedbackCheck::Send;
}

// The application, message box and language texts are kept as references and must outlive this
// object. The form exists as soon as the constructor returns, but isn't shown.
TFrmFeedback::TFrmFeedback(TApplication& App, IMessageBox& MessageBox, ILangTexts& Lang,
                           std::string FeedbackUrl, TFeedbackFont Font)
    : app_(App), messageBox_(MessageBox), lang_(Lang), url_(std::move(FeedbackUrl)), font_(std::move(Font)) {
  Build();
}

TFrmFeedback::~TFrmFeedback() {
  // Goes first because the thread's OnFinish calls Finished on this object, which uses the form
  // deleted next.
  thread_.reset();  // a post still running is cancelled; its thanks never come
  delete form_;     // before the skins and colours its controls draw with
}

void TFrmFeedback::Build() {
  form_ = app_.CreateForm<TForm>();
  // The name is part of the language keys that localize builds, so changing it loses the
  // translations.
  form_->SetName("FrmFeedback");
  form_->SetPosition(poScreenCenter);
  form_->SetBounds(0, 0, 359, 530);
  form_->SetColor(clWhite);

  // Item 0, the logo, waits for the main window's; item 1 is the close button.
  TQuorSkinItem* logo = skins_.Skins()->Add();
  logo->DefWidth = 16;
  logo->DefHeight = 16;
  logo->StateCount = 1;
  TQuorSkinItem* close = skins_.Skins()->Add();
  close->DefWidth = 32;
  close->DefHeight = 32;
  // Three states of 32 make up the 96 pixels of the SVG's width.
  close->StateCount = 3;
  close->SvgData.AddSvg(kCloseSvg);

  colours_.Caption()->SetNormal(clWhite);
  colours_.Caption()->SetActive(clWhite);
  colours_.Font()->Caption()->SetNormal(kText);
  colours_.Font()->Caption()->SetActive(kText);
  colours_.Font()->Btn()->SetNormal(kText);
  colours_.Font()->Btn()->SetOver(kText);
  colours_.Font()->Btn()->SetDown(kText);
  colours_.Border()->SetNormal(0xCCCCCC);
  colours_.Border()->SetActive(0xE8B383);
  colours_.Border()->SetDisable(0xBFBFBF);

  dd_ = new TQuorDDForm(form_);
  // Skins and colours are handed over as pointers to members of this object, which is why the
  // destructor deletes the form itself instead of leaving it until after them.
  dd_->SetSkinManager(&skins_);
  dd_->SetColorManaer(&colours_);
  dd_->ShadowSet().SetShadowWidth(8);
  dd_->ShadowSet().SetColor(clSilver);
  dd_->CaptionSet().SetHeight(30);
  dd_->CaptionSet().SetOffSetX(4);
  dd_->CaptionSet().SetOffSetY(8);
  dd_->LogoSet().SetOffSetX(4);
  dd_->LogoSet().SetOffSetY(8);
  dd_->BtnConfig().SetRightFix(-5);
  // These numbers are positions in skins_, given by the order of the Add calls above: 0 the logo,
  // 1 the close button. Adding an item before them would shift both.
  dd_->SkinSet().SetLogo(0);
  dd_->SkinSet().SetBtnClose(1);
  dd_->SetFormBtns({TQuorUIFormBtn::BbiClose});
  // The controls sit at fixed places for a form of 359 x 530, so the user can't resize it.
  dd_->SetSizeAble(false);
  dd_->CanManualChangeSize = false;
  dd_->SetCaption(pname);

  frame_ = new TQuorDDClientFrame(form_);
  frame_->SetParent(form_);
  frame_->SetColor(clWhite);
  dd_->SetWorkFrame(frame_);
  panel_ = new TQuorPanel(form_);
  panel_->SetName("pnl1");
  panel_->SetParent(frame_);
  panel_->SetAlign(alClient);
  panel_->SetColor(clWhite);
  panel_->SetBorders({});

  // The "%s" stays in the caption here; FormShow fills in the product name after translation.
  lblfeedback = MakeLabel("lblfeedback", 25, "How do you rate %s?");
  fr1 = new TQuorRater(form_);
  fr1->SetName("fr1");
  fr1->SetParent(panel_);
  fr1->SetBounds(28, 56, 120, 20);
  fr1->SetCanEdit(true);
  fr1->SetHalfStar(false);
  // Starts without a rating, and CheckFeedbackInput never looks at it, so answers may be sent with
  // none chosen.
  fr1->SetRate(fsrNone);
  lblemail = MakeLabel("lblemail", 82, "Email:");
  edtemail = MakeEdit("edtemail", 113);
  edtemail->SetRoundValue(7);
  lblgood = MakeLabel("lblgood", 162, "Which feature do you like best?");
  edt1 = MakeEdit("edt1", 193);
  lblbad = MakeLabel("lblbad", 242, "Which feature do you dislike the most?");
  edt2 = MakeEdit("edt2", 273);
  lblwant = MakeLabel("lblwant", 322, "What new feature do you want most?");
  edt3 = MakeEdit("edt3", 353);
  btncancel = MakeButton("btncancel", 28, "Not interested");
  btnsubmit = MakeButton("btnsubmit", 185, "Submit");

  // The hooks set the two buttons apart: Submit is a filled face with white text and no border,
  // Cancel has blue text and only its border follows the mouse.
  btnsubmit->OnFontSelect = [](TObject*, TFont& F) { F.Color = clWhite; };
  btnsubmit->OnBorderSelect = [](TObject*, TColor& C) { C = clNone; };
  btnsubmit->OnColorSelect = [this](TObject*, TColor& C) { StateHook(btnsubmit, C); };
  btncancel->OnFontSelect = [](TObject*, TFont& F) { F.Color = kSubmitFace; };
  btncancel->OnBorderSelect = [this](TObject*, TColor& C) { StateHook(btncancel, C); };
  btncancel->OnClick = [this](TObject*) { btncancelClick(); };
  btnsubmit->OnClick = [this](TObject*) { btnsubmitClick(); };
  form_->OnShow = [this](TObject*) { FormShow(); };
  dd_->Loaded();
}

// Owned by the form but placed on the panel: localize finds labels through the form's component
// list, and Name becomes part of the language key.
TQuorLabel* TFrmFeedback::MakeLabel(const char* Name, int Top, const char* Text) {
  auto* l = new TQuorLabel(form_);
  l->SetName(Name);
  l->SetParent(panel_);
  l->SetBounds(28, Top, 287, 25);
  l->SetTransparent(true);
  l->SetCaption(Text);
  return l;
}

TQuorEdit* TFrmFeedback::MakeEdit(const char* Name, int Top) {
  auto* e = new TQuorEdit(form_);
  e->SetName(Name);
  e->SetParent(panel_);
  e->SetBounds(28, Top, 287, 30);
  // The text keeps clear of the box's border and of the e-mail box's round corners.
  e->MarginSet()->SetTxt(6);
  return e;
}

// Both buttons share one row, so only the left edge differs: 28 to 158 for Cancel and 185 to 315
// for Submit, ending level with the edit boxes, which run from 28 to 315.
TQuorButton* TFrmFeedback::MakeButton(const char* Name, int Left, const char* Text) {
  auto* b = new TQuorButton(form_);
  b->SetName(Name);
  b->SetParent(panel_);
  b->SetBounds(Left, 424, 130, 30);
  b->SetRoundValue(7);
  b->SetCaption(Text);
  return b;
}

void TFrmFeedback::SetLogoSvg(const std::string& Svg) {
  TQuorSkinItem* logo = skins_.Skins()->GetItem(0);
  // Emptied first, so that a later call replaces the logo instead of adding to it.
  logo->SvgData.Clear();
  logo->SvgData.AddSvg(Svg);
}

int TFrmFeedback::ShowModal() {
  // Blocks until the form is closed. The Hide in btnsubmitClick doesn't end it, so the caller also
  // waits for the post and its message.
  return form_->ShowModal();
}

void TFrmFeedback::FormShow() {
  // Set again although Build did so, because the main window may have changed pname since.
  dd_->SetCaption(pname);
  // Must run before the Format below, since the translated text it sets brings its own "%s".
  localize();
  // The text names the product through "%s"; a translation that is no valid format stays as it is.
  try {
    lblfeedback->SetCaption(Format(lblfeedback->Caption(), {pname}));
  } catch (const std::exception&) {
  }
  dd_->RePaintForm();
}

void TFrmFeedback::localize() {
  TFont f = form_->Font();
  f.Name = font_.Name;
  f.Charset = uint8_t(font_.Charset);
  // The size is given for 96 DPI and converted for the form; the controls below take over the
  // resulting height.
  f.SetSize(dd_->GetFontValueByDPI(font_.Size));
  form_->SetFont(f);
  const std::string prefix = form_->Name() + ".";
  for (int i = 0; i < form_->ComponentCount(); ++i) {
    TComponent* c = form_->Components(i);
    const bool button = dynamic_cast<TQuorButton*>(c) != nullptr;
    auto* control = dynamic_cast<TControl*>(c);
    // Only labels and buttons are translated. Edit boxes are passed over, so what the user typed
    // isn't overwritten when the form is shown again.
    if (!control || (!button && !dynamic_cast<TQuorLabel*>(c))) continue;
    // A copy of the control's own font, so that its colour and style stay and only name, charset
    // and height change.
    TFont cf = control->Font();
    cf.Name = f.Name;
    cf.Charset = f.Charset;
    cf.Height = f.Height;
    control->SetFont(cf);
    // Buttons end in ".Caption" and labels in ".caption", as in "FrmFeedback.btnsubmit.Caption"
    // and "FrmFeedback.lblemail.caption". The present caption is passed as the default for a
    // missing entry.
    const std::string key = prefix + c->Name() + (button ? ".Caption" : ".caption");
    control->SetCaption(lang_.ReadLangText("feedback", key, control->Caption()));
  }
}

void TFrmFeedback::btnsubmitClick() {
  // One post at a time: a press while one is running does nothing.
  if (thread_ && thread_->Busy()) return;
  switch (CheckFeedbackInput(edtemail->Text(), edt1->Text(), edt2->Text(), edt3->Text())) {
    case TFeedbackCheck::InvalidEmail:
      messageBox_.MsgDlg(
          pname, lang_.ReadLangText("feedback", "InvalidEmail", "Please enter correct email address."),
          TMsgDlgType::Error, TMsgDlgButtons::Ok);
      // The form stays open after a refusal, so the user can correct the input and press Submit
      // again.
      return;
    case TFeedbackCheck::EmptyInput:
      messageBox_.MsgDlg(
          pname, lang_.ReadLangText("feedback", "emptyinput", "Please enter something before submitting."),
          TMsgDlgType::Error, TMsgDlgButtons::Ok);
      return;
    case TFeedbackCheck::Send:
      break;
  }
  // The texts are trimmed again here, because the check trimmed only its own copies.
  TFeedbackAnswers a;
  a.Uid = uid;
  a.Rate = FeedbackRate(fr1->Rate());
  a.Version = ver;
  a.Good = Trimmed(edt1->Text());
  a.Bad = Trimmed(edt2->Text());
  a.Want = Trimmed(edt3->Text());
  a.Email = Trimmed(edtemail->Text());
  // After a failed try the old thread object is still held. It is handed over for later deletion
  // rather than destroyed inside this click; on the first Submit the pointer is null.
  DeferDelete(std::move(thread_));
  thread_ = std::make_unique<TFeedbackThread>(url_, FeedbackFields(pid, a));
  // Set before Start, so that the end of a quick post can't be missed.
  thread_->OnFinish = [this](TObject*) { Finished(); };
  thread_->Start();
  form_->Hide();  // stays modal while hidden
}

void TFrmFeedback::Finished() {
  // Posted tells success from failure; merely having finished isn't enough for the thanks.
  if (thread_ && thread_->Posted()) {
    messageBox_.MsgDlg(pname, lang_.ReadLangText("feedback", "thanks", "Thanks for your feedback!"),
                       TMsgDlgType::Information, TMsgDlgButtons::Ok);
    // Closing the hidden form is what lets ShowModal return.
    form_->Close();
    return;
  }
  // Nothing reached the maker: say so, and give the form back with what the
  // user wrote, to send again or to leave.
  std::string text =
      lang_.ReadLangText("feedback", "notsent", "Your feedback could not be sent. Please try again later.");
  // The reason, when the thread has one, follows in brackets on a line of its own.
  if (thread_ && !thread_->Error().empty()) text += "\n(" + thread_->Error() + ")";
  messageBox_.MsgDlg(pname, text, TMsgDlgType::Error, TMsgDlgButtons::Ok);
  form_->Show();
}

void TFrmFeedback::btncancelClick() {
  // Closes without checking or sending anything, so whatever was typed is left unsent.
  form_->Close();
}
