#pragma once

#include <map>
#include <string>
#include <string_view>

// The user's folders as the XDG base-directory and user-dirs conventions
// define them. Paths come without a trailing slash.

std::string HomeDir();        // $HOME, else the password database, else "/"
std::string ConfigHomeDir();  // $XDG_CONFIG_HOME when absolute, else ~/.config
std::string DataHomeDir();    // $XDG_DATA_HOME when absolute, else ~/.local/share
std::string CacheHomeDir();   // $XDG_CACHE_HOME when absolute, else ~/.cache
std::string StateHomeDir();   // $XDG_STATE_HOME when absolute, else ~/.local/state
std::string TempDir();        // $TMPDIR when absolute, else /tmp

// Creates folder and its missing parents, each readable by the user only as
// the base-directory convention asks. True when folder is a folder
// afterwards; false with error set otherwise.
bool ForceUserFolders(const std::string& folder, std::string* error = nullptr);

// The user's named folders from user-dirs.dirs text, keyed by the part between
// "XDG_" and "_DIR" ("DESKTOP", "DOCUMENTS", "DOWNLOAD", "MUSIC", "PICTURES",
// "PUBLICSHARE", "TEMPLATES", "VIDEOS"). Only "$HOME/..." and absolute
// values count; a folder set to the home folder itself is switched off and
// left out.
std::map<std::string, std::string> ParseUserDirs(std::string_view text, const std::string& home);
// The same from ConfigHomeDir()/user-dirs.dirs; DESKTOP defaults to ~/Desktop.
std::map<std::string, std::string> ReadUserDirs();
