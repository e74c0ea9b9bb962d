#pragma once

#include <optional>
#include <string>

// The logon start of the program: an XDG autostart entry, "<command>.desktop"
// (see ProgramIdentity), whose Exec runs the executable with "-a". The session
// starts it at each logon.
class AutostartEntry {
 public:
  // The entry in $XDG_CONFIG_HOME/autostart (~/.config/autostart when unset).
  AutostartEntry();
  // The entry in the given folder.
  explicit AutostartEntry(std::string folder);

  static constexpr const char* kArgument = "-a";

  const std::string& FilePath() const { return filePath_; }

  // True when the entry is there and not hidden; with exePath, only when it
  // starts that executable (compared exactly).
  bool Find(const std::string& exePath = {}) const;
  // Makes the entry start exePath: an entry for that path is left as it is,
  // any other entry is replaced. False on failure, with LastError.
  bool Create(const std::string& exePath);
  // Removes the entry; true when none remains (also when there was none).
  bool Delete();

  const std::string& LastError() const { return lastError_; }

  // The program an entry's text starts, or nothing when the text is not an
  // enabled application entry with a readable Exec.
  static std::optional<std::string> ProgramOfEntry(const std::string& entryText);
  // The whole entry text for exePath; nothing for a path that cannot be
  // written into an Exec line (relative, or holding control characters).
  static std::optional<std::string> EntryText(const std::string& exePath);

 private:
  std::string folder_;
  std::string filePath_;
  std::string lastError_;
};
