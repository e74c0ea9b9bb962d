/*
 * Lays out a fixed modal window of labels, turns some of them into clickable links and shows the
 * running program's version. The constructor gives each label a name and an English caption; the
 * name later serves as its translation key and the caption as the fallback. Each showing
 * translates first and fills in the version afterwards, and a click on a link goes through one
 * replaceable function.
 */
#include "app/dialogs/FrmSlumbraAbout.h"

#include "app/task/ConfigFile.h"
#include "public/OpenLink.h"
#include "public/ProductInfo.h"
#include "quorui/controls/QuorButton.h"
#include "quorui/controls/QuorImage.h"
#include "quorui/controls/QuorLabel.h"
#include "quorui/forms/QuorDDForm.h"

namespace {

constexpr const char* kCredits =
    "FreeType, HarfBuzz, FriBidi and Fontconfig for text; cairo, librsvg, libpng, libjpeg and zlib for "
    "pictures; libcurl, PCRE2, systemd's sd-bus and the X Window System libraries.";
constexpr const char* kLegalNotice = "Copyright (C) Kelvo. All rights reserved.";

}  // namespace

TFrmSlumbraAbout::TFrmSlumbraAbout(TComponent* Owner, const TDialogContext& Context)
    : SkinnedDialog(Owner, Context, 420, 276, 32) {
  SetName("FrmSlumbraAbout");
  SetCaption("About");
  DDForm()->SetCaption("About");
  // On Linux this path leads to the executable of the running process, so the version is that of
  // the program itself, wherever it is installed.
  GetFileFixedInfo("/proc/self/exe", x);
  OpenTarget = [](const std::string& Target) { return OpenLink(0, Target); };

  img = AddLogo(20, 14, 48);
  lbl1 = AddLabel("lbl1", ProductName, 84, 14, 316, 34);
  lblver = AddLabel("lblver", "Current version:", 84, 56, 116, 20);
  // Left empty here; ShowModal fills it in before the window appears.
  lblverinfo = AddLabel("lblverinfo", "", 204, 56, 196, 20);
  lblhome = AddLabel("lblhome", "Home page:", 84, 78, 116, 20);
  lblweb = AddLabel("lblweb", MakerWebSite, 204, 78, 196, 20);
  lblemail = AddLabel("lblemail", "Support email:", 84, 100, 116, 20);
  lblsupport = AddLabel("lblsupport", MakerSupportEmail, 204, 100, 196, 20);
  lblEula = AddLabel("lblEula", "EULA", 84, 126, 60, 20);
  lblPolicy = AddLabel("lblPolicy", "Privacy Policy", 148, 126, 100, 20);
  lblUninstall = AddLabel("lblUninstall", "Uninstall instructions", 252, 126, 148, 20);
  lblthank = AddLabel("lblthank", "Thanks to the following for their contributions", 20, 154, 380, 20);
  lblthank->SetMargin(0);  // in line with the wrapped credits below, which have none
  lbl = AddLabel("lbl", kCredits, 20, 176, 380, 52);
  lbl->SetWordBreak(true);
  lbl->SetVertAlignment(taAlignTop);
  lbll = AddLabel("lbll", kLegalNotice, 20, 242, 280, 20);
  btnOk = new TQuorButton(this);
  btnOk->SetName("btnOk");
  btnOk->SetCaption("OK");
  btnOk->OnClick = [this](TObject*) { SetModalResult(mrOk); };
  btnOk->SetDefault(true);
  Place(btnOk, 316, 238, 84, 28);

  MakeLink(lblweb, MakerWebSite);
  MakeLink(lblsupport, std::string("mailto:") + MakerSupportEmail);
  MakeLink(lblEula, MakerEulaPage);
  MakeLink(lblPolicy, MakerPrivacyPage);
  MakeLink(lblUninstall, MakerUninstallPage);
  // Takes the same colour as the links but no underline, as it can't be clicked.
  lbll->OnFontSelect = [this](TObject*, TFont& Font) {
    Font.Color = Colours()->Font()->Common()->GetNormal();
  };
  Localize();
  Loaded();
}

TQuorLabel* TFrmSlumbraAbout::AddLabel(const std::string& Name, const std::string& Caption, int Left, int Top,
                                       int Width, int Height) {
  auto* l = new TQuorLabel(this);
  l->SetName(Name);
  l->SetCaption(Caption);
  l->SetVertAlignment(taVerticalCenter);
  l->OnBorderSelect = [this](TObject*, TColor& Color) { Color = Colours()->Border()->GetDisable(); };
  Place(l, Left, Top, Width, Height);
  return l;
}

void TFrmSlumbraAbout::MakeLink(TQuorLabel* Label, std::string Target) {
  Label->SetCursor(crHandPoint);
  // Target is captured by value and outlives this call, while OpenTarget is looked up at the
  // click, so replacing it after construction still takes effect.
  Label->OnClick = [this, Target](TObject*) { OpenTarget(Target); };
  Label->OnFontSelect = [this](TObject*, TFont& Font) {
    Font.Color = Colours()->Font()->Common()->GetNormal();
    Font.Style |= fsUnderline;
  };
}

std::string TFrmSlumbraAbout::VersionText() const {
  return FullVersionText(x);
}

int TFrmSlumbraAbout::ShowModal() {
  Localize();
  // Must follow Localize, which sets this label's caption too and could otherwise replace the
  // version.
  lblverinfo->SetCaption(VersionText());
  return SkinnedDialog::ShowModal();
}

void TFrmSlumbraAbout::Localize() {
  ApplyLangFont({});
  const TFont f = LangFont();
  DDForm()->SetCaption(LangText("Translation", Name() + ".caption", DDForm()->Caption()));
  for (TQuorLabel* l : {lbl1, lblver, lblverinfo, lblhome, lblweb, lblemail, lblsupport, lblEula, lblPolicy,
                        lblUninstall, lblthank}) {
    TFont own = f;
    // Only the style survives from the label's own font; face and size come from the language.
    own.Style = l->Font().Style;
    l->SetFont(own);
    // The key for lblhome is "FrmSlumbraAbout.lblhome.caption", so renaming a label detaches it
    // from its translation. The fallback is the caption now shown.
    l->SetCaption(LangText("Translation", Name() + "." + l->Name() + ".caption", l->Caption()));
  }
  // Done after the loop, which has just put the product name back to the ordinary size.
  TFont big = lbl1->Font();
  big.SetSize(18);
  big.Style = fsBold;
  lbl1->SetFont(big);
  // These three take the font only; their captions stay as the constructor set them.
  for (TControl* c :
       {static_cast<TControl*>(lbl), static_cast<TControl*>(lbll), static_cast<TControl*>(btnOk)})
    c->SetFont(f);
  // The credits sit on the window's own body colour, whatever the set.
  lbl->SetColor(Colours()->Form()->GetMain());
}

void ShowAboutWindow(TComponent* Owner, const TDialogContext& Context) {
  TFrmSlumbraAbout about(Owner, Context);
  about.ShowModal();
}
