#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

// %NAME% path variables ("%DOCUMENTS%\report.txt"). The names are the ones
// the program's texts use; each is backed by the matching XDG folder or an
// environment variable. Lookups are safe from any thread.

// Where the folders come from; FromSystem() reads the real ones.
struct TPathSources {
  std::string home, configHome, dataHome, cacheHome, stateHome, tempDir;
  std::map<std::string, std::string> userDirs;  // ParseUserDirs keys ("DESKTOP", "DOWNLOAD" ...)
  std::function<const char*(const char*)> getEnv;

  static TPathSources FromSystem();
};

class TEnvironmentStrings {
 public:
  explicit TEnvironmentStrings(const TPathSources& sources);

  // Path with its first %NAME% replaced (every occurrence of that same
  // variable); unchanged when the name is unknown or there is no variable.
  // Wow asks for the 32-bit program-files folders.
  std::string ExpandPath(std::string_view Path, bool Wow) const;
  // The stored folder of a lower-case name; empty when unknown.
  std::string Lookup(std::string_view name) const;

 private:
  // The folders under the program's names, from the XDG folders.
  void AddKnownFolders(const TPathSources& sources);
  // The environment variables the program's texts name, each when set.
  void AddEnvironment(const TPathSources& sources);
  // Home and temporary folders under the variable names the environment left unset.
  void AddHomeAndTemp(const TPathSources& sources);
  void Add(std::string_view name, const std::string& path);

  std::map<std::string, std::string> PathList;  // lower-case name -> folder; first value wins
  mutable std::mutex en;
};

// Through the process-wide instance, made from the system on first use.
std::string ExpandPathVars(std::string_view Path, bool Wow = false);
