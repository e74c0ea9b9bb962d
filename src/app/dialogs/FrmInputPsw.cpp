/*
 * Asks for the task password in a modal dialog and tells the caller whether it matched. The
 * ShowModal that takes a hint sets the label and hands over to the one without, which resets the
 * edit and runs the base dialog. OK ends it with mrYes only on a match; Cancel ends it with mrNo.
 * The edit's password character is the sole record of whether the text is masked, and the eye
 * button is redrawn from it.
 */
#include "app/dialogs/FrmInputPsw.h"

#include "app/dialogs/DialogLook.h"
#include "app/mainwindow/MainSkin.h"
#include "app/task/Config.h"
#include "quorui/controls/QuorButton.h"
#include "quorui/controls/QuorImage.h"
#include "quorui/controls/QuorLabel.h"
#include "quorui/edits/QuorEdit.h"
#include "quorui/forms/QuorDDForm.h"

namespace {

constexpr char16_t kMask = u'*';

}  // namespace

TfrmInputPsw::TfrmInputPsw(TComponent* Owner, const TDialogContext& Context)
    : SkinnedDialog(Owner, Context, 360, 128, 26) {
  SetName("frmInputPsw");
  img = AddLogo(16, 14, 40);
  lblhint = new TQuorLabel(this);
  lblhint->SetWordBreak(true);
  lblhint->SetVertAlignment(taAlignTop);
  lblhint->SetCaption("Your task is password protected and requires a password to cancel.");
  Place(lblhint, 68, 10, 276, 40);
  edtPsw = new TQuorEdit(this);
  edtPsw->SetPasswordChar(kMask);
  edtPsw->ExtraSet()->SetShowExtra(true);
  edtPsw->ExtraSet()->SetBtnWidth(28);
  edtPsw->OnBtnExtraClick = [this](TObject*) { ShowPswClick(); };
  Place(edtPsw, 68, 54, 276, 28);
  btnYes = new TQuorButton(this);
  btnYes->SetCaption("OK");
  btnYes->OnClick = [this](TObject*) { btnYesClick(); };
  btnYes->SetDefault(true);
  Place(btnYes, 168, 92, 84, 28);
  btnNo = new TQuorButton(this);
  btnNo->SetCaption("Cancel");
  btnNo->OnClick = [this](TObject*) { btnNoClick(); };
  Place(btnNo, 260, 92, 84, 28);
  HookPasswordEditColours(*edtPsw, [this] { return Dark(); });
  DDForm()->OnBorderGetColor = [this](TObject*, TColor& Color) { Color = Colours()->Caption()->GetNormal(); };
  UpdateShowButton();
  Loaded();
}

bool TfrmInputPsw::ShowModal(const std::string& Hint) {
  // Asked again while it is open (the tray's Exit during a Cancel): the open
  // question answers first, the second is refused rather than shown twice.
  if (Modal()) return false;
  lblhint->SetCaption(Hint);
  return ShowModal() == mrYes;
}

int TfrmInputPsw::ShowModal() {
  // Texts and skin colours are fetched at each showing, so a language or skin changed since the
  // last one is picked up.
  Localize();
  // A password typed for an earlier question is never offered again.
  edtPsw->Clear();
  // An eye left open at the last showing would otherwise leave the new password readable while it
  // is typed.
  edtPsw->SetPasswordChar(kMask);
  UpdateShowButton();
  SetActiveControl(edtPsw);
  const int result = SkinnedDialog::ShowModal();
  // Any result other than mrYes, such as mrCancel, becomes mrNo, so callers have two answers to
  // handle.
  return result == mrYes ? mrYes : mrNo;
}

void TfrmInputPsw::Localize() {
  ApplyLangFont({lblhint, btnYes, btnNo, edtPsw});
  const std::string caption = LangText("Translation", "Confirm", "Confirm");
  DDForm()->SetCaption(caption);
  SetCaption(caption);  // the window's name for the task list
  btnYes->SetCaption(LangText("GUI", "ButtonOk", "OK"));
  btnNo->SetCaption(LangText("GUI", "ButtonCancel", "Cancel"));
  edtPsw->SetTxtHint(LangText("Message", "EnterPassword", "Enter Password"));
  edtPsw->SkinSet()->SetBox(Dark() ? MainSkin::Box : -1);
  // Under a skin without the dark box the edit still sits on the window's own colour.
  edtPsw->SetColor(Colours()->Form()->GetMain());
}

void TfrmInputPsw::btnYesClick() {
  // On a mismatch no modal result is set, so the dialog stays open with the typed text for another
  // try, whether or not there is a message box to report it.
  if (edtPsw->Text() != Config().Psw) {
    if (Context().MessageBox)
      Context().MessageBox->MsgDlg(LangText("Translation", "Error", "Error"),
                                   LangText("Message", "invailPsw", "Password error."), TMsgDlgType::Error,
                                   TMsgDlgButtons::Ok);
    return;
  }
  SetModalResult(mrYes);
}

void TfrmInputPsw::btnNoClick() {
  SetModalResult(mrNo);
}

bool TfrmInputPsw::PasswordShown() const {
  return edtPsw->PasswordChar() == 0;
}

void TfrmInputPsw::ShowPswClick() {
  // Character 0 means plain text, so clicks alternate between '*' and 0; the button must be
  // updated after the change because it reads the new state.
  edtPsw->SetPasswordChar(PasswordShown() ? kMask : 0);
  UpdateShowButton();
}

void TfrmInputPsw::UpdateShowButton() {
  edtPsw->SkinSet()->SetExtraBtn(PasswordShown() ? MainSkin::EyeShown : MainSkin::EyeMasked);
}
