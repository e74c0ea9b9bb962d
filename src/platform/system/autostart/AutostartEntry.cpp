#include "platform/system/autostart/AutostartEntry.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "platform/base/Exception.h"
#include "platform/base/FileIO.h"
#include "platform/base/ProgramIdentity.h"
#include "platform/system/info/XdgDirs.h"

namespace {

// Desktop-entry string values double a backslash; control characters, the
// other escaped ones, never get here (EntryText refuses them).
std::string EscapeValue(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\\\";
    else
      out += c;
  }
  return out;
}

std::string UnescapeValue(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    char next = text[++i];
    switch (next) {
      case 's':
        out += ' ';
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      default:
        out += next;
        break;  // "\\" and anything unknown: the character itself
    }
  }
  return out;
}

// One quoted Exec argument: inside double quotes `"`, '`', '$' and '\' take a
// backslash, and '%' is doubled as for any Exec text.
std::string QuoteExecArgument(const std::string& arg) {
  std::string out = "\"";
  for (char c : arg) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  return out + "\"";
}

// The first argument of an Exec value (already unescaped as a string value).
std::optional<std::string> FirstExecArgument(const std::string& exec) {
  size_t i = 0;
  while (i < exec.size() && exec[i] == ' ') ++i;
  std::string arg;
  if (i < exec.size() && exec[i] == '"') {
    for (++i; i < exec.size(); ++i) {
      char c = exec[i];
      if (c == '"') break;
      if (c == '\\' && i + 1 < exec.size())
        c = exec[++i];
      else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%')
        ++i;
      arg += c;
    }
    if (i >= exec.size()) return std::nullopt;  // no closing quote
  } else {
    for (; i < exec.size() && exec[i] != ' '; ++i) {
      char c = exec[i];
      if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') ++i;
      arg += c;
    }
  }
  if (arg.empty()) return std::nullopt;
  return arg;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

AutostartEntry::AutostartEntry() : AutostartEntry(ConfigHomeDir() + "/autostart") {}

AutostartEntry::AutostartEntry(std::string folder)
    : folder_(std::move(folder)), filePath_(folder_ + "/" + Program().command + ".desktop") {}

std::optional<std::string> AutostartEntry::ProgramOfEntry(const std::string& entryText) {
  std::istringstream lines(entryText);
  std::string line;
  bool inEntry = false;
  std::optional<std::string> exec;
  bool hidden = false;
  std::string type;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      inEntry = line == "[Desktop Entry]";
      continue;
    }
    if (!inEntry) continue;
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    size_t start = eq + 1;
    while (start < line.size() && line[start] == ' ') ++start;
    std::string value = UnescapeValue(line.substr(start));
    if (key == "Exec")
      exec = value;
    else if (key == "Hidden")
      hidden = value == "true";
    else if (key == "Type")
      type = value;
  }
  if (!exec || hidden || type != "Application") return std::nullopt;
  return FirstExecArgument(*exec);
}

std::optional<std::string> AutostartEntry::EntryText(const std::string& exePath) {
  if (exePath.empty() || exePath[0] != '/') return std::nullopt;
  for (unsigned char c : exePath)
    if (c < 0x20 || c == 0x7f) return std::nullopt;
  std::string text;
  text += "[Desktop Entry]\n";
  text += "Type=Application\n";
  text += "Name=" + EscapeValue(Program().name) + "\n";
  if (!Program().autostartComment.empty())
    text += "Comment=" + EscapeValue(Program().autostartComment) + "\n";
  text += "Exec=" + EscapeValue(QuoteExecArgument(exePath) + " " + kArgument) + "\n";
  text += "Path=" + EscapeValue(FolderOf(exePath)) + "\n";
  text += "Terminal=false\n";
  text += "X-GNOME-Autostart-enabled=true\n";
  return text;
}

bool AutostartEntry::Find(const std::string& exePath) const {
  // A desktop entry is a few lines; anything far larger is not ours.
  std::string text;
  if (!ReadWholeFile(filePath_, text, 1 << 20)) return false;
  std::optional<std::string> program = ProgramOfEntry(text);
  if (!program) return false;
  return exePath.empty() || *program == exePath;
}

bool AutostartEntry::Create(const std::string& exePath) {
  lastError_.clear();
  if (Program().command.empty()) {
    lastError_ = "the program has no name for its autostart entry";
    return false;
  }
  std::optional<std::string> text = EntryText(exePath);
  if (!text) {
    lastError_ = "the program path cannot start at logon: " + exePath;
    return false;
  }
  if (Find(exePath)) return true;
  if (!ForceUserFolders(folder_, &lastError_)) return false;

  // Written beside and renamed over, so a failed write never leaves half an entry.
  try {
    WriteFileAtomically(filePath_, *text, 0644);
  } catch (const EFileError& e) {
    lastError_ = e.what();
    return false;
  }
  return true;
}

bool AutostartEntry::Delete() {
  lastError_.clear();
  if (unlink(filePath_.c_str()) == 0 || errno == ENOENT) return true;
  lastError_ = "cannot remove " + filePath_ + ": " + strerror(errno);
  return false;
}
