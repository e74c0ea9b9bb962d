#pragma once

#include <functional>
#include <string>

#include "app/dialogs/SkinnedDialog.h"
#include "public/VersionInfo.h"

class TQuorLabel;
class TQuorButton;
class TQuorImage;

// The about window: the product, its version as built, the maker's
// addresses (each a link), the credits and the legal notice.
class TFrmSlumbraAbout : public SkinnedDialog {
 public:
  TFrmSlumbraAbout(TComponent* Owner, const TDialogContext& Context);

  // Localises, fills in the version and shows the window.
  int ShowModal() override;
  void Localize();
  // major.minor.release.build of x.
  std::string VersionText() const;

  // The program's own fixed version information, read at creation.
  TFixedFileInfo x;
  // Opens a link; OpenLink unless replaced.
  std::function<bool(const std::string& Target)> OpenTarget;

  TQuorImage* img;
  TQuorLabel *lbl1, *lblver, *lblverinfo, *lblhome, *lblweb, *lblemail, *lblsupport;
  TQuorLabel *lblEula, *lblPolicy, *lblUninstall, *lblthank, *lbl, *lbll;
  TQuorButton* btnOk;

 private:
  TQuorLabel* AddLabel(const std::string& Name, const std::string& Caption, int Left, int Top, int Width,
                       int Height);
  void MakeLink(TQuorLabel* Label, std::string Target);
};

// The caption menu's "About..": the window made, shown modally over Owner and freed.
void ShowAboutWindow(TComponent* Owner, const TDialogContext& Context);
