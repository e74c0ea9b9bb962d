#pragma once

#include "app/MainControllerPorts.h"
#include "app/SkinnedDialog.h"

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

  TQuorLabel* lblshowinfo;
  TQuorCheckBox* cknotshow;
  TQuorButton* btnok;
  TQuorImage* img;
};

// The notice as the main window's logic asks for it: made for each Start,
// shown modally, read and freed.
class BackgroundNotice : public IBackgroundNotice {
 public:
  explicit BackgroundNotice(const TDialogContext& Context) : FContext(Context) {}
  // True when "Do not prompt in the future" was ticked.
  bool ShowModal() override;

 private:
  TDialogContext FContext;
};
