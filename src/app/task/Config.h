#pragma once

#include <string>

#include "app/task/ShutDownTask.h"
#include "platform/base/DateTime.h"
#include "public/VersionInfo.h"

// The warning comes at most a day before the action: a daily task runs once
// a day, so an earlier warning would belong to the run before.
constexpr int MaxRemindMinutes = 24 * 60;
constexpr int DefaultRemindMinutes = 5;

// The settings and the saved task, as kept in "config.ini" (section
// "Settings"). Defaults are those used when a key is missing.
struct TConfig {
  TFixedFileInfo AppInfo;                 // the program's own fixed version information
  bool ShowFuture = true;                 // show the background notice at the next Start
  std::string ConfigFile;                 // full path of "config.ini"
  std::string Language;                   // language file name, without folder and extension
  bool FiveRember = true;                 // the reminder box's state as read at start
  int RemberTime = DefaultRemindMinutes;  // warning time, minutes, 0 to MaxRemindMinutes
  TShutTime TimeCase = stSpacial;
  int Aciton = 0;                      // TShutAction ordinal read at start
  TDateTime DialyTime = -1.0;          // -1.0: never set
  TDateTime FromTime = 0.0625;         // 1 hour 30 minutes
  TDateTime SpecialTime = 0;           // a missing key reads as the current moment
  TDateTime IdleTime = 15.0 / 1440.0;  // 15 minutes
  bool AutoRun = false;                // the logon start is registered
  std::string path;                    // the executable's folder, with trailing separator
  std::string DataPath;                // the data folder, with trailing separator
  std::string LangFile;                // full path of the requested language file
  bool GetNews = true;
  bool AutoUpdate = true;
  bool started = false;  // a task is running
  std::string MsgIDs;    // ",12,15": ids of news items already read
  std::string SetupGUID;
  std::string Setupver;
  bool bRedo = false;  // "Repeat this task" of an On idle task
  bool dakmod = false;
  bool enabPsw = false;  // a running task is password protected
  std::string Psw;
  bool FirstRun = false;  // no language was stored at this start (not saved)
  // The file is not to be written at the end: it cannot be read, is no settings
  // file or is not the user's, or a saved task was refused from it (not saved).
  bool KeepConfigFile = false;
};
