#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/task/Config.h"
#include "app/task/ShutDownTask.h"
#include "platform/base/IniFile.h"
#include "platform/system/info/LocaleIds.h"
#include "public/VersionInfo.h"

class ITaskControls;
class TLangFiles;

// "config.ini": the settings and the saved task, section "Settings".

constexpr const char* ConfigFileName = "config.ini";
constexpr const char* SettingsSection = "Settings";
// Settings files are a few kilobytes; a larger one is not read (nor replaced),
// so a damaged or hostile file cannot eat the memory. A save that would make
// the file larger does not happen either: the next start could not read it.
constexpr size_t MaxConfigFileBytes = 1 << 20;
// Beside "config.ini": a copy of a file with lines that could not be read,
// kept before a save would drop them.
constexpr const char* BadConfigSuffix = ".bad";
// The product key the install id is kept under, and the product id of the
// install record.
constexpr const char* InstallProductKey = "{5E17A0C2-7B3D-4F19-9A62-D08C4E3B71A5}";
constexpr int InstallProductId = 12;

// The data folder, with a trailing separator: ExeFolder when "config.ini" lies
// there (portable use); else $XDG_CONFIG_HOME/Slumbra/ (~/.config/Slumbra/),
// created when missing; ExeFolder again when that cannot be created.
std::string GetDataPath(const std::string& ExeFolder);

// The install report's ties to the online services.
struct TInstallReportHooks {
  // The install id kept for ProductKey (made and kept on first use); Known is
  // the one the settings file holds, taken when the key store has none.
  std::function<std::string(const std::string& ProductKey, const std::string& Known)> GetInstallGuid;
  // Posts the install record in the background; Posted is to run on the main
  // loop once the service has taken the record (never after a failure).
  std::function<void(int ProductId, const std::string& Version, const std::string& Guid, bool IsNew,
                     std::function<void()> Posted)>
      PostSetupInfo;
};

// What reading the settings needs from the rest of the program.
struct TConfigLoadOptions {
  // Chooses and loads the language on the way; none: "Language" is only read.
  TLangFiles* Langs = nullptr;
  // Applies a freshly loaded language to the windows.
  std::function<void()> Localize;
  TInstallReportHooks Install;
  // The order of day and month in dates that older files hold in a locale
  // form; none: the user's time locale.
  std::optional<DateFieldOrder> DateOrder;
  // Told what went wrong with the file: it could not be read, it holds lines
  // that cannot be read, temporaries of an interrupted save were removed.
  std::function<void(const std::string&)> Report;
};

enum class TLoadConfigResult {
  Loaded,
  // Neither the chosen language file nor "English.ini" exists: the caller shows
  // NoLanguageFileMessage and ends the program.
  NoLanguageFile,
};

// Why a file that was read is not taken for a settings file: most of its
// lines cannot be read, or it has no section "Settings". Empty when it is one
// (an empty file is one: it holds nothing to lose).
std::string WhyNotASettingsFile(const TMemIniFile& Ini);

// Reads Config.ConfigFile (a missing or unreadable file gives the defaults),
// TaskInfo's "PeriodW" and "PeriodM" included, then runs the install report.
// First removes the temporaries an interrupted save left beside the file.
// A file that must not be written sets Config.KeepConfigFile and is reported
// once: one that cannot be read, one that is no settings file (its contents are
// then ignored too), and a link to another user's file.
TLoadConfigResult LoadConfig(TConfig& Config, TShutDownTask& TaskInfo, const TConfigLoadOptions& Options);
// The reading alone, from a file already in memory; no install report.
TLoadConfigResult ReadSettings(const TMemIniFile& Ini, TConfig& Config, TShutDownTask& TaskInfo,
                               const TConfigLoadOptions& Options);

// Rewrites section "Settings" of Config.ConfigFile from Config, the task and
// the controls, keeping the file's other sections, and replaces the file in
// one step. WriteMore adds further keys before that step, so they land in the
// same replacement. False when it could not be written, with the reason in
// Error (the old file is then left as it was); callers carry on either way.
// A file that cannot be read (too large, no regular file, no permission), that
// is no settings file (WhyNotASettingsFile) or that would grow past
// MaxConfigFileBytes is never replaced, nor another user's file through a link;
// one with lines that cannot be read is first copied to
// ConfigFile + BadConfigSuffix, since the save drops those lines.
bool SaveConfig(const TConfig& Config, const TShutDownTask& TaskInfo, ITaskControls& Controls,
                const std::function<void(TMemIniFile&)>& WriteMore = {}, std::string* Error = nullptr);
// The section's writing alone, into a file in memory.
void WriteSettings(TMemIniFile& Ini, const TConfig& Config, const TShutDownTask& TaskInfo,
                   ITaskControls& Controls);

// "2.06.108" for version 2.0.6.108: major, ".", minor and release run
// together, ".", build. Where minor or release has two digits or more that
// text could stand for two versions, so the four parts are dotted instead.
std::string SetupVersionText(const TFixedFileInfo& Info);
// "2.0.6.108": the four parts dotted, as the about window and the feedback
// form show the version.
std::string FullVersionText(const TFixedFileInfo& Info);
// The build number the update service compares with its own.
inline int OwnBuildNumber(const TFixedFileInfo& Info) {
  return Info.wProductVersionMS;
}

// Gets the install id and, when the version text differs from the one last
// reported (Config.Setupver), posts the install record; Config.Setupver takes
// the version only once the record went out, so a failed post is made again
// at the next start. Config must outlive the post.
void ReportInstall(TConfig& Config, const TInstallReportHooks& Hooks);

// Whether "enabPsw" and "Psw" belong in the file for a task of this kind: the
// tasks a start at logon arms again. Other tasks do not keep their password.
bool TaskKeepsPassword(TShutTime Kind, bool Redo);
