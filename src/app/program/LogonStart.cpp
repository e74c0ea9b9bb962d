#include "app/program/LogonStart.h"

#include <utility>

TLogonStart::TLogonStart(TConfig& Config, AutostartEntry& Entry, std::string ExePath, IMessageBox& MessageBox,
                         ILangTexts& Lang)
    : config_(Config), entry_(Entry), exePath_(std::move(ExePath)), messageBox_(MessageBox), lang_(Lang) {}

bool TLogonStart::SetAutoStart(bool Enable) {
  bool ok = true;
  if (Enable) {
    // Create keeps an entry that still starts this executable and points one
    // left behind by a moved or renamed copy at this one, else the logon start
    // would run a program that is no longer there.
    if (!entry_.Create(exePath_)) {
      ok = false;
      messageBox_.MsgDlg(lang_.ReadLangText("Translation", "Information", "Information"),
                         lang_.ReadLangText("Slumbra", "CannotCrTask", "Cannot create the scheduled task."),
                         TMsgDlgType::Error, TMsgDlgButtons::Ok);
    }
  } else {
    ok = entry_.Delete();
  }
  config_.AutoRun = Enable;
  return ok;
}
