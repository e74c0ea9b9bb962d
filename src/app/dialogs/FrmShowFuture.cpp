/*
 * Builds a small modal message with a check box and an OK button, and wraps it for a caller that
 * wants only the box's state. The constructor places and wires the controls, while the texts are
 * set separately so that they can be chosen again before each showing. The wrapper picks the
 * wording, shows the dialog, then reads the box.
 */
#include "app/dialogs/FrmShowFuture.h"

#include "app/mainwindow/MainSkin.h"
#include "app/task/Config.h"
#include "public/ProductInfo.h"
#include "quorui/controls/QuorButton.h"
#include "quorui/controls/QuorCheckBox.h"
#include "quorui/controls/QuorImage.h"
#include "quorui/controls/QuorLabel.h"
#include "quorui/forms/QuorDDForm.h"

TFrmShowFuture::TFrmShowFuture(TComponent* Owner, const TDialogContext& Context)
    : SkinnedDialog(Owner, Context, 360, 128, 26) {
  SetName("FrmShowFuture");
  DDForm()->SetCaption(ProductName);
  img = AddLogo(16, 14, 40);
  lblshowinfo = new TQuorLabel(this);
  lblshowinfo->SetWordBreak(true);
  lblshowinfo->SetVertAlignment(taAlignTop);
  Place(lblshowinfo, 68, 10, 276, 48);
  cknotshow = new TQuorCheckBox(this);
  if (Context.Skins) cknotshow->SkinSet()->SetCheck(MainSkin::CheckCell);
  cknotshow->OnChange = [this](TObject*) { cknotshowClick(); };
  Place(cknotshow, 68, 62, 276, 22);
  btnok = new TQuorButton(this);
  btnok->OnClick = [this](TObject*) { SetModalResult(mrOk); };
  btnok->SetDefault(true);
  Place(btnok, 260, 92, 84, 28);
  Localize();
  Loaded();
}

int TFrmShowFuture::ShowModal() {
  Localize();
  return SkinnedDialog::ShowModal();
}

void TFrmShowFuture::Localize() {
  ApplyLangFont({lblshowinfo, cknotshow, btnok});
  lblshowinfo->SetCaption(
      FTray
          ? LangText("ShowFuture", "showinfo",
                     "Slumbra keeps running in the background. Click its icon in the system tray to open the "
                     "window again.")
          : LangText("ShowFuture", "showinfonotray",
                     "Slumbra keeps running in the background with its window minimised. Click it in the "
                     "taskbar or window list to open it again."));
  cknotshow->SetCaption(LangText("Showfuture", "notshow", "Do not prompt in the future"));
  btnok->SetCaption(LangText("Showfuture", "btnok", "OK"));
}

void TFrmShowFuture::SetTray(bool Value) {
  FTray = Value;
  // The constructor has already filled in the tray wording, FTray being true by default, so the
  // text must be chosen again.
  Localize();
}

void TFrmShowFuture::cknotshowClick() {
  // Inverted, as the setting says whether to show; clearing the box again turns the notice back
  // on.
  Config().ShowFuture = !cknotshow->Checked();
}

bool BackgroundNotice::ShowModal() {
  TFrmShowFuture notice(nullptr, FContext);
  notice.SetTray(FTray);
  notice.ShowModal();
  // The modal result is ignored, so a tick counts however the notice was closed.
  return notice.cknotshow->Checked();
}
