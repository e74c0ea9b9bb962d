/*
 * Works out the user's base folders from the environment with fixed fallbacks, creates folders,
 * and reads the named folders from user-dirs.dirs. The environment lookups share AbsoluteEnv, so
 * they treat relative values and trailing slashes alike. HomeDir underlies the XDG fallbacks and
 * the expansion of "$HOME".
 */
#include "platform/system/info/XdgDirs.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/base/StringUtils.h"
#include "platform/system/info/TextLines.h"

namespace {

// Stops at one character so that the root "/" survives.
std::string StripTrailingSlashes(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

// A relative value is treated as unset, and callers see both cases as an empty string.
std::string AbsoluteEnv(const char* name) {
  const char* v = std::getenv(name);
  if (v && v[0] == '/') return StripTrailingSlashes(v);
  return {};
}

std::string EnvOr(const char* name, const std::string& fallback) {
  std::string v = AbsoluteEnv(name);
  return v.empty() ? fallback : v;
}

}  // namespace

std::string HomeDir() {
  std::string home = AbsoluteEnv("HOME");
  if (!home.empty()) return home;
  // The record lies in storage that getpwuid may reuse, so the path is copied before returning.
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
    return StripTrailingSlashes(pw->pw_dir);
  return "/";
}

std::string ConfigHomeDir() {
  return EnvOr("XDG_CONFIG_HOME", HomeDir() + "/.config");
}
std::string DataHomeDir() {
  return EnvOr("XDG_DATA_HOME", HomeDir() + "/.local/share");
}
std::string CacheHomeDir() {
  return EnvOr("XDG_CACHE_HOME", HomeDir() + "/.cache");
}
std::string StateHomeDir() {
  return EnvOr("XDG_STATE_HOME", HomeDir() + "/.local/state");
}
std::string TempDir() {
  return EnvOr("TMPDIR", "/tmp");
}

bool ForceUserFolders(const std::string& folder, std::string* error) {
  if (folder.empty()) {
    if (error) *error = "no folder given";
    return false;
  }
  // Creates one prefix after another, parents first: "/a/b" makes "/a" at pos 2 and "/a/b" at pos
  // 4. Starting at 1 skips the leading slash.
  for (size_t pos = 1; pos <= folder.size(); ++pos) {
    if (pos < folder.size() && folder[pos] != '/') continue;
    const std::string part = folder.substr(0, pos);
    // EEXIST says only that something has this name; the stat after the loop finds out whether the
    // last part is a folder, following a symbolic link.
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      if (error) *error = "cannot create " + part + ": " + std::strerror(errno);
      return false;
    }
  }
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    if (error) *error = folder + " is not a folder";
    return false;
  }
  return true;
}

std::map<std::string, std::string> ParseUserDirs(std::string_view text, const std::string& home) {
  std::map<std::string, std::string> out;
  ForEachLine(text, [&](std::string_view line) {
    line = TrimView(line);
    if (line.empty() || line[0] == '#') return;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return;
    const std::string_view key = TrimView(line.substr(0, eq));
    // "XDG_" and "_DIR" take eight characters, so a longer key has a name between them:
    // "XDG_MUSIC_DIR" has 13 and yields the five of "MUSIC".
    if (key.size() <= 8 || key.substr(0, 4) != "XDG_" || key.substr(key.size() - 4) != "_DIR") return;
    std::string value;
    if (!UnquoteShellValue(line.substr(eq + 1), &value)) return;
    std::string path;
    // The character after "$HOME" is checked so that "$HOMEWORK/x" is not taken for a path below
    // home.
    if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) {
      path = home + value.substr(5);
    } else if (!value.empty() && value[0] == '/') {
      path = value;
    } else {
      return;
    }
    path = StripTrailingSlashes(path);
    // Both sides are stripped, so "$HOME/" matches the home folder as well as "$HOME" does.
    if (path == StripTrailingSlashes(home)) return;  // switched off
    out.emplace(std::string(key.substr(4, key.size() - 8)), path);
  });
  return out;
}

std::map<std::string, std::string> ReadUserDirs() {
  const std::string home = HomeDir();
  std::map<std::string, std::string> dirs;
  std::ifstream in(ConfigHomeDir() + "/user-dirs.dirs", std::ios::binary);
  if (in) {
    std::ostringstream s;
    s << in.rdbuf();
    dirs = ParseUserDirs(s.str(), home);
  }
  // emplace adds this only when the parsed text left no DESKTOP entry.
  dirs.emplace("DESKTOP", home + "/Desktop");
  return dirs;
}
