/*
 * Answers questions about files and folders through POSIX calls, while still accepting
 * Windows-style paths, wildcard names and shell-folder numbers. Failures come back as false, 0 or
 * an empty string rather than as exceptions of their own. Folder numbers are turned into path
 * variables and expanded by ExpandPathVars.
 */
#include "public/FileHelpers.h"

#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/base/StringUtils.h"
#include "platform/system/info/XdgDirs.h"
#include "public/PathVars.h"

namespace {

// The extension of the last path component ("" when it has none).
std::string_view Extension(std::string_view path) {
  const size_t sep = path.find_last_of("/\\");
  const std::string_view name = sep == std::string_view::npos ? path : path.substr(sep + 1);
  // A leading dot counts too, so ".profile" is all extension, and "name." yields ".", which is not
  // empty.
  const size_t dot = name.find_last_of('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

// Path with the folder `from` at index 2 (after a drive) replaced by `to`, or "" when it is not there.
std::string SwapProgramFiles(std::string_view path, std::string_view from, std::string_view to) {
  // Only the comparison ignores case, so `from` must be given in lower case. "C:\Program
  // Files\App" becomes "C:" + "\Program Files (x86)\" + "App", the rest keeping its own case.
  const std::string lower = LowerCase(path);
  if (lower.size() < 2 + from.size() || lower.compare(2, from.size(), from) != 0) return {};
  return std::string(path.substr(0, 2)) + std::string(to) + std::string(path.substr(2 + from.size()));
}

}  // namespace

bool FileOrAccessExists(std::string_view Path) {
  if (Path.empty()) return false;
  struct stat st {};
  // EACCES means a folder on the way may not be searched, so the path counts as existing; other
  // errors count as absent.
  return stat(std::string(Path).c_str(), &st) == 0 || errno == EACCES;
}

bool PathExistsEx(std::string_view Path) {
  if (FileOrAccessExists(Path)) return true;
  std::string other = SwapProgramFiles(Path, "\\program files\\", "\\Program Files (x86)\\");
  if (other.empty()) other = SwapProgramFiles(Path, "\\program files (x86)\\", "\\Program Files\\");
  if (!other.empty() && FileOrAccessExists(other)) return true;
  if (!Path.empty() && Extension(Path).empty()) {
    // The endings are tried on the path as given, not on the swapped program-files one.
    for (const char* ext : {".exe", ".com", ".bat", ".cmd", ".dll"})
      if (FileOrAccessExists(std::string(Path) + ext)) return true;
  }
  return false;
}

int64_t GetFileSizeByName(std::string_view FileName) {
  if (FileName.empty()) return 0;
  std::string name(FileName);
  struct stat st {};
  if (stat(name.c_str(), &st) != 0) {
    // The literal name was tried first, so a file whose real name contains '[' is found without
    // being taken as a pattern.
    if (name.find_first_of("*?[") == std::string::npos) return 0;
    glob_t g{};
    const int rc = glob(name.c_str(), 0, nullptr, &g);
    const bool found = rc == 0 && g.gl_pathc > 0 && stat(g.gl_pathv[0], &st) == 0;
    // The match's details are already in st, so the list can be freed before the result is used.
    globfree(&g);
    if (!found) return 0;
  }
  return S_ISREG(st.st_mode) ? static_cast<int64_t>(st.st_size) : 0;
}

std::string AddTrailingBackslash(std::string_view Path) {
  std::string out(Path);
  // Only '/' counts as a delimiter: a path ending in '\' still gets one.
  if (!out.empty() && out.back() != '/') out += '/';
  return out;
}

std::string ExpandEnvText(std::string_view Text) {
  std::string out;
  size_t pos = 0;
  while (pos < Text.size()) {
    const size_t open = Text.find('%', pos);
    if (open == std::string_view::npos) break;
    const size_t close = Text.find('%', open + 1);
    if (close == std::string_view::npos) break;
    out.append(Text.substr(pos, open - pos));
    const std::string name(Text.substr(open + 1, close - open - 1));
    const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
    if (value) {
      out += value;
      pos = close + 1;
    } else {
      out += '%';  // not a variable: keep the text and look on from the second '%'
      out.append(name);
      // The second '%' may open the next name. With b unset, "a%b%HOME%" first yields "a%b", then
      // goes on at "%HOME%" and expands it.
      pos = close;
    }
  }
  // Adds what follows the last handled name, including a '%' that has no partner.
  out.append(Text.substr(std::min(pos, Text.size())));
  if (out.size() >= 1024) return std::string(Text);
  return out;
}

std::string GetAppDataPath() {
  return AddTrailingBackslash(ConfigHomeDir());
}

void GetSpecialFolderDir(intptr_t Wnd, int CSIDL, std::string& Path) {
  Path.clear();
  // Needs exactly this number with the create flag, and is answered before the Wnd test. A
  // variable that comes back unexpanded means there is no such folder.
  if (CSIDL == (CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE)) {
    Path = ExpandPathVars("%LOCAL_APPDATA_LOW%");
    if (Path == "%LOCAL_APPDATA_LOW%") Path.clear();
    return;
  }
  if (Wnd == -1) return;
  const char* name = nullptr;
  // The mask drops the flag bits, so 0x8000 | 26 is still CSIDL_APPDATA.
  switch (CSIDL & 0xFF) {
    case CSIDL_DESKTOP:
      name = "DESKTOP";
      break;
    case CSIDL_PERSONAL:
      name = "PERSONAL";
      break;
    case CSIDL_STARTUP:
      name = "STARTUP";
      break;
    case CSIDL_APPDATA:
      name = "APPDATA";
      break;
    case CSIDL_LOCAL_APPDATA:
      name = "LOCAL_APPDATA";
      break;
    case CSIDL_PROFILE:
      name = "PROFILE";
      break;
    default:
      return;
  }
  const std::string var = std::string("%") + name + "%";
  const std::string path = ExpandPathVars(var);
  if (path != var) Path = path;
}

std::string GetExeFileName() {
  char buffer[4096];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  // readlink adds no terminating zero, so the string is built from the returned length.
  if (n <= 0) return {};
  return std::string(buffer, static_cast<size_t>(n));
}
