#include "app/task/ConfigFile.h"

#include <climits>
#include <exception>

#include "app/task/LangFiles.h"
#include "app/task/SchedulerPorts.h"
#include "app/task/SettingsTime.h"
#include "app/task/TaskBuilder.h"
#include "platform/base/FileIO.h"
#include "platform/base/TextToValue.h"
#include "platform/runtime/Clock.h"
#include "platform/system/info/XdgDirs.h"
#include "public/FileHelpers.h"

namespace {

int ReadInt(const TMemIniFile& ini, const char* key, int def) {
  const long long value = ini.ReadInteger(SettingsSection, key, def);
  return value < INT_MIN || value > INT_MAX ? def : static_cast<int>(value);
}

// A day set is stored as the signed 32-bit number it was always written as
// (day 31 makes it negative).
TDaySet ReadDaySet(const TMemIniFile& ini, const char* key) {
  const long long value = ini.ReadInteger(SettingsSection, key, 1);
  if (value < INT_MIN || value > static_cast<long long>(UINT32_MAX)) return 1;
  return static_cast<TDaySet>(static_cast<uint32_t>(value));
}

// Free text, read back exactly as it was written (edge spaces included).
std::string ReadText(const TMemIniFile& ini, const char* key) {
  return IniUnquotedValue(ini.ReadString(SettingsSection, key, ""));
}

void WriteText(TMemIniFile& ini, const char* key, const std::string& value) {
  ini.WriteString(SettingsSection, key, IniQuotedValue(value));
}

TDateTime ReadTime(const TMemIniFile& ini, const char* key, int maxHours, TDateTime def) {
  TDateTime value;
  return TryStrToTime(ini.ReadString(SettingsSection, key, ""), maxHours, value) ? value : def;
}

// Hours up to this many are read back as a length, so "24:30:00" (the From
// now box allows 24 hours) survives a save.
constexpr int MaxLengthHours = 9999;

// How LoadConfig's report ends when the file is not to be written.
constexpr const char* NotSaved = "settings will not be saved so that the file is left as it is";

}  // namespace

std::string GetDataPath(const std::string& ExeFolder) {
  const std::string exe = AddTrailingBackslash(ExeFolder);
  if (PathExistsEx(exe + ConfigFileName)) return exe;
  const std::string data = GetAppDataPath() + "Slumbra/";
  return ForceUserFolders(data) ? data : exe;
}

bool TaskKeepsPassword(TShutTime Kind, bool Redo) {
  // A repeating On idle task is armed again at logon like the recurring ones;
  // without its password it would come back unprotected.
  return IsRecurringKind(Kind) || (Kind == stOnidle && Redo);
}

TLoadConfigResult ReadSettings(const TMemIniFile& Ini, TConfig& Config, TShutDownTask& TaskInfo,
                               const TConfigLoadOptions& Options) {
  try {
    Config.Language = ReadText(Ini, "Language");
    if (Config.Language.empty()) {
      Config.Language = Options.Langs ? Options.Langs->DetectLanguage() : "English";
      Config.FirstRun = true;
    }
    if (Options.Langs) {
      if (!Options.Langs->LoadLanguage(Config.Language, Config)) return TLoadConfigResult::NoLanguageFile;
      if (Options.Localize) Options.Localize();
    }

    const DateFieldOrder order = Options.DateOrder ? *Options.DateOrder : LocaleDateOrder(UserTimeLocale());
    Config.ShowFuture = Ini.ReadBool(SettingsSection, "ShowFuture", true);
    Config.DialyTime = ReadTime(Ini, "DialyTime", 23, -1.0);
    Config.FromTime = ReadTime(Ini, "FromTime", MaxLengthHours, 0.0625);
    Config.IdleTime = ReadTime(Ini, "IdleTime", MaxLengthHours, 15.0 / 1440.0);
    Config.TimeCase = static_cast<TShutTime>(ReadInt(Ini, "TimeCase", stSpacial));
    TDateTime special;
    Config.SpecialTime = TryStrToDateTime(Ini.ReadString(SettingsSection, "SpecialTime", ""), order, special)
                             ? special
                             : Now();
    Config.AutoRun = Ini.ReadBool(SettingsSection, "IsRunDialy", false);
    Config.FiveRember = Ini.ReadBool(SettingsSection, "FiveRember", true);
    // A warning time the edit cannot hold would be saved back as it is, and
    // a logon start refuses a task saved with it.
    Config.RemberTime = ReadInt(Ini, "RemberTime", DefaultRemindMinutes);
    if (Config.RemberTime < 0 || Config.RemberTime > MaxRemindMinutes)
      Config.RemberTime = DefaultRemindMinutes;
    TaskInfo.weekly = ReadDaySet(Ini, "PeriodW");
    TaskInfo.monthly = ReadDaySet(Ini, "PeriodM");
    Config.Aciton = ReadInt(Ini, "Action", 0);
    Config.MsgIDs = ReadText(Ini, "MsgIDs");
    Config.GetNews = Ini.ReadBool(SettingsSection, "News", true);
    Config.AutoUpdate = Ini.ReadBool(SettingsSection, "CheckNewVer", true);
    Config.started = Ini.ReadBool(SettingsSection, "started", false);
    Config.Setupver = ReadText(Ini, "setupver");
    Config.dakmod = Ini.ReadBool(SettingsSection, "dakmod", false);
    Config.SetupGUID = ReadText(Ini, "guid");
    Config.bRedo = Ini.ReadBool(SettingsSection, "bRedo", false);
    if (TaskKeepsPassword(Config.TimeCase, Config.bRedo)) {
      Config.enabPsw = Ini.ReadBool(SettingsSection, "enabPsw", false);
      Config.Psw = ReadText(Ini, "Psw");
    }
  } catch (const std::exception&) {
    // What was read so far stands; the rest keeps its defaults.
  }
  return TLoadConfigResult::Loaded;
}

std::string WhyNotASettingsFile(const TMemIniFile& Ini) {
  size_t kept = 0;
  for (const std::string& section : Ini.ReadSections()) kept += 1 + Ini.ReadSection(section).size();
  const size_t dropped = Ini.DroppedLines();
  // An empty file (one made to mark a portable folder) holds nothing to lose.
  if (kept + dropped == 0) return {};
  if (dropped > kept)
    return std::to_string(dropped) + " of its " + std::to_string(kept + dropped) + " lines cannot be read";
  if (!Ini.SectionExists(SettingsSection)) return std::string("it has no [") + SettingsSection + "] section";
  return {};
}

TLoadConfigResult LoadConfig(TConfig& Config, TShutDownTask& TaskInfo, const TConfigLoadOptions& Options) {
  const auto report = [&](const std::string& text) {
    if (Options.Report) Options.Report(text);
  };
  if (const int removed = RemoveStaleTemporaries(Config.ConfigFile))
    report("removed " + std::to_string(removed) + " temporary file(s) an interrupted save left beside " +
           Config.ConfigFile);
  const std::string& file = Config.ConfigFile;
  const TMemIniFile read(file, MaxConfigFileBytes);
  const TMemIniFile none;
  const TMemIniFile* ini = &read;
  std::string keep;  // why the file is not to be written
  if (read.LoadState() == TMemIniFile::LoadStatus::Unreadable) {
    keep = "cannot read " + file + " (" + read.LoadError() + "): the defaults are used";
  } else if (const std::string why =
                 read.LoadState() == TMemIniFile::LoadStatus::Loaded ? WhyNotASettingsFile(read) : "";
             !why.empty()) {
    // Whatever it is, nothing in it is taken for a setting.
    ini = &none;
    keep = file + " does not read as a settings file (" + why + "): the defaults are used";
  } else {
    keep = LinkWriteRefusal(file);
  }
  Config.KeepConfigFile = !keep.empty();
  if (Config.KeepConfigFile)
    report(keep + "; " + NotSaved);
  else if (read.DroppedLines() > 0)
    report(file + " has " + std::to_string(read.DroppedLines()) +
           " line(s) that cannot be read: the file is kept as " + file + BadConfigSuffix +
           " when the settings are saved");
  const TLoadConfigResult result = ReadSettings(*ini, Config, TaskInfo, Options);
  if (result != TLoadConfigResult::Loaded) return result;
  ReportInstall(Config, Options.Install);
  return result;
}

void WriteSettings(TMemIniFile& Ini, const TConfig& Config, const TShutDownTask& TaskInfo,
                   ITaskControls& Controls) {
  Ini.EraseSection(SettingsSection);
  WriteText(Ini, "Language", Config.Language);
  WriteText(Ini, "setupver", Config.Setupver);
  WriteText(Ini, "MsgIDs", Config.MsgIDs);
  Ini.WriteBool(SettingsSection, "News", Config.GetNews);
  Ini.WriteBool(SettingsSection, "CheckNewVer", Config.AutoUpdate);
  Ini.WriteBool(SettingsSection, "IsRunDialy", Config.AutoRun);
  Ini.WriteBool(SettingsSection, "dakmod", Config.dakmod);
  WriteText(Ini, "guid", Config.SetupGUID);
  Ini.WriteString(SettingsSection, "DialyTime", TimeOfDayText(Controls.DailyTime()));
  Ini.WriteString(SettingsSection, "FromTime", TimeLengthText(TaskLengthTime(Controls.FromNowLength())));
  Ini.WriteString(SettingsSection, "IdleTime", TimeLengthText(TaskLengthTime(Controls.IdleLength())));
  Ini.WriteDateTime(SettingsSection, "SpecialTime",
                    CombineDateTime(DateOf(Controls.SpecialDate()), TimeOf(Controls.SpecialTime())));
  Ini.WriteBool(SettingsSection, "FiveRember", Controls.RemindChecked());
  Ini.WriteInteger(SettingsSection, "RemberTime", Config.RemberTime);
  Ini.WriteInteger(SettingsSection, "TimeCase", TaskInfo.IsAt);
  Ini.WriteInteger(SettingsSection, "PeriodW", static_cast<int32_t>(TaskInfo.weekly));
  Ini.WriteInteger(SettingsSection, "PeriodM", static_cast<int32_t>(TaskInfo.monthly));
  Ini.WriteInteger(SettingsSection, "Action", TaskInfo.Action);
  Ini.WriteBool(SettingsSection, "started", Config.started);
  Ini.WriteBool(SettingsSection, "bRedo", Config.bRedo);
  Ini.WriteBool(SettingsSection, "ShowFuture", Config.ShowFuture);
  if (Config.started && TaskKeepsPassword(TaskInfo.IsAt, Config.bRedo)) {
    Ini.WriteBool(SettingsSection, "enabPsw", Config.enabPsw);
    WriteText(Ini, "Psw", Config.Psw);
  }
}

bool SaveConfig(const TConfig& Config, const TShutDownTask& TaskInfo, ITaskControls& Controls,
                const std::function<void(TMemIniFile&)>& WriteMore, std::string* Error) {
  const auto fail = [&](const std::string& why) {
    if (Error) *Error = why;
    return false;
  };
  try {
    if (Config.ConfigFile.empty()) return fail("no settings file");
    // An existing file that cannot be read must not be replaced by one holding
    // only this section: its other sections would be lost.
    std::string bytes, error;
    if (ReadWholeFileChecked(Config.ConfigFile, bytes, MaxConfigFileBytes, &error) == ReadFileResult::Failed)
      return fail("cannot read it (" + error + "), so it is left as it is");
    TMemIniFile ini(Config.ConfigFile, bytes);
    // Checked again here: the file may have been replaced since it was read.
    if (const std::string why = WhyNotASettingsFile(ini); !why.empty())
      return fail("it does not read as a settings file (" + why + "), so it is left as it is");
    WriteSettings(ini, Config, TaskInfo, Controls);
    if (WriteMore) WriteMore(ini);
    // A file past the read limit would be ignored at the next start, and
    // everything in it lost with it.
    const std::string out = ini.FileBytes();
    if (out.size() > MaxConfigFileBytes)
      return fail("the settings would make it " + std::to_string(out.size()) + " bytes, more than the " +
                  std::to_string(MaxConfigFileBytes) + " a start reads, so the old file is kept");
    if (ini.DroppedLines() > 0) WriteFileAtomically(Config.ConfigFile + BadConfigSuffix, bytes, 0600);
    WriteFileAtomically(Config.ConfigFile, out);
    return true;
  } catch (const std::exception& e) {
    return fail(e.what());
  }
}

std::string FullVersionText(const TFixedFileInfo& Info) {
  // The record overlays the version numbers word by word: see TFixedFileInfo.
  return std::to_string(Info.wFileVersionLS) + "." + std::to_string(Info.wFileVersionMS) + "." +
         std::to_string(Info.wProductVersionLS) + "." + std::to_string(Info.wProductVersionMS);
}

std::string SetupVersionText(const TFixedFileInfo& Info) {
  // The record overlays the version numbers word by word: see TFixedFileInfo.
  const unsigned major = Info.wFileVersionLS, minor = Info.wFileVersionMS;
  const unsigned release = Info.wProductVersionLS, build = Info.wProductVersionMS;
  if (minor < 10 && release < 10)
    return std::to_string(major) + "." + std::to_string(minor) + std::to_string(release) + "." +
           std::to_string(build);
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(release) + "." +
         std::to_string(build);
}

void ReportInstall(TConfig& Config, const TInstallReportHooks& Hooks) {
  // No record has gone out yet while no version was ever reported: a first
  // record that failed is still the first when it is tried again.
  const bool isNew = Config.SetupGUID.empty() || Config.Setupver.empty();
  // The report is a courtesy to the maker: nothing in it may stop the start.
  try {
    if (Hooks.GetInstallGuid) Config.SetupGUID = Hooks.GetInstallGuid(InstallProductKey, Config.SetupGUID);
  } catch (const std::exception&) {
  }
  const std::string version = SetupVersionText(Config.AppInfo);
  if (version == Config.Setupver) return;
  try {
    if (Hooks.PostSetupInfo)
      Hooks.PostSetupInfo(InstallProductId, version, Config.SetupGUID, isNew,
                          [&Config, version] { Config.Setupver = version; });
  } catch (const std::exception&) {
  }
}
