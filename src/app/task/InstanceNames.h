#pragma once

#include "platform/base/ProgramIdentity.h"

// The single-instance lock, and the window classes other processes look for.
constexpr const char* InstanceMutexName = "SlumbraMutex2012";
constexpr const char* MainWindowClass = "TFrmSlumbraMain";
constexpr const char* CompanionWindowClass = "TFrmVeskMain";
// The program that shows web pages for the support and news windows, beside
// the executable.
constexpr const char* WebHelperFileName = "slumbra-webhelper";

// Who the program is to the platform layer: its folders, log lines, logon
// entry and window class.
inline ProgramIdentity SlumbraIdentity() {
  ProgramIdentity id;
  id.name = "Slumbra";
  id.command = "slumbra";
  id.configFolder = "Slumbra";
  id.windowClass = "Slumbra";
  id.autostartComment = "Slumbra Task.";
  return id;
}
