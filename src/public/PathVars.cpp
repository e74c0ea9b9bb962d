/*
 * Replaces a %NAME% variable in a path with a folder, using a table filled once when the object is
 * made. The constructor adds the XDG folders, then environment variables, then home and temporary
 * folders, and a name keeps the first folder it was given. Names are stored in lower case, so each
 * search lowers its key first. ExpandPathVars serves its callers from one shared instance, whose
 * table does not follow later changes to the environment.
 */
#include "public/PathVars.h"

#include <cstdlib>

#include "platform/base/StringUtils.h"
#include "platform/system/info/XdgDirs.h"

namespace {

// Replaces every occurrence of `what` (ASCII case ignored) in text.
std::string ReplaceAllNoCase(const std::string& text, std::string_view what, std::string_view with) {
  // An empty search text would be found at each position without moving pos on, and the loop would
  // not end.
  if (what.empty()) return text;
  const std::string lowText = LowerCase(text), lowWhat = LowerCase(what);
  std::string out;
  size_t pos = 0;
  for (;;) {
    // The search runs on the lowered copy but the text is taken from the original, so letters
    // outside a match keep their case. This needs LowerCase to keep the length, as offsets are
    // shared.
    const size_t hit = lowText.find(lowWhat, pos);
    if (hit == std::string::npos) break;
    out.append(text, pos, hit - pos);
    out.append(with);
    pos = hit + what.size();
  }
  out.append(text, pos);
  return out;
}

bool IsProgramFilesName(std::string_view key) {
  return key == "programfiles" || key == "program_files" || key == "program_files_common" ||
         key == "commonprogramfiles";
}

}  // namespace

TPathSources TPathSources::FromSystem() {
  TPathSources s;
  s.home = HomeDir();
  s.configHome = ConfigHomeDir();
  s.dataHome = DataHomeDir();
  s.cacheHome = CacheHomeDir();
  s.stateHome = StateHomeDir();
  s.tempDir = TempDir();
  s.userDirs = ReadUserDirs();
  s.getEnv = [](const char* name) -> const char* { return std::getenv(name); };
  return s;
}

void TEnvironmentStrings::Add(std::string_view name, const std::string& path) {
  // An empty folder is not stored, since it would hold the name and keep a later source from
  // supplying it.
  if (path.empty()) return;
  PathList.emplace(LowerCase(name), path);  // keeps the first value of a name
}

TEnvironmentStrings::TEnvironmentStrings(const TPathSources& sources) {
  // The first value of a name wins, so the order of these steps matters.
  AddKnownFolders(sources);
  // LOCALAPPDATA and PUBLIC are in both lists; the environment's value for them counts only if the
  // known folders had none.
  AddEnvironment(sources);
  AddHomeAndTemp(sources);
}

void TEnvironmentStrings::AddKnownFolders(const TPathSources& sources) {
  auto user = [&](const char* key) {
    auto it = sources.userDirs.find(key);
    return it == sources.userDirs.end() ? std::string() : it->second;
  };
  // The known folders that have a counterpart here, in the program's order.
  const std::pair<const char*, std::string> known[] = {
      {"DESKTOP", user("DESKTOP")},
      {"DOCUMENTS", user("DOCUMENTS")},
      {"STARTUP", sources.configHome.empty() ? "" : sources.configHome + "/autostart"},
      {"MUSIC", user("MUSIC")},
      {"VIDEOS", user("VIDEOS")},
      {"FONTS", sources.dataHome.empty() ? "" : sources.dataHome + "/fonts"},
      {"TEMPLATES", user("TEMPLATES")},
      {"ROAMINGAPPDATA", sources.configHome},
      {"LOCALAPPDATA", sources.dataHome},
      {"INTERNETCACHE", sources.cacheHome},
      {"PICTURES", user("PICTURES")},
      {"PROFILE", sources.home},
      {"LOCALAPPDATALOW", sources.stateHome},
      {"PUBLIC", user("PUBLICSHARE")},
      {"DOWNLOADS", user("DOWNLOAD")},
      // The shell-folder names of the same places.
      {"PERSONAL", user("DOCUMENTS")},
      {"MYDOCUMENTS", user("DOCUMENTS")},
      {"MYMUSIC", user("MUSIC")},
      {"MYVIDEO", user("VIDEOS")},
      {"DESKTOPDIRECTORY", user("DESKTOP")},
      {"APPDATA", sources.configHome},
      {"LOCAL_APPDATA", sources.dataHome},
      {"INTERNET_CACHE", sources.cacheHome},
      {"MYPICTURES", user("PICTURES")},
      {"LOCAL_APPDATA_LOW", sources.stateHome},
  };
  for (const auto& [name, path] : known) Add(name, path);
}

void TEnvironmentStrings::AddEnvironment(const TPathSources& sources) {
  // Calling an empty std::function would throw, so sources without getEnv simply add no variables.
  if (!sources.getEnv) return;
  // clang-format off
  static constexpr const char* kNames[] = {
      "ALLUSERSPROFILE", "HOMEDRIVE", "HOMEPATH", "LOCALAPPDATA", "ProgramData", "PUBLIC", "SystemDrive",
      "SystemRoot", "TEMP", "TMP", "USERPROFILE", "windir", "ProgramW6432", "CommonProgramW6432",
      "HOME", "TMPDIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
      "XDG_RUNTIME_DIR"};
  // clang-format on
  for (const char* name : kNames) {
    // A variable that is set but empty counts as unset, which leaves USERPROFILE, HOME, TEMP and
    // TMP to AddHomeAndTemp.
    if (const char* v = sources.getEnv(name); v && *v) Add(name, v);
  }
}

void TEnvironmentStrings::AddHomeAndTemp(const TPathSources& sources) {
  // The same names from the folders where the environment does not set them.
  Add("USERPROFILE", sources.home);
  Add("HOME", sources.home);
  Add("TEMP", sources.tempDir);
  Add("TMP", sources.tempDir);
}

std::string TEnvironmentStrings::Lookup(std::string_view name) const {
  std::lock_guard<std::mutex> lock(en);
  auto it = PathList.find(LowerCase(name));
  return it == PathList.end() ? std::string() : it->second;
}

std::string TEnvironmentStrings::ExpandPath(std::string_view Path, bool Wow) const {
  std::string result(Path);
  const size_t open = result.find('%');
  if (open == std::string::npos) return result;
  const size_t close = result.find('%', open + 1);
  if (close == std::string::npos) return result;
  // For "%DOCUMENTS%\report.txt" open is 0 and close is 10, so the nine characters between them
  // are the name. Only this first pair is tried; if its name is unknown, later variables stay as
  // they are.
  const std::string variable = result.substr(open + 1, close - open - 1);
  std::string key = LowerCase(ReplaceAllNoCase(variable, "(x86)", "x86"));

  // The table is searched here and not through Lookup, which would lock en a second time in the
  // same thread.
  std::lock_guard<std::mutex> lock(en);
  // "ProgramFiles(x86)" has already become "programfilesx86"; with Wow plain "ProgramFiles"
  // arrives at that same key.
  if (Wow && IsProgramFilesName(key)) key += "x86";
  auto it = PathList.find(key);
  // The name is put back as it was written, not as the key, so that it is found in the path. The
  // inserted folder is not expanded in turn.
  if (it != PathList.end()) result = ReplaceAllNoCase(result, "%" + variable + "%", it->second);
  return result;
}

std::string ExpandPathVars(std::string_view Path, bool Wow) {
  static const TEnvironmentStrings instance(TPathSources::FromSystem());
  return instance.ExpandPath(Path, Wow);
}
