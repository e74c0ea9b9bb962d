#pragma once

#include <string>

#include "app/task/Config.h"
#include "app/task/LangTexts.h"
#include "app/task/SchedulerPorts.h"
#include "platform/system/autostart/AutostartEntry.h"

// The start at logon with "-a" that brings a recurring task back after the
// computer restarts: the session's autostart entry for this executable.
class TLogonStart final : public ILogonStart {
 public:
  TLogonStart(TConfig& Config, AutostartEntry& Entry, std::string ExePath, IMessageBox& MessageBox,
              ILangTexts& Lang);

  // Registers or removes the entry; Config.AutoRun follows the request
  // whatever the outcome, so the menu shows what was asked. Only a failure to
  // register is shown (the "CannotCrTask" box); removal failures are silent.
  bool SetAutoStart(bool Enable);

  bool Register() override { return SetAutoStart(true); }
  bool Unregister() override { return SetAutoStart(false); }

 private:
  TConfig& config_;
  AutostartEntry& entry_;
  std::string exePath_;
  IMessageBox& messageBox_;
  ILangTexts& lang_;
};
