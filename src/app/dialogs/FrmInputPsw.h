#pragma once

#include <string>

#include "app/dialogs/SkinnedDialog.h"
#include "app/mainwindow/MainControllerPorts.h"

class TQuorLabel;
class TQuorEdit;
class TQuorButton;
class TQuorImage;

// The password prompt that guards a protected running task (cancel, delay,
// exit): OK closes it only when the typed text is the settings' password,
// letter case and all; a wrong one is reported and the prompt stays open.
class TfrmInputPsw : public SkinnedDialog, public IPasswordPrompt {
 public:
  TfrmInputPsw(TComponent* Owner, const TDialogContext& Context);

  // Hint: the reason shown above the edit. True when the password was given;
  // false at once while the prompt is already open for another question.
  bool ShowModal(const std::string& Hint) override;
  // Localises, empties the edit and shows the prompt: mrYes or mrNo (any
  // other way of closing it counts as No).
  int ShowModal() override;

  void Localize();
  void btnYesClick();
  void btnNoClick();
  // Switches between the masked and the plain text.
  void ShowPswClick();
  bool PasswordShown() const;

  TQuorLabel* lblhint;
  TQuorEdit* edtPsw;
  TQuorButton* btnYes;
  TQuorButton* btnNo;
  TQuorImage* img;

 private:
  void UpdateShowButton();
};
