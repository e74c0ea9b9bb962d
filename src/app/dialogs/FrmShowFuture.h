#pragma once

#include "app/dialogs/SkinnedDialog.h"
#include "app/mainwindow/MainControllerPorts.h"

class TQuorLabel;
class TQuorCheckBox;
class TQuorButton;
class TQuorImage;

// The notice shown at Start that the program goes on running in the
// background, with its "Do not prompt in the future" box. Ticking the box
// turns the notice off in the settings at once; the caller stores the box's
// state again once the notice is closed.
class TFrmShowFuture : public SkinnedDialog {
 public:
  TFrmShowFuture(TComponent* Owner, const TDialogContext& Context);

  // Localises and shows the notice.
  int ShowModal() override;

  void Localize();
  void cknotshowClick();
  // Whether the window goes to a notification area; without one it stays
  // minimised, and the notice says so.
  void SetTray(bool Value);

  TQuorLabel* lblshowinfo;
  TQuorCheckBox* cknotshow;
  TQuorButton* btnok;
  TQuorImage* img;

 private:
  bool FTray = true;
};

// The notice as the main window's logic asks for it: made for each Start,
// shown modally, read and freed.
class BackgroundNotice : public IBackgroundNotice {
 public:
  // Tray: the window goes to a notification area (else it is minimised).
  BackgroundNotice(const TDialogContext& Context, bool Tray) : FContext(Context), FTray(Tray) {}
  // True when "Do not prompt in the future" was ticked.
  bool ShowModal() override;

 private:
  TDialogContext FContext;
  bool FTray;
};
