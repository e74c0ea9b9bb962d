// The caption menu and the tray menu, built in code in the current language.
#include "app/mainwindow/MainForm.h"
#include "platform/ui/ShortCut.h"
#include "quorui/menus/QuorPopupMenu.h"

namespace {

// Wraps Click so that callers needn't take the sender argument. A null Click leaves OnClick unset;
// callers whose handler needs the item itself pass nullptr and set OnClick on the returned
// pointer.
TQuorMenuItem* AddItem(TQuorPopupMenu* Menu, const std::string& Name, const std::string& Caption,
                       std::function<void()> Click) {
  TQuorMenuItem* item = Menu->AddItem();
  item->Name = Name;
  item->SetCaption(Caption);
  if (Click) item->OnClick = [Click = std::move(Click)](TObject*) { Click(); };
  return item;
}

void AddLine(TQuorPopupMenu* Menu) {
  Menu->AddItem()->SetCaption("-");
}

}  // namespace

// Clearing both menus first lets this run again after a language change without doubling the
// items. Ticks are set from config_ at that moment, so a rebuild shows the current settings.
void TFrmSlumbraMain::BuildMenus() {
  pmsys->Clear();
  pmtray->Clear();
  auto caption = [this](const char* Key, const char* Default) { return Text("Translation", Key, Default); };

  AddItem(pmsys, "pmHelp", caption("pmHelp", "Help Online"), [this] {
    Open(HelpUrl);
  })->SetShortCut(ShortCut(VK_F1, 0));
  AddItem(pmsys, "pmHome", caption("pmHome", "Home Page"), [this] { Open(HomeUrl); });
  AddItem(pmsys, "pmContact", caption("pmContact", "Contact us"), [this] { Open(ContactUrl); });
  AddLine(pmsys);
  TQuorMenuItem* checkNew =
      AddItem(pmsys, "pmCheckNew", caption("pmCheckNew", "Check for new versions"), nullptr);
  checkNew->AutoCheck = true;
  checkNew->SetChecked(config_.AutoUpdate);
  // Stores Checked() as the new value, so it relies on AutoCheck having flipped the tick before
  // OnClick runs.
  checkNew->OnClick = [this, checkNew](TObject*) { config_.AutoUpdate = checkNew->Checked(); };
  TQuorMenuItem* autoRun = AddItem(pmsys, "pmAutoRun", caption("pmAutoRun", "Start at logon"), nullptr);
  autoRun->AutoCheck = true;
  autoRun->SetChecked(config_.AutoRun);
  autoRun->OnClick = [this, autoRun](TObject*) {
    // The port is tested at the click, not while building, so one set later still takes effect.
    if (ports_.SetLogonStart) ports_.SetLogonStart(autoRun->Checked());
  };
  AddLine(pmsys);
  TQuorMenuItem* lang = AddItem(pmsys, "pmLang", caption("pmLang", "Languages"), nullptr);
  for (const std::string& name : langs_.Langs()) {
    TQuorMenuItem* item = lang->AddItem();
    item->Name = "pmLang" + name;
    item->SetCaption(name);
    item->RadioItem = true;
    // The shared group keeps one language ticked at a time; if config_.Language matches no name,
    // none starts ticked.
    item->GroupIndex = 1;
    item->SetChecked(name == config_.Language);
    // The menu item goes when the menus are rebuilt in the new language: the
    // name is copied before the language changes.
    item->OnClick = [this, name](TObject*) { LoadLanguage(name); };
  }
  // Sits in the language list but outside the radio group, as it opens a page and selects nothing.
  TQuorMenuItem* translate = lang->AddItem();
  translate->Name = "pmTranslate";
  translate->SetCaption(Text("Message", "TranslateTo", "Translate to..."));
  translate->OnClick = [this](TObject*) { Open(TranslateUrl); };
  TQuorMenuItem* dark = AddItem(pmsys, "pmDarkmode", caption("pmDarkmode", "Dark mode"), nullptr);
  dark->AutoCheck = true;
  dark->SetChecked(config_.dakmod);
  dark->OnClick = [this, dark](TObject*) {
    config_.dakmod = dark->Checked();
    // Also calls ReBliudMenu on both menus, so the one just clicked takes the new look too.
    ApplyDarkMode(config_.dakmod);
  };
  AddItem(pmsys, "pmAbout", caption("pmAbout", "About..."), [this] {
    if (ports_.ShowAbout) ports_.ShowAbout();
  })->ImgIndex = 0;

  // The tray items only forward to ports; a click does nothing while its port is unset.
  AddItem(pmtray, "pmShow", caption("pmShow", "Show main window"), [this] {
    if (ports_.TrayShow) ports_.TrayShow();
  });
  AddLine(pmtray);
  AddItem(pmtray, "pmReStart", caption("pmReStart", "Restart computer now"), [this] {
    if (ports_.TrayRestart) ports_.TrayRestart();
  });
  AddItem(pmtray, "pmShutdown", caption("pmShutdown", "Shut down computer now"), [this] {
    if (ports_.TrayShutdown) ports_.TrayShutdown();
  });
  AddLine(pmtray);
  AddItem(pmtray, "pmExit", caption("pmExit", "Exit"), [this] {
    if (ports_.TrayExit) ports_.TrayExit();
  });
}
